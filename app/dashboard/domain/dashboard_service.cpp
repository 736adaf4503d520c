/*
 * Builds the dashboard's data in two stages: first from the lists in the local stores, then from
 * the server laid over that result. The figures themselves come from the rules in the dashboard
 * namespace; the code here fetches, chooses between sources and falls back when one fails. The
 * last result made from the stores is kept in m_cachedRecord with the lists and the day it was
 * made from, and is used again only while both are unchanged. The coroutines hold a QPointer to
 * the service and test it after a wait before they touch its members, since it may be destroyed
 * meanwhile. Heavy counting runs on background threads, on data that is captured by value.
 */
#include "dashboard/domain/dashboard_service.h"

#include "core/api_client.h"
#include "base/background.h"
#include "base/clock.h"
#include "core/local_storage_service.h"
#include "base/log.h"
#include "core/sync_service.h"
#include "dashboard/domain/dashboard_rules.h"
#include "dashboard/domain/read_values.h"
#include "dashboard/domain/todo_store.h"
#include "timer/domain/focus_timer_service.h"
#include "timer/domain/study_session_model.h"

#include <QPointer>
#include <algorithm>
#include <qcoro/qcorofuture.h>

namespace {

LocalStorageService& store() { return LocalStorageService::instance(); }

QString key(const char* name) { return QString::fromLatin1(name); }

// The reply itself when it is an object.
std::optional<Json> objectReply(const std::optional<Json>& reply) {
    if (reply && reply->is_object()) return reply;
    return std::nullopt;
}

// The sessions of a /study-sessions reply: bare, or under "sessions", else "data".
Json sessionList(const Json& reply) {
    if (reply.is_array()) return reply;
    if (const Json* list = dashread::array(reply, "sessions")) return *list;
    if (const Json* list = dashread::array(reply, "data")) return *list;
    // A reply of any other shape gives an empty list, so the caller can loop over the result
    // without a check.
    return Json::array();
}

std::optional<StudySessionModel> sessionModel(const Json& session) {
    try {
        return StudySessionModel::fromJson(session);
    } catch (const std::exception&) {
        return std::nullopt;  // a record that cannot be read matches nothing
    }
}

// The server's sessions joined with the cached ones that are not the same
// session as one of the server's.
Json joinSessions(const Json& server, const Json& cached) {
    Json joined = Json::array();
    // Holds the server's sessions only: each cached one is compared with these and not with other
    // cached ones. The work grows with the product of the two lengths.
    QList<StudySessionModel> known;
    for (const Json& s : server) {
        if (!s.is_object()) continue;
        // The record is kept even when no model can be made of it; it just cannot match a cached
        // one.
        joined.push_back(s);
        if (auto m = sessionModel(s)) known.append(*m);
    }
    for (const Json& s : cached) {
        if (!s.is_object()) continue;
        const auto m = sessionModel(s);
        const bool same = m && std::any_of(known.cbegin(), known.cend(), [&](const StudySessionModel& k) {
                              return FocusTimerService::isSameSession(k, *m);
                          });
        // A cached record that cannot be read has no model, so it is taken as not the same and is
        // kept.
        if (!same) joined.push_back(s);
    }
    return joined;
}

}  // namespace

DashboardService::DashboardService() {
    // With `this` as the receiver, Qt drops the connection when the service is destroyed.
    connect(&SyncService::instance(), &SyncService::localIdReplaced, this, &DashboardService::onLocalIdReplaced);
}

// ---------------------------------------------------------------------------
// The week

QList<WeeklyActivityDay> DashboardService::defaultCurrentWeekActivity(int todayMinutes) {
    return dashboard::emptyWeek(todayMinutes, Clock::current().now().date());
}

QList<WeeklyActivityDay> DashboardService::buildWeekActivityFromSessions(const Json& sessions, int todayMinutes,
                                                                         int todaySessions) {
    return dashboard::weekFromSessions(sessions, todayMinutes, todaySessions, Clock::current().now().date());
}

// ---------------------------------------------------------------------------
// From the stores

