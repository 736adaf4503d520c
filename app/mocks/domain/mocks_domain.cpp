/*
 * Ties the mock tests into the core: one call describes their local-id kind to the local-id
 * registry and gives the sync service a handler for each of their two pulled lists, which write
 * what the server sends to MockStore.
 */
#include "mocks/domain/mocks_domain.h"

#include "core/local_id_kinds.h"
#include "core/sync_service.h"
#include "mocks/domain/mock_store.h"

namespace mocks {

void registerDomain() {
    LocalIdKind mock;
    mock.name = QStringLiteral("mock");
    mock.prefix = QString::fromLatin1(MockStore::kLocalIdPrefix);
    mock.createEndpoint = QStringLiteral("/mocks");
    mock.listKeys = {QString::fromLatin1(MockStore::kMocks)};
    mock.recordKeyPrefixes = {QString::fromLatin1(MockStore::kMockAnalysisPrefix)};
    mock.payloadFields = {"mockTestId", "mockId"};
    mock.replyMembers = {"data", "mock"};
    mock.noun = QStringLiteral("Mock test");
    mock.labelFields = {"title"};
    localid::registerKind(std::move(mock));

    // The server's mocks replace the stored ones; those made here stay.
    SyncService::registerPulledList("mocks", [](const Json& records) {
        MockStore::saveMocks(MockStore::mergedWithLocal(MockStore::getMocks(), records));
    });
    // An empty pulled list leaves the stored presets as they are; a filled one is saved as it
    // came, without a merge.
    SyncService::registerPulledList("mockPresets", [](const Json& records) {
        if (!records.empty()) MockStore::saveMockPresets(records);
    });
}

}  // namespace mocks
