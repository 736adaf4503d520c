// The update dialogs as the update check shows them: the required one that
// nothing closes but whose "Update Now" opens the store each time, the
// optional one whose buttons answer the check, their defaults and the
// release-note box.
#include "account_fixture.h"
#include "core/app_update_service.h"
#include "platform/url_launcher.h"
#include "ui/badge.h"
#include "ui/sheet_widgets.h"
#include "shell/update_dialogs.h"
#include "ui/label.h"
#include "recording_launcher.h"

#include <QScrollArea>

using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

using shelltest::RecordingLauncher;

// A version-check reply is queued on the test's API, AppUpdateService shows the matching dialog
// through its presenter, and the outcome is read from the widgets, the service's state and the
// launcher's record. answer() builds that reply, and its force flag decides between the required
// and the optional dialog. The dialog appears some time after checkAndPrompt(), so the tests wait
// for it before reading labels, and wait for isPromptShowing() to turn false once it should close.
// The last test skips the service and constructs the dialogs directly.
Json answer(bool force, const char* title = "", const char* notes = "Faster timer\n- Dark mode fixes") {
    return Json{{"updateAvailable", true},       {"forceUpdate", force},
                {"clientVersion", "1.0.8"},      {"latestVersion", "1.2.0"},
                {"title", title},                {"releaseNotes", notes},
                {"storeUrl", "https://store.example/velorane"}};
}

class UpdateDialogsTest : public accounttest::AccountTest {
protected:
    RecordingLauncher launcher;
    void SetUp() override {
        // The base fixture is set up first, then the presenter is installed on the shared service
        // instance.
        AccountTest::SetUp();
        AppUpdateService::instance().setPresenter(std::make_unique<UpdateDialogPresenter>());
    }
    // The lookup is dereferenced unchecked, so call this only once the dialog is known to be open.
    QString text(const char* name) { return find<ui::Label>(name)->text(); }
};

TEST_F(UpdateDialogsTest, RequiredUpdateStaysOpenAndEveryTapOpensTheStore) {
    api.on("GET", "/app-version/version-check", Reply::json(answer(true)));
    AppTheme::brightness() = Brightness::Dark;
    // Makes the page light under a dark app; with both alike, the look check below could not tell
    // which one the dialog follows.
    AppColors::setBrightnessOverride(navigator, false);
    auto prompt = AppUpdateService::instance().checkAndPrompt();
    ASSERT_TRUE(waitUntil([this] { return find<QWidget>("forceUpdateDialog") != nullptr; }));
    // The reply's title is empty, so this heading is the required dialog's own.
    EXPECT_EQ(text("updateTitle"), "Update Required");
    EXPECT_EQ(find<ui::Badge>("updateTag")->text(), "CRITICAL UPDATE REQUIRED");
    // The application's look, not the page's: a light page under a dark app.
    EXPECT_TRUE(AppColors::isDark(find<QWidget>("forceUpdateDialog")));
    EXPECT_EQ(text("updateClientVersion"), "v1.0.8");
    EXPECT_EQ(text("updateLatestVersion"), "v1.2.0");
    // The notes are split at the line break, and the leading dash of the second line is dropped.
    EXPECT_EQ(text("releaseNote0"), "Faster timer");
    EXPECT_EQ(text("releaseNote1"), "Dark mode fixes");

    click("updateNow");
    // A second tap shows that the first neither closed the dialog nor disabled the button.
    click("updateNow");
    EXPECT_EQ(launcher.opened.size(), 2);
    EXPECT_EQ(launcher.opened.value(0), QUrl("https://store.example/velorane"));
    // Neither the back action nor a tap outside closes it.
    QTest::keyClick(navigator->topRoute(), Qt::Key_Escape);
    QTest::mouseClick(navigator->topRoute(), Qt::LeftButton, {}, QPoint(3, 3));
    // Gives a wrongly started close the time to finish, so that the check below would notice it.
    testsupport::settle();
    EXPECT_NE(find<QWidget>("forceUpdateDialog"), nullptr);
    EXPECT_TRUE(AppUpdateService::instance().isPromptShowing());
    navigator->popUntilFirst();  // only the navigator closing everything ends it
    ASSERT_TRUE(waitUntil([] { return !AppUpdateService::instance().isPromptShowing(); }));
    // The brightness is shared by the whole application, so it is put back.
    AppTheme::brightness() = Brightness::Light;
}

