#pragma once
// The student's study goals: loaded from the server, kept in the local
// store under vlr_store_goals (StudyGoal::toJson objects, server order, goals
// created since at the end), created, completed and deleted. Changes go to
// the cache at once and to the server through the outbox's one rule
// (SyncService::sendOrQueue). No operation passes an error to its caller.

#include "base/singleton.h"
#include "planner/domain/local_records.h"
#include "planner/domain/study_goal.h"

#include <QList>
#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>

class GoalsService : public QObject, public Singleton<GoalsService> {
    Q_OBJECT
    friend class Singleton<GoalsService>;

public:
    static constexpr const char* kGoalsKey = "vlr_store_goals";
    // Goals created offline carry this prefix until the server knows them.
    static constexpr const char* kLocalIdPrefix = "gl_";
    static constexpr const char* kGoalKind = "study-goal";

    // GET /study-goals (a list, bare or under "goals"): the goals, with the
    // student's queued goal changes laid over them; they replace the cache.
    // Anything else, or any failure: the cached goals.
    QCoro::Task<QList<StudyGoal>> fetch();
    QList<StudyGoal> getCached() const;

    // POST /study-goals. The server's goal; a local "gl_" goal when the
    // server cannot be reached now (the create queued); nothing when it
    // refused (nothing cached or queued).
    QCoro::Task<std::optional<StudyGoal>> create(QString title, QString type, double targetValue, QString unit,
                                                 QString frequency);
    QCoro::Task<void> markComplete(QString id);
    // A goal that exists only here takes its queued create and everything
    // queued for it along, and sends nothing.
    QCoro::Task<void> deleteGoal(QString id);

    QString resolveId(const QString& id) const { return m_local.resolve(id); }
    const LocalRecords& localRecords() const { return m_local; }

private:
    GoalsService();
    void cacheUpsert(const StudyGoal& goal);
    QCoro::Task<void> deleteOnServer(QString id);

    LocalRecords m_local;
};
