#include "dashboard/domain/dashboard_domain.h"

#include "core/local_id_kinds.h"
#include "dashboard/domain/dashboard_service.h"

namespace dashboard {

void registerDomain() {
    LocalIdKind todo;
    todo.name = QString::fromLatin1(DashboardService::kTodoKind);
    todo.prefix = QString::fromLatin1(DashboardService::kTodoLocalIdPrefix);
    todo.createEndpoint = QStringLiteral("/todos");
    todo.listKeys = {QString::fromLatin1(DashboardService::kTodosKey)};
    todo.replyMembers = {"data", "todo"};
    localid::registerKind(std::move(todo));
}

}  // namespace dashboard
