// The timer screen driven through its controls over the fake clock: the
// engine mirror, the save flow and the modal's outcomes, the Pomodoro cycle,
// finished phases (also one that ends while no screen is shown), subjects and
// today's figures.

#include "core/screen_catalogue.h"
#include "screen_fixture.h"
#include "timer/views/focus_session_complete_modal.h"
#include "timer/domain/focus_timer_service.h"
#include "timer/domain/pip_service.h"
#include "timer/views/timer_screen.h"
#include "timer/views/timer_widgets.h"
#include "timer_support.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/layouts.h"
#include "ui/label.h"
#include "ui/stat_tile.h"
#include "ui/text_field.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

using testsupport::Reply;
using testsupport::run;

namespace {

// Drives timer screens with clicks and a fake clock and checks what they show against the one
// engine behind them. open() mounts a screen and waits for its first refresh; click() then works
// the controls by name and elapse() moves the time on in milliseconds. What came of it is read
// from the screen, the engine, the cached sessions, the outbox and the recorded requests. The
// engine is a singleton that outlives a screen, so a countdown can start before a screen opens or
// end after it is gone. Saving finishes later than the click, so tests wait for its result with
// waitUntil().
class TimerScreenTest : public ScreenTest {
protected:
    BackgroundTimerService& engine = BackgroundTimerService::instance();
    QList<int> navigations;
    // The number of subject requests seen up to the last open(). A test may open several screens,
    // and each open() has to wait for a request beyond this number.
    int m_subjectFetches = 0;

