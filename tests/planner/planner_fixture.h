#pragma once
// Shared set-up of the planner's service tests: fresh services over a
// temporary store, the loopback API, captured log lines, a signed-in student
// and a clock at a known local moment (Wednesday 15 May 2024, 10:00).

#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "core/sync_service.h"
#include "support/api_fixture.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/sandbox.h"
#include "support/session.h"
#include "support/json_text.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace plannertest {

using testsupport::parsed;

class PlannerTest : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    testsupport::LogCapture log;
    testsupport::FakeClockScope clock{QDateTime(QDate(2024, 5, 15), QTime(10, 0)).toMSecsSinceEpoch()};

    void SetUp() override {
        sandbox.useApi(api.baseUrl());
        ASSERT_TRUE(testsupport::signInAs(api, QStringLiteral("u1")));
        drain();
        api.clearRequests();
    }
    void TearDown() override { drain(); }

    void drain() { testsupport::drainSync(); }
    LocalStorageService& store() { return LocalStorageService::instance(); }
    SyncService& sync() { return SyncService::instance(); }
    std::vector<SyncAction> outbox() { return store().getOutbox(); }

    // The server is back: one outbox pass to its end.
    void reconnect() {
        ConnectivityService::instance().reportReachable();
        testsupport::run(sync().syncNow());
        drain();
    }
    // The requests to paths below the REST base, as "METHOD /path".
    QStringList sent() const {
        QStringList out;
        for (const auto& r : api.requests()) {
            out << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path.mid(QStringLiteral("/api/app/v1").size());
        }
        return out;
    }
};

}  // namespace plannertest
