// The home dashboard screen: cached first, the refresh, each card's figures,
// the callbacks it leaves by, the study tools and their flags, and a refresh
// that ends after the page has gone.
#include "core/screen_catalogue.h"
#include "core/feature_flag_service.h"
#include "dashboard/domain/leaderboard_service.h"
#include "dashboard/views/home_cards.h"
#include "dashboard/views/home_todo_card.h"
#include "ui/animation.h"
#include "ui/badge.h"
#include "home_fixture.h"
#include "journal/domain/journal_service.h"
#include "timer/domain/focus_timer_service.h"
#include "ui/bar_chart.h"
#include "ui/buttons.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/ring_chart.h"

using namespace dashtest;

namespace {

// Adds two helpers to the home fixture: one reads a label by its object name, the other clicks a
// widget the way a mouse does.
class HomeScreenTest : public HomeTest {
protected:
    QString labelText(const QString& name) const {
        auto* label = find<QLabel>(name);
        // A marker instead of an empty string, so a label that was not found cannot pass for one
        // that is blank.
        return label ? label->text() : QStringLiteral("<none>");
    }
    void tap(QWidget* widget) {
        // A fatal assertion returns only from this helper: the click is skipped and the failure
        // recorded, but the calling test goes on.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        testsupport::settle();
    }
};

}  // namespace

TEST_F(HomeScreenTest, DrawsFromTheCachesAtOnceThenFromTheRefresh) {
    signIn();
    // What an earlier visit left: today's two sessions, a 90-minute goal, a
    // stored to-do of today and one of tomorrow, this week's ranking and
    // today's journal entry.
    const QString now = QDateTime(today(), QTime(8, 30)).toString(Qt::ISODate);
    // 1500 + 1200 seconds is 2700, the 45 minutes that the cached drawing is recognised by below.
    seed(QString::fromLatin1(FocusTimerService::kSessionsKey),
         Json::array({{{"id", "s1"}, {"startedAt", now.toStdString()}, {"durationSeconds", 1500}},
                      {{"id", "s2"}, {"startedAt", now.toStdString()}, {"durationSeconds", 1200}}}));
    // 1.5 hours is 90 minutes, so the cached card must show 50 % and, with the goal cut to whole
    // hours, "/ 1h goal". The server's goal is 2 hours, which tells the two sources apart.
    seed(QString::fromLatin1(DashboardService::kGoalsKey),
         Json::array({{{"type", "DAILY"}, {"targetValue", 1.5}, {"unit", "hours"}}}));
    // The second to-do is dated tomorrow, so the card passes only if it filters the stored list by
    // day.
    seed(QString::fromLatin1(DashboardService::kTodosKey),
         Json::array({{{"id", "t1"}, {"title", "Polity notes"}, {"date", todayKey().toStdString()}},
                      {{"id", "t2"}, {"title", "Tomorrow's essay"},
                       {"date", today().addDays(1).toString("yyyy-MM-dd").toStdString()}}}));
    serveHistory();
    (void)testsupport::run(LeaderboardService::instance().fetchLeaderboard(QStringLiteral("THIS_WEEK")));
    // Replaces the empty journal answer from serveHistory, so it must come after that call. It
    // stays in place and also answers the refresh later on.
    api.on("GET", "/journal", Reply::json({{"data", {{"id", "j1"}, {"date", todayKey().toStdString()}, {"mood", "GOOD"},
                                                     {"learned", "Fundamental rights"}}}}));
    (void)testsupport::run(JournalService::instance().fetchTodayJournal());

    // The refresh waits on the server; the page is drawn from the caches
    // already: at once when an earlier screen has read the stored lists, else
    // once the thread pool has read them.
    api.on("GET", "/study-sessions/today-summary", Reply::held());
    EXPECT_FALSE(DashboardService::instance().cachedDashboardDataIfReady()) << "the lists were written since";
    auto* screen = open();
    // Waits for the cached minutes and not for a refresh, which cannot finish while the summary
    // answer is held.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->dashboardData().todayMinutes == 45; }));
    // Still zero, which proves that the figures checked next came from the caches.
    EXPECT_EQ(screen->refreshCount(), 0);
    EXPECT_EQ(screen->summaryCard()->figures().timeText, "0h 45m");
    EXPECT_EQ(screen->summaryCard()->figures().goalText, "/ 1h goal");
    EXPECT_EQ(screen->summaryCard()->figures().percent, 50);
    EXPECT_EQ(titles(screen->todoCard()->todos()), QStringList({"Polity notes"})) << "only today's stored to-dos";
    // Two ranked students and the own standing make three rows.
    EXPECT_EQ(screen->leaderboardCard()->rows().size(), 3) << screen->leaderboardCard()->rows().join('\n').toStdString();
    EXPECT_TRUE(screen->journalCard()->shown().logged);
    EXPECT_EQ(screen->heroCard()->streakText(), "🔥 1 day streak") << "the cached streak is 1";

    // The server's answers replace them.
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/study-sessions/today-summary") == 1; }));
    api.release("GET", "/study-sessions/today-summary", Reply::json({{"totalSeconds", 65 * 60}, {"count", 3}}));
    ASSERT_TRUE(refreshed(screen));
    const auto& f = screen->summaryCard()->figures();
    EXPECT_EQ(f.timeText, "1h 5m");
    EXPECT_EQ(f.goalText, "/ 2h goal");
    EXPECT_EQ(f.percent, 54);
    // 120 - 65 leaves 55 minutes, now against the served goal of 2 hours.
    EXPECT_EQ(f.sessionsText, "3 sessions • 55m left");
    // The ring's value is optional, so it is checked before the next line dereferences it.
    ASSERT_TRUE(screen->summaryCard()->ring()->value());
    EXPECT_NEAR(*screen->summaryCard()->ring()->value(), 65.0 / 120, 1e-9);
    EXPECT_EQ(screen->heroCard()->streakText(), "🔥 6 day streak");
    EXPECT_TRUE(screen->journalCard()->shown().logged);
    EXPECT_EQ(screen->journalCard()->shown().text, "Fundamental rights");
    EXPECT_EQ(screen->journalCard()->shown().button, "Edit");
}

