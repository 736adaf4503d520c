/*
 * Maps each kind of mock data to a key in the shared local storage service and forwards reads and
 * writes to it, keeping no state here. Lists live under one key each, while an analysis gets a key
 * of its own per mock. Merging works purely on its two arguments, so the caller must save the
 * result.
 */
#include "mocks/domain/mock_store.h"

#include "core/local_storage_service.h"

#include <QSet>

namespace {
LocalStorageService& store() { return LocalStorageService::instance(); }
QString key(const char* name) { return QString::fromLatin1(name); }
}  // namespace

void MockStore::saveMocks(const Json& list) { store().saveEntityList(key(kMocks), list); }
Json MockStore::getMocks() { return store().getEntityList(key(kMocks)); }
std::shared_ptr<const Json> MockStore::readMocks() { return store().readEntityList(key(kMocks)); }
void MockStore::saveMock(const Json& map) { store().saveEntity(key(kMocks), map); }

// Scans the shared list in order and copies out only the first match.
std::optional<Json> MockStore::getMock(const QString& id) {
    for (const auto& record : *readMocks()) {
        if (json::idOf(record) == id) return record;
    }
    return std::nullopt;
}

void MockStore::deleteMock(const QString& id) { store().deleteEntity(key(kMocks), id); }

void MockStore::saveMockPresets(const Json& list) { store().saveEntityList(key(kMockPresets), list); }
Json MockStore::getMockPresets() { return store().getEntityList(key(kMockPresets)); }

void MockStore::saveErrorAnalysis(const Json& list) { store().saveEntityList(key(kErrorAnalysis), list); }
Json MockStore::getErrorAnalysis() { return store().getEntityList(key(kErrorAnalysis)); }
void MockStore::saveWeakTopics(const Json& list) { store().saveEntityList(key(kWeakTopics), list); }
Json MockStore::getWeakTopics() { return store().getEntityList(key(kWeakTopics)); }

// The analysis is stored as JSON text under prefix plus id, so the reader must build the identical
// key.
void MockStore::saveMockAnalysis(const QString& mockId, const Json& map) {
    store().prefs().setString(key(kMockAnalysisPrefix) + mockId, json::dump(map));
}

std::optional<Json> MockStore::getMockAnalysis(const QString& mockId) {
    return store().getGenericJson(key(kMockAnalysisPrefix) + mockId);
}

Json MockStore::mergedWithLocal(const Json& local, const Json& server) {
    Json merged = Json::array();
    QSet<QString> ids;
    for (const auto& mock : local) {
        const QString id = json::idOf(mock);
        // Stored records with other ids are dropped here and return only through the server list:
        // local [mock_5, 12] with server [12, 9] gives [mock_5, 12, 9], where 12 is the server's
        // copy.
        if (id.startsWith(QLatin1String(kLocalIdPrefix))) {
            merged.push_back(mock);
            ids.insert(id);
        }
    }
    for (const auto& mock : server) {
        const QString id = json::idOf(mock);
        if (id.isEmpty() || ids.contains(id)) continue;
        merged.push_back(mock);
        ids.insert(id);
    }
    return merged;
}
