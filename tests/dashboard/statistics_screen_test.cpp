// The statistics screen and its trend cards against the API fixture: the
// layout's width rule, the cached record at once, the Weekly / Monthly
// switch, results that arrive after the screen went, failed loads and the
// trend cards' loads, picks and empty states.

#include "analytics_support.h"
#include "core/local_storage_service.h"
#include "dashboard/domain/analytics_service.h"
#include "dashboard/views/analytics_trend_chart_card.h"
#include "dashboard/views/dashboard_feature.h"
#include "dashboard/views/statistics_screen.h"
#include "support/api_fixture.h"
#include "support/log_capture.h"
#include "support/navigator.h"
#include "support/sandbox.h"
#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "ui/bar_chart.h"
#include "ui/screen_slots.h"
#include "ui/skeletons.h"
#include "ui/trend_chart.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using namespace analyticstest;
using testsupport::ApiFixture;
using testsupport::Reply;

namespace {


// Serves the screen tests and, through TrendCardTest, the card tests. Each test sets its replies
// and its cached record first and builds the screen or card afterwards, because the load starts
// with the widget.
class StatisticsScreenTest : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last: the sandbox that points at its base URL goes before
    // it.
    ApiFixture api;
    testsupport::AppSandbox sandbox;
    // Wednesday 4 March 2026.
    testsupport::FakeClockScope time{QDateTime(QDate(2026, 3, 4), QTime(10, 0)).toMSecsSinceEpoch()};
    testsupport::LogCapture log;

    // The five paths answer 500 until a test calls api.on for one of them again, and the later
    // reply then takes over. A test that sets one path therefore still sees the other four fail.
    void SetUp() override {
        sandbox.useApi(api.baseUrl());
        dashboard::registerFeature();
        for (const QString& path : {kWeekly, kSubjects, kStreak, kHeatmap, kTrends})
            api.on("GET", path, Reply::json({{"message", "down"}}, 500));
    }
    // Runs before the fixture's members are destroyed, so replies still under way are waited for
    // while the API and the sandbox exist.
    void TearDown() override { testsupport::waitForReplies(); }

    // Stores a list of one record under the service's own key. Call it before screen(), since the
    // tests read the cached values without waiting for any event.
    static void cache(const AnalyticsData& record) {
        LocalStorageService::instance().saveEntityList(AnalyticsService::kCacheKey, Json::array({record.toJson()}));
    }
    // The figures agree with each other so that the expected texts can be worked out: 5400 s is
    // 1.5 h. The week holds Tuesday alone, at list index 0, which lets a test tell placing by date
    // from placing by list position.
    static AnalyticsData cachedRecord() {
        AnalyticsData a;
        WeeklyDay d;
        d.date = QDateTime(QDate(2026, 3, 3), QTime(9, 0));
        d.totalStudySeconds = 5400;
        a.weekly = {d};
        a.weeklyTotalSeconds = 5400;
        a.weeklyActiveDays = 1;
        a.bestDayName = "Tuesday";
        a.bestDayHours = 1.5;
        a.subjects = {SubjectSlice{"Polity", 5400, 1.5, 100, 2}};
        a.weeklySubjects = a.subjects;
        a.monthlySubjects = {SubjectSlice{"Economy", 7200, 2, 60, 3}, SubjectSlice{"History", 4800, 4.0 / 3, 40, 0}};
        a.currentStreak = 2;
        // The second entry lies after the fake clock's today, 4 March. Its 9 h outweigh the 1.5 h
        // of the first week and make the second week the month's best.
        a.heatmap = {{"2026-03-03", 1.5}, {"2026-03-09", 9}};
        return a;
    }
    // The size is set before show(), so the screen first appears at the asked width. The default
    // of 1000 is on the wide side of the 820 limit. The caller owns the screen, which goes when
    // the test body ends.
    std::unique_ptr<StatisticsScreen> screen(int width = 1000) {
        auto s = std::make_unique<StatisticsScreen>();
        s->resize(width, 900);
        s->show();
        return s;
    }
};