TEST_F(HomeScreenTest, GreetsTheStudentByFirstNameOrAsAnAspirant) {
    // The clock is set before the page opens because the greeting is taken from the hour; 21:15
    // counts as night. Nobody is signed in yet, hence the fallback name.
    clock.clock.setNow(QDateTime(QDate(2026, 1, 7), QTime(21, 15)).toMSecsSinceEpoch());
    auto* screen = open();
    EXPECT_EQ(screen->heroCard()->greeting(), "Good Night, Aspirant! 👋");
    // Takes the first home down before signing in, so the second greeting comes from a screen
    // built for the new account.
    navigator->setHome(nullptr);
    testsupport::settle();

    ASSERT_TRUE(testsupport::signInAs(api, "u1", testsupport::userJson("u1", "Asha Verma")));
    // Noon exactly already belongs to the afternoon. Of "Asha Verma" only the first word is used.
    clock.clock.setNow(QDateTime(QDate(2026, 1, 7), QTime(12, 0)).toMSecsSinceEpoch());
    screen = open();
    EXPECT_EQ(screen->heroCard()->greeting(), "Good Afternoon, Asha! 👋");
}

TEST_F(HomeScreenTest, TheWeekBarsFollowTheLargestDayAndATapSelectsADay) {
    signIn();
    serveHistory();
    auto* screen = open();
    ASSERT_TRUE(refreshed(screen));
    ui::BarChart* chart = screen->weekCard()->chart();
    // Fatal, because the checks below index the bars up to 6.
    ASSERT_EQ(chart->bars().size(), 7);
    EXPECT_EQ(chart->selectedIndex(), 2) << "today, a Wednesday";
    // The third served day has 3900 seconds, which is 65 minutes.
    EXPECT_EQ(screen->weekCard()->selectedText(), "7 Jan: 1h 5m");
    // 5400 + 2700 + 3900 is 12000 seconds, or 3h 20m. The average divides by the three days with
    // study, not by seven: 66.7 minutes, rounded to 1h 7m.
    EXPECT_EQ(screen->weekCard()->totalsText(), "Total: 3h 20m • Avg: 1h 7m/day");
    // 1.5 h is the largest day: 40 px an hour, at least 8.
    const double expected[] = {60, 30, 43.33, 8, 8, 8, 8};
    // Wednesday's 3900 seconds are 1.083 hours, at 40 px an hour 43.33 px. The half pixel of
    // tolerance allows for that fraction.
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(chart->barRect(i).height(), expected[i], 0.5) << i;
    EXPECT_EQ(chart->bars()[0].valueText, "1h 30m");
    EXPECT_EQ(chart->bars()[3].valueText, "0m");

    // Aims at the middle of the whole column, not at the bar, so the click does not depend on how
    // high the bar is.
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->columnRect(0).center().toPoint());
    testsupport::settle();
    // The screen and the chart each report an index, and a tap has to move both along with the
    // text below.
    EXPECT_EQ(screen->selectedWeekDayIndex(), 0);
    EXPECT_EQ(chart->selectedIndex(), 0);
    EXPECT_EQ(screen->weekCard()->selectedText(), "5 Jan: 1h 30m");
    EXPECT_EQ(chart->bars()[0].color, QColor::fromRgba(0xFF38BDF8)) << "the selected bar is in the accent";
    EXPECT_EQ(chart->bars()[1].color, AppColors::withOpacity(0xFF1D4ED8, 0.7)) << "a day with time";
    EXPECT_EQ(chart->bars()[3].color, AppColors::cardSurfaceLight.pick(true)) << "a day without";
    // The selected day's label in the accent, today's (Wednesday) bold in the
    // primary text colour, the others in the secondary one.
    EXPECT_EQ(chart->labelColor(0), QColor::fromRgba(AppColors::accent));
    EXPECT_TRUE(chart->labelIsStrong(0));
    EXPECT_EQ(chart->labelColor(2), AppColors::textPrimary.pick(true));
    EXPECT_TRUE(chart->labelIsStrong(2));
    // Leaves out 0, the selected day, and 2, today, which are the two strong labels.
    for (int i : {1, 3, 4, 5, 6}) {
        EXPECT_EQ(chart->labelColor(i), AppColors::textSecondary.pick(true)) << i;
        EXPECT_FALSE(chart->labelIsStrong(i)) << i;
    }

    // A switch of look recolours the empty days.
    AppTheme::brightness().setValue(Brightness::Light);
    testsupport::settle();
    // The same bar held the dark colour above, so a colour kept from before the switch would fail
    // here.
    EXPECT_EQ(chart->bars()[3].color, AppColors::cardSurfaceLight.pick(false));
    EXPECT_EQ(chart->selectedIndex(), 0) << "the chosen day stays";
}

