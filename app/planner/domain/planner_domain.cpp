/*
 * Tells the core, through registerDomain, how to recognise slots, habits and goals created
 * offline: the id prefix, the create endpoint and the cached lists that hold them. It also
 * registers the active timetable's key as the student's own.
 */
#include "planner/domain/planner_domain.h"

#include "core/data_owner.h"
#include "core/local_id_kinds.h"
#include "planner/domain/goals_service.h"
#include "planner/domain/habits_service.h"
#include "planner/domain/timetable_service.h"

namespace planner {

void registerDomain() {
    LocalIdKind slot;
    slot.name = QString::fromLatin1(TimetableService::kSlotKind);
    slot.prefix = QString::fromLatin1(TimetableService::kLocalIdPrefix);
    slot.createEndpoint = QStringLiteral("/timetables/*/slots");
    slot.listKeys = {QString::fromLatin1(TimetableService::kSlotsKey)};
    localid::registerKind(std::move(slot));

    // Ticks name their habit in the body.
    LocalIdKind habit;
    // HabitsService builds its LocalRecords from the same constant, and onReplaced ignores a
    // rename whose kind differs, so the two names must stay equal.
    habit.name = QString::fromLatin1(HabitsService::kHabitKind);
    habit.prefix = QString::fromLatin1(HabitsService::kLocalIdPrefix);
    habit.createEndpoint = QStringLiteral("/habits");
    // Habits have one cached list per month, so a prefix covers them, while slots and goals each
    // name a single key.
    habit.listKeyPrefixes = {QString::fromLatin1(HabitsService::kCacheKeyPrefix)};
    habit.payloadFields = {"habitId"};
    localid::registerKind(std::move(habit));

    LocalIdKind goal;
    goal.name = QString::fromLatin1(GoalsService::kGoalKind);
    goal.prefix = QString::fromLatin1(GoalsService::kLocalIdPrefix);
    goal.createEndpoint = QStringLiteral("/study-goals");
    goal.listKeys = {QString::fromLatin1(GoalsService::kGoalsKey)};
    goal.replyMembers = {"data", "goal"};
    localid::registerKind(std::move(goal));

    // The caches (vlr_store_*, vlr_cached_*) are the student's already; the
    // active timetable's id is too.
    DataOwner::registerStudentKey(QString::fromLatin1(TimetableService::kActiveTimetableKey));
}

}  // namespace planner