// The limit itself counts as wide, and a fraction below it does not: 820 passes, 819.9 fails.
TEST_F(StatisticsScreenTest, TheLayoutIsWideFrom820) {
    EXPECT_TRUE(StatisticsScreen::isWideWidth(820));
    EXPECT_FALSE(StatisticsScreen::isWideWidth(819.9));
    cache(cachedRecord());  // the cards on screen, not the skeleton
    auto s = screen(820);
    EXPECT_TRUE(s->isWide());
    // isWide() is read straight after the resize, but the cards' positions only after
    // waitForLayout, because a layout moves its children later.
    s->resize(819, 900);
    EXPECT_FALSE(s->isWide());
    // The trend cards stand side by side when wide, one below the other otherwise.
    ASSERT_TRUE(testsupport::waitForLayout(s.get()));
    EXPECT_LT(s->goalsCard()->geometry().top(), s->todosCard()->geometry().top());
    s->resize(1200, 900);
    ASSERT_TRUE(testsupport::waitForLayout(s.get()));
    EXPECT_EQ(s->goalsCard()->geometry().top(), s->todosCard()->geometry().top());
}

TEST_F(StatisticsScreenTest, TheTrendCardsTitlesAndIcons) {
    auto s = screen();
    EXPECT_EQ(s->goalsCard()->inputs().title, "Goals Completed");
    EXPECT_EQ(s->goalsCard()->inputs().icon, "track_changes");
    EXPECT_EQ(s->todosCard()->inputs().title, "Todos Completed");
    EXPECT_EQ(s->todosCard()->inputs().icon, "check_box") << "a ticked box";
}

// Nothing here waits for an event between building the screen and reading it, so what is checked
// comes from the cache and not from a reply.
TEST_F(StatisticsScreenTest, ACachedRecordShowsAtOnceWithoutTheSkeleton) {
    cache(cachedRecord());
    auto s = screen();
    EXPECT_FALSE(s->isLoading());
    EXPECT_EQ(s->loader()->currentKey(), "loaded_content");
    // Days count from Monday as 0, so the fake clock's Wednesday is 2.
    EXPECT_EQ(s->selectedDayIndex(), 2);  // Wednesday
    EXPECT_EQ(s->statCardValues().front(), "Tuesday \u2022 1h 30m");
    // The record has no entry for Wednesday, so the selected day reads 0m instead of borrowing
    // Tuesday's time.
    EXPECT_EQ(s->barFooterText(), "Selected: Wed (0m studied)");
    // Tuesday's 1.5 h stands in its place; the bars never index past the week.
    ASSERT_EQ(s->barChart()->bars().size(), 7);
    // Tuesday is the only stored day, yet its bar is at index 1: the date decides the place, and
    // the days without an entry still get a bar.
    EXPECT_EQ(s->barChart()->bars()[1].value, 1.5);
    s->selectBar(1);
    EXPECT_EQ(s->barFooterText(), "Selected: Tue (1h 30m studied)");
}

TEST_F(StatisticsScreenTest, WithoutACacheTheFirstLoadEndsTheSkeletonEvenWhenItFails) {
    struct Case {
        const char* name;
        Reply heatmap;
    };
    const std::vector<Case> cases = {
        {"server down", Reply::json({{"message", "down"}}, 500)},
        {"a reply it cannot read", Reply::json({{"totalHours", "lots"}})},
    };
    for (const Case& c : cases) {
        // Only the heatmap differs between the cases. The other paths keep their 500, so in the
        // second case an unreadable reply joins the failed ones.
        api.on("GET", kHeatmap, c.heatmap);
        auto s = screen();
        // In the second round this also shows that the failed load before it stored no record,
        // since a cached one would have skipped the skeleton.
        EXPECT_TRUE(s->isLoading()) << c.name;
        EXPECT_EQ(s->loader()->currentKey(), "skeleton_view") << c.name;
        // The spy can be attached after the screen is built because the replies come in through
        // the event loop, which first runs inside wait().
        QSignalSpy applied(s.get(), &StatisticsScreen::analyticsApplied);
        ASSERT_TRUE(applied.wait(testsupport::kEventBudgetMs)) << c.name;
        EXPECT_FALSE(s->isLoading()) << c.name;
        EXPECT_EQ(s->loader()->currentKey(), "loaded_content") << c.name;
        EXPECT_EQ(s->record(), AnalyticsData{}) << c.name;
        // With no best day the first card shows a dash in place of a name and a time; the other
        // cards fall back to zeros.
        EXPECT_EQ(s->statCardValues(), (QStringList{"\u2014", "0m/day", "\U0001F525 0 Days", "0m"})) << c.name;
    }
}

TEST_F(StatisticsScreenTest, AFailedLoadKeepsTheCachedRecordShown) {
    cache(cachedRecord());
    // The streak request succeeds but carries text where a number belongs, while the other
    // requests fail outright.
    api.on("GET", kStreak, Reply::json({{"currentStreak", "eight"}}));
    auto s = screen();
    QSignalSpy applied(s.get(), &StatisticsScreen::analyticsApplied);
    // The signal comes for a failed load too, so it tells only that the load has ended. The record
    // has to be compared to see what was kept.
    ASSERT_TRUE(applied.wait(testsupport::kEventBudgetMs));
    EXPECT_EQ(s->record(), cachedRecord());
    EXPECT_EQ(s->loadStamp(), "0");
}

