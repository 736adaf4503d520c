#pragma once
// Shared set-up of the mock-test service tests: fresh services over a
// temporary store, the loopback API, a signed-in student (the outbox keeps
// each student's changes), captured log lines and a clock at a known
// moment.

#include "core/api_client.h"
#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "core/sync_service.h"
#include "mocks/domain/mock_service.h"
#include "mocks/domain/mock_store.h"
#include "mocks/domain/mocks_domain.h"
#include "support/api_fixture.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/sandbox.h"
#include "support/session.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace mocktest {

inline Json parsedJson(const char* text) { return *json::parse(std::string_view(text)); }

// 2026-01-07 10:00 local.
inline qint64 mockEpochMs() { return QDateTime(QDate(2026, 1, 7), QTime(10, 0)).toMSecsSinceEpoch(); }

class MockServiceTest : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    testsupport::LogCapture log;
    testsupport::FakeClockScope clock{mockEpochMs()};

    void SetUp() override {
        sandbox.useApi(api.baseUrl());
        mocks::registerDomain();
        api.on("GET", "/sync/pull", testsupport::Reply::json(Json::object()));
        ASSERT_TRUE(testsupport::signInAs(api, QStringLiteral("u1")));
        api.clearRequests();
    }
    void TearDown() override { testsupport::drainSync(); }

    mocks::MockService& service() { return mocks::MockService::instance(); }
    SyncService& sync() { return SyncService::instance(); }
    std::vector<SyncAction> outbox() { return LocalStorageService::instance().getOutbox(); }
    // The outbox as "METHOD endpoint".
    QStringList queued() {
        QStringList out;
        for (const SyncAction& a : outbox()) out << a.method + QLatin1Char(' ') + a.endpoint;
        return out;
    }
    static QStringList storedIds() {
        QStringList out;
        for (const Json& m : MockStore::getMocks()) out << json::idOf(m);
        return out;
    }
    // The server is reachable again (a transport failure marked it offline).
    void reachable() { ConnectivityService::instance().reportReachable(); }
};

}  // namespace mocktest

#include "core/auth_service.h"
#include "support/navigator.h"

namespace mocktest {

// A mock screen on a root navigator at 1280×720, with the snack bars it
// shows recorded; the server answers nothing the test does not set.
class MockScreenTest : public MockServiceTest, protected testsupport::ScreenHost {
protected:
    void SetUp() override {
        MockServiceTest::SetUp();
        startNavigator({1280, 720});
    }
    void TearDown() override {
        stopNavigator();
        MockServiceTest::TearDown();
    }

    // The student prepares for `exams` (and aims at `target`).
    void prepares(const QStringList& exams, const QString& target = {}) {
        UserProfile user = AuthService::instance().currentUser.value().value();
        user.preparingExams = exams;
        user.targetExam = target;
        AuthService::instance().currentUser.setValue(user);
    }
};

}  // namespace mocktest