TEST_F(HomeScreenTest, EachCardLeavesThroughItsCallback) {
    signIn();
    serveHistory();
    auto* screen = open();
    ASSERT_TRUE(refreshed(screen));
    // The mode tiles are found as plain widgets and clicked with the mouse; the buttons below are
    // triggered through click().
    for (const char* mode : {"Pomodoro", "Stopwatch", "Timed"}) tap(find(QStringLiteral("homeMode_") + mode));
    find<QAbstractButton>("homeWeekDetails")->click();
    find<QAbstractButton>("homeLogSession")->click();
    tap(find("homeTool_exam_countdown"));
    find<QAbstractButton>("homeLeaderboardViewAll")->click();
    // The own standing leads to the same page as the button before it, so the leaderboard is
    // expected twice in a row.
    tap(find("homeLeaderboardOwn"));
    find<QAbstractButton>("homeJournalButton")->click();
    find<QAbstractButton>("homeJournalPast")->click();
    // Must match the text that the fixture's onNavigate records.
    const auto page = [](int slot) { return QStringLiteral("page %1").arg(slot); };
    using namespace navigation;
    // The list is compared in full and in click order, so a callback that is missing, doubled or
    // out of order fails. Logging a session leads to the timer page, and both journal buttons to
    // the study journal.
    EXPECT_EQ(calls, QStringList({"timer Pomodoro", "timer Stopwatch", "timer Timed", "stats", page(kTimer),
                                  page(kExamCountdowns), page(kLeaderboard), page(kLeaderboard), page(kStudyJournal),
                                  page(kStudyJournal)}));

    // Printing only says so.
    find<QAbstractButton>("homeSummaryPrint")->click();
    testsupport::settle();
    EXPECT_EQ(snackText(), "Exporting Today's Summary PDF...");
    EXPECT_EQ(navigator->messenger()->currentBar()->durationMs, 4000);
}

