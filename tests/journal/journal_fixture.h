#pragma once
// Shared set-up of the journal and revision tests: fresh services over a
// temporary store, the loopback API, a signed-in student (the outbox keeps
// each student's changes), captured log lines and a clock at a known local
// moment (a Wednesday morning).

#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "core/sync_service.h"
#include "journal/domain/journal_domain.h"
#include "journal/domain/journal_service.h"
#include "journal/domain/revision_service.h"
#include "journal/domain/revision_store.h"
#include "revision_builders.h"
#include "support/api_fixture.h"
#include "support/json_text.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/sandbox.h"
#include "support/session.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace journaltest {

using testsupport::parsed;

class JournalServiceTest : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    testsupport::LogCapture log;
    testsupport::FakeClockScope clock{QDateTime(QDate(2026, 1, 7), QTime(10, 0)).toMSecsSinceEpoch()};

    void SetUp() override {
        sandbox.useApi(api.baseUrl());
        journal::registerDomain();
    }
    void TearDown() override { testsupport::drainSync(); }

    // A student whose changes the outbox keeps and a pass may send.
    void signIn(const QString& id = QStringLiteral("u1")) {
        ASSERT_TRUE(testsupport::signInAs(api, id));
        api.clearRequests();
    }

    JournalService& journal() { return JournalService::instance(); }
    RevisionService& revisions() { return RevisionService::instance(); }
    LocalStorageService& store() { return LocalStorageService::instance(); }
    SyncService& sync() { return SyncService::instance(); }

    Json cache() { return store().getEntityList(QString::fromLatin1(JournalService::kCacheKey)); }
    Json trackersStored() { return RevisionStore::getRevisions(); }
    std::vector<SyncAction> outbox() { return store().getOutbox(); }

    // The requests to paths below the REST base, as "METHOD /path[?query]".
    QStringList sent(const QString& under) const {
        QStringList out;
        for (const auto& r : api.requests()) {
            const QString path = r.path.mid(QStringLiteral("/api/app/v1").size());
            if (!path.startsWith(under)) continue;
            out << QString::fromLatin1(r.method) + QLatin1Char(' ') + path +
                       (r.query.isEmpty() ? QString() : QLatin1Char('?') + r.query);
        }
        return out;
    }
    // The outbox as "METHOD endpoint".
    QStringList queued() {
        QStringList out;
        for (const SyncAction& a : outbox()) out << a.method + QLatin1Char(' ') + a.endpoint;
        return out;
    }
};

}  // namespace journaltest

#include "support/navigator.h"

namespace journaltest {

// A screen of the journal on a root navigator at 1280×720, with the snack
// bars it shows recorded and the dialogs it opens at hand.
class JournalScreenTest : public JournalServiceTest, protected testsupport::ScreenHost {
protected:
    void SetUp() override {
        JournalServiceTest::SetUp();
        signIn();
        startNavigator({1280, 720});
    }
    void TearDown() override {
        stopNavigator();
        JournalServiceTest::TearDown();
    }
};

}  // namespace journaltest
