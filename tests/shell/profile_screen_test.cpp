// The profile page against the loopback API: saving the personal
// information (accepted, refused, offline), the password change, the exam
// list with its sheet, the beta programme, the manual sync and following the
// signed-in student.
#include "account_fixture.h"
#include "core/api_client.h"
#include "core/connectivity_service.h"
#include "core/theme_controller.h"
#include "account/views/add_exam_sheet.h"
#include "account/views/profile_screen.h"
#include "support/devapi_process.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/text_field.h"

#include <QLineEdit>

using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

// Drives the mounted profile page through its widgets and checks each action in up to three
// places: what the page shows, what the local store holds and what waits in the outbox. student()
// is the account body used both for signing in and for the scripted replies. A typical test signs
// in, calls open() to let the page's own loads finish, scripts the next reply and then clicks. A
// write ends accepted, refused with the server's message, or queued for later. One test uses a
// separate server process instead, to check the order of writes across an outage.
Json student(const QStringList& exams = {"SSC CGL 2026"}) {
    Json u = accounttest::userJson("u1");
    u["city"] = "Pune";
    u["bio"] = "Early riser";
    u["preparingExams"] = json::of(exams);
    return u;
}

class ProfileTest : public accounttest::AccountTest {
protected:
    // The base class has to set up its part first. A later api.on for the same route replaces the
    // reply given here, so a test that needs other start data must script it before open().
    void SetUp() override {
        AccountTest::SetUp();
        // The page's own loads at start.
        api.on("GET", "/user/profile", Reply::json({{"user", student()}}));
        api.on("GET", "/beta/me", Reply::json({{"status", "NONE"}, {"isBetaTester", false}}));
        api.on("GET", "/user/exam-presets", Reply::json({{"exams", {"SSC CGL 2026", "SSC CHSL 2026", "SBI PO 2026"}}}));
    }

    // Returns the page at rest. Call signIn() first, since the page reads the student while it
    // loads.
    ProfileScreen* open() {
        auto* s = mount(new ProfileScreen);
        // EXPECT is used because ASSERT returns without a value and so works only in void
        // functions; a timeout is reported, but the test goes on.
        EXPECT_TRUE(waitUntil([s] { return !s->isLoading() && !s->isLoadingPresets(); }));
        // Work left over from loading is drained before the messages and requests are cleared, so
        // that later counts and lastSnack() reflect only the test's own actions.
        drain();
        clearSnacks();
        api.clearRequests();
        return s;
    }
    ui::TextField* field(const char* name) { return find<ui::TextField>(name); }
    QString fieldText(const char* name) { return field(name)->text(); }
    // Reads the store afresh on each call, so it shows what was really written and not the page's
    // copy. It gives no value when no user is stored.
    std::optional<UserProfile> stored() {
        const auto data = store().getUserData();
        if (!data) return std::nullopt;
        return UserProfile::fromJson(*data);
    }
};

TEST_F(ProfileTest, SaveSendsTheTrimmedFormAndLeavesEditMode) {
    signIn("u1", student());
    auto* screen = open();
    EXPECT_FALSE(field("profileName")->isEnabled());
    click("profileEditToggle");
    ASSERT_TRUE(screen->isEditing());
    EXPECT_TRUE(field("profileName")->isEnabled());
    field("profileName")->setText("  Meera Rao ");
    field("profileCity")->setText(" Nagpur ");
    field("profileBio")->setText(" Mock every Sunday ");
    // The target is trimmed and, being new, put before the existing exam: "UPSC CSE", then "SSC
    // CGL 2026".
    field("profileTargetExam")->setText("  UPSC CSE ");  // not in the list: goes first
    // The reply echoes the name and the exams from the request, so the stored values checked below
    // agree with what was sent.
    api.on("PATCH", "/user/profile", [](const testsupport::RecordedRequest& r) {
        Json u = student();
        u["name"] = r.json()["name"];
        u["preparingExams"] = r.json()["preparingExams"];
        return Reply::json({{"user", u}});
    });
    click("profileSave");
    // The busy state is checked straight after the click, before the wait lets the reply in.
    EXPECT_TRUE(screen->isSaving());
    EXPECT_FALSE(find<QAbstractButton>("profileSave")->isEnabled());
    EXPECT_EQ(find<QAbstractButton>("profileSave")->text(), "Saving Changes...");
    ASSERT_TRUE(waitUntil([screen] { return !screen->isSaving(); }));

    const Json body = api.requests("PATCH", "/user/profile").last().json();
    // Comparing the whole text also proves that no further field, such as the target exam, is sent
    // on its own.
    EXPECT_EQ(body.dump(), R"({"name":"Meera Rao","bio":"Mock every Sunday","city":"Nagpur","preparingExams":["UPSC CSE","SSC CGL 2026"]})");
    EXPECT_FALSE(screen->isEditing());
    EXPECT_FALSE(field("profileName")->isEnabled());
    EXPECT_EQ(screen->preparingExams(), QStringList({"UPSC CSE", "SSC CGL 2026"}));
    // The store and the signed-in user must agree with the page; other screens read those and not
    // this form.
    EXPECT_EQ(stored()->name, "Meera Rao");
    EXPECT_EQ(stored()->preparingExams, QStringList({"UPSC CSE", "SSC CGL 2026"}));
    EXPECT_EQ(AuthService::instance().currentUser.value()->name, "Meera Rao");
    const auto snack = lastSnack();
    ASSERT_TRUE(snack);
    EXPECT_EQ(snack->text, "Profile updated successfully! ✨");
    EXPECT_EQ(snack->kind, ui::SnackBar::Kind::Success);
    EXPECT_EQ(snack->durationMs, 4000);
    EXPECT_FALSE(queued(ProfileScreen::kProfilePatchId));
}

