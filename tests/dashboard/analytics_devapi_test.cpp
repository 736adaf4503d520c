// The analytics service against the REST stand-in: sessions a student logged
// show in the fetched week, heatmap and subjects, and the record is stored
// once.

#include "analytics_support.h"
#include "core/api_client.h"
#include "core/auth_service.h"
#include "base/clock.h"
#include "core/local_storage_service.h"
#include "dashboard/domain/analytics_service.h"
#include "dashboard/domain/statistics_rules.h"
#include "dashboard/views/dashboard_feature.h"
#include "dashboard/views/statistics_screen.h"
#include "ui/bar_chart.h"
#include "support/devapi_process.h"
#include "support/sandbox.h"

#include <QMap>
#include <QSignalSpy>
#include <gtest/gtest.h>

using testsupport::run;

namespace {

class AnalyticsDevApi : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::DevApiProcess server;

    void SetUp() override {
        // The address has to be set before the sign-up, which already goes to the server. A failed
        // assertion here makes the test framework skip the test body, so no test runs without a
        // registered student.
        sandbox.useApi(server.baseUrl());
        ASSERT_TRUE(run(AuthService::instance().registerUser("kavya@example.org", "Kavya Iyer", "Secret!234",
                                                             "+91 98765 43212", "", "SSC CGL 2026")));
    }
    // Runs before the fixture's members are destroyed, so replies still on their way can end while
    // the sandbox and the server exist.
    void TearDown() override { testsupport::waitForReplies(); }

    // Starts a session at `start` and completes it after `seconds`; returns
    // the local day it ended on.
    QDate logSession(const QDateTime& start, qint64 seconds, const QString& subject) {
        // The start is sent in UTC and the length is given at completion, so a session of 5400
        // seconds can be logged without waiting for it.
        const Json created = run(ApiClient::instance().post(
            "/study-sessions", Json{{"subject", subject.toStdString()},
                                    {"type", "STOPWATCH"},
                                    {"startedAt", start.toUTC().toString(Qt::ISODateWithMs).toStdString()}}));
        const QString id = json::str(created["data"], {"id"});
        // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns a QDate.
        EXPECT_FALSE(id.isEmpty());
        run(ApiClient::instance().patch("/study-sessions/" + ApiClient::segment(id) + "/complete",
                                        Json{{"duration", seconds}, {"mood", "GOOD"}}));
        // The end decides the day: a start at 23:50 with 1800 seconds ends at 00:20 and counts for
        // the next date.
        return start.addSecs(seconds).date();
    }
};

TEST_F(AnalyticsDevApi, LoggedSessionsShowInTheWeekHeatmapAndSubjects) {
    const QDateTime now = QDateTime::currentDateTime();
    struct Logged {
        QDate day;
        qint64 seconds;
        QString subject;
    };
    QList<Logged> logged;
    // The two recent sessions do not overlap: this one ran from 35 to 5 minutes ago, the next from
    // 130 to 40 minutes ago.
    logged.append({logSession(now.addSecs(-1800 - 300), 1800, "Maths"), 1800, "Maths"});
    logged.append({logSession(now.addSecs(-5400 - 2400), 5400, "English"), 5400, "English"});
    const QDate earlier = now.date().addDays(-2);
    // Noon to 13:00 keeps this session clear of midnight. Run on a Monday or Tuesday it lies in
    // last week, and on the first two days of a month in last month, so the week and month totals
    // can differ.
    logged.append({logSession(QDateTime(earlier, QTime(12, 0)), 3600, "Maths"), 3600, "Maths"});

    const QDate today = QDate::currentDate();
    const QDate monday = stats::weekMonday(today);
    QMap<QDate, qint64> byDay;
    QMap<QString, qint64> weekBySubject, monthBySubject;
    qint64 weekSeconds = 0;
    // Every session counts in byDay, but only those inside the week or month count in the subject
    // maps. When all three fall in this week, the total is 10800 seconds, with 5400 each for Maths
    // and English.
    for (const Logged& l : logged) {
        byDay[l.day] += l.seconds;
        if (l.day >= monday && l.day <= monday.addDays(6)) {
            weekBySubject[l.subject] += l.seconds;
            weekSeconds += l.seconds;
        }
        if (l.day.year() == today.year() && l.day.month() == today.month()) monthBySubject[l.subject] += l.seconds;
    }

    const std::optional<AnalyticsData> fetched = run(AnalyticsService::instance().fetch());
    ASSERT_TRUE(fetched);
    const AnalyticsData& a = *fetched;

    // The week: seven days from Monday, each placed on its bar.
    EXPECT_EQ(a.weekly.size(), 7);
    EXPECT_EQ(a.weeklyTotalSeconds, weekSeconds);
    const QList<double> bars = stats::weeklyHours(a.weekly, today);
    for (int i = 0; i < 7; ++i) {
        const QDate day = monday.addDays(i);
        // A day without a session reads as 0 from byDay, so the empty days of the week must have a
        // bar of zero as well.
        EXPECT_NEAR(bars[i], double(byDay.value(day)) / 3600.0, 1e-9) << stats::dateKey(day).toStdString();
    }

    // The heatmap: every day of this year with study.
    for (auto it = byDay.cbegin(); it != byDay.cend(); ++it) {
        // In the first days of January the earlier session can belong to last year, which this
        // year's heatmap does not cover.
        if (it.key().year() != today.year()) continue;
        // The default of -1 cannot be mistaken for studied hours, so a missing day fails the
        // comparison.
        EXPECT_NEAR(a.heatmap.value(stats::dateKey(it.key()), -1), double(it.value()) / 3600.0, 1e-4)
            << stats::dateKey(it.key()).toStdString();
    }
    // The streak is alive exactly when there was study today or yesterday. Shortly after midnight
    // the recent sessions may have ended yesterday, so both days are accepted.
    EXPECT_EQ(a.currentStreak >= 1, byDay.contains(today) || byDay.contains(today.addDays(-1)));

    // The subjects of the week and of the month, longest first.
    auto secondsOf = [](const QList<SubjectSlice>& slices) {
        // Turning the slices into a map compares names and seconds without regard to order; the
        // loop below checks the order by itself.
        QMap<QString, qint64> out;
        for (const SubjectSlice& s : slices) out[s.name] = s.seconds;
        return out;
    };
    EXPECT_EQ(secondsOf(a.weeklySubjects), weekBySubject);
    EXPECT_EQ(secondsOf(a.monthlySubjects), monthBySubject);
    for (const QList<SubjectSlice>* list : {&a.weeklySubjects, &a.monthlySubjects}) {
        // Equal neighbours are allowed, because Maths (1800 + 3600) and English (5400) tie when
        // all the sessions fall in the same period.
        for (int i = 1; i < list->size(); ++i) EXPECT_GE((*list)[i - 1].seconds, (*list)[i].seconds);
    }

    // Stored once, as one record equal to the result.
    const Json stored = LocalStorageService::instance().getEntityList(AnalyticsService::kCacheKey);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(AnalyticsData::fromJson(stored[0]), a);
    EXPECT_EQ(AnalyticsService::instance().getCached(), a);

    // Both trend series answer with twelve buckets and are stored.
    for (const char* period : {"week", "month"}) {
        const TrendData t = run(AnalyticsService::instance().fetchTrends("todos", period));
        EXPECT_EQ(t.buckets.size(), 12) << period;
        EXPECT_EQ(t.metric, "todos");
        // Each metric and period pair has its own key, holding the series as a list of one record.
        EXPECT_EQ(LocalStorageService::instance().getEntityList(AnalyticsService::trendCacheKey("todos", period)).size(), 1u);
    }
}

