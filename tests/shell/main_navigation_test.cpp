// The main navigation: the 27 slots, their keys, the epoch, and switching
// from the frame, the screens' callbacks and NavigationService.
#include "shell/main_navigation_app.h"
#include "shell/navigation_frame.h"
#include "shell/features.h"
#include "ui/screen_slots.h"
#include "core/navigation_service.h"
#include "core/screen_catalogue.h"
#include "shell/app_drawer.h"
#include "shell/drawer_model.h"
#include "shell/bottom_nav_bar.h"
#include "shell/responsive_navigation_scaffold.h"
#include "ui/screen_placeholder.h"
#include "support/api_fixture.h"
#include "timer/domain/pip_service.h"
#include "timer/views/pip_timer_overlay.h"
#include "timer/views/session_history_screen.h"
#include "timer/views/timer_screen.h"
#include "ui/buttons.h"
#include "ui/kit_fixture.h"
#include "ui/mounted.h"

#include <QAbstractButton>
#include <QPointer>

namespace {

using namespace navigation;

// The navigator and the sandbox come from the base fixture; this one adds the API and a way to put
// the main navigation on screen.
class MainNavigation : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // The base set-up runs first, and the API address is set before a test mounts anything
        // that could send a request.
        sandbox.useApi(api.baseUrl());
    }
    testsupport::ApiFixture api;
    // The app becomes the navigator's home, so the returned pointer is only borrowed. It must not
    // be used once another home has been set, which a second call also does.
    MainNavigationApp* mount() {
        auto* app = new MainNavigationApp;
        navigator->setHome(app);
        testsupport::settle();
        return app;
    }
};

// The fixed index: the slot, view and key of every screen, and where its back
// callback leads.
TEST_F(MainNavigation, TheCatalogueFollowsTheIndexTable) {
    // One expected row of the catalogue; the slot is given by its constant, so the order of the
    // rows here does not matter.
    struct Row {
        int slot;
        const char* screen;
        const char* key;  // at epoch 7
        bool back;
    };
    // There are 26 rows for 27 slots: kUnused has no screen and is checked by itself further down.
    const Row expected[] = {
        {kHome, "HomeDashboardScreen", "dash_7", false},
        {kTimer, "TimerScreen", "timer_default_7", false},
        {kTimetable, "TimetableScreen", "timetable_7", false},
        {kAiCoach, "AIChatScreen", "aichat_7", false},
        {kSyllabus, "SubjectJournalScreen", "subject_7", false},
        {kRevision, "RevisionScreen", "revision_7", false},
        {kStatistics, "StatisticsScreen", "stats_7", false},
        {kProfile, "ProfileScreen", "profile_7", false},
        {kSessionHistory, "SessionHistoryScreen", "sessions_7", false},
        {kExamCountdowns, "ExamCountdownScreen", "exams_7", false},
        {kStudyJournal, "StudyJournalScreen", "journal_7", false},
        {kHabits, "HabitsScreen", "habits_7", false},
        {kTutorials, "TutorialsScreen", "tutorials_7", false},
        {kLeaderboard, "LeaderboardScreen", "leaderboard_7", true},
        {kNotifications, "NotificationsScreen", "notifications_7", true},
        {kGoals, "GoalsScreen", "goals_7", true},
        {kNotes, "NotesScreen", "notes_7", true},
        {kMockDashboard, "MockDashboardScreen", "mocks_7", true},
        {kErrorAnalysis, "ErrorAnalysisScreen", "errors_7", true},
        {kWeakTopics, "WeakTopicsScreen", "weak_7", true},
        {kFlashcards, "FlashcardsScreen", "flashcards_7", true},
        {kFormulaSheets, "FormulaSheetsScreen", "formulas_7", true},
        {kCurrentAffairs, "CurrentAffairsScreen", "currentaffairs_7", true},
        {kDoubts, "DoubtsScreen", "doubts_7", true},
        {kExamNotices, "ExamNotificationsScreen", "examalerts_7", true},
        {kWallet, "WalletScreen", "wallet_7", true},
    };
    ASSERT_EQ(kScreenCount, 27);
    // The size is asserted before single rows are looked up by slot.
    ASSERT_EQ(navigation::screenRows().size(), size_t(kScreenCount));
    for (const Row& e : expected) {
        const navigation::ScreenRow& row = navigation::screenRow(e.slot);
        // A lookup by slot must return the row that carries this slot, which catches a catalogue
        // row put in the wrong place.
        EXPECT_EQ(row.slot, e.slot);
        EXPECT_EQ(row.screen, QLatin1String(e.screen)) << e.slot;
        // A key is the screen's prefix and the epoch joined by an underscore, so slot kGoals at
        // epoch 7 gives goals_7. The timer has its mode in between, or "default" when there is
        // none.
        EXPECT_EQ(navigation::keyFor(e.slot, 7), e.key) << e.slot;
        EXPECT_EQ(row.back, e.back ? std::optional<int>(kHome) : std::nullopt) << e.slot;
    }
    // The mode becomes part of the timer's key, while the leaderboard given the same mode leaves
    // it out.
    EXPECT_EQ(navigation::keyFor(kTimer, 3, QStringLiteral("Stopwatch")), "timer_Stopwatch_3");
    EXPECT_EQ(navigation::keyFor(kLeaderboard, 3, QStringLiteral("Stopwatch")), "leaderboard_3");
    EXPECT_TRUE(navigation::screenRow(kUnused).screen.isEmpty());
    // Two screens with one prefix would get equal keys at the same epoch. The set drops
    // duplicates, so its size reaches 27 only if all prefixes differ, the one of the unused slot
    // included.
    QSet<QString> prefixes;
    for (const navigation::ScreenRow& row : navigation::screenRows()) prefixes.insert(row.keyPrefix);
    EXPECT_EQ(prefixes.size(), kScreenCount) << "every screen has a key of its own";
}

