#include "content/domain/content_domain.h"

#include "content/domain/content_store.h"
#include "core/sync_service.h"

namespace content {

namespace {
// A pulled list replaces the stored one unless it is empty.
std::function<void(const Json&)> replacingUnlessEmpty(void (*save)(const Json&)) {
    return [save](const Json& records) {
        if (!records.empty()) save(records);
    };
}
}  // namespace

void registerDomain() {
    SyncService::registerPulledList("flashcardDecks", replacingUnlessEmpty(&ContentStore::saveFlashcards));
    SyncService::registerPulledList("formulaSheets", replacingUnlessEmpty(&ContentStore::saveFormulaSheets));
    SyncService::registerPulledList("currentAffairs", replacingUnlessEmpty(&ContentStore::saveCurrentAffairs));
    SyncService::registerPulledList("doubts", replacingUnlessEmpty(&ContentStore::saveDoubts));
}

}  // namespace content
