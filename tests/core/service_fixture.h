#pragma once
// Shared set-up of the core service tests: fresh services over a temporary
// store, the loopback API, captured log lines and a signed-in student.

#include "core/auth_service.h"
#include "core/json.h"
#include "core/sync_service.h"
#include "core/user_profile.h"
#include "support/api_fixture.h"
#include "support/log_capture.h"
#include "support/sandbox.h"

#include <QStringList>
#include <gtest/gtest.h>

// Readable failure output.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
inline void PrintTo(const UserProfile& p, std::ostream* os) { *os << p.toJson().dump(); }

namespace coretest {

using LogCapture = testsupport::LogCapture;

inline Json userJson(const QString& id, const QString& name = QStringLiteral("Meera")) {
    return Json{{"id", id.toStdString()}, {"name", name.toStdString()}, {"email", (id + "@example.org").toStdString()}};
}

class ServiceTest : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    LogCapture log;

    void SetUp() override { sandbox.useApi(api.baseUrl()); }
    void TearDown() override { drain(); }

    // Signs `userId` in through POST /auth/login.
    void signIn(const QString& userId) {
        api.once("POST", "/auth/login",
                 testsupport::Reply::json({{"accessToken", ("access-" + userId).toStdString()},
                                           {"refreshToken", ("refresh-" + userId).toStdString()},
                                           {"user", userJson(userId)}}));
        ASSERT_TRUE(testsupport::run(AuthService::instance().login(userId + "@example.org", "secret-pass")));
    }

    // Waits until no outbox pass or pull is under way.
    void drain() {
        if (SyncService::exists()) {
            testsupport::waitUntil([] { return SyncService::instance().isIdle(); });
        }
        testsupport::settle(20);
    }

    SyncService& sync() { return SyncService::instance(); }
    LocalStorageService& store() { return LocalStorageService::instance(); }
};

}  // namespace coretest
