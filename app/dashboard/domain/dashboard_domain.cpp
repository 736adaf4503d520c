/*
 * Registers to-dos as a kind of record with local ids, and gives the sync service a rule that
 * picks out queued actions on sample to-dos.
 */
#include "dashboard/domain/dashboard_domain.h"

#include "core/local_id_kinds.h"
#include "core/sync_service.h"
#include "dashboard/domain/dashboard_service.h"

namespace dashboard {

void registerDomain() {
    LocalIdKind todo;
    todo.name = QString::fromLatin1(DashboardService::kTodoKind);
    todo.prefix = QString::fromLatin1(DashboardService::kTodoLocalIdPrefix);
    todo.createEndpoint = QStringLiteral("/todos");
    todo.listKeys = {QString::fromLatin1(DashboardService::kTodosKey)};
    todo.replyMembers = {"data", "todo"};
    todo.noun = QStringLiteral("To-do");
    todo.labelFields = {"title"};
    localid::registerKind(std::move(todo));

    // The sample to-dos shown while none is stored exist on no server.
    SyncService::registerPurgeRule(QStringLiteral("sample to-dos"), [](const SyncAction& action) {
        return action.endpoint.contains(QLatin1String("/todos/") + QLatin1String(DashboardService::kSampleTodoPrefix));
    });
}

}  // namespace dashboard
