#include "journal/domain/journal_domain.h"

#include "core/sync_service.h"

namespace journal {

void registerDomain() {
    SyncService::registerPurgeRule(QStringLiteral("empty journal entries"), [](const SyncAction& action) {
        if (action.endpoint != QLatin1String("/journal")) return false;
        if (!action.payload || !action.payload->is_object()) return true;
        const Json* content = json::member(*action.payload, "content");
        return !content || (content->is_string() && content->get<std::string>().empty());
    });
}

}  // namespace journal
