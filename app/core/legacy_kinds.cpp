/*
 * Describes habits to the registry of local id kinds, which is keyed by prefix, so a second call
 * replaces the entry instead of adding another.
 */
#include "core/legacy_kinds.h"

#include "core/local_id_kinds.h"

namespace legacykinds {

void registerLocalIdKinds() {
    LocalIdKind habit;
    habit.name = QStringLiteral("habit");
    habit.prefix = QStringLiteral("hb_");
    habit.createEndpoint = QStringLiteral("/habits");
    habit.listKeyPrefixes = {QStringLiteral("vlr_cached_habits_")};
    habit.replyMembers = {"data"};
    habit.noun = QStringLiteral("Habit");
    habit.labelFields = {"name", "title"};
    localid::registerKind(std::move(habit));
}

}  // namespace legacykinds
