#pragma once
// Shared set-up of the core service tests: fresh services over a temporary
// store, the loopback API, captured log lines and a signed-in student.

#include "core/auth_service.h"
#include "core/local_id_kinds.h"
#include "base/json.h"
#include "core/sync_service.h"
#include "core/user_profile.h"
#include "support/api_fixture.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/sandbox.h"
#include "support/session.h"

#include <QStringList>
#include <gtest/gtest.h>

inline void PrintTo(const UserProfile& p, std::ostream* os) { *os << p.toJson().dump(); }

namespace coretest {

using LogCapture = testsupport::LogCapture;

using testsupport::userJson;

// The outbox's kinds of offline records these tests use, as their features
// register them at start-up: to-dos ("td_", from the dashboard) and habits
// ("hb_", from the planner).
inline void registerTestKinds() {
    LocalIdKind todo;
    todo.name = QStringLiteral("todo");
    todo.prefix = QStringLiteral("td_");
    todo.createEndpoint = QStringLiteral("/todos");
    todo.listKeys = {QStringLiteral("vlr_store_todos")};
    todo.replyMembers = {"data", "todo"};
    localid::registerKind(std::move(todo));
    LocalIdKind habit;
    habit.name = QStringLiteral("habit");
    habit.prefix = QStringLiteral("hb_");
    habit.createEndpoint = QStringLiteral("/habits");
    habit.listKeyPrefixes = {QStringLiteral("vlr_cached_habits_")};
    habit.payloadFields = {"habitId"};
    localid::registerKind(std::move(habit));
}

class ServiceTest : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    LogCapture log;

    void SetUp() override { sandbox.useApi(api.baseUrl()); }
    void TearDown() override { drain(); }

    // Signs `userId` in through POST /auth/login.
    void signIn(const QString& userId) { ASSERT_TRUE(testsupport::signInAs(api, userId)); }

    // Waits until no outbox pass or pull is under way.
    void drain() { testsupport::drainSync(); }

    SyncService& sync() { return SyncService::instance(); }
    LocalStorageService& store() { return LocalStorageService::instance(); }
};

}  // namespace coretest