// A screen still to come is titled as the drawer tile that opens it.
TEST_F(MainNavigation, PlaceholderTitlesAreTheDrawerLabels) {
    shell::registerFeatures();
    // This predicate says yes to whatever the drawer model asks, so no entry is left out on its
    // account.
    const auto all = [](const QString&) { return true; };
    // The drawer model depends on this flag, so the tiles of both variants are checked.
    for (bool mock : {false, true}) {
        const shell::DrawerModel model = shell::drawerModel(all, mock);
        // Tiles are kept in three places of the model: the mode tiles, the first tile and the
        // sections. They are gathered into one list so that a single loop covers them.
        QList<shell::DrawerTileSpec> tiles = model.modeTiles;
        tiles << model.firstTile;
        for (const shell::DrawerSectionSpec& section : model.sections) tiles << section.tiles;
        for (const shell::DrawerTileSpec& tile : tiles) {
            if (!navigation::slot(tile.index).placeholder) continue;  // a real screen titles itself
            // The coach's slot is also a bottom-bar destination under its own name.
            if (tile.index == kAiCoach) continue;
            navigation::ScreenRequest request;
            request.index = tile.index;
            // The screen is built directly, without a main navigation to own it, so the unique_ptr
            // deletes it at the end of each round.
            std::unique_ptr<QWidget> built(navigation::buildScreen(request));
            auto* placeholder = qobject_cast<ScreenPlaceholder*>(built.get());
            ASSERT_NE(placeholder, nullptr) << tile.index;
            EXPECT_EQ(placeholder->title(), tile.label) << tile.index;
        }
    }
    // Every drawer entry has its own screen now; a placeholder that comes
    // back is checked above.
}

