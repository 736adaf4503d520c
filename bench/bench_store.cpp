// A 10,000-record list saved and read back through the local store, beside
// plain sqlite3 plus nlohmann doing the same work.
#include "bench_main.h"
#include "core/local_storage_service.h"

#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

// Ids are unique, while durations run from 1,500 to 2,099 and start over every 600 records.
Json makeRecords(int n) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) {
        list.push_back({{"id", "s_" + std::to_string(1'700'000'000'000LL + i)},
                        {"subject", "Quantitative Aptitude"},
                        {"topic", "Time and work"},
                        {"durationSeconds", 1500 + i % 600},
                        {"type", "POMODORO"},
                        {"mood", "GOOD"},
                        {"completedAt", "2026-12-17T10:15:00.000"}});
    }
    return list;
}

void BM_LocalStorage_SaveAndRead10k(benchmark::State& state) {
    QTemporaryDir dir;
    LocalStorageService::setDirectoryOverride(dir.path());
    auto& store = LocalStorageService::instance();
    store.init();
    const Json records = makeRecords(10'000);
    for (auto _ : state) {
        store.saveEntityList("vlr_cached_study_sessions", records);
        Json back = store.getEntityList("vlr_cached_study_sessions");
        benchmark::DoNotOptimize(back);
    }
    // Drops the instance while its directory still exists, since dir is destroyed only on return.
    // The store reference must not be used after this.
    LocalStorageService::resetInstance();
}
BENCHMARK(BM_LocalStorage_SaveAndRead10k)->Unit(benchmark::kMillisecond);

void BM_PlainSqlite_SaveAndRead10k(benchmark::State& state) {
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir.path() + "/plain.db").toUtf8().constData(), &db);
    // With FULL, each commit in WAL mode waits for the log to be synced, so that disk wait is part
    // of the measured time.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE kv (key TEXT PRIMARY KEY, value TEXT)", nullptr, nullptr, nullptr);
    const Json records = makeRecords(10'000);
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (key, value) VALUES ('k', ?1)", -1, &put, nullptr);
    sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'k'", -1, &get, nullptr);
    for (auto _ : state) {
        const std::string text = records.dump();
        // SQLITE_TRANSIENT makes SQLite take its own copy. The statement keeps its binding after a
        // reset, whereas text dies at the end of each pass. The list is about 1.8 MB, well within
        // int.
        sqlite3_bind_text(put, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        sqlite3_step(put);
        // A statement that has been stepped must be reset before it can be bound again on the next
        // pass.
        sqlite3_reset(put);
        sqlite3_step(get);
        // The pointer belongs to SQLite and is valid only until the statement is stepped, reset or
        // finalized, so parsing comes before the reset.
        const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
        Json back = Json::parse(stored);
        sqlite3_reset(get);
        benchmark::DoNotOptimize(back);
    }
    // Both statements go first, because sqlite3_close refuses to close a connection that still has
    // unfinalized ones.
    sqlite3_finalize(put);
    sqlite3_finalize(get);
    sqlite3_close(db);
}
BENCHMARK(BM_PlainSqlite_SaveAndRead10k)->Unit(benchmark::kMillisecond);

}  // namespace

VELORANE_BENCHMARK_MAIN()
