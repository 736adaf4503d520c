#include "core/legacy_kinds.h"

#include "core/local_id_kinds.h"

namespace legacykinds {

void registerLocalIdKinds() {
    LocalIdKind todo;
    todo.name = QStringLiteral("todo");
    todo.prefix = QStringLiteral("td_");
    todo.createEndpoint = QStringLiteral("/todos");
    todo.listKeys = {QStringLiteral("vlr_store_todos")};
    todo.replyMembers = {"data", "todo"};
    localid::registerKind(std::move(todo));

    LocalIdKind habit;
    habit.name = QStringLiteral("habit");
    habit.prefix = QStringLiteral("hb_");
    habit.createEndpoint = QStringLiteral("/habits");
    habit.listKeyPrefixes = {QStringLiteral("vlr_cached_habits_")};
    habit.replyMembers = {"data"};
    localid::registerKind(std::move(habit));
}

}  // namespace legacykinds