TEST_F(StatisticsScreenTest, MonthlySwitchesAtOnceAndKeepsTheMonthsSubjectsWhenTheirFetchFails) {
    cache(cachedRecord());
    auto s = screen();
    QSignalSpy subjects(s.get(), &StatisticsScreen::subjectsApplied);
    s->chooseTimeframe(stats::Timeframe::Monthly);
    // Before the subject fetch returns: the bars, the cards and the subjects are the month's.
    EXPECT_EQ(s->timeframe(), stats::Timeframe::Monthly);
    // The event loop has not run since the switch, so the month's values below come from the
    // record already held.
    EXPECT_EQ(subjects.count(), 0);
    EXPECT_EQ(s->barChart()->bars().size(), 5);  // March: 1-7 … 29-31
    // The second bar covers 8 to 14 March and so takes in the 9 h of 9 March, against 1.5 h in the
    // first.
    EXPECT_EQ(s->statCardValues().front(), "W2 \u2022 9h");
    // 7200 s and 4800 s make 12000 s, which is 3h 20m.
    EXPECT_EQ(s->subjectBadgeText(), "3h 20m \u2022 This Month");
    // 4800 s is 80 minutes, hence 1h 20m. History is stored with 0 sessions but its row says 1: a
    // subject with time shows at least one session.
    const QStringList monthRows = {"Economy|2h (60%)|3 logged focus sessions",
                                   "History|1h 20m (40%)|1 logged focus session"};
    EXPECT_EQ(s->subjectRows(), monthRows);
    // The fetch gets a 500 and the signal still fires; the rows must be the same before and after
    // it.
    ASSERT_TRUE(subjects.wait(testsupport::kEventBudgetMs));
    EXPECT_EQ(s->subjectRows(), monthRows);
    EXPECT_EQ(s->record().monthlySubjects, cachedRecord().monthlySubjects);
    // The trend cards follow the period.
    EXPECT_EQ(s->goalsCard()->inputs().period, "month");
    // Choosing the chosen one again does nothing.
    s->chooseTimeframe(stats::Timeframe::Monthly);
    EXPECT_EQ(api.count("GET", kSubjects), 2 + 1);  // the load's two, the switch's one
}

TEST_F(StatisticsScreenTest, ASubjectListThatArrivesReplacesItsPeriod) {
    cache(cachedRecord());
    api.on("GET", kSubjects, Reply::json({{"breakdown", {{{"name", "Geography"}, {"hours", 1}, {"percentage", 100},
                                                          {"sessions", 1}, {"seconds", 3600}}}}}));
    auto s = screen();
    QSignalSpy applied(s.get(), &StatisticsScreen::analyticsApplied);
    // The first load is allowed to end before the switch, so the subjects signal awaited below
    // belongs to the switch's own fetch.
    ASSERT_TRUE(applied.wait(testsupport::kEventBudgetMs));
    QSignalSpy subjects(s.get(), &StatisticsScreen::subjectsApplied);
    s->chooseTimeframe(stats::Timeframe::Monthly);
    ASSERT_TRUE(subjects.wait(testsupport::kEventBudgetMs));
    // Economy and History are gone: the new list replaces the cached one and is not merged into
    // it.
    EXPECT_EQ(s->subjectRows(), QStringList{"Geography|1h (100%)|1 logged focus session"});
}

TEST_F(StatisticsScreenTest, AResultAfterTheScreenWentIsDropped) {
    for (const QString& path : {kWeekly, kSubjects, kStreak, kHeatmap}) api.on("GET", path, Reply::held());
    auto s = screen();
    // A request can be released only once it is held, so the test waits for all five: one each for
    // week, streak and heatmap, and two for subjects.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return api.heldCount("GET", kWeekly) + api.heldCount("GET", kSubjects) + api.heldCount("GET", kStreak) +
                   api.heldCount("GET", kHeatmap) ==
               5;
    }));
    // Marks the screen as gone but leaves the object alive, so its state can still be read at the
    // end.
    ui::markDisposed(s.get());  // the navigation left the screen
    EXPECT_TRUE(api.release("GET", kStreak, Reply::json({{"currentStreak", 9}})));
    EXPECT_TRUE(api.release("GET", kWeekly, Reply::json({{"totalSeconds", 3600}})));
    EXPECT_TRUE(api.release("GET", kHeatmap, Reply::json({{"totalHours", 1}})));
    // Each release answers one held request, so the two subject requests need two calls.
    EXPECT_TRUE(api.release("GET", kSubjects, Reply::json({{"breakdown", Json::array()}})));
    EXPECT_TRUE(api.release("GET", kSubjects, Reply::json({{"breakdown", Json::array()}})));
    // The service still stores the fresh record; the screen that went applies nothing.
    ASSERT_TRUE(testsupport::waitUntil(
        [] { return LocalStorageService::instance().prefs().containsKey(AnalyticsService::kCacheKey); }));
    testsupport::waitForReplies();
    // No cache was set, so the screen began in the loading state and stays there because no result
    // reached it.
    EXPECT_TRUE(s->isLoading());
    EXPECT_EQ(s->record(), AnalyticsData{});
}