DashboardService::CachedLists DashboardService::cachedLists() const {
    auto& s = store();
    // The braces fill the fields by position, so the order here must follow the struct's. The list
    // under kStoreSessionsKey is the one loadDashboardData() writes, holding the server's last
    // summary.
    return {s.readEntityList(key(kTodosKey)), s.readEntityList(key(FocusTimerService::kTodaySummaryKey)),
            s.readEntityList(key(kStoreSessionsKey)), s.readEntityList(key(FocusTimerService::kSessionsKey)),
            s.readEntityList(key(kGoalsKey))};
}

DashboardData DashboardService::getCachedDashboardData() const {
    const QDate today = Clock::current().today();
    CachedLists lists;
    try {
        lists = cachedLists();
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Dashboard Cache Read Info"), e);
        // Empty lists still give a whole record: the sample to-dos, the default target and a week
        // without time. It is not remembered, so the next call tries the stores again.
        return dashboardDataFrom({}, today);
    }
    // The day belongs to the comparison because the same lists give other figures after midnight:
    // other to-dos show and today's totals start again.
    if (m_cachedRecord && std::get<0>(*m_cachedRecord) == lists && std::get<1>(*m_cachedRecord) == today) {
        return std::get<2>(*m_cachedRecord);
    }
    DashboardData d = dashboardDataFrom(lists, today);
    m_cachedRecord = std::make_tuple(lists, today, d);
    return d;
}

