/*
 * Gives a test its surroundings as members, built before the body runs, and helpers that reach the
 * application's singleton services. SetUp points the sandbox at the loopback server, and TearDown
 * drains the sync work while the members still exist. A test seeds lists through the store, calls
 * the service, then checks the returned record, the stored lists, the log lines or the requests
 * the server saw.
 */
#pragma once
// Shared set-up of the dashboard tests: fresh services over a temporary
// store, the loopback API, captured log lines and a clock at a known local
// moment (a Wednesday morning).

#include "core/connectivity_service.h"
#include "core/data_owner.h"
#include "core/local_storage_service.h"
#include "core/sync_service.h"
#include "dashboard/domain/dashboard_service.h"
#include "support/api_fixture.h"
#include "support/json_text.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/sandbox.h"
#include "support/session.h"
#include "support/time_zone.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace dashtest {

using testsupport::parsed;
using testsupport::TimeZoneScope;

inline const QString kTodos = QString::fromLatin1(DashboardService::kTodosKey);

class DashboardTest : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    testsupport::LogCapture log;
    // A QDateTime made without a zone is local time, so today() is 2026-01-07 in whatever zone the
    // machine runs.
    testsupport::FakeClockScope clock{QDateTime(QDate(2026, 1, 7), QTime(10, 0)).toMSecsSinceEpoch()};

    void SetUp() override { sandbox.useApi(api.baseUrl()); }
    void TearDown() override { testsupport::drainSync(); }

    QDate today() const { return Clock::current().now().date(); }
    QString todayKey() const { return today().toString(QStringLiteral("yyyy-MM-dd")); }

    DashboardService& service() { return DashboardService::instance(); }
    LocalStorageService& store() { return LocalStorageService::instance(); }
    SyncService& sync() { return SyncService::instance(); }

    void seed(const QString& key, const Json& value) { store().saveEntityList(key, value); }
    Json storedTodos() { return store().getEntityList(QString::fromLatin1(DashboardService::kTodosKey)); }
    std::vector<SyncAction> outbox() { return store().getOutbox(); }

    // A failed ASSERT leaves this helper only. The calling test goes on, so later failures there
    // may stem from the sign-in.
    void signIn(const QString& id = QStringLiteral("u1")) { ASSERT_TRUE(testsupport::signInAs(api, id)); }
    void drain() { testsupport::drainSync(); }

    // The requests to paths below the REST base, as "METHOD /path".
    QStringList sent(const QString& under) const {
        QStringList out;
        for (const auto& r : api.requests()) {
            const QString path = r.path.mid(QStringLiteral("/api/app/v1").size());
            if (path.startsWith(under)) out << QString::fromLatin1(r.method) + QLatin1Char(' ') + path;
        }
        return out;
    }
};

inline QStringList titles(const QList<TodoModel>& todos) {
    QStringList out;
    for (const auto& t : todos) out << t.title;
    return out;
}

inline QStringList ids(const QList<TodoModel>& todos) {
    QStringList out;
    for (const auto& t : todos) out << t.id;
    return out;
}

}  // namespace dashtest