TEST_F(ProfileTest, RefusedSaveKeepsEditModeAndStoresNothing) {
    signIn("u1", student());
    auto* screen = open();
    click("profileEditToggle");
    field("profileName")->setText("X");
    // A 422 is a final refusal: sending the same data again would not help, so nothing may be
    // queued.
    api.on("PATCH", "/user/profile", Reply::json({{"message", "Full name is too short."}}, 422));
    click("profileSave");
    ASSERT_TRUE(waitUntil([screen] { return !screen->isSaving(); }));
    EXPECT_TRUE(screen->isEditing());
    // The typed text stays so that it can be corrected, while the store keeps the old name.
    EXPECT_EQ(fieldText("profileName"), "X");
    EXPECT_EQ(stored()->name, "Meera");
    EXPECT_TRUE(outbox().empty());
    EXPECT_EQ(lastSnack()->text, "Full name is too short.");
    EXPECT_EQ(lastSnack()->kind, ui::SnackBar::Kind::Failure);
    EXPECT_TRUE(log.contains("[Save Profile Error]: "));
}

TEST_F(ProfileTest, OfflineSaveIsQueuedOnceAndKeptOnThisDevice) {
    signIn("u1", student());
    auto* screen = open();
    api.on("PATCH", "/user/profile", Reply::drop());
    // Two offline saves in a row share one outbox id, so the second must replace the first rather
    // than wait beside it.
    for (const char* name : {"Meera R", "Meera Rao"}) {
        // An offline save leaves edit mode just as an accepted one does, so each round has to
        // enter it again.
        click("profileEditToggle");
        field("profileName")->setText(name);
        click("profileSave");
        ASSERT_TRUE(waitUntil([screen] { return !screen->isSaving(); }));
        EXPECT_FALSE(screen->isEditing());
        EXPECT_EQ(lastSnack()->text, "Saved on this device — will sync when you're back online.");
        EXPECT_EQ(lastSnack()->kind, ui::SnackBar::Kind::SavedForLater);
    }
    drain();
    int count = 0;
    // Each comparison adds 0 or 1, so this counts the entries with that id. queued() alone would
    // not reveal a second one.
    for (const auto& a : outbox()) count += a.id == ProfileScreen::kProfilePatchId;
    EXPECT_EQ(count, 1);
    const auto action = queued(ProfileScreen::kProfilePatchId);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->method, "PATCH");
    EXPECT_EQ(action->endpoint, "/user/profile");
    // The surviving entry carries the newest name, and the store and the signed-in user already
    // show it before any server has taken it.
    EXPECT_EQ((*action->payload)["name"], "Meera Rao");
    EXPECT_EQ(stored()->name, "Meera Rao");
    EXPECT_EQ(AuthService::instance().currentUser.value()->name, "Meera Rao");
}