std::optional<DashboardData> DashboardService::cachedDashboardDataIfReady() const {
    try {
        auto& s = store();
        // The to-dos and the sessions are tested before cachedLists() is called, so a caller that
        // cannot wait gets nothing instead of setting off the reading of these two lists.
        for (const char* name : {kTodosKey, FocusTimerService::kSessionsKey}) {
            if (!s.isEntityListRead(key(name))) return std::nullopt;
        }
        // The test for a record must come first, as the two after it look inside it.
        if (!m_cachedRecord || std::get<0>(*m_cachedRecord) != cachedLists() ||
            std::get<1>(*m_cachedRecord) != Clock::current().today()) {
            return std::nullopt;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return std::get<2>(*m_cachedRecord);
}

QCoro::Task<DashboardData> DashboardService::readCachedDashboardData() {
    QPointer<DashboardService> self(this);
    if (auto ready = cachedDashboardDataIfReady()) co_return *ready;
    // The day is taken once, before the waits, so the figures and the remembered record belong to
    // the same day even if midnight passes in between.
    const QDate today = Clock::current().today();
    CachedLists lists;
    try {
        lists.todos = co_await store().readEntityListInBackground(key(kTodosKey));
        lists.sessions = co_await store().readEntityListInBackground(key(FocusTimerService::kSessionsKey));
        // cachedLists() is a member, so the service must still be there. Without it the caller
        // gets the default record.
        if (!self) co_return dashboardDataFrom({}, today);
        lists = cachedLists();  // the short ones, and whatever was written meanwhile
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Dashboard Cache Read Info"), e);
        co_return dashboardDataFrom({}, today);
    }
    // The work gets its own copy of `lists`, whose shared pointers keep the JSON alive while it is
    // read. dashboardDataFrom() must go on using no member of the service, as it runs on another
    // thread and may outlast it.
    auto making = background::run([lists, today] { return dashboardDataFrom(lists, today); });
    const DashboardData d = co_await making;
    // If the day changed during the work, the record carries the old day, and the next comparison
    // turns it down and builds a new one.
    if (self) self->m_cachedRecord = std::make_tuple(lists, today, d);
    co_return d;
}

DashboardData DashboardService::dashboardDataFrom(const CachedLists& lists, QDate today) {
    // One lasting empty array, so that listOf() can return a reference for a list that is missing
    // as well.
    static const Json kNone = Json::array();
    const auto listOf = [](const std::shared_ptr<const Json>& list) -> const Json& { return list ? *list : kNone; };
    DashboardData d;
    try {
        const Json& todos = listOf(lists.todos);
        // Only an empty store brings the sample to-dos. A store whose to-dos all belong to other
        // days gives an empty list.
        if (todos.empty()) {
            d.todos = defaultFallbackTodos();
        } else {
            for (const Json& record : todos) {
                if (todostore::showsOn(record, today)) d.todos.append(TodoModel::fromJson(record));
            }
        }

        dashboard::TodayTotals totals;
        if (auto cached = dashboard::storedSummaryOf(listOf(lists.summary), today)) totals = *cached;
        if (auto last = dashboard::storedSummaryOf(listOf(lists.lastSummary), today)) {
            // The larger figure is taken and not the sum, because the sources can cover the same
            // sessions and adding would count them twice. Minutes of 30, 45 and 40 from the two
            // summaries and the sessions give 45. Minutes and sessions are compared separately.
            totals.minutes = std::max(totals.minutes, last->minutes);
            totals.sessions = std::max(totals.sessions, last->sessions);
        }
        const Json& sessions = listOf(lists.sessions);
        if (!sessions.empty()) {
            const auto counted = dashboard::todaysCachedSessions(sessions, today);
            totals.minutes = std::max(totals.minutes, counted.minutes);
            totals.sessions = std::max(totals.sessions, counted.sessions);
        }
        d.todayMinutes = totals.minutes;
        d.todaySessions = totals.sessions;

        // Two hours stand in when the goals give no daily target.
        d.dailyTargetMinutes = dashboard::dailyTargetMinutes(listOf(lists.goals)).value_or(120);

        // The totals settled above are handed to the week, so today's entry is not lower than the
        // figure shown for today.
        d.weekActivity = sessions.empty() ? dashboard::emptyWeek(totals.minutes, today)
                                          : dashboard::weekFromSessions(sessions, totals.minutes, totals.sessions, today);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Dashboard Cache Read Info"), e);
        // What was finished before the failure is kept, and only the parts still empty are filled
        // in. The week then uses whatever minutes had been reached.
        if (d.todos.isEmpty()) d.todos = defaultFallbackTodos();
        if (d.weekActivity.isEmpty()) d.weekActivity = dashboard::emptyWeek(d.todayMinutes, today);
    }
    const auto week = dashboard::weekTotals(d.weekActivity, true);
    d.weekTotalHours = week.total;
    d.weekAverageHours = week.average;
    return d;
}

// ---------------------------------------------------------------------------
// From the server

QCoro::Task<std::optional<Json>> DashboardService::getSafe(QString path, QString tag) {
    // One GET whose failure becomes an empty result and a log line under `tag`, so that requests
    // running side by side cannot fail one another. `path` and `tag` are taken by value because
    // the coroutine still needs them after the caller's temporaries are gone.
    QString failure;
    try {
        Json reply = co_await ApiClient::instance().get(path);
        co_return reply;
    } catch (...) {
        failure = vlog::describeCurrent();
    }
    vlog::debug(tag, failure);
    co_return std::nullopt;
}

QCoro::Task<std::optional<Json>> DashboardService::fetchTodaySummarySafe() {
    const auto reply = co_await getSafe(QStringLiteral("/study-sessions/today-summary"), QStringLiteral("Summary Fetch Info"));
    co_return objectReply(reply);
}

QCoro::Task<std::optional<Json>> DashboardService::fetchStreakSafe() {
    const auto reply = co_await getSafe(QStringLiteral("/analytics/streak"), QStringLiteral("Streak Fetch Info"));
    co_return objectReply(reply);
}

QCoro::Task<std::optional<Json>> DashboardService::fetchGoalsSafe() {
    const auto reply = co_await getSafe(QStringLiteral("/study-goals"), QStringLiteral("Goals Fetch Info"));
    if (!reply) co_return std::nullopt;
    if (reply->is_array()) co_return reply;
    // The list may be bare or under "goals". Any other shape counts as no reply, and
    // loadDashboardData() then keeps the target from the stores.
    if (const Json* goals = dashread::array(*reply, "goals")) co_return *goals;
    co_return std::nullopt;
}

QCoro::Task<QList<TodoModel>> DashboardService::fetchTodosSafe() {
    co_return co_await fetchTodosForDate(Clock::current().now());
}

QCoro::Task<std::optional<Json>> DashboardService::fetchCheckinSafe() {
    const auto reply = co_await getSafe(QStringLiteral("/checkin/today"), QStringLiteral("Checkin Fetch Info"));
    co_return objectReply(reply);
}

QCoro::Task<std::optional<QList<Json>>> DashboardService::fetchTimetablesSafe() {
    const auto reply = co_await getSafe(QStringLiteral("/timetables"), QStringLiteral("Timetables Fetch Info"));
    // Nothing means the request failed, while an empty list means it was answered and today has no
    // slot.
    if (!reply) co_return std::nullopt;
    co_return dashboard::todaysSlots(*reply, Clock::current().now().date());
}

QCoro::Task<int> DashboardService::fetchRevisionDueSafe() {
    const auto reply = co_await getSafe(QStringLiteral("/revision-tracker"), QStringLiteral("Revision Due Fetch Info"));
    if (!reply) co_return 0;
    try {
        // The strict reading throws on a number of the wrong kind. It is caught here, so a bad
        // count costs only this figure and gives 0, and the rest of the load goes on.
        co_return dashboard::revisionDueCount(*reply, true);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Revision Due Fetch Info"), e);
    }
    co_return 0;
}

QCoro::Task<std::optional<QList<WeeklyActivityDay>>> DashboardService::weekFromServerSessions() {
    QPointer<DashboardService> self(this);
    QString failure;
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/study-sessions"));
        if (!self) co_return std::nullopt;
        // The cached sessions are read as well, so that one the server's list lacks still counts
        // in the week.
        const std::shared_ptr<const Json> cached =
            co_await store().readEntityListInBackground(key(FocusTimerService::kSessionsKey));
        if (!self) co_return std::nullopt;
        // Matching thousands of sessions is done on the thread pool.
        const QDate today = Clock::current().today();
        // `reply`, `cached` and `today` are captured by value and `this` is not, so the work does
        // not depend on the service staying alive.
        auto joining = background::run([reply, cached, today]() -> std::optional<QList<WeeklyActivityDay>> {
            const Json joined = joinSessions(sessionList(reply), *cached);
            // Nothing, rather than a week of zeros, tells the caller to try its next way.
            if (joined.empty()) return std::nullopt;
            return dashboard::weekFromSessions(joined, 0, 0, today);
        });
        co_return co_await joining;
    } catch (...) {
        failure = vlog::describeCurrent();
    }
    vlog::debug(QStringLiteral("Study Sessions Aggregation Info"), failure);
    co_return std::nullopt;
}

QCoro::Task<QList<WeeklyActivityDay>> DashboardService::fetchWeeklyActivitySafe() {
    QPointer<DashboardService> self(this);
    std::optional<Json> reply;
    QString failure;
    try {
        reply = co_await ApiClient::instance().get(QStringLiteral("/analytics/weekly"));
    } catch (...) {
        failure = vlog::describeCurrent();
    }
    // An empty list is no week at all; loadDashboardData() tests for the service itself and does
    // not use it.
    if (!self) co_return {};
    const QDateTime now = Clock::current().now();
    if (!reply) {
        vlog::debug(QStringLiteral("Weekly Activity Fetch Info"), failure);
    } else {
        // A value of the wrong kind in either way's data goes straight to the
        // third way.
        std::optional<QList<WeeklyActivityDay>> days;
        try {
            days = dashboard::weekFromDaysList(*reply, now, true);
            // The table is tried only when the reply has no usable "days" list. The call is inside
            // the try because its strict reading can throw too.
            if (!days) days = dashboard::weekFromLookupTable(*reply, now.date(), true);
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("Weekly Activity Fetch Info"), e);
        }
        if (days) co_return *days;
    }

    const auto fromSessions = co_await weekFromServerSessions();
    // The finished week needs nothing more from the service, so it is returned before the test for
    // `self`.
    if (fromSessions) co_return *fromSessions;
    if (!self) co_return {};

    const QDate today = Clock::current().today();
    try {
        const std::shared_ptr<const Json> cached =
            co_await store().readEntityListInBackground(key(FocusTimerService::kSessionsKey));
        // The last source is the cache alone, for when the server gave no sessions. If that is
        // empty or cannot be read, a week without time is returned, so the result still has seven
        // days.
        if (!cached->empty()) {
            auto counting = background::run([cached, today] { return dashboard::weekFromSessions(*cached, 0, 0, today); });
            co_return co_await counting;
        }
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Weekly Activity Fetch Info"), e);
    }
    co_return dashboard::emptyWeek(0, today);
}

