#include "content/domain/content_domain.h"

#include "content/domain/content_records.h"
#include "content/domain/content_store.h"
#include "content/domain/learning_content.h"
#include "core/data_owner.h"
#include "core/local_id_kinds.h"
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
    SyncService::registerPulledList("doubts", [](const Json& records) {
        if (!records.empty()) ContentStore::saveDoubts(withQueuedDoubts(records));
    });

    // A doubt asked offline: its create carries the local id, so a create
    // that reaches the server twice makes one doubt. The list keeps the
    // local id until a load or the pull replaces it.
    LocalIdKind doubt;
    doubt.name = QStringLiteral("doubt");
    doubt.prefix = QString::fromLatin1(DoubtItem::kLocalPrefix);
    doubt.createEndpoint = QStringLiteral("/doubts");
    doubt.replyMembers = {"data", "doubt"};
    localid::registerKind(std::move(doubt));

    DataOwner::registerStudentKey(QString::fromLatin1(ContentStore::kPlaylists));
    DataOwner::registerStudentKey(QString::fromLatin1(ContentStore::kCompletedLessons));
}

}  // namespace content