TEST_F(AnalyticsDevApi, TheStatisticsScreenShowsLoggedSessionsInItsBarsHeatmapAndSubjects) {
    dashboard::registerFeature();
    const QDateTime now = QDateTime::currentDateTime();
    const QDate day = logSession(now.addSecs(-5400 - 600), 5400, "Polity");
    const QDate today = QDate::currentDate();

    StatisticsScreen screen;
    screen.resize(1280, 720);
    screen.show();
    EXPECT_TRUE(screen.isLoading());  // nothing cached yet: the skeleton
    // The spy can be attached after show() because the screen was just found still loading; the
    // signal comes while wait() runs the event loop.
    QSignalSpy applied(&screen, &StatisticsScreen::analyticsApplied);
    ASSERT_TRUE(applied.wait(testsupport::kEventBudgetMs));
    EXPECT_FALSE(screen.isLoading());

    // The bar of the session's day, when it lies in this week.
    const QList<ui::BarChart::Bar>& bars = screen.barChart()->bars();
    ASSERT_EQ(bars.size(), 7);
    // The session ended ten minutes ago, so just after midnight on a Monday it belongs to last
    // week and has no bar here. Otherwise its 5400 seconds make a bar of 1.5 hours.
    if (stats::weekMonday(day) == stats::weekMonday(today)) {
        EXPECT_NEAR(bars[stats::todayIndex(day)].value, 1.5, 1e-6);
        EXPECT_EQ(screen.subjectRows().value(0).section('|', 0, 0), "Polity");
    }
    if (day.year() == today.year()) {
        EXPECT_NEAR(screen.record().heatmap.value(stats::dateKey(day)), 1.5, 1e-4);
    }

    // The month's subjects after the switch.
    QSignalSpy subjects(&screen, &StatisticsScreen::subjectsApplied);
    // wait() counts only signals that arrive after it is called, so the month's subjects must be
    // applied from the event loop and not inside this call.
    screen.chooseTimeframe(stats::Timeframe::Monthly);
    ASSERT_TRUE(subjects.wait(testsupport::kEventBudgetMs));
    if (day.month() == today.month()) {
        // The row's fields are separated by '|'. The only subject of the month holds the whole
        // share: 5400 seconds are 1h 30m and 100%.
        EXPECT_EQ(screen.subjectRows().value(0).section('|', 0, 1), "Polity|1h 30m (100%)");
    }

    const Json stored = LocalStorageService::instance().getEntityList(AnalyticsService::kCacheKey);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(AnalyticsData::fromJson(stored[0]).heatmap, screen.record().heatmap);
}

}  // namespace
