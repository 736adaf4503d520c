#pragma once
// The mock tests' data in the local store: the mock tests, the exam presets,
// each mock's analysis, and the error analysis and weak topics across mocks.
// Lists read leniently (see LocalStorageService::getEntityList); a write the
// store cannot commit throws StorageException.

#include "base/json.h"

#include <QString>
#include <memory>
#include <optional>

class MockStore {
public:
    static constexpr const char* kMocks = "vlr_store_mocks";
    static constexpr const char* kMockPresets = "vlr_store_mock_presets";
    static constexpr const char* kErrorAnalysis = "vlr_store_error_analysis";
    static constexpr const char* kWeakTopics = "vlr_store_weak_topics";
    // Followed by the mock's id.
    static constexpr const char* kMockAnalysisPrefix = "vlr_store_mock_analysis_";
    // Mock tests created on this device carry ids with this prefix until the
    // server knows them.
    static constexpr const char* kLocalIdPrefix = "mock_";

    static void saveMocks(const Json& list);
    static Json getMocks();
    // The stored list as the store holds it, for readers that only look: no
    // copy of every test and its attempts.
    static std::shared_ptr<const Json> readMocks();
    // Replaces the mock with the same id, else puts it first.
    static void saveMock(const Json& map);
    static std::optional<Json> getMock(const QString& id);
    static void deleteMock(const QString& id);

    static void saveMockPresets(const Json& list);
    static Json getMockPresets();

    static void saveErrorAnalysis(const Json& list);
    static Json getErrorAnalysis();
    static void saveWeakTopics(const Json& list);
    static Json getWeakTopics();

    static void saveMockAnalysis(const QString& mockId, const Json& map);
    static std::optional<Json> getMockAnalysis(const QString& mockId);

    // The mocks of a server list merged with the device's own: the mocks this
    // device created and the server does not know yet stay first, then the
    // server's in order, each id once; records without an id are left out.
    static Json mergedWithLocal(const Json& local, const Json& server);
};