// ---- Trend card -------------------------------------------------------------

class TrendCardTest : public StatisticsScreenTest {
protected:
    // The fields are filled by position. The period is the one value the tests vary.
    static AnalyticsTrendChartCard::Inputs inputs(const QString& period = "week") {
        return {"Goals Completed", "track_changes", "goals", QColor(0xFF10B981), "goal", period};
    }
    // Labels run W1, W2 and so on by position. The total is passed separately and not summed, so a
    // case can make it disagree with the values.
    static Json series(const Json& values, double total, const QString& period = "week") {
        Json buckets = Json::array();
        int i = 0;
        for (const Json& v : values) buckets.push_back({{"label", "W" + std::to_string(++i)}, {"value", v}});
        return {{"metric", "goals"}, {"period", period.toStdString()}, {"buckets", buckets}, {"totalValue", total}};
    }
};

TEST_F(TrendCardTest, ShowsTheChartOrTheEmptyStateByTheTotal) {
    struct Case {
        const char* name;
        Reply reply;
        const char* body;
        const char* footer;
    };
    // A chart needs both buckets and a total above 0: values 4 and 2 under a total of 0 stay
    // empty, and so does a total of 5 without buckets. In the first case 7 and 3 are the active
    // weeks, and the 0 counts only towards the 3.
    const std::vector<Case> cases = {
        {"three buckets", Reply::json(series({0, 7, 3}, 10)), "chart", "Total: 10 goals \u00B7 2 active weeks of 3"},
        {"values under a total of 0", Reply::json(series({4, 2}, 0)), "empty", ""},
        {"no buckets", Reply::json(series(Json::array(), 5)), "empty", ""},
        {"server down, nothing stored", Reply::json({{"message", "down"}}, 503), "empty", ""},
        {"a reply it cannot read", Reply::json({{"buckets", "none"}}), "empty", ""},
    };
    for (const Case& c : cases) {
        api.on("GET", kTrends, c.reply);
        AnalyticsTrendChartCard card(inputs());
        EXPECT_EQ(card.bodyKind(), "skeleton") << c.name;
        QSignalSpy loaded(&card, &AnalyticsTrendChartCard::loaded);
        ASSERT_TRUE(loaded.wait(testsupport::kEventBudgetMs)) << c.name;
        EXPECT_FALSE(card.isLoading()) << c.name;
        EXPECT_EQ(card.bodyKind(), c.body) << c.name;
        if (QString(c.body) == "chart") {
            EXPECT_EQ(card.footerText(), c.footer) << c.name;
            // The largest value, 7, gives steps of 2 up to 8, the next even step above it.
            EXPECT_EQ(card.chart()->axisTicks().values, (QList<qreal>{0, 2, 4, 6, 8})) << c.name;
        } else {
            EXPECT_EQ(card.emptyText(), "No data in the last 12 weeks yet.") << c.name;
        }
    }
}

TEST_F(TrendCardTest, TheBarsStandOn120OfThe130PixelPlot) {
    struct Case {
        const char* name;
        Json values;
        QList<qreal> heights;
    };
    // A height is the value's share of the axis top times 120: 7 of 8 gives 105 and 3 of 8 gives
    // 45. The 0.5 gives 15, so its axis ends at 4. A tiny value above 0 is raised to 4 pixels
    // while 0 stays at 0, and five million stands as tall as ten million because heights stop at
    // 120.
    const std::vector<Case> cases = {
        {"0, 7 and 3 on a scale of 8", {0, 7, 3}, {0, 105, 45}},
        {"a largest value of 0.5", {0.5}, {15}},
        {"0.01 against an axis top of 400", {400, 0.01}, {120, 4}},
        {"ten million", {1e7, 5e6}, {120, 120}},
    };
    for (const Case& c : cases) {
        api.on("GET", kTrends, Reply::json(series(c.values, 10)));
        AnalyticsTrendChartCard card(inputs());
        card.resize(420, 320);
        QSignalSpy loaded(&card, &AnalyticsTrendChartCard::loaded);
        ASSERT_TRUE(loaded.wait(testsupport::kEventBudgetMs)) << c.name;
        ASSERT_EQ(card.bodyKind(), "chart") << c.name;
        const ui::TrendChart* chart = card.chart();
        EXPECT_EQ(chart->plotRect().height(), 130) << c.name;
        QList<qreal> heights;
        for (int i = 0; i < c.heights.size(); ++i) heights.append(chart->columnBarRect(i).height());
        EXPECT_EQ(heights, c.heights) << c.name;
    }
}

