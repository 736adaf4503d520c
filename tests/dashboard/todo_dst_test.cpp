// Calendar days across changes of daylight saving time (Europe/Berlin moves
// its clocks on 29 March and 25 October 2026): one to-do a day, one bar a day.
#include "dashboard/domain/dashboard_rules.h"
#include "dashboard_fixture.h"
#include "base/iso_time.h"

using namespace dashtest;

namespace {

class AcrossDst : public ::testing::Test {
protected:
    // The zone is set before anything below reads local time.
    TimeZoneScope zone{"Europe/Berlin"};
    testsupport::AppSandbox sandbox;
    testsupport::LogCapture log;
    testsupport::FakeClockScope clock{QDateTime(QDate(2026, 3, 26), QTime(23, 30)).toMSecsSinceEpoch()};

    void SetUp() override {
        // The zone took effect: winter and summer offsets differ.
        ASSERT_EQ(QDateTime(QDate(2026, 3, 28), QTime(12, 0)).offsetFromUtc(), 3600);
        ASSERT_EQ(QDateTime(QDate(2026, 3, 30), QTime(12, 0)).offsetFromUtc(), 7200);
        ConnectivityService::instance().reportUnreachable();
    }
    void TearDown() override { testsupport::drainSync(); }

    // Adds a repeat and checks one to-do, one stored record and one queued
    // create per calendar day, in order.
    void expectOnePerDay(QDate first, QDate last) {
        auto& service = DashboardService::instance();
        const auto added = service.addRepeatedTodo("Current affairs", TodoPriority::high, std::nullopt, first, last);
        const int days = static_cast<int>(first.daysTo(last)) + 1;
        ASSERT_EQ(added.size(), days);
        QStringList expectedKeys;
        for (int i = 0; i < days; ++i) {
            const QDate day = first.addDays(i);
            expectedKeys << dashboard::dayKey(day);
            ASSERT_TRUE(added[i].dueDate);
            EXPECT_EQ(added[i].dueDate->toLocalTime().date(), day);
            EXPECT_EQ(added[i].dueDate->toLocalTime().time(), QTime(0, 0));
        }

        // The store holds the newest first.
        QStringList storedKeys;
        const Json stored = LocalStorageService::instance().getEntityList(QString::fromLatin1(DashboardService::kTodosKey));
        for (auto it = stored.rbegin(); it != stored.rend(); ++it) storedKeys << json::str(*it, {"date"});
        EXPECT_EQ(storedKeys, expectedKeys);

        QStringList queuedKeys, queuedDueDays;
        const auto actions = LocalStorageService::instance().getOutbox();
        ASSERT_EQ(actions.size(), static_cast<size_t>(days));
        for (const SyncAction& a : actions) {
            queuedKeys << json::str(*a.payload, {"date"});
            const auto due = isodate::parse(json::str(*a.payload, {"dueDate"}));
            queuedDueDays << (due ? dashboard::dayKey(due->date()) : QStringLiteral("none"));
        }
        EXPECT_EQ(queuedKeys, expectedKeys);
        EXPECT_EQ(queuedDueDays, expectedKeys);
    }
};

}  // namespace

TEST_F(AcrossDst, ARepeatGivesOneToDoADayWhenTheClocksGoForward) {
    expectOnePerDay(QDate(2026, 3, 26), QDate(2026, 4, 2));
}

TEST_F(AcrossDst, ARepeatGivesOneToDoADayWhenTheClocksGoBack) {
    expectOnePerDay(QDate(2026, 10, 22), QDate(2026, 10, 28));
}

TEST_F(AcrossDst, TheWeekAndTheDayLabelsCountCalendarDays) {
    // Monday 23 to Sunday 29 March: the week of the change.
    const QDate sunday(2026, 3, 29);
    const auto week = dashboard::emptyWeek(30, sunday);
    ASSERT_EQ(week.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(week[i].date.date(), QDate(2026, 3, 23 + i));
        EXPECT_EQ(week[i].date.time(), QTime(0, 0));
    }
    EXPECT_EQ(week[6].minutes, 30);

    Json sessions = Json::array();
    sessions.push_back({{"completedAt", QDateTime(sunday, QTime(23, 30)).toUTC().toString(Qt::ISODate).toStdString()},
                        {"durationMinutes", 40}});
    const auto fromSessions = dashboard::weekFromSessions(sessions, 0, 0, sunday);
    EXPECT_EQ(fromSessions[6].minutes, 40) << "late on Sunday is still Sunday";

    // Late on 24 October, the day before the clocks go back.
    const QDate saturday(2026, 10, 24);
    EXPECT_EQ(dashboard::todoDateLabel(QDate(2026, 10, 25), saturday), "Tomorrow");
    EXPECT_EQ(dashboard::todoDateLabel(QDate(2026, 10, 26), saturday), "26 Oct");
    EXPECT_EQ(dashboard::todoDateLabel(QDate(2026, 10, 23), saturday), "Yesterday");
}