TEST_F(MainNavigation, OpensAtTheCurrentTabAndBuildsAfreshOnEverySwitch) {
    // The tab is set before mounting because a new main navigation takes its first screen from the
    // service.
    NavigationService::instance().currentTab = kHome;
    MainNavigationApp* app = mount();
    EXPECT_EQ(app->currentIndex(), kHome);
    // The epoch starts at 0 and the first screen does not raise it.
    EXPECT_EQ(app->currentKey(), "dash_0");

    // A QPointer turns null when its widget is deleted, so it can prove that the old screen is
    // gone. A plain pointer would be left dangling.
    QPointer<QWidget> first = app->currentScreen();
    app->_setScreenIndex(kHome);  // the same index again: a new screen all the same
    testsupport::settle();
    EXPECT_EQ(app->currentKey(), "dash_1");
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(app->currentScreen(), nullptr);

    // The home screen's start-timer callback opens the timer in that mode;
    // the frame's pick of the timer afterwards opens it without one.
    app->_setScreenIndex(kTimer, QStringLiteral("Pomodoro"));
    // The epoch counts every switch, whatever the slot: this is the second one, after the repeated
    // home.
    EXPECT_EQ(app->currentKey(), "timer_Pomodoro_2");
    EXPECT_NE(qobject_cast<TimerScreen*>(app->currentScreen()), nullptr);
    EXPECT_EQ(app->timerMode(), QStringLiteral("Pomodoro"));
    // The rail belongs to the wide layout, so this click has to come before the resize below. A
    // pick from the frame carries no mode and must clear the one left by the earlier switch, or
    // the timer would open in Pomodoro again.
    app->frame()->findChild<QAbstractButton*>(QStringLiteral("railItem%1").arg(kTimer))->click();  // the rail's timer
    EXPECT_EQ(app->currentKey(), "timer_default_3");
    EXPECT_FALSE(app->timerMode().has_value());
    // The service's tab follows a switch made in the frame too, so both sides agree on the
    // selection.
    EXPECT_EQ(NavigationService::instance().currentTab.value(), kTimer);

    // The hub button of the narrow layout leads home.
    navigator->resize(370, 800);
    testsupport::settle();
    app->frame()->findChild<QAbstractButton*>("hubButton")->click();
    EXPECT_EQ(app->currentIndex(), kHome);
    // The rail click left the epoch at 3 and the hub button adds one. The change of layout in
    // between does not count as a switch, although it builds the screen anew.
    EXPECT_EQ(app->screenEpoch(), 4);

    // A slot still waiting for its screen names it as its row.
    for (const navigation::ScreenRow& row : navigation::screenRows()) {
        // One placeholder is enough, so the loop stops after the first slot that has one. If no
        // slot has one, the loop makes no checks.
        if (row.slot == kUnused || !navigation::slot(row.slot).placeholder) continue;
        app->_setScreenIndex(row.slot);
        auto* placeholder = qobject_cast<ScreenPlaceholder*>(app->currentScreen());
        ASSERT_NE(placeholder, nullptr) << row.slot;
        EXPECT_EQ(placeholder->title(), row.title);
        break;
    }
    app->_setScreenIndex(kSessionHistory);
    EXPECT_NE(qobject_cast<SessionHistoryScreen*>(app->currentScreen()), nullptr);
    app->_setScreenIndex(kUnused);
    // The cast also gives null when there is no screen at all, so this only says that the unused
    // slot shows no placeholder.
    EXPECT_EQ(qobject_cast<ScreenPlaceholder*>(app->currentScreen()), nullptr);
}

TEST_F(MainNavigation, TheFramesDrawerSwitchesScreens) {
    MainNavigationApp* app = mount();
    // The drawer is opened through the concrete scaffold class, so the test first makes sure that
    // the frame is one.
    auto* frame = qobject_cast<ResponsiveNavigationScaffold*>(app->frame());
    ASSERT_NE(frame, nullptr);
    frame->openDrawer();
    testsupport::settle();
    // The tile is searched for from the navigator, since the open drawer is shown there and not
    // necessarily inside the frame.
    auto* tile = navigator->findChild<QAbstractButton*>(QStringLiteral("drawerTile%1").arg(kNotes));
    ASSERT_NE(tile, nullptr);
    tile->click();
    EXPECT_EQ(app->currentIndex(), kNotes);
    EXPECT_EQ(app->currentKey(), "notes_1");
    // The frame is not replaced by a switch: the same object is asked again, and its own selection
    // must have moved with the app's.
    EXPECT_EQ(frame->currentIndex(), kNotes);
    // An empty route list shows that picking a tile also closed the drawer.
    EXPECT_TRUE(navigator->routes().isEmpty());
}

