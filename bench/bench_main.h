#pragma once
// Shared main of the benchmark programs: an application object under the
// offscreen platform, then Google Benchmark. OfflineStore sets a program up
// with a store of its own and no server to reach.
#include "base/log.h"
#include "base/singleton.h"
#include "core/api_client.h"
#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "ui/animation.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace benchsupport {

// While it lives: animations off, the store in a folder of its own, the REST
// client pointed where nothing listens (the outbox takes the server for
// unreachable) and the log quiet. Make it after the application object.
class OfflineStore {
public:
    OfflineStore() {
        ui::Motion::setEnabled(false);
        ApiClient::instance().setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:9/api/app/v1"));
        LocalStorageService::setDirectoryOverride(m_dir.path());
        LocalStorageService::instance().init();
        ConnectivityService::instance().reportUnreachable();
        vlog::setSink([](const QString&) {});
    }

private:
    QTemporaryDir m_dir;
};

}  // namespace benchsupport

#define VELORANE_BENCHMARK_MAIN()                                                          \
    int main(int argc, char** argv) {                                                      \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
        QApplication app(argc, argv);                                                      \
        ::benchmark::Initialize(&argc, argv);                                              \
        ::benchmark::RunSpecifiedBenchmarks();                                             \
        ::benchmark::Shutdown();                                                           \
        return 0;                                                                          \
    }

// The main of a program whose benchmarks run on an OfflineStore; `prepare`
// (a function of no arguments) fills the store first.
#define VELORANE_OFFLINE_BENCHMARK_MAIN(prepare)                                                         \
    int main(int argc, char** argv) {                                                                     \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");     \
        qputenv("VELORANE_TEST_RUN", "1");                                                                \
        QApplication app(argc, argv);                                                                     \
        const benchsupport::OfflineStore offline;                                                         \
        prepare();                                                                                        \
        ::benchmark::Initialize(&argc, argv);                                                             \
        ::benchmark::RunSpecifiedBenchmarks();                                                            \
        ::benchmark::Shutdown();                                                                          \
        Singletons::resetAll();                                                                           \
        return 0;                                                                                         \
    }