TEST_F(HomeScreenTest, StudyToolsFollowTheFlagsAndTheirColumnsTheWidth) {
    signIn();
    {
        // The grid by the section's own width.
        home::StudyToolsSection section;
        EXPECT_EQ(section.tools().size(), 8);
        // Widths on both sides of each limit, set on the section itself and not on the window,
        // since its own width decides the columns.
        for (const auto& [width, columns] : {std::pair{549, 2}, {550, 3}, {899, 3}, {900, 4}}) {
            section.resize(width, section.heightForWidth(width));
            section.show();
            testsupport::settle();
            EXPECT_EQ(section.columns(), columns) << width;
            // The tiles of a row share the width, as wide as the ratio says.
            QWidget* first = section.tile(0);
            // Repeats the limits of toolAspect, so both must change together.
            const double aspect = width >= 900 ? 1.75 : width >= 550 ? 1.55 : 1.35;
            // Tiles have whole-pixel sizes, so their ratio can only come near the exact one.
            EXPECT_NEAR(double(first->width()) / first->height(), aspect, 0.03) << width;
            // With n columns, tile n is the first of the second row. Its top is the first tile's
            // height plus the gap.
            EXPECT_EQ(section.tile(columns)->y(), first->height() + 10) << "the next row, 10 below";
        }
    }
    auto* screen = open();
    home::StudyToolsSection* tools = screen->toolsSection();
    EXPECT_EQ(labelText("homeToolsCount"), "8 Tools");

    // A badge pulses on its tile; a flag turned off takes the tile away at once.
    FeatureFlagService::instance().applyServerFlags(
        Json::parse(R"({"flags":{"goals":true,"notes":true,"focus_timer":false,"timetable":false,"journal":false,
                     "exam_countdown":false,"hall_of_fame":false,"analytics":false},
                     "badges":{"notes":{"text":"NEW","style":"cyan"}}})"));
    // The home is already open when the flags arrive, so the tiles must go without the page being
    // built again.
    testsupport::settle();
    QStringList shown;
    for (const auto& t : tools->tools()) shown << t.title;
    EXPECT_EQ(shown, QStringList({"Goals & Streaks", "Study Notes"}));
    EXPECT_EQ(labelText("homeToolsCount"), "2 Tools");
    auto* badge = find<ui::Badge>("homeToolBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), "NEW");
    EXPECT_EQ(badge->color(), QColor::fromRgba(0xFF06B6D4));
    EXPECT_TRUE(badge->isPulsing());
    EXPECT_EQ(badge->controller()->duration(), 1400);
    // A glow of blur 6, a white dot of 3.5 and the text at 8 pixels in the
    // primary text colour.
    EXPECT_EQ(ui::Badge::kGlowBlur, 6);
    EXPECT_EQ(badge->dotDiameter(), 3.5);
    EXPECT_EQ(badge->dotColor(), QColor(Qt::white));
    EXPECT_EQ(badge->textFont().pixelSize(), 8);
    EXPECT_EQ(badge->textColor(), AppColors::getTextPrimary(badge));
    // Only two tools are left, so tile 1 is Study Notes, the one the badge was sent for.
    EXPECT_TRUE(tools->tile(1)->isAncestorOf(badge));
    // The pill's own corner sits 8 from the tile's top and right edges.
    const std::unique_ptr<ui::Badge> still(ui::Badge::label("NEW", QColor::fromRgba(AppColors::red)));
    // A badge without the pulse, with the same text and ink, gives the size of the pill alone.
    still->setInk(AppColors::Role::OnColor, AppColors::Role::TextPrimary, 3.5);
    // The pulsing badge is larger by the space for its glow, equal on both sides. Half the
    // difference in width is therefore the distance from the widget's edge to the pill.
    const int room = (badge->width() - still->sizeHint().width()) / 2;
    // QRect::right() is the last pixel inside the rectangle, so the tile's own last pixel is its
    // width less 1, and the pill ends 8 before it.
    EXPECT_EQ(badge->geometry().right() - room, tools->tile(1)->width() - 1 - 8);
    EXPECT_EQ(badge->geometry().top() + room, 8);

    // The section's own flag is enough to empty it, whatever the flags of the single tools say.
    FeatureFlagService::instance().applyServerFlags(Json::parse(R"({"flags":{"study_tools":false}})"));
    testsupport::settle();
    EXPECT_TRUE(tools->tools().isEmpty());
    EXPECT_FALSE(tools->isVisible()) << "no heading and no grid";
}