TEST_F(UpdateDialogsTest, OptionalUpdateButtonsAnswerTheCheck) {
    api.on("GET", "/app-version/version-check", Reply::json(answer(false, "Focus mode is here")));
    struct Case {
        const char* control;  // nullptr: a tap outside
        // The total since the test began, not the launches of this case: the launcher is not
        // cleared between cases.
        int opened;
        bool snoozed;
    };
    // The order matters. The 1 of updateLater is the launch left from updateNow, and updateLater
    // comes last because its snooze would carry over into a case that expects none. A tap outside
    // closes the dialog without snoozing the version.
    const Case cases[] = {{nullptr, 0, false}, {"updateNow", 1, false}, {"updateLater", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control ? c.control : "outside");
        auto prompt = AppUpdateService::instance().checkAndPrompt();
        ASSERT_TRUE(waitUntil([this] { return find<QWidget>("optionalUpdateDialog") != nullptr; }));
        EXPECT_EQ(text("updateTitle"), "Focus mode is here");
        if (c.control) click(c.control);
        else QTest::mouseClick(navigator->topRoute(), Qt::LeftButton, {}, QPoint(3, 3));
        ASSERT_TRUE(waitUntil([] { return !AppUpdateService::instance().isPromptShowing(); }));
        testsupport::settle();
        EXPECT_EQ(find<QWidget>("optionalUpdateDialog"), nullptr);
        EXPECT_EQ(launcher.opened.size(), c.opened);
        EXPECT_EQ(AppUpdateService::instance().isVersionSnoozed("1.2.0"), c.snoozed);
    }
}

TEST_F(UpdateDialogsTest, DefaultsAndTheReleaseNoteBox) {
    struct Case {
        const char* notes;
        int bullets;
        Qt::ScrollBarPolicy bar;
    };
    // Blank lines make no bullet, while a lone "*" still counts as one. Three bullets leave the
    // scroll bar to appear as needed; four make it permanent.
    const Case cases[] = {
        {"", 0, Qt::ScrollBarAsNeeded},
        {"  \n \n", 0, Qt::ScrollBarAsNeeded},
        {"• One\n-- Two\n*", 3, Qt::ScrollBarAsNeeded},
        {"a\nb\nc\nd", 4, Qt::ScrollBarAlwaysOn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notes);
        AppUpdateInfo info = AppUpdateInfo::fromJson(answer(false, "", c.notes));
        // With no title in the data, the heading checked below comes from the dialog itself.
        info.title.clear();
        auto* dialog = new OptionalUpdateDialog(info, {}, {}, navigator);
        auto* box = dialog->findChild<shell::ReleaseNotesBox*>();
        // Without bullets the box is not created at all, rather than left empty.
        EXPECT_EQ(box != nullptr, c.bullets > 0);
        EXPECT_EQ(dialog->findChild<ui::Label*>("updateTitle")->text(), "A New Version is Here!");
        if (box) {
            EXPECT_EQ(box->scrollArea()->verticalScrollBarPolicy(), c.bar);
            EXPECT_LE(box->height(), shell::ReleaseNotesBox::kMaxHeight);
            // Labels are numbered from 0, so with three bullets releaseNote2 must exist and
            // releaseNote3 must not. Together the two lines fix the exact count.
            EXPECT_NE(dialog->findChild<ui::Label*>(QStringLiteral("releaseNote%1").arg(c.bullets - 1)), nullptr);
            EXPECT_EQ(dialog->findChild<ui::Label*>(QStringLiteral("releaseNote%1").arg(c.bullets)), nullptr);
        }
        // The navigator is the parent and would otherwise keep every case's dialog until it goes
        // itself.
        delete dialog;
    }
    // A bullet line of its own leaves an empty bullet; "--" loses one dash.
    const auto bullets = AppUpdateInfo::fromJson(answer(false, "", "• One\n-- Two\n*")).formattedBulletPoints();
    EXPECT_EQ(bullets, QStringList({"One", "- Two", ""}));
    // Versions the server left out.
    auto* dialog = new ForceUpdateDialog(AppUpdateInfo::fromJson(Json::object()), {}, navigator);
    EXPECT_EQ(dialog->findChild<ui::Label*>("updateClientVersion")->text(), "v0.0.0");
    EXPECT_EQ(dialog->findChild<ui::Label*>("updateLatestVersion")->text(), "v1.0.0");
    // A title missing from the reply differs from an empty one: missing gives this text, while
    // empty gives "Update Required" in the same dialog.
    EXPECT_EQ(dialog->findChild<ui::Label*>("updateTitle")->text(), "Update Available");
    delete dialog;
}

}  // namespace
