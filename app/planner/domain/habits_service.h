#pragma once
// The student's habits, one calendar month at a time: the habits, the days
// each was ticked on and one note per month. Every month seen is cached
// (see habits_month.h); reads fall back to the cache, changes go to the
// month's cache at once and to the server through the outbox's one rule
// (SyncService::sendOrQueue). No operation reports a failure to its caller.

#include "base/singleton.h"
#include "planner/domain/habits_month.h"
#include "planner/domain/local_records.h"

#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class HabitsService : public QObject, public Singleton<HabitsService> {
    Q_OBJECT
    friend class Singleton<HabitsService>;

public:
    static constexpr const char* kCacheKeyPrefix = "vlr_cached_habits_";
    // Habits added offline carry this prefix until the server knows them.
    static constexpr const char* kLocalIdPrefix = "hb_";
    static constexpr const char* kHabitKind = "habit";

    // GET /habits?year&month: the month (cached, the student's queued habit
    // changes laid over it); otherwise the cached month.
    QCoro::Task<HabitsMonth> fetchMonth(int year, int month);
    // The cached month; an empty list stands for the month before's habits
    // without ticks. Synchronous.
    HabitsMonth getCached(int year, int month) const;
    // The four habits shown while none is cached (new each call, stored
    // nowhere); their ids start with kStarterIdPrefix.
    static constexpr const char* kStarterIdPrefix = "starter_";
    static QList<HabitView> getStarterHabits();
    // GET /habits/analytics?year&month; the empty analytics on any failure.
    QCoro::Task<HabitsAnalytics> fetchAnalytics(int year, int month);

    // Ticks or unticks a day (PUT /habits/entries toggles it on the server).
    QCoro::Task<void> toggleEntry(QString habitId, int year, int month, int day);
    // POST /habits. The habit's id: the server's, or a local "hb_" id when
    // the server cannot be reached now (the create queued); nothing when the
    // server refused it (nothing cached or queued).
    QCoro::Task<std::optional<QString>> createHabit(QString name, quint32 color, int year, int month);
    QCoro::Task<void> updateHabit(QString id, QString name, int year, int month);
    // A habit that exists only here takes its queued create and everything
    // queued for it along, and sends nothing.
    QCoro::Task<void> deleteHabit(QString id, int year, int month);
    // The month's note, exactly as typed.
    QCoro::Task<void> saveNote(QString content, int year, int month);

    // "2025-03-07".
    static QString dateKey(int year, int month, int day);
    // "#RRGGBB" (alpha dropped).
    static QString colorToHex(quint32 color);
    static QString cacheKey(int year, int month);

    QString resolveId(const QString& id) const { return m_local.resolve(id); }
    const LocalRecords& localRecords() const { return m_local; }

private:
    HabitsService();
    void upsertCachedHabit(int year, int month, const Json& record);
    QCoro::Task<void> deleteOnServer(QString id);

    LocalRecords m_local;
    qint64 m_lastTickUs = 0;
};
