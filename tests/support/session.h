#pragma once
// A signed-in student for service and screen tests: the student as the server
// sends it, a sign-in through the loopback API, and waiting for the outbox.

#include "core/auth_service.h"
#include "base/json.h"
#include "core/sync_service.h"
#include "support/api_fixture.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <optional>

namespace testsupport {

inline Json userJson(const QString& id, const QString& name = QStringLiteral("Meera")) {
    return Json{{"id", id.toStdString()}, {"name", name.toStdString()}, {"email", (id + "@example.org").toStdString()}};
}

// Signs `userId` in through POST /auth/login, answered once by `api`; `user`
// replaces the reply's student. Whether the sign-in worked.
inline bool signInAs(ApiFixture& api, const QString& userId, std::optional<Json> user = std::nullopt) {
    api.once("POST", "/auth/login",
             Reply::json({{"accessToken", ("access-" + userId).toStdString()},
                          {"refreshToken", ("refresh-" + userId).toStdString()},
                          {"user", user.value_or(userJson(userId))}}));
    return run(AuthService::instance().login(userId + "@example.org", "secret-pass"));
}

// Waits until no outbox pass or pull is under way, nor anything else the app
// started (waitForIdle); a test fails when the app never comes to rest.
inline void drainSync() {
    if (!waitForIdle()) ADD_FAILURE() << "the app still had requests or an outbox pass under way";
}

}  // namespace testsupport