TEST_F(ProfileTest, ASaveAndAnExamChangeFollowTheOneWritePolicy) {
    signIn("u1", student());
    auto* screen = open();
    // After a refused exam change the page goes back to the server's list, so this reply must not
    // contain the exams added below.
    api.on("GET", "/user/profile", Reply::json({{"user", student()}}));
    struct Case {
        int status;
        bool queued;  // else refused: nothing queued, the server's message shown
    };
    // Server errors, a timeout (408) and too many requests (429) may pass, so the change is kept
    // and queued. The other 4xx codes here are the server's final word.
    const Case cases[] = {{500, true}, {503, true}, {408, true}, {429, true},
                          {400, false}, {409, false}, {422, false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Leftover work is drained before the outbox is emptied, so that an entry found later can
        // only come from this round.
        drain();
        store().writeOutbox({});
        clearSnacks();
        api.on("PATCH", "/user/profile", Reply::json({{"message", "Status " + std::to_string(c.status)}}, c.status));

        // Earlier queued rounds have changed the stored name, so the value a refusal must leave
        // alone is read anew each time.
        const QString nameBefore = stored()->name;
        click("profileEditToggle");
        field("profileName")->setText(QStringLiteral("Meera %1").arg(++n));
        click("profileSave");
        ASSERT_TRUE(waitUntil([screen] { return !screen->isSaving(); }));
        EXPECT_EQ(queued(ProfileScreen::kProfilePatchId).has_value(), c.queued);
        // A queued save counts as done and closes the form; a refused one leaves it open.
        EXPECT_EQ(screen->isEditing(), !c.queued);
        EXPECT_EQ(lastSnack()->text, c.queued ? QStringLiteral("Saved on this device — will sync when you're back online.")
                                              : QStringLiteral("Status %1").arg(c.status));
        EXPECT_EQ(stored()->name, c.queued ? QStringLiteral("Meera %1").arg(n) : nameBefore);
        // The button toggles, so a form left open would make the next round's click cancel editing
        // instead of starting it.
        if (screen->isEditing()) click("profileEditToggle");

        drain();
        clearSnacks();
        const QString exam = QStringLiteral("Exam %1").arg(c.status);
        screen->addExam(exam);
        // The "Added" message appears at once, before the server has answered. The wait skips it
        // and ends at the message that reports the outcome.
        ASSERT_TRUE(waitUntil([&] {
            const auto s = lastSnack();
            return s && !s->text.startsWith("Added");
        }));
        drain();
        // Exam changes wait under their own id, apart from the profile save, so neither replaces
        // the other.
        EXPECT_EQ(queued(ProfileScreen::kExamsPatchId).has_value(), c.queued);
        EXPECT_EQ(screen->preparingExams().contains(exam), c.queued) << "a queued list is kept, a refused one undone";
        // The store must follow the page both ways: it keeps the exam when the change is queued
        // and loses it again when refused.
        EXPECT_EQ(stored()->preparingExams.contains(exam), c.queued);
        EXPECT_EQ(lastSnack()->text, c.queued ? QStringLiteral("Saved on this device — will sync when you're back online.")
                                              : QStringLiteral("Status %1").arg(c.status));
        EXPECT_EQ(lastSnack()->kind, c.queued ? ui::SnackBar::Kind::SavedForLater : ui::SnackBar::Kind::Failure);
    }
}

TEST_F(ProfileTest, AnOnlineSaveWithdrawsTheOlderQueuedChangesBeforeTheyCanFollowIt) {
    signIn("u1", student());
    auto* screen = open();
    // A server that keeps what it takes.
    Json server = student();
    bool reachable = false;
    // The handler captures by reference, so setting reachable later changes its behaviour without
    // scripting it again. Each accepted patch is merged field by field, which lets an older patch
    // sent late show up as an old value.
    api.on("PATCH", "/user/profile", [&](const testsupport::RecordedRequest& r) {
        if (!reachable) return Reply::drop();
        const Json body = r.json();
        for (auto it = body.begin(); it != body.end(); ++it) server[it.key()] = it.value();
        return Reply::json({{"user", server}});
    });
    // Offline: a save and then an exam change wait in the outbox.
    click("profileEditToggle");
    field("profileName")->setText("Meera R");
    click("profileSave");
    ASSERT_TRUE(waitUntil([screen] { return !screen->isSaving(); }));
    screen->addExam("CAT 2026");
    // addExam() returns before its request has failed, so the test waits for the outbox entry.
    ASSERT_TRUE(waitUntil([this] { return queued(ProfileScreen::kExamsPatchId).has_value(); }));
    // Both entries must be waiting before the server returns, or there would be nothing for the
    // newer save to withdraw.
    drain();
    ASSERT_TRUE(queued(ProfileScreen::kProfilePatchId));

    // Back online, a newer save: its answer starts a pass, which finds
    // nothing older left to send after it.
    reachable = true;
    click("profileEditToggle");
    field("profileName")->setText("Meera Rao");
    click("profileSave");
    ASSERT_TRUE(waitUntil([screen] { return !screen->isSaving(); }));
    drain();
    EXPECT_EQ(lastSnack()->text, "Profile updated successfully! ✨");
    // The save clears both ids. It carries the name and the full exam list, so it covers
    // everything the two older changes held.
    EXPECT_TRUE(outbox().empty());
    EXPECT_EQ(server["name"], "Meera Rao");
    // "CAT 2026" was never accepted as a change of its own; it reached the server as part of the
    // newer save.
    EXPECT_EQ(server["preparingExams"], (Json{"SSC CGL 2026", "CAT 2026"}));
    const auto patches = api.requests("PATCH", "/user/profile");
    ASSERT_FALSE(patches.isEmpty());
    // value() gives an empty text for a patch without a name, so an exam change sent last would
    // fail the comparison instead of throwing.
    EXPECT_EQ(patches.last().json().value("name", ""), "Meera Rao") << "nothing older was sent after the save";
}

TEST_F(ProfileTest, AnOfflineSaveNeverUndoesALaterExamChangeOnTheStandIn) {
    testsupport::DevApiProcess server;
    // The address is set before the sync service starts and before registering, so that all of
    // them talk to this server.
    sandbox.useApi(server.baseUrl());
    // Without a running sync service, the answer to the exam change would not start the pass that
    // empties the outbox.
    SyncService::instance().init();
    auto& auth = AuthService::instance();
    ASSERT_TRUE(run(auth.registerUser("asha@example.org", "Asha Rao", "Secret!234", "+91 98765 43210", "",
                                      "SSC CGL 2026")));
    auto* screen = open();
    ASSERT_EQ(screen->preparingExams(), QStringList({"SSC CGL 2026"}));

    // The server goes away: the save waits in the outbox.
    server.stop();
    // This save also holds the exam list of that moment, with "SSC CGL 2026" alone. Sent whole
    // after the exam change, it would remove "CAT 2026" again.
    click("profileEditToggle");
    field("profileName")->setText("Asha R");
    click("profileSave");
    ASSERT_TRUE(waitUntil([screen] { return !screen->isSaving(); }));
    ASSERT_TRUE(queued(ProfileScreen::kProfilePatchId));

    // It is back: the exam change is sent at once, and its answer starts the
    // pass that sends the older save after it.
    ASSERT_TRUE(server.start());
    screen->addExam("CAT 2026");
    // An empty outbox is not enough, since the pass may still be finishing, so the service must be
    // idle too. A restarted process and two writes get a longer limit of ten seconds.
    ASSERT_TRUE(waitUntil([this] { return outbox().empty() && SyncService::instance().isIdle(); }, 10'000));
    drain();
    // The server is asked directly, because the device's copy would show the right values even if
    // the server had lost them.
    const Json onServer = run(ApiClient::instance().get("/user/profile"))["user"];
    // The older save still delivers its name, and only its outdated exam list is left behind.
    EXPECT_EQ(onServer["name"], "Asha R");
    EXPECT_EQ(onServer["preparingExams"], (Json{"SSC CGL 2026", "CAT 2026"}));

    // The pull brings the same list back to the device.
    ASSERT_TRUE(run(SyncService::instance().pullServerData()));
    // The local copies are read after the pull, so they show that it does not bring an old list
    // back.
    drain();
    EXPECT_EQ(stored()->preparingExams, QStringList({"SSC CGL 2026", "CAT 2026"}));
    EXPECT_EQ(stored()->name, "Asha R");
    EXPECT_EQ(screen->preparingExams(), QStringList({"SSC CGL 2026", "CAT 2026"}));
}

TEST_F(ProfileTest, PasswordChangeChecksThenSendsAndReports) {
    signIn("u1", student());
    auto* screen = open();
    // Sets all three fields, as an accepted change empties them and a refused one doesn't.
    const auto fill = [this](const QString& c, const QString& n, const QString& k) {
        field("profileCurrentPassword")->setText(c);
        field("profileNewPassword")->setText(n);
        field("profileConfirmPassword")->setText(k);
    };
    // Each check stops the change with its red message; nothing is sent.
    fill("", "Secret!234", "Secret!234");
    click("profileChangePassword");
    EXPECT_EQ(lastSnack()->text, "Please enter your current password.");
    // Nine characters as typed, but seven after trimming, so still too short.
    fill("old", " 1234567 ", " 1234567 ");
    click("profileChangePassword");
    EXPECT_EQ(lastSnack()->text, "New password must be at least 8 characters long.");
    EXPECT_EQ(lastSnack()->durationMs, 4000);
    // A count of zero after both attempts shows that the checks come before any request.
    EXPECT_EQ(api.count("POST", "/auth/change-password"), 0);

    struct Case {
        Reply reply;
        QString message;
        bool cleared;
    };
    std::vector<Case> cases;
    // The rounds share one page, so the order matters: two failures first, then the success that
    // empties the fields.
    cases.push_back({Reply::json({{"message", "Your current password is incorrect."}}, 400),
                     "Your current password is incorrect.", false});
    cases.push_back({Reply::drop(), "Failed to change password. Please check your connection and try again.", false});
    cases.push_back({Reply::json({{"ok", true}}), "Password changed successfully! ✨", true});
    for (auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Each round starts with the connection counted as up, whatever the dropped reply before
        // it reported.
        ConnectivityService::instance().reportReachable();
        fill(" old-pass ", "Secret!234", "Secret!234");
        api.on("POST", "/auth/change-password", c.reply);
        click("profileChangePassword");
        // The button is locked while the request runs, which keeps a second click from sending the
        // change twice.
        EXPECT_EQ(find<QAbstractButton>("profileChangePassword")->text(), "Changing...");
        EXPECT_FALSE(find<QAbstractButton>("profileChangePassword")->isEnabled());
        ASSERT_TRUE(waitUntil([screen] { return !screen->isChangingPassword(); }));
        EXPECT_EQ(lastSnack()->text, c.message);
        // After a failure the typed passwords stay for another try; only a success clears them.
        EXPECT_EQ(fieldText("profileCurrentPassword").isEmpty(), c.cleared);
        // The current password goes out without its outer blanks, and the confirmation is not sent
        // at all.
        EXPECT_EQ(api.requests("POST", "/auth/change-password").last().json(),
                  (Json{{"currentPassword", "old-pass"}, {"newPassword", "Secret!234"}}));
    }
}

TEST_F(ProfileTest, ExamsAreAddedRemovedAndSent) {
    signIn("u1", student({"SSC CGL 2026"}));
    auto* screen = open();
    // The echoed list makes the server agree with each change, so the page's list is not set back
    // by the answer.
    api.on("PATCH", "/user/profile", [](const testsupport::RecordedRequest& r) {
        Json u = student();
        u["preparingExams"] = r.json()["preparingExams"];
        return Reply::json({{"user", u}});
    });
    screen->addExam("  SBI PO 2026 ");
    // The message is read without waiting: the change shows on the page first and is sent
    // afterwards.
    EXPECT_EQ(lastSnack()->text, "Added \"SBI PO 2026\" to target exams ✨");
    EXPECT_EQ(lastSnack()->durationMs, 2000);
    screen->addExam("SBI PO 2026");  // already there: nothing
    screen->addExam("sbi po 2026");  // another entry: case counts
    screen->addExam("   ");
    // Of the four calls two changed the list, so two patches are expected: the exact duplicate and
    // the blank name send nothing.
    ASSERT_TRUE(waitUntil([this] { return api.count("PATCH", "/user/profile") == 2; }));
    drain();
    EXPECT_EQ(screen->preparingExams(), QStringList({"SSC CGL 2026", "SBI PO 2026", "sbi po 2026"}));
    EXPECT_EQ(snacks().size(), 2u);
    // A patch carries the complete list, not just the new entry, so the last one sent decides what
    // the server keeps.
    EXPECT_EQ(api.requests("PATCH", "/user/profile").last().json(),
              (Json{{"preparingExams", {"SSC CGL 2026", "SBI PO 2026", "sbi po 2026"}}}));

    screen->removeExam("SSC CGL 2026");
    EXPECT_EQ(lastSnack()->text, "Removed \"SSC CGL 2026\" from target exams");
    EXPECT_EQ(lastSnack()->kind, ui::SnackBar::Kind::Failure);
    // The removed exam was first in the list, and the target moves to the entry that is now first.
    EXPECT_EQ(fieldText("profileTargetExam"), "SBI PO 2026");
    EXPECT_EQ(stored()->targetExam, "SBI PO 2026");
    // The third patch is the removal; waiting for it lets the later checks see the page after the
    // answer.
    ASSERT_TRUE(waitUntil([this] { return api.count("PATCH", "/user/profile") == 3; }));
    drain();
    // Chips are numbered by position, so the remaining exams move up and number 0 is now the
    // former second one.
    EXPECT_EQ(find<QAbstractButton>("examChip0")->text(), "SBI PO 2026");
    EXPECT_TRUE(outbox().empty());
}

TEST_F(ProfileTest, ExamChangeOfflineIsQueuedAndARefusalRestoresTheServersList) {
    signIn("u1", student({"SSC CGL 2026"}));
    auto* screen = open();
    api.on("PATCH", "/user/profile", Reply::drop());
    screen->addExam("CAT 2026");
    ASSERT_TRUE(waitUntil([this] { return queued(ProfileScreen::kExamsPatchId).has_value(); }));
    // The queued entry holds the full list, so it can be sent later without the page.
    EXPECT_EQ((*queued(ProfileScreen::kExamsPatchId)->payload)["preparingExams"], (Json{"SSC CGL 2026", "CAT 2026"}));
    EXPECT_EQ(stored()->preparingExams, QStringList({"SSC CGL 2026", "CAT 2026"}));
    EXPECT_TRUE(log.contains("[Profile] Sync error for preparingExams: "));
    drain();

    // Back online: the server refuses the next list; its own list returns.
    ConnectivityService::instance().reportReachable();
    // Adding "NDA 2026" to the two exams already on the device makes three, which this reply
    // refuses.
    api.on("PATCH", "/user/profile", Reply::json({{"message", "At most 2 exams can be chosen."}}, 422));
    api.on("GET", "/user/profile", Reply::json({{"user", student({"SSC CGL 2026"})}}));
    clearSnacks();
    screen->addExam("NDA 2026");
    // The "Added" message comes first, so the wait looks for the server's own text.
    ASSERT_TRUE(waitUntil([this] {
        const auto s = lastSnack();
        return s && s->text == "At most 2 exams can be chosen.";
    }));
    drain();
    // The list goes back to what the server holds, not to the list before the last addition. "CAT
    // 2026", which the server never accepted, goes as well.
    EXPECT_EQ(screen->preparingExams(), QStringList({"SSC CGL 2026"}));
    EXPECT_EQ(fieldText("profileTargetExam"), "SSC CGL 2026");
    EXPECT_EQ(stored()->preparingExams, QStringList({"SSC CGL 2026"}));
    // The entry queued while offline must go too; left waiting, it would send "CAT 2026" again
    // after the page had dropped it.
    EXPECT_FALSE(queued(ProfileScreen::kExamsPatchId).has_value());
}

TEST_F(ProfileTest, AddExamSheetFiltersPresetsAndAddsACustomName) {
    signIn("u1", student({"SSC CGL 2026"}));
    auto* screen = open();
    api.on("PATCH", "/user/profile", Reply::json({{"user", student()}}));
    EXPECT_EQ(screen->examPresets(), QStringList({"SSC CGL 2026", "SSC CHSL 2026", "SBI PO 2026"}));
    // The presets are also written to the preferences, in the order the server gave them.
    EXPECT_EQ(store().prefs().getStringList(ProfileScreen::kCachedExamPresets), screen->examPresets());

    click("profileAddExam");
    auto* sheet = find<account::AddExamSheet>("addExamSheet");
    ASSERT_NE(sheet, nullptr);
    // "SSC CGL 2026" is already chosen, so it isn't offered again.
    EXPECT_EQ(sheet->shownPresets(), QStringList({"SSC CHSL 2026", "SBI PO 2026"}));
    sheet->setQuery("ssc");
    EXPECT_EQ(sheet->shownPresets(), QStringList({"SSC CHSL 2026"}));
    // "ssc" is part of a preset but not the name of one, so it may still be added as a custom
    // exam.
    EXPECT_TRUE(sheet->showsCustomRow());
    sheet->setQuery("ssc cgl 2026");  // already chosen, ignoring case
    EXPECT_FALSE(sheet->showsCustomRow());
    EXPECT_EQ(sheet->emptyText(), "No matching presets found.\nTap above to add as custom exam.");
    sheet->setQuery("  Railway ALP ");
    click("addExamCustom");
    testsupport::settle();
    // The custom name is added without the blanks around the query.
    EXPECT_EQ(screen->preparingExams(), QStringList({"SSC CGL 2026", "Railway ALP"}));
    // Choosing an entry closes the sheet, and the lookup shows that it is really gone and not just
    // hidden.
    EXPECT_EQ(find<QWidget>("addExamSheet"), nullptr);

    click("profileAddExam");
    // The number is the position among the presets shown, not in the full list. With "SSC CGL
    // 2026" left out, number 1 is "SBI PO 2026".
    click("addExamPreset1");
    testsupport::settle();
    EXPECT_EQ(screen->preparingExams(), QStringList({"SSC CGL 2026", "Railway ALP", "SBI PO 2026"}));
}

TEST_F(ProfileTest, StartsFromThePlaceholderFreeTargetAndFollowsTheStudent) {
    Json u = student({});
    u["targetExam"] = "UPSC CSE";
    signIn("u1", u);
    // The usual start reply contains an exam list, which would replace the empty one this test is
    // about.
    api.on("GET", "/user/profile", Reply::json({{"user", u}}));
    auto* screen = open();
    EXPECT_EQ(screen->preparingExams(), QStringList({"UPSC CSE"}));
    EXPECT_EQ(find<ui::Label>("profileIdentityExams")->text(), "UPSC CSE");

    // A profile update while editing never overwrites the typed text.
    click("profileEditToggle");
    field("profileCity")->setText("typed city");
    // A copy is changed and passed in, so the page learns of the new values through the update
    // alone.
    UserProfile next = *AuthService::instance().currentUser.value();
    next.city = "Server City";
    next.phone = "+919876543210";
    AuthService::instance().updateUserFromSync(next);
    // The form and the identity card follow different rules: the form keeps unsaved typing, while
    // the card shows the new city at once.
    EXPECT_EQ(fieldText("profileCity"), "typed city");
    EXPECT_EQ(find<ui::Label>("profileIdentityCity")->text(), "Server City");
    // isVisibleTo() asks whether the widget would show if the page did, so the result doesn't
    // depend on a visible window.
    EXPECT_TRUE(find<QWidget>("profilePhoneVerified")->isVisibleTo(screen));
    // With a phone number the page shows the verified mark and offers to change the number;
    // without one it offers verification.
    EXPECT_EQ(find<QAbstractButton>("profilePhoneAction")->text(), "Update");
    click("profileEditToggle");  // Cancel: the newest profile
    EXPECT_EQ(fieldText("profileCity"), "Server City");
    EXPECT_FALSE(field("profileCity")->isEnabled());
}

TEST_F(ProfileTest, PlaceholderTargetCountsAsNoExam) {
    Json u = student({});
    // This exact target counts as no choice, unlike "UPSC CSE" in the test before, so it must not
    // become the first exam.
    u["targetExam"] = "SBI PO & SSC CGL 2026";
    signIn("u1", u);
    api.on("GET", "/user/profile", Reply::json({{"user", u}}));
    auto* screen = open();
    EXPECT_TRUE(screen->preparingExams().isEmpty());
    EXPECT_EQ(find<ui::Label>("profileIdentityExams")->text(), "No target exams selected");
    EXPECT_TRUE(find<QWidget>("profileExamsEmpty")->isVisibleTo(screen));
    EXPECT_FALSE(find<QWidget>("profilePhoneVerified")->isVisibleTo(screen));
    EXPECT_EQ(find<QAbstractButton>("profilePhoneAction")->text(), "Verify via OTP");
}

TEST_F(ProfileTest, BetaStatusAndJoiningTheBeta) {
    signIn("u1", student());
    // The status is wrapped in "data" here, so the page's load also covers the nested form.
    api.on("GET", "/beta/me", Reply::json({{"data", {{"status", "NONE"}}}}));
    auto* screen = open();
    EXPECT_FALSE(screen->isBetaTester());
    EXPECT_EQ(find<QAbstractButton>("profileJoinBeta")->text(), "Join the beta");

    api.on("POST", "/beta/request", Reply::drop());
    click("profileJoinBeta");
    EXPECT_FALSE(find<QAbstractButton>("profileJoinBeta")->isEnabled());
    EXPECT_EQ(find<QAbstractButton>("profileJoinBeta")->text(), "Submitting...");
    ASSERT_TRUE(waitUntil([screen] { return !screen->isJoiningBeta(); }));
    EXPECT_EQ(lastSnack()->text, "Failed to submit beta request. Please try again.");
    // After a failure the button works again, so the student can retry without reopening the page.
    EXPECT_TRUE(find<QAbstractButton>("profileJoinBeta")->isEnabled());

    ConnectivityService::instance().reportReachable();
    api.on("POST", "/beta/request", Reply::json({{"ok", true}}));
    click("profileJoinBeta");
    ASSERT_TRUE(waitUntil([screen] { return !screen->isJoiningBeta(); }));
    // The status route still answers NONE here, so the pending state comes from the accepted
    // request and not from a new load.
    EXPECT_TRUE(screen->isBetaPending());
    EXPECT_EQ(lastSnack()->text, "Beta request submitted! We will notify you once approved. 🚀");
    EXPECT_EQ(find<QAbstractButton>("profileJoinBeta")->text(), "Beta Request Pending");
    EXPECT_FALSE(find<QAbstractButton>("profileJoinBeta")->isEnabled());
    // The request has no fields, but it still sends an empty JSON object as its body.
    EXPECT_EQ(api.requests("POST", "/beta/request").last().json(), Json::object());

    // An approved tester: the cached flag shows the tag and no button at once.
    api.on("GET", "/beta/me", Reply::json({{"status", "APPROVED"}, {"isBetaTester", false}}));
    // run() waits for the load to finish, so the flag and its cached copy can be checked right
    // away.
    run(screen->loadBetaStatus());
    EXPECT_TRUE(screen->isBetaTester());
    EXPECT_EQ(store().prefs().getBool(ProfileScreen::kCachedIsBeta), true);
    auto* again = mount(new ProfileScreen);
    // This is read straight after mounting, before the new page's own load is waited for, so the
    // value comes from the cached flag.
    EXPECT_TRUE(again->isBetaTester());
    EXPECT_FALSE(find<QWidget>("profileJoinBeta")->isVisibleTo(again));
    EXPECT_TRUE(find<QWidget>("profileBetaActive")->isVisibleTo(again));
}

TEST_F(ProfileTest, ManualSyncReportsTheResult) {
    signIn("u1", student());
    open();
    // With the connection reported as down, the click must end in a message instead of leaving the
    // page waiting.
    ConnectivityService::instance().reportUnreachable();
    click("profileSyncNow");
    ASSERT_TRUE(waitUntil([this] { return lastSnack().has_value(); }));
    const auto snack = *lastSnack();
    EXPECT_EQ(snack.text, "Offline — changes will sync automatically once reconnected");
    EXPECT_EQ(snack.background, QColor(0xFFF97316));
    EXPECT_EQ(snack.durationMs, 3000);
    EXPECT_EQ(find<ui::Label>("profileSyncStatus")->text(), "All data synchronized");
    // An attempt made offline does not count as a sync, so no time is recorded.
    EXPECT_EQ(find<ui::Label>("profileLastSynced")->text(), "Never synced");

    // The card follows the outbox: syncing wins over waiting changes.
    auto& sync = SyncService::instance();
    // The test sets the service's values itself and reads the label without a wait, so the card
    // must react to the assignment directly.
    sync.pendingCount = 1;
    EXPECT_EQ(find<ui::Label>("profileSyncStatus")->text(), "1 change saved offline (ready to sync)");
    sync.isSyncing = true;
    sync.pendingCount = 3;
    // Three changes are waiting, but the running sync decides the text.
    EXPECT_EQ(find<ui::Label>("profileSyncStatus")->text(), "Syncing changes with cloud...");
    EXPECT_EQ(find<QAbstractButton>("profileSyncNow")->text(), "Syncing...");
    EXPECT_FALSE(find<QAbstractButton>("profileSyncNow")->isEnabled());
    // The service is a shared instance, so its values are put back to rest, which also shows that
    // the button is freed when the sync ends.
    sync.isSyncing = false;
    sync.pendingCount = 0;
    EXPECT_TRUE(find<QAbstractButton>("profileSyncNow")->isEnabled());
}

TEST_F(ProfileTest, ThemePillsAndPasswordEyes) {
    signIn("u1", student());
    open();
    for (int i = 0; i < 2; ++i) {  // the selected pill sets and stores the mode again
        click("profileThemePillDark");
        // Both the live mode and the stored text are checked: the first changes the look now, the
        // second keeps the choice for the next start.
        ASSERT_TRUE(waitUntil([] { return ThemeController::instance().themeMode.value() == ThemeMode::Dark; }));
        EXPECT_EQ(store().prefs().getString(ThemeController::kThemeMode), "dark");
    }
    click("profileThemePillSystem");
    ASSERT_TRUE(waitUntil([] { return ThemeController::instance().themeMode.value() == ThemeMode::System; }));

    // The eye shows the password's state: shut while it is hidden, open while it shows.
    const auto eye = [this](const char* name) { return find<ui::IconButton>(name); };
    for (const char* name : {"profileCurrentPasswordEye", "profileNewPasswordEye", "profileConfirmPasswordEye"}) {
        ASSERT_NE(eye(name), nullptr) << name;
        EXPECT_EQ(eye(name)->iconName(), "visibility_off") << name;
        EXPECT_EQ(eye(name)->toolTip(), "Show password") << name;
    }
    // An icon name could be set without a picture behind it, so the test also asks whether both
    // names are known.
    EXPECT_TRUE(ui::Icon::isKnown("visibility"));
    EXPECT_TRUE(ui::Icon::isKnown("visibility_off"));
    // The wrapper's flag is not enough: the echo mode of the inner QLineEdit decides whether the
    // characters are hidden.
    EXPECT_EQ(field("profileConfirmPassword")->lineEdit()->echoMode(), QLineEdit::Password);

    click("profileConfirmPasswordEye");
    EXPECT_FALSE(field("profileConfirmPassword")->isObscured());
    EXPECT_EQ(field("profileConfirmPassword")->lineEdit()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(eye("profileConfirmPasswordEye")->iconName(), "visibility");
    EXPECT_EQ(eye("profileConfirmPasswordEye")->toolTip(), "Hide password");
    // Each eye controls its own field, so showing one password must leave the other two hidden.
    EXPECT_TRUE(field("profileCurrentPassword")->isObscured());
    EXPECT_TRUE(field("profileNewPassword")->isObscured());
    EXPECT_EQ(eye("profileNewPasswordEye")->iconName(), "visibility_off");

    click("profileConfirmPasswordEye");
    EXPECT_TRUE(field("profileConfirmPassword")->isObscured());
    EXPECT_EQ(eye("profileConfirmPasswordEye")->iconName(), "visibility_off");
}

TEST_F(ProfileTest, WithoutAStudentThePageStillRenders) {
    api.on("GET", "/user/profile", Reply::json({{"message", "Sign in"}}, 401));
    // The page is mounted directly because open() waits for loading to end, and the loading state
    // is checked here first.
    auto* screen = mount(new ProfileScreen);
    EXPECT_TRUE(screen->isLoading());
    ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
    // With no student the labels fall back to fixed texts, so the page stays usable when the
    // account can't be loaded.
    EXPECT_EQ(find<ui::Label>("profileIdentityName")->text(), "Aspirant");
    EXPECT_EQ(find<ui::Label>("profileIdentityEmail")->text(), "aspirant@velorane.app");
    EXPECT_EQ(find<ui::Label>("profileIdentityExams")->text(), "No target exams selected");
    // The failed load is logged and shown as defaults; it must not leave the page loading forever.
    EXPECT_TRUE(log.contains("[AuthService fetchCurrentUser]"));
}

}  // namespace
