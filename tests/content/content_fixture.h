#pragma once
// Shared set-up of the learning content's tests: fresh services over a
// temporary store, the loopback API, a signed-in student (the outbox keeps
// each student's changes), captured log lines and a clock at a known moment.

#include "content/domain/content_domain.h"
#include "content/domain/content_store.h"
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

namespace contenttest {

using testsupport::parsed;

class ContentServiceTest : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    testsupport::LogCapture log;
    // Wednesday 7 January 2026, 10:00 local time.
    testsupport::FakeClockScope clock{QDateTime(QDate(2026, 1, 7), QTime(10, 0)).toMSecsSinceEpoch()};

    void SetUp() override {
        sandbox.useApi(api.baseUrl());
        content::registerDomain();
        signIn();
    }
    void TearDown() override { testsupport::drainSync(); }

    void signIn(const QString& id = QStringLiteral("u1")) {
        ASSERT_TRUE(testsupport::signInAs(api, id));
        api.clearRequests();
    }

    LocalStorageService& store() { return LocalStorageService::instance(); }
    SyncService& sync() { return SyncService::instance(); }
    std::vector<SyncAction> outbox() { return store().getOutbox(); }

    // The paths asked below the REST base, as "METHOD /path".
    QStringList sent() const {
        QStringList out;
        for (const auto& r : api.requests())
            out << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path.mid(QStringLiteral("/api/app/v1").size());
        return out;
    }
};

}  // namespace contenttest

#include "core/connectivity_service.h"
#include "support/navigator.h"

namespace contenttest {

// A screen of the learning content on a root navigator at 1280×720 (or the
// size given), with the snack bars it shows recorded and the sheets and
// dialogs it opens at hand.
class ContentScreenTest : public ContentServiceTest, protected testsupport::ScreenHost {
protected:
    void SetUp() override {
        ContentServiceTest::SetUp();
        startNavigator(windowSize());
    }
    void TearDown() override {
        stopNavigator();
        ConnectivityService::instance().reportReachable();
        ContentServiceTest::TearDown();
    }
    virtual QSize windowSize() const { return {1280, 720}; }
};

}  // namespace contenttest