    TimerScreen* open(const QString& initialMode = {}) {
        auto* screen = new TimerScreen([this](int index) { navigations << index; }, initialMode);
        mount(screen);
        watchSnacks();
        // Let the first refresh from the server finish.
        testsupport::waitUntil([&] { return api.count("GET", "/user/subjects") > m_subjectFetches; });
        // Taken after the wait, so that the next open() waits for a fetch of its own. With the old
        // number its condition would already hold, and it would go on before the new screen had
        // asked the server.
        m_subjectFetches = api.count("GET", "/user/subjects");
        EXPECT_TRUE(testsupport::waitForIdle());
        return screen;
    }
    // Lets a save go through online: the POST hands out the id srv_1, and that id is then part of
    // the path of the PATCH that completes the session, which is where the tests look for it.
    void onlineSessions() {
        api.on("POST", "/study-sessions", Reply::json({{"data", {{"id", "srv_1"}}}}, 201));
        api.on("PATCH", "/study-sessions/*/complete", Reply::json(nullptr));
    }
    // Null when no modal is open under the navigator, so the tests use it both to prove that one
    // appeared and that none did. Look it up again after each click that may close it.
    FocusSessionCompleteModal* modal() const { return navigator->findChild<FocusSessionCompleteModal*>(); }
    timerui::TimerDial* dial() const { return find<timerui::TimerDial>("timerDial"); }
    QList<Json> outbox() const {
        QList<Json> actions;
        // The parsed entry is dereferenced without a check, so each stored entry has to be valid
        // JSON.
        for (const QString& entry : LocalStorageService::instance().outboxEntries()) actions << *json::parse(entry);
        return actions;
    }
};

TEST_F(TimerScreenTest, InitialModeSelectsTheMode) {
    // An empty name and an unknown one both fall back to Pomodoro, and "timed" shows that the case
    // of the letters does not matter.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Pomodoro"}, {"Stopwatch", "Stopwatch"}, {"timed", "Timed"}, {"deep work", "Pomodoro"}};
    for (const auto& [given, expected] : cases) {
        auto* screen = open(given);
        EXPECT_EQ(screen->mode(), expected) << given;
    }
}

TEST_F(TimerScreenTest, EveryModeTabDrawsItsIconFromTheIconFont) {
    open();
    auto* tabs = find<ui::SegmentedTabs>("modeTabs");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    const char* titles[] = {"Pomodoro", "Stopwatch", "Timed"};
    for (int i = 0; i < tabs->count(); ++i) {
        // No emoji in the title (some draw in colour, some not): the icon font draws every mode.
        EXPECT_EQ(tabs->tab(i).text, titles[i]);
        EXPECT_TRUE(ui::Icon::isKnown(tabs->tab(i).icon)) << titles[i];
    }
}

TEST_F(TimerScreenTest, OpeningWhileTheEngineCountsShowsTheEngine) {
    // The engine starts before there is a screen. After 61 of its 900 seconds 839 are left, which
    // is 13:59, and the running "Timed" countdown wins over the "Stopwatch" asked for in open().
    run(engine.startCountdown(900, false, "Timed", "Reasoning"));
    elapse(61'000);
    auto* screen = open("Stopwatch");
    EXPECT_EQ(screen->mode(), "Timed");
    EXPECT_EQ(screen->subject(), "Reasoning");
    EXPECT_EQ(screen->remainingSeconds(), 839);
    EXPECT_TRUE(screen->isRunning());
    EXPECT_EQ(dial()->time(), "13:59");
    EXPECT_EQ(dial()->tag(), "🔥 DEEP FOCUS");
    shot("timer-counting-wide");
}

TEST_F(TimerScreenTest, PlayPauseResumeFollowTheEngine) {
    auto* screen = open();
    EXPECT_EQ(dial()->time(), "25:00");
    EXPECT_EQ(dial()->tag(), "⚡ READY TO FOCUS");
    click("playPauseButton");
    EXPECT_TRUE(screen->isRunning());
    EXPECT_TRUE(engine.state().isRunning);
    EXPECT_EQ(engine.state().totalSeconds, 1500);
    // 90 of the 1500 seconds pass, so 1410 are left: 23:30 on the dial, and 1m 30s on the save
    // button, which counts the elapsed time instead.
    elapse(90'000);
    EXPECT_EQ(dial()->time(), "23:30");
    EXPECT_NE(find("saveAndLogButton"), nullptr);
    EXPECT_TRUE(find("saveAndLogButton")->isVisible());
    EXPECT_EQ(find("saveAndLogButton")->text(), "SAVE & LOG SESSION (1m 30s)");

    click("playPauseButton");
    EXPECT_FALSE(screen->isRunning());
    EXPECT_TRUE(engine.state().isPaused);
    // Ten minutes go by while paused and must not count: 1410 seconds are left before and after.
    // Once resumed, ten more seconds make it 1400.
    elapse(600'000);
    EXPECT_EQ(screen->remainingSeconds(), 1410);

    click("playPauseButton");
    EXPECT_TRUE(screen->isRunning());
    EXPECT_FALSE(engine.state().isPaused);
    elapse(10'000);
    EXPECT_EQ(screen->remainingSeconds(), 1400);
}

TEST_F(TimerScreenTest, SaveWithNothingElapsedAsksToStartFirst) {
    open("Stopwatch");
    click("saveSessionIcon");
    EXPECT_EQ(modal(), nullptr);
    EXPECT_EQ(snackText(), "Please start the timer before saving.");
}

TEST_F(TimerScreenTest, TheModalsThreeOutcomes) {
    onlineSessions();
    auto* screen = open("Stopwatch");
    click("playPauseButton");
    elapse(150'000);

    // Continue: the timer paused behind the modal goes on with its time.
    click("saveAndLogButton");
    // An assertion that ends the test here, since the next lines call through the pointer.
    ASSERT_NE(modal(), nullptr);
    EXPECT_TRUE(engine.state().isPaused);
    EXPECT_EQ(modal()->findChild<QLabel*>("sessionModalDuration")->text(), "02:30 of focused study");
    click("sessionModalContinue");
    EXPECT_EQ(modal(), nullptr);
    EXPECT_FALSE(engine.state().isPaused);
    EXPECT_TRUE(screen->isRunning());
    // 150 seconds before the modal and 30 after it make 180, so Continue resumes the old count and
    // does not begin a new one.
    elapse(30'000);
    EXPECT_EQ(screen->stopwatchSeconds(), 180);

    // Discard: stopped, reset, nothing logged.
    click("saveAndLogButton");
    click("sessionModalDiscard");
    EXPECT_FALSE(engine.state().isRunning);
    EXPECT_EQ(screen->stopwatchSeconds(), 0);
    // Both places are checked, the server and the local list, because a session could be kept
    // locally without having been sent.
    EXPECT_TRUE(api.requests("POST", "/study-sessions").isEmpty());
    EXPECT_TRUE(FocusTimerService::instance().getCachedSessions().isEmpty());

    // Save: logged with the modal's subject, mood and notes.
    click("playPauseButton");
    // The count starts from zero after the discard: 90 seconds are saved below, not 180 + 90 =
    // 270.
    elapse(90'000);
    click("saveAndLogButton");
    auto* box = modal()->findChild<QComboBox*>("sessionModalSubject");
    box->setCurrentText("English");
    click("sessionModalMoodOkay");
    // The spaces around the notes are there to be trimmed: the session's topic and the notes sent
    // to the server both come out without them.
    modal()->findChild<ui::TextField*>("sessionModalNotes")->setText("  Reading comprehension  ");
    shot("timer-modal");
    click("sessionModalSave");
    // The snack is the sign that the save has gone through; the sessions and requests read below
    // may not be there before it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return snacks().size() >= 1; }));
    const auto sessions = FocusTimerService::instance().getCachedSessions();
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions[0].subject, "English");
    EXPECT_EQ(sessions[0].topic, "Reading comprehension");
    EXPECT_EQ(sessions[0].durationSeconds, 90);
    EXPECT_EQ(sessions[0].type, "STOPWATCH");
    EXPECT_EQ(api.requests("PATCH", "/study-sessions/srv_1/complete")[0].json(),
              (Json{{"duration", 90}, {"notes", "Reading comprehension"}, {"mood", "OKAY"}}));
    EXPECT_EQ(screen->subject(), "English");
    EXPECT_FALSE(engine.state().isRunning);
    EXPECT_TRUE(snacks().contains("Saved 1m 30s Stopwatch session for English (+4 XP)!"));
}

TEST_F(TimerScreenTest, ClosingOrEscapingTheModalContinues) {
    auto* screen = open("Timed");
    click("playPauseButton");
    elapse(60'000);
    click("saveAndLogButton");
    click("sessionModalClose");
    EXPECT_TRUE(screen->isRunning());

    // Saving while paused and continuing leaves it paused.
    click("playPauseButton");
    click("saveAndLogButton");
    // The key goes to the topmost route, as the modal lies there and not inside the timer screen.
    QTest::keyClick(topRoute(), Qt::Key_Escape);
    testsupport::settle();
    EXPECT_EQ(modal(), nullptr);
    EXPECT_FALSE(screen->isRunning());
    EXPECT_TRUE(engine.state().isPaused);
}

TEST_F(TimerScreenTest, AFinishedFocusCountdownIsOfferedForSavingThenTheBreakFollows) {
    onlineSessions();
    auto* screen = open();
    click("preset15");
    click("playPauseButton");
    elapse(5 * 60'000);
    click("playPauseButton");  // pause, then pick another length while paused
    // Changes only the length the screen will use next. The engine keeps its 900 seconds, of which
    // 300 are gone, so the ten minutes after the resume finish it.
    click("preset45");
    EXPECT_EQ(screen->focusMinutes(), 45);
    click("playPauseButton");  // resumes the paused 15-minute countdown
    elapse(10 * 60'000);

    ASSERT_NE(modal(), nullptr) << "the finished phase opens the modal";
    EXPECT_EQ(modal()->findChild<QLabel*>("sessionModalDuration")->text(), "15:00 of focused study");
    // With the countdown over, the dial already shows the length chosen for the next one, while
    // the modal above still reports the 15 minutes that were counted.
    EXPECT_EQ(dial()->time(), "45:00") << "never 00:00";
    click("sessionModalSave");
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->isBreak(); }));
    EXPECT_EQ(api.requests("PATCH", "/study-sessions/srv_1/complete").size(), 1);
    // value(0) gives a default session when the list is empty, so a missing save fails the
    // comparison and does not read past the end.
    EXPECT_EQ(FocusTimerService::instance().getCachedSessions().value(0).durationSeconds, 900)
        << "the time the engine counted, not the preset chosen meanwhile";
    EXPECT_TRUE(screen->isBreak());
    EXPECT_EQ(screen->remainingSeconds(), 300);
    EXPECT_EQ(dial()->time(), "05:00");
    EXPECT_TRUE(snacks().contains("🎉 Focus Session Complete! Time for a 5m break."));
    // The set number stays at 1 during the break and moves to 2 only when the break ends, as
    // checked further down.
    EXPECT_EQ(screen->pomodoroSet(), 1);
    shot("timer-break");

    // The break runs out: the next set, nothing saved.
    click("playPauseButton");
    EXPECT_TRUE(engine.state().isBreak);
    // Exactly the five minutes of the break. No modal may follow, since only focus time is offered
    // for saving, and the list keeps its single session.
    elapse(300'000);
    EXPECT_EQ(modal(), nullptr);
    EXPECT_FALSE(screen->isBreak());
    EXPECT_EQ(screen->pomodoroSet(), 2);
    // The 45 minutes picked during the first countdown take effect here, in the next focus phase.
    EXPECT_EQ(screen->remainingSeconds(), 45 * 60);
    EXPECT_TRUE(snacks().contains("⚡ Break finished! Ready for the next focus sprint?"));
    EXPECT_EQ(FocusTimerService::instance().getCachedSessions().size(), 1);
}

TEST_F(TimerScreenTest, DiscardAfterAFinishedCountdownStillLeadsToTheBreak) {
    auto* screen = open("Timed");
    click("preset15");
    click("playPauseButton");
    elapse(15 * 60'000);
    ASSERT_NE(modal(), nullptr);
    // Discard drops only the logging. The phase has still run its course, so the break of 300
    // seconds comes just as it does after a save, and in the Timed mode too.
    click("sessionModalDiscard");
    EXPECT_TRUE(screen->isBreak());
    EXPECT_EQ(screen->remainingSeconds(), 300);
    EXPECT_TRUE(FocusTimerService::instance().getCachedSessions().isEmpty());
}

TEST_F(TimerScreenTest, ACountdownThatEndsWhileNoScreenIsShownIsHandledByTheNextOne) {
    // The server cannot be reached: the saved session waits in the outbox.
    api.on("POST", "/study-sessions", Reply::drop());
    auto* screen = open();
    click("preset15");
    click("playPauseButton");
    elapse(60'000);
    // The student switches to another slot; the engine keeps counting.
    navigator->setHome(new QLabel("dashboard"));
    delete screen;
    testsupport::settle();
    // One minute on the screen and 14 without it complete the 15. With no screen to take the
    // result, the engine holds it as an unhandled completion.
    elapse(14 * 60'000);
    EXPECT_FALSE(engine.state().isRunning);
    ASSERT_TRUE(engine.unhandledCompletion().has_value());

    auto* next = open();
    ASSERT_NE(modal(), nullptr);
    EXPECT_EQ(modal()->findChild<QLabel*>("sessionModalDuration")->text(), "15:00 of focused study");
    click("sessionModalSave");
    ASSERT_TRUE(testsupport::waitUntil([&] { return next->isBreak(); }));
    // Waited for separately from the break, because the screen may move on before the session is
    // stored in the outbox. Only then is it sure that outbox()[0] exists.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !outbox().isEmpty(); }));
    EXPECT_EQ(outbox()[0]["payload"]["duration"], 900);
    EXPECT_TRUE(next->isBreak());
    // The completion is used up by the screen that handled it; otherwise the next screen to open
    // would offer the same 15 minutes again.
    EXPECT_FALSE(engine.unhandledCompletion().has_value());
}

TEST_F(TimerScreenTest, PauseResetSkipAndModeSwitchNeverCountAsFinished) {
    auto* screen = open();
    click("playPauseButton");
    elapse(5'000);
    click("playPauseButton");
    click("resetButton");
    EXPECT_EQ(modal(), nullptr);
    EXPECT_EQ(screen->remainingSeconds(), 1500);

    // Skip: focus to break, break to the next focus set, set 4 back to 1.
    click("skipButton");
    EXPECT_TRUE(screen->isBreak());
    EXPECT_EQ(dial()->time(), "05:00");
    click("skipButton");
    EXPECT_FALSE(screen->isBreak());
    EXPECT_EQ(screen->pomodoroSet(), 2);
    // From the focus phase of set 2, six skips go through break, set 3, break, set 4, break and
    // back to the focus phase of set 1.
    for (int i = 0; i < 6; ++i) click("skipButton");
    EXPECT_EQ(screen->pomodoroSet(), 1);
    EXPECT_EQ(modal(), nullptr);

    // A mode switch during a running break ends in the focus phase.
    click("skipButton");
    click("playPauseButton");
    EXPECT_TRUE(engine.state().isBreak);
    click("modeTimed");
    EXPECT_EQ(screen->mode(), "Timed");
    EXPECT_FALSE(screen->isBreak());
    EXPECT_FALSE(engine.state().isRunning);
    // No preset was chosen in this test, so the dial returns to the default of 25 minutes and not
    // to the five of the break.
    EXPECT_EQ(dial()->time(), "25:00");
    EXPECT_EQ(modal(), nullptr);
    EXPECT_TRUE(FocusTimerService::instance().getCachedSessions().isEmpty());

    // A tap on the mode shown does not stop the timer.
    click("playPauseButton");
    click("modeTimed");
    EXPECT_TRUE(engine.state().isRunning);
}

TEST_F(TimerScreenTest, PresetsApplyOnlyWhileNotCounting) {
    auto* screen = open();
    click("preset45");
    EXPECT_EQ(screen->remainingSeconds(), 2700);
    click("playPauseButton");
    // Ignored while the countdown runs, so 45 stays. In the test of the finished countdown above a
    // preset is accepted, because the timer is paused there.
    click("preset15");
    EXPECT_EQ(screen->focusMinutes(), 45);
    click("resetButton");
    click("skipButton");
    click("preset60");
    EXPECT_EQ(screen->remainingSeconds(), 3600) << "in the break phase the break counts the preset";
    click("playPauseButton");
    EXPECT_EQ(engine.state().totalSeconds, 3600);
    EXPECT_TRUE(engine.state().isBreak);
}

TEST_F(TimerScreenTest, TodaysFiguresAndSessionRows) {
    auto* screen = open();
    EXPECT_EQ(find<ui::StatTile>("statTodayFocus")->value(), "0h 0m");
    EXPECT_EQ(find<ui::StatTile>("statSessionsDone")->value(), "0");
    EXPECT_EQ(find<ui::StatTile>("statAvgPace")->value(), "25m");
    EXPECT_EQ(find<ui::StatTile>("statDailyGoal")->value(), "0%");
    EXPECT_EQ(find<ui::StatTile>("statDailyGoal")->trend(), "120m left");
    EXPECT_TRUE(find<QWidget>("todaySessionsEmpty")->isVisible());
    // With the first screen gone, the lookups by name below can find only the tiles of the second
    // one, which opens after the list has been stored.
    delete screen;

    auto make = [&](const QString& id, const QString& subject, int seconds, QDateTime at, const QString& mood) {
        StudySessionModel s;
        s.id = id;
        s.subject = subject;
        s.durationSeconds = seconds;
        // Rounded to whole minutes but at least one, so that a very short session still counts.
        // Here 1500 seconds give 25 and 2040 give 34.
        s.durationMinutes = std::max(1, roundedMinutes(seconds));
        s.mood = mood;
        s.completedAt = at;
        s.createdAt = at;
        return s.toJson();
    };
    const QDateTime today = time.clock.now();
    Json list = Json::array();
    list.push_back(make("srv_a", "Mathematics", 1500, today.addSecs(-600), "GOOD"));
    // One minute past midnight belongs to today; the next session, at 23:59 the evening before,
    // does not. The pair pins down the edge of the day.
    list.push_back(make("srv_b", "History", 2040, QDateTime(QDate(2026, 1, 5), QTime(0, 1)), ""));
    list.push_back(make("srv_c", "English", 1800, QDateTime(QDate(2026, 1, 4), QTime(23, 59)), "Great"));
    LocalStorageService::instance().saveEntityList(FocusTimerService::kSessionsKey, list);
    api.on("DELETE", "/study-sessions/*", Reply::empty());

    screen = open();
    // 25 + 34 = 59 minutes. Over two sessions that is 29.5, shown as 30m, and of the goal of 120
    // minutes it is 49%.
    EXPECT_EQ(screen->todayMinutes(), 59);
    EXPECT_EQ(screen->todaySessions(), 2);
    EXPECT_EQ(find<ui::StatTile>("statTodayFocus")->value(), "0h 59m");
    EXPECT_EQ(find<ui::StatTile>("statAvgPace")->value(), "30m");
    EXPECT_EQ(find<ui::StatTile>("statDailyGoal")->value(), "49%");
    ASSERT_EQ(screen->sessionLogs().size(), 2);
    EXPECT_EQ(screen->sessionLogs()[0].time, "09:50 AM");
    auto* todayList = screen->todayList();
    ASSERT_NE(todayList, nullptr);
    EXPECT_EQ(screen->todayRow(0).subtitle, "Pomodoro • 😊 Good • 09:50 AM");
    // A session without a mood leaves that part out together with its separator.
    EXPECT_EQ(screen->todayRow(1).subtitle, "Pomodoro • 12:01 AM");
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(todayList->boundRows(), (QList<int>{0, 1})) << "both rows in view";
    shot("timer-today-wide");

    const QRect remove = todayList->actionRect(0, "delete");
    ASSERT_FALSE(remove.isNull());
    // actionRect() answers in the coordinates of the whole list, so the scroll offset is taken off
    // to get the point in the widget.
    QTest::mouseClick(todayList, Qt::LeftButton, {}, remove.center() - QPoint(0, todayList->viewOffset()));
    testsupport::settle();
    ASSERT_NE(topRoute(), nullptr);
    EXPECT_EQ(topRoute()->findChild<QLabel*>("confirmDeleteTitle")->text(), "Delete Session Log?");
    EXPECT_EQ(topRoute()->findChild<QLabel*>("confirmDeleteMessage")->text(),
              "Are you sure you want to remove this 25m 0s Mathematics session?");
    click("confirmDeleteButton");
    EXPECT_EQ(screen->sessionLogs().size(), 1);
    EXPECT_TRUE(snacks().contains("Session log removed ✓"));
    // The row is already gone by now; the request to the server follows on its own and has to be
    // waited for.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !api.requests("DELETE", "/study-sessions/srv_a").isEmpty(); }));

    click("viewAllSessions");
    EXPECT_EQ(navigations, QList<int>{navigation::kSessionHistory});
    click("timerBack");
    EXPECT_EQ(navigations, (QList<int>{navigation::kSessionHistory, navigation::kHome}));
}

TEST_F(TimerScreenTest, SubjectsAddSelectAndDelete) {
    api.on("POST", "/user/subjects", Reply::json({{"ok", true}}));
    api.on("DELETE", "/user/subjects/*", Reply::empty());
    auto* screen = open();
    EXPECT_EQ(screen->subjects(), FocusTimerService::builtInSubjects());

    click("addSubjectLink");
    ASSERT_NE(topRoute(), nullptr);
    auto* field = topRoute()->findChild<ui::TextField*>("addSubjectField");
    click("addSubjectConfirm");
    EXPECT_NE(topRoute(), nullptr) << "an empty name keeps the dialog open";
    field->setText("  Geometry  ");
    click("addSubjectConfirm");
    EXPECT_EQ(topRoute(), nullptr);
    // The new subject is trimmed, added at the end and selected at once, before the server has
    // been asked.
    EXPECT_EQ(screen->subjects().last(), "Geometry");
    EXPECT_EQ(screen->subject(), "Geometry");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !api.requests("POST", "/user/subjects").isEmpty(); }));

    // A tap selects; a long press asks to delete; the selected one's removal selects the first.
    auto* chip = find<ui::Chip>("subjectChip7");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->text(), "Geometry");
    // Emitted directly, so the test does not have to hold a real press for as long as the gesture
    // needs.
    Q_EMIT chip->longPressed();
    testsupport::settle();
    EXPECT_EQ(topRoute()->findChild<QLabel*>("confirmDeleteTitle")->text(), "Delete Subject \"Geometry\"?");
    click("confirmDeleteButton");
    EXPECT_FALSE(screen->subjects().contains("Geometry"));
    EXPECT_EQ(screen->subject(), "Mathematics");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !api.requests("DELETE", "/user/subjects/Geometry").isEmpty(); }));
}

TEST_F(TimerScreenTest, PictureInPictureNeedsAStartedTimer) {
    auto* screen = open();
    click("timerPipButton");
    EXPECT_EQ(snackText(), "Please start the timer first before entering Picture-in-Picture.");
    EXPECT_FALSE(PipService::instance().isInPipMode.value());
    click("playPauseButton");
    click("playPauseButton");  // paused counts as started
    click("timerPipButton");
    EXPECT_TRUE(PipService::instance().isInPipMode.value());
    EXPECT_FALSE(screen->isRunning());

    click("timerMuteButton");
    EXPECT_TRUE(screen->isMuted());
    // The tooltip names what the next click does, not the present state, so a muted timer reads
    // "Unmute".
    EXPECT_EQ(find("timerMuteButton")->toolTip(), "Unmute Sound");
}

TEST_F(TimerScreenTest, TheStartButtonIsInViewWithoutScrolling) {
    // The room the frame leaves the screen in a 1280×720 window (rail and
    // top bar) and in one 700 wide (top bar and bottom bar).
    struct Case {
        QSize room;
        bool wide;
    };
    // The first room is the 1280×720 window less 84 for the rail and 58 for the top bar.
    for (const Case& c : {Case{{1196, 662}, true}, Case{{700, 588}, false}}) {
        navigator->resize(c.room);
        auto* screen = open();
        EXPECT_EQ(screen->isWide(), c.wide);
        auto* page = find<QScrollArea>("timerPage");
        auto* start = find<QAbstractButton>("playPauseButton");
        ASSERT_TRUE(page && start);
        // The scroll bar must stand at 0 as well, as a button that shows only because the page was
        // scrolled would not count.
        const auto inView = [&] {
            const QRect button(start->mapTo(page->viewport(), QPoint(0, 0)), start->size());
            return page->verticalScrollBar()->value() == 0 && page->viewport()->rect().contains(button);
        };
        // Waits because the layout may need some more events to reach its final sizes. The message
        // measures the button's lower edge, the one that would be cut off.
        EXPECT_TRUE(testsupport::waitUntil(inView))
            << c.room.width() << "x" << c.room.height() << ": the button at "
            << start->mapTo(page->viewport(), QPoint(0, start->height())).y() << ", the page "
            << page->viewport()->height() << " high, the ring " << dial()->ringDiameter();
        EXPECT_GE(dial()->ringDiameter(), 150) << "the ring gives way, down to its smallest";
    }
}

TEST_F(TimerScreenTest, NarrowWindowsStackTheSections) {
    navigator->resize(420, 900);
    auto* screen = open();
    testsupport::settle();
    EXPECT_FALSE(screen->isWide());
    EXPECT_FALSE(dial()->isLarge());
    shot("timer-narrow");
    // The same screen is resized while open, so the layout and the dial have to switch over
    // without being built anew by the test.
    navigator->resize(1000, 900);
    testsupport::settle();
    EXPECT_TRUE(screen->isWide());
    EXPECT_TRUE(dial()->isLarge());
}

}  // namespace