TEST_F(TrendCardTest, ATapShowsThenHidesTheValueAndAnotherMovesIt) {
    api.on("GET", kTrends, Reply::json(series({1, 2, 3}, 6)));
    AnalyticsTrendChartCard card(inputs());
    QSignalSpy loaded(&card, &AnalyticsTrendChartCard::loaded);
    ASSERT_TRUE(loaded.wait(testsupport::kEventBudgetMs));
    card.tapBucket(1);
    EXPECT_EQ(card.selectedBucketIndex(), 1);
    EXPECT_EQ(card.chart()->selectedIndex(), 1);
    card.tapBucket(2);
    EXPECT_EQ(card.selectedBucketIndex(), 2);
    card.tapBucket(2);
    // The card reports no pick as an empty optional, the chart as -1; both have to clear together.
    EXPECT_EQ(card.selectedBucketIndex(), std::nullopt);
    EXPECT_EQ(card.chart()->selectedIndex(), -1);
    card.tapBucket(7);  // outside the series: nothing
    EXPECT_EQ(card.selectedBucketIndex(), std::nullopt);
}

TEST_F(TrendCardTest, ANewPeriodReloadsThroughTheSkeletonAndClearsThePick) {
    // The reply repeats the period it was asked for, so the period checked later shows what the
    // card really sent.
    api.on("GET", kTrends, [](const testsupport::RecordedRequest& r) {
        return Reply::json(series({1, 2}, 3, r.queryItem("period")));
    });
    AnalyticsTrendChartCard card(inputs());
    QSignalSpy loaded(&card, &AnalyticsTrendChartCard::loaded);
    ASSERT_TRUE(loaded.wait(testsupport::kEventBudgetMs));
    card.tapBucket(0);
    auto same = inputs();
    same.title = "Goals";
    card.setInputs(same);  // neither metric nor period: no load
    EXPECT_EQ(card.bodyKind(), "chart");
    card.setInputs(inputs("month"));
    EXPECT_EQ(card.bodyKind(), "skeleton");
    // wait() looks for a new emission, so the signal of the first load does not satisfy it.
    ASSERT_TRUE(loaded.wait(testsupport::kEventBudgetMs));
    EXPECT_EQ(card.trendData()->period, "month");
    EXPECT_EQ(card.selectedBucketIndex(), std::nullopt);
    EXPECT_EQ(card.footerText(), "Total: 3 goals \u00B7 2 active months of 2");
    // One request for each period; the changed title caused none.
    EXPECT_EQ(api.count("GET", kTrends), 2);
}

}  // namespace

TEST_F(StatisticsScreenTest, ALiveThemeSwitchRedrawsTheBarCardsLine) {
    // The brightness is reached through a static call and outlives the screen, so the test sets
    // Light itself and returns to it at the end.
    AppTheme::brightness().setValue(Brightness::Light);
    cache(cachedRecord());
    auto s = screen();
    auto* line = s->findChild<QWidget*>("barDivider");
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(testsupport::waitForLayout(s.get()));
    // Makes sure the line has been laid out, so that the pixel at half its width lies inside the
    // grabbed image.
    ASSERT_GT(line->width(), 10);
    // Each call paints the line afresh and reads one pixel of its top row, so the same lambda
    // serves before and after the switch.
    const auto middle = [line] { return line->grab().toImage().pixelColor(line->width() / 2, 0); };
    EXPECT_EQ(middle(), AppColors::cardBorder.pick(false));
    AppTheme::brightness().setValue(Brightness::Dark);
    // The same widget is read again without rebuilding the screen, so a colour fixed when the line
    // was created would fail here.
    EXPECT_EQ(middle(), AppColors::cardBorder.pick(true));
    AppTheme::brightness().setValue(Brightness::Light);
}