// Every button that shows only an icon says what it does in a tooltip: the
// frame's, the drawer's and those of the screens built so far, wide and narrow.
TEST_F(MainNavigation, EveryIconOnlyButtonHasATooltip) {
    // Gathers one line of text for each offending button under the navigator. The caller's label
    // goes in front, so a failure names the width and the screen along with the button.
    const auto untitled = [this](const char* where) {
        QStringList missing;
        for (QAbstractButton* b : navigator->findChildren<QAbstractButton*>()) {
            // Visibility is taken relative to the navigator, so buttons on hidden parts are
            // skipped whether or not the top window itself is shown.
            if (!b->isVisibleTo(navigator)) continue;
            // Only what can be pressed: a picture that takes no click needs no tip.
            const bool pressable = b->isEnabled() && !b->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                                   ((b->focusPolicy() & Qt::TabFocus) || b->cursor().shape() == Qt::PointingHandCursor);
            if (!pressable) continue;
            // An IconButton counts as icon-only even if it has a text set; other buttons count
            // when their text is empty or blank. A blank tooltip is likewise treated as a missing
            // one.
            const bool iconOnly = qobject_cast<ui::IconButton*>(b) || b->text().trimmed().isEmpty();
            if (iconOnly && b->toolTip().trimmed().isEmpty()) {
                missing << QStringLiteral("%1: %2 (%3)").arg(where, b->objectName(), b->metaObject()->className());
            }
        }
        return missing;
    };
    QStringList missing;
    int checked = 0;
    for (const QSize size : {QSize(1280, 720), QSize(370, 800)}) {
        // The size is set before mounting, so the frame is built in the layout under test and not
        // switched into it later.
        navigator->resize(size);
        MainNavigationApp* app = mount();
        for (const int index : {kTimer, kSessionHistory, kProfile, kNotifications, kWallet, kStatistics, kNotes}) {
            app->_setScreenIndex(index);
            testsupport::settle();
            // The text behind qPrintable lives only until the end of the full expression, which
            // includes the call. Keeping the pointer in a variable first would leave it dangling.
            missing << untitled(qPrintable(QStringLiteral("%1 wide, screen %2").arg(size.width()).arg(index)));
            // If no buttons were found, the list of missing tooltips would be empty and the test
            // would pass for nothing. This count guards against that; it is a running total, so a
            // button of the frame is counted again for each screen.
            checked += int(navigator->findChildren<ui::IconButton*>().size());
        }
        auto* frame = qobject_cast<ResponsiveNavigationScaffold*>(app->frame());
        ASSERT_NE(frame, nullptr);
        frame->openDrawer();
        testsupport::settle();
        missing << untitled(qPrintable(QStringLiteral("%1 wide, drawer").arg(size.width())));
        // The drawer is closed before the next width, so that it does not lie over the next main
        // navigation and get searched with it.
        navigator->popUntilFirst();
        testsupport::settle();
    }
    EXPECT_GT(checked, 10) << "the walk reached the icon buttons";
    // Like buttons on one screen give the same text and are listed once. The same button met on
    // two screens stays listed twice, because the label differs.
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainNavigation, CrossingTheFramesLayoutsBuildsTheScreenAnew) {
    MainNavigationApp* app = mount();
    app->_setScreenIndex(kSessionHistory);
    // The screen built in the wide layout is watched through a QPointer, which shows whether it
    // was moved to the new layout or deleted.
    QPointer<QWidget> wide = app->currentScreen();
    navigator->resize(500, 800);
    testsupport::settle();
    EXPECT_TRUE(wide.isNull());
    EXPECT_NE(qobject_cast<SessionHistoryScreen*>(app->currentScreen()), nullptr);
    // Only the widget is replaced when the layout changes; the selected slot carries over.
    EXPECT_EQ(app->currentIndex(), kSessionHistory);
}

TEST_F(MainNavigation, BackCallbacksReturnHome) {
    MainNavigationApp* app = mount();
    // These 13 slots are the ones whose catalogue rows lead back to kHome.
    for (int index : {kLeaderboard, kNotifications, kGoals, kNotes, kMockDashboard, kErrorAnalysis, kWeakTopics,
                      kFlashcards, kFormulaSheets, kCurrentAffairs, kDoubts, kExamNotices, kWallet}) {
        app->_setScreenIndex(index);
        // Built screens carry their own back arrow; the others the placeholder's.
        const char* name = index == kLeaderboard     ? "leaderboardBack"
                           : index == kNotifications ? "notificationsBack"
                           : index == kWallet        ? "walletBack"
                           : index == kGoals         ? "goalsBack"
                           : index == kExamNotices   ? "examAlertsBack"
                           : index == kMockDashboard ? "mockDashboardBack"
                           : index == kErrorAnalysis ? "errorAnalysisBack"
                           : index == kWeakTopics    ? "weakTopicsBack"
                           : index == kNotes         ? "notesBack"
                           : index == kFlashcards || index == kFormulaSheets || index == kCurrentAffairs ||
                                   index == kDoubts
                               ? "scaffoldBack"
                               : "placeholderBack";
        // The search starts at the current screen, so a button of the same name elsewhere in the
        // frame cannot stand in for a missing one.
        auto* back = app->currentScreen()->findChild<QAbstractButton*>(name);
        ASSERT_NE(back, nullptr) << index;
        // The click replaces the screen that owns this button, so the pointer must not be used
        // afterwards.
        back->click();
        EXPECT_EQ(app->currentIndex(), kHome) << index;
    }
    // A sample of the slots without a way back: their screens must not show the placeholder's
    // arrow.
    for (int index : {kTimer, kTimetable, kProfile, kTutorials}) {
        app->_setScreenIndex(index);
        EXPECT_EQ(app->currentScreen()->findChild<QAbstractButton*>("placeholderBack"), nullptr) << index;
    }
}

