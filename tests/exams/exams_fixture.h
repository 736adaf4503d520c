#pragma once
// Shared set-up of the exams and syllabus tests: fresh services over a
// temporary store, the loopback API, captured log lines, and a clock at a
// known moment.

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
#include <optional>

namespace examtest {

using testsupport::parsed;

class ExamsTest : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    testsupport::LogCapture log;

    void SetUp() override { sandbox.useApi(api.baseUrl()); }
    void TearDown() override { testsupport::drainSync(); }

    LocalStorageService& store() { return LocalStorageService::instance(); }
    std::vector<SyncAction> outbox() { return store().getOutbox(); }
    void signIn(const QString& id = QStringLiteral("u1")) { ASSERT_TRUE(testsupport::signInAs(api, id)); }

    // The requests below the REST base, as "METHOD /path".
    QStringList sent(const QString& under = QStringLiteral("/")) const {
        QStringList out;
        for (const auto& r : api.requests()) {
            const QString path = r.path.mid(QStringLiteral("/api/app/v1").size());
            if (path.startsWith(under) && !path.startsWith(QStringLiteral("/auth"))) out << QString::fromLatin1(r.method) + QLatin1Char(' ') + path;
        }
        return out;
    }
};

}  // namespace examtest