TEST_F(HomeScreenTest, TheLeaderboardCardShowsMedalsAndTheOwnStanding) {
    signIn();
    serveHistory();
    auto* screen = open();
    ASSERT_TRUE(refreshed(screen));
    // The served 9000 seconds read 2h 30m and 3900 read 1h 5m. The own standing follows the ranked
    // rows as a line of its own, even though Meera is already among them.
    EXPECT_EQ(screen->leaderboardCard()->rows(),
              QStringList({"🥇|Ravi Kumar|UPSC CSE|2h 30m", "🥈|Meera|SSC CGL|1h 5m", "own|#2|Meera|1h 5m 🌟"}))
        << "two ranked students: gold and silver, no bronze";

    // A result without ranked students but with an own standing: the list gives way to a message,
    // the own line reads Unranked although a rank is set, and an empty name becomes You.
    LeaderboardResult result;
    LeaderboardUser me;
    me.rank = 5;
    me.name = QString();
    me.studyHours = 3;
    result.currentUser = me;
    screen->leaderboardCard()->setResult(result);
    EXPECT_EQ(screen->leaderboardCard()->rows(),
              QStringList({"No rankings recorded this week yet", "own|Unranked|You|" + me.durationFormatted() + " 🌟"}));
    // Without a result there is no own standing either, so only the message is left.
    screen->leaderboardCard()->setResult(std::nullopt);
    EXPECT_EQ(screen->leaderboardCard()->rows(), QStringList({"No rankings recorded this week yet"}));
}

TEST_F(HomeScreenTest, AskForAnAnnouncementOnlyAfterARefreshThatEndsWhileShown) {
    signIn();
    serveHistory();
    auto* screen = open();
    ASSERT_TRUE(refreshed(screen));
    // The question follows the refresh, so it is waited for. This one request is the baseline for
    // the last check.
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("GET", "/popups/pending") == 1; }));

    // Leaving while the refresh waits: nothing is applied, nothing asked.
    api.on("GET", "/study-sessions/today-summary", Reply::held());
    // A QPointer turns null when the screen is deleted, which lets the test see that the page has
    // gone without touching freed memory.
    QPointer<HomeDashboardScreen> second = open();
    // The page may leave only once its request is under way, or there would be no late answer to
    // test.
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/study-sessions/today-summary") == 1; }));
    navigator->setHome(new QWidget);
    testsupport::settle();
    api.release("GET", "/study-sessions/today-summary", Reply::json({{"totalSeconds", 60}}));
    // Lets the late answer run its course first: a count read too early would still be 1 whatever
    // the page did with it.
    testsupport::drainSync();
    EXPECT_TRUE(second.isNull());
    // The count runs over the whole test, so 1 means that only the first screen asked.
    EXPECT_EQ(api.count("GET", "/popups/pending"), 1);
}