TEST_F(MainNavigation, OpenTabSwitchesRebuildsAndClosesRoutes) {
    MainNavigationApp* app = mount();
    app->_setScreenIndex(kRevision);
    QPointer<QWidget> before = app->currentScreen();
    // A dialog and a page lie over the main navigation, so the call has two kinds of route to
    // close.
    navigator->showDialog(new QLabel("a dialog"));
    navigator->pushPage(new QLabel("a page"));
    NavigationService::instance().openTab(kRevision);  // the index already shown
    testsupport::settle();
    EXPECT_TRUE(navigator->routes().isEmpty());
    EXPECT_TRUE(before.isNull());
    // The first switch gave revision_1. Opening the tab already shown raises the epoch again and
    // does not return early.
    EXPECT_EQ(app->currentKey(), "revision_2");

    NavigationService::instance().openTimer();
    // Opening the timer through the service gives no mode, hence "default", and makes this the
    // third switch.
    EXPECT_EQ(app->currentKey(), "timer_default_3");
}

TEST_F(MainNavigation, OpenTabWhileSignedOutOnlyMovesTheCurrentTab) {
    MainNavigationApp* app = mount();
    app->_setScreenIndex(kAiCoach);
    // Setting another home removes the main navigation, so from here on `app` must not be used.
    navigator->setHome(new QLabel("signed out"));  // the main navigation is gone
    testsupport::settle();
    NavigationService::instance().openTab(kExamCountdowns);
    // With no view to switch, the service still records the tab, and this is where the next main
    // navigation picks it up.
    EXPECT_EQ(NavigationService::instance().currentTab.value(), kExamCountdowns);
    MainNavigationApp* next = mount();
    EXPECT_EQ(next->currentIndex(), kExamCountdowns);
    // The epoch belongs to the view and not to the service: a new main navigation counts from 0
    // again.
    EXPECT_EQ(next->currentKey(), "exams_0");
}

TEST_F(MainNavigation, AViewThatHasGoneIgnoresSwitches) {
    MainNavigationApp* app = mount();
    app->_setScreenIndex(kTimetable);
    // The widget is only marked as gone and still exists, so the call below is valid and must do
    // nothing.
    ui::markDisposed(app);
    app->_setScreenIndex(kStatistics);
    EXPECT_EQ(app->currentIndex(), kTimetable);
    // The shared tab has to stay put as well, or a view on its way out would choose the first
    // screen of the next one.
    EXPECT_EQ(NavigationService::instance().currentTab.value(), kTimetable);
}

}  // namespace

namespace {

TEST_F(MainNavigation, PictureInPictureShowsOnlyTheCompactTimerThenBuildsAnew) {
    MainNavigationApp* app = mount();
    app->_setScreenIndex(kExamCountdowns);
    // Both the frame and its screen are watched, since picture-in-picture must delete them and not
    // merely hide them behind the timer.
    QPointer<QWidget> frame = app->frame();
    QPointer<QWidget> screen = app->currentScreen();
    PipService::instance().isInPipMode = true;
    testsupport::settle();
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(screen.isNull());
    ASSERT_NE(qobject_cast<PipTimerOverlay*>(app->pipOverlay()), nullptr);
    // While only the compact timer shows, there is no current screen, so callers have to expect
    // null here.
    EXPECT_EQ(app->currentScreen(), nullptr);

    // Switches while in picture-in-picture only move the selection.
    NavigationService::instance().openTab(kSyllabus);
    EXPECT_EQ(app->currentIndex(), kSyllabus);
    // The switch must not bring the frame back while the mode is still on.
    EXPECT_NE(app->pipOverlay(), nullptr);

    PipService::instance().isInPipMode = false;
    testsupport::settle();
    EXPECT_EQ(app->pipOverlay(), nullptr);
    ASSERT_NE(app->currentScreen(), nullptr);
    // The two switches, to the exam countdowns and then to the syllabus, make epoch 2. Leaving
    // picture-in-picture builds the screen chosen meanwhile without raising the epoch.
    EXPECT_EQ(app->currentKey(), "subject_2");

    // A main navigation made while picture-in-picture is on starts with it.
    PipService::instance().isInPipMode = true;
    // The mode was already on before this view existed, so it has to read the current value when
    // it is made and not just wait for a change.
    MainNavigationApp* next = mount();
    EXPECT_TRUE(next->isShowingPip());
    EXPECT_EQ(next->currentScreen(), nullptr);
    // The service is shared and outlives the test. Left on, the mode would make the next main
    // navigation start with the overlay.
    PipService::instance().isInPipMode = false;
}

}  // namespace
