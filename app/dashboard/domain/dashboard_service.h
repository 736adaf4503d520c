#pragma once
// What the home dashboard shows, and the student's to-dos.
//
// Cache-first: getCachedDashboardData() builds a record at once from the
// local stores alone; loadDashboardData() asks the server for the eight parts
// of the record at the same time and keeps, part by part, the cached value
// where the server gives nothing. Neither fails towards its caller.
//
// To-dos change the local store at once and reach the server only through
// the outbox, so they work the same online and offline. A to-do added here
// carries a local id ("td_…") until the outbox has created it on the server;
// the outbox then renames it (SyncService::localIdReplaced) and the
// operations below accept the old id as well as the new one, so a tick, edit
// or deletion always reaches the server's record.

#include "base/json.h"
#include "base/singleton.h"
#include "dashboard/domain/dashboard_data.h"
#include "dashboard/domain/todo_model.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <tuple>
#include <qcoro/qcorotask.h>

class DashboardService : public QObject, public Singleton<DashboardService> {
    Q_OBJECT
    friend class Singleton<DashboardService>;

public:
    static constexpr const char* kTodosKey = "vlr_store_todos";
    // A to-do made on this device carries a local id with this prefix until
    // its create has gone through; the outbox names the kind "todo".
    static constexpr const char* kTodoLocalIdPrefix = "td_";
    static constexpr const char* kTodoKind = "todo";
    // The last today-summary reply, as received, with the day it was received ("day").
    static constexpr const char* kStoreSessionsKey = "vlr_store_sessions";
    static constexpr const char* kGoalsKey = "vlr_store_goals";

    // From the local stores only, at once. Never throws.
    DashboardData getCachedDashboardData() const;
    // The same when it can be had at once: the lists it is made of are read
    // and unchanged since it was last made today. Never throws.
    std::optional<DashboardData> cachedDashboardDataIfReady() const;
    // The same with the long lists (to-dos, sessions) read, and the record
    // made, on the thread pool. Never throws.
    QCoro::Task<DashboardData> readCachedDashboardData();
    // The eight server reads at once, each falling back on its own; the
    // cached record when the whole load fails. Never throws.
    QCoro::Task<DashboardData> loadDashboardData();

    // This week (Monday first) with only today's minutes.
    static QList<WeeklyActivityDay> defaultCurrentWeekActivity(int todayMinutes = 0);
    // This week from session objects; today raised to the given figures.
    static QList<WeeklyActivityDay> buildWeekActivityFromSessions(const Json& sessions, int todayMinutes = 0,
                                                                  int todaySessions = 0);

    // ---- To-dos -------------------------------------------------------------

    // The day's to-dos from the server, laid into the store (see
    // todostore::mergeFetchedDay); the stored to-dos of that day when the
    // server cannot be asked or its reply holds no list. Never throws.
    QCoro::Task<QList<TodoModel>> fetchTodosForDate(QDateTime date);

    // Stores a new to-do under a fresh local id and queues its creation,
    // which carries that id as clientRequestId so a create sent twice makes
    // one to-do. The title is trimmed. Throws when the store or the outbox
    // cannot take it; nothing is then left behind.
    TodoModel addTodo(const QString& title, TodoPriority priority, const std::optional<QString>& customPriority,
                      const std::optional<QDateTime>& dueDate);
    // The same to-do on every calendar day from `firstDay` to `lastDay`
    // (at most 366), each due at the start of its day; the to-dos added, in
    // day order (none when `lastDay` is before `firstDay`). All are stored
    // and queued with one write each, or none (it throws).
    QList<TodoModel> addRepeatedTodo(const QString& title, TodoPriority priority,
                                     const std::optional<QString>& customPriority, QDate firstDay, QDate lastDay);
    // Changes the title and priority (the custom label stays) and queues the
    // change; none when no stored to-do has this id (nothing is queued).
    std::optional<TodoModel> updateTodo(const QString& id, const QString& title, TodoPriority priority);
    // Ticks or unticks and queues the change; none when no stored to-do has
    // this id (nothing is queued).
    std::optional<TodoModel> toggleTodo(const QString& id, bool completed);
    // Removes the to-do from the store and queues its deletion (whatever the
    // id: one never sent is deleted once its creation has gone out).
    void deleteTodo(const QString& id);

    // The id a to-do has now: the server's id once the outbox renamed it.
    QString resolveTodoId(const QString& id) const;

    // Every stored to-do, in stored order.
    QList<TodoModel> loadCachedTodos() const;
    // The four samples shown while the store holds no to-do; never stored.
    static QList<TodoModel> defaultFallbackTodos();

Q_SIGNALS:
    // A to-do created offline now has the server's id.
    void todoIdReplaced(const QString& oldId, const QString& newId);

private:
    DashboardService();

    QCoro::Task<std::optional<Json>> fetchTodaySummarySafe();
    QCoro::Task<std::optional<Json>> fetchStreakSafe();
    QCoro::Task<std::optional<Json>> fetchGoalsSafe();
    QCoro::Task<QList<TodoModel>> fetchTodosSafe();
    QCoro::Task<std::optional<Json>> fetchCheckinSafe();
    QCoro::Task<std::optional<QList<Json>>> fetchTimetablesSafe();
    QCoro::Task<int> fetchRevisionDueSafe();
    QCoro::Task<QList<WeeklyActivityDay>> fetchWeeklyActivitySafe();
    QCoro::Task<std::optional<QList<WeeklyActivityDay>>> weekFromServerSessions();
    // One GET; nothing after a failure, which is logged under `tag`.
    QCoro::Task<std::optional<Json>> getSafe(QString path, QString tag);

    void onLocalIdReplaced(const QString& kind, const QString& oldId, const QString& newId);
    // The ids renamed since the `mark`-th rename of this run.
    QSet<QString> renamedSince(int mark) const;
    std::optional<TodoModel> changeStored(const QString& id, const std::optional<QString>& title,
                                          std::optional<TodoPriority> priority, std::optional<bool> completed);

    // The stored lists the cached record is made of, shared with the store.
    struct CachedLists {
        std::shared_ptr<const Json> todos, summary, lastSummary, sessions, goals;
        bool operator==(const CachedLists&) const = default;
    };
    CachedLists cachedLists() const;
    static DashboardData dashboardDataFrom(const CachedLists& lists, QDate today);
    // The record last made from the caches, with what it was made of.
    mutable std::optional<std::tuple<CachedLists, QDate, DashboardData>> m_cachedRecord;

    QHash<QString, QString> m_renamed;           // local id -> server id
    QList<QPair<QString, QString>> m_renameLog;  // in order
};