TEST_F(HomeScreenTest, WideAndNarrowLayouts) {
    signIn();
    auto* screen = open();
    navigator->resize(1280, 720);
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    EXPECT_TRUE(screen->isWide());
    // Both cards have the same fixed height in the wide layout, so the row lines up whatever they
    // hold.
    EXPECT_EQ(screen->summaryCard()->height(), 340);
    EXPECT_EQ(screen->todoCard()->height(), 340);
    EXPECT_EQ(screen->summaryCard()->y(), screen->todoCard()->y()) << "side by side";
    EXPECT_EQ(screen->page()->body()->contentsMargins().left(), 28);
    EXPECT_EQ(find("homeBottomGap")->height(), 64) << "a window wider than high";

    navigator->resize(370, 800);
    // The page settles in more than one layout pass.
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    EXPECT_FALSE(screen->isWide());
    EXPECT_LT(screen->summaryCard()->y(), screen->todoCard()->y()) << "one above the other";
    EXPECT_EQ(screen->page()->body()->contentsMargins().left(), 16);
    // This window is higher than wide, so the larger gap applies.
    EXPECT_EQ(find("homeBottomGap")->height(), 90);
    // An upper limit, not a fixed height: a short list may take less.
    EXPECT_LE(screen->todoCard()->listArea()->height(), 180);
    EXPECT_LE(screen->page()->widget()->width(), 370) << "nothing wider than the window";
}

TEST_F(HomeScreenTest, LooksInBothThemesAndWidths) {
    signIn();
    serveHistory();
    // The to-dos are added before the page opens. They cover the three priorities, one with a
    // custom label and one done, so the pictures show each kind of row.
    service().addTodo("Revise Polity chapter 4", TodoPriority::high, std::nullopt, std::nullopt);
    service().addTodo("Solve 20 quant questions", TodoPriority::medium, std::nullopt, std::nullopt);
    const TodoModel done = service().addTodo("Read The Hindu editorial", TodoPriority::low, QStringLiteral("Daily"), std::nullopt);
    service().toggleTodo(done.id, true);
    auto* screen = open();
    ASSERT_TRUE(refreshed(screen));
    // One screen goes through all four pairs of theme and size, so changes to a live page are
    // covered, not only fresh ones.
    for (const bool dark : {true, false}) {
        AppTheme::brightness().setValue(dark ? Brightness::Dark : Brightness::Light);
        for (const QSize size : {QSize(1280, 720), QSize(370, 800)}) {
            navigator->resize(size);
            ASSERT_TRUE(testsupport::waitForLayout(navigator));
            EXPECT_EQ(screen->isWide(), size.width() == 1280);
            // The content may not be wider than the visible area, or the page would have to scroll
            // sideways.
            EXPECT_LE(screen->page()->widget()->width(), screen->page()->viewport()->width());
            // Every card fits the page's width.
            const int right = screen->page()->viewport()->width();
            // The cards have different classes, and the braced list needs a single pointer type.
            for (QWidget* card : {static_cast<QWidget*>(screen->heroCard()), static_cast<QWidget*>(screen->todoCard()),
                                  static_cast<QWidget*>(screen->weekCard()), static_cast<QWidget*>(screen->journalCard())}) {
                // The card's right edge is measured in the content's coordinates, which finds a
                // nested card that sticks out while the page itself still fits.
                EXPECT_LE(card->mapTo(screen->page()->widget(), QPoint(card->width(), 0)).x(), right);
            }
            shot(QStringLiteral("home_%1_%2").arg(size.width()).arg(dark ? "dark" : "light"));
            if (!qEnvironmentVariable("VELORANE_SHOTS_DIR").isEmpty()) {
                // Takes the whole scrolled content, where shot takes only the window. It relies on
                // shot having run first, because that call creates the directory.
                screen->page()->widget()->grab().save(qEnvironmentVariable("VELORANE_SHOTS_DIR") +
                                                      QStringLiteral("/home_page_%1_%2.png")
                                                          .arg(size.width())
                                                          .arg(dark ? "dark" : "light"));
            }
        }
    }
}