QCoro::Task<DashboardData> DashboardService::loadDashboardData() {
    QPointer<DashboardService> self(this);
    // This record is both the base the server's values are laid over and the answer when the load
    // fails. It is awaited first, so the requests start only once it is ready.
    const DashboardData cached = co_await readCachedDashboardData();
    if (!self) co_return cached;

    // All eight start now and run side by side; each catches its own failure.
    auto summaryRead = fetchTodaySummarySafe();
    auto streakRead = fetchStreakSafe();
    auto goalsRead = fetchGoalsSafe();
    auto todosRead = fetchTodosSafe();
    auto checkinRead = fetchCheckinSafe();
    auto timetablesRead = fetchTimetablesSafe();
    auto revisionRead = fetchRevisionDueSafe();
    auto weekRead = fetchWeeklyActivitySafe();
    // The order of these waits does not matter for time: the requests are already running, so the
    // whole takes about as long as the slowest and not the sum.
    const std::optional<Json> summary = co_await std::move(summaryRead);
    const std::optional<Json> streak = co_await std::move(streakRead);
    const std::optional<Json> goals = co_await std::move(goalsRead);
    const QList<TodoModel> todos = co_await std::move(todosRead);
    const std::optional<Json> checkin = co_await std::move(checkinRead);
    const std::optional<QList<Json>> slotList = co_await std::move(timetablesRead);
    const int revisionsDue = co_await std::move(revisionRead);
    const QList<WeeklyActivityDay> week = co_await std::move(weekRead);
    // There is no further wait below, so this test holds to the end of the function.
    if (!self) co_return cached;

    try {
        // Works on a copy, so a failure halfway returns `cached` whole and not a mixture of old
        // and new figures.
        DashboardData d = cached;
        if (summary) {
            // Read before it is kept: a summary whose figures are of the
            // wrong kind fails the load and is not stored.
            const auto totals = dashboard::readSummary(*summary, true, true);
            Json stored = *summary;
            // storedSummaryOf() accepts a stored summary only with this mark of its day; without
            // it the summary would be ignored at the next read from the stores.
            stored["day"] = dashboard::dayKey(Clock::current().now().date()).toStdString();
            store().saveEntityList(key(kStoreSessionsKey), Json::array({stored}));
            // The server's totals replace those from the stores even when they are lower; the
            // larger-of rule applies only in dashboardDataFrom().
            d.todayMinutes = totals.minutes;
            d.todaySessions = totals.sessions;
        }
        // A missing or empty list, or one without a usable daily goal, leaves the target from the
        // stores in place.
        if (goals && !goals->empty()) {
            if (auto target = dashboard::dailyTargetMinutes(*goals, true)) d.dailyTargetMinutes = *target;
        }
        // A failed request gives a streak of 1 and 1. A number of the wrong kind throws instead,
        // and the whole load answers with `cached`, though a summary saved above stays in the
        // store for the next read.
        const auto figures = dashboard::readStreak(streak, true);
        d.currentStreak = figures.current;
        d.longestStreak = figures.longest;
        d.streakFrozen = figures.frozen;
        d.todos = todos;
        d.todayCheckin = checkin;
        d.todaySlots = slotList.value_or(QList<Json>());
        d.revisionDueCount = revisionsDue;
        // An empty week would wipe out the days from the stores, so those are kept instead.
        if (!week.isEmpty()) d.weekActivity = week;
        // The totals are made again because the days may have changed. They are left unrounded
        // here, while dashboardDataFrom() rounds them to two decimals.
        const auto totals = dashboard::weekTotals(d.weekActivity, false);
        d.weekTotalHours = totals.total;
        d.weekAverageHours = totals.average;
        co_return d;
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("DashboardService loadDashboardData Error"), e);
    }
    co_return cached;
}
