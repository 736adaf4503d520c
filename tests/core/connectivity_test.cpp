/*
 * Drives the connectivity singleton against a fake API server and checks when it changes between
 * online and offline, when it asks GET /health and which reconnect listeners it runs. The fixture
 * points the application at the fake server before each test. Going offline has to come first
 * where listeners or timed probes are wanted: a probe made while online runs no listener, and the
 * timer's ticks send nothing until reportUnreachable() is called.
 */
#include "core/connectivity_service.h"
#include "support/api_fixture.h"
#include "support/sandbox.h"

#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::ApiFixture;
using testsupport::Reply;
using testsupport::run;

namespace {
class ConnectivityTest : public ::testing::Test {
protected:
    // Runs once both members are built; api is declared after sandbox, so it is destroyed first.
    void SetUp() override { sandbox.useApi(api.baseUrl()); }
    ConnectivityService& service() { return ConnectivityService::instance(); }
    testsupport::AppSandbox sandbox;
    ApiFixture api;
};
}  // namespace

TEST_F(ConnectivityTest, AnyHealthReplyCountsAsOnlineAndRunsEachListenerOnce) {
    QStringList calls;
    service().addReconnectListener("sync", [&] { calls << "sync"; });
    // A name already registered keeps its first callback, so "sync-again" does not show up in
    // calls.
    service().addReconnectListener("sync", [&] { calls << "sync-again"; });
    service().addReconnectListener("flags", [&] {
        calls << "flags";
        // Registered while listeners run: not run in this pass.
        service().addReconnectListener("late", [&] { calls << "late"; });
    });
    // The exception must stay inside the pass: the listener registered after this one still has to
    // run.
    service().addReconnectListener("broken", [] { throw std::runtime_error("boom"); });
    service().addReconnectListener("after-broken", [&] { calls << "after-broken"; });

    QSignalSpy changes(&service().isOnline, &ValueNotifierBase::changed);
    service().reportUnreachable();
    service().reportUnreachable();
    EXPECT_EQ(changes.count(), 1);

    // Even a 503 proves that the server was reached, so the probe yields true.
    api.on("GET", "/health", Reply::json({{"status", "maintenance"}}, 503));
    EXPECT_TRUE(run(service().probe()));
    EXPECT_EQ(calls, QStringList({"sync", "flags", "after-broken"}));
    const auto probe = api.requests("GET", "/health").value(0);
    EXPECT_FALSE(probe.hasHeader("Authorization"));
    EXPECT_FALSE(probe.hasHeader("X-Client-Type"));

    // Already online: a probe changes nothing and runs no listener.
    EXPECT_TRUE(run(service().probe()));
    EXPECT_EQ(calls.size(), 3);
}

TEST_F(ConnectivityTest, AFailedProbeMeansOffline) {
    // The hanging server is given up after 200 ms; the stopped one fails at the connection.
    service().setProbeTimeoutMs(200);
    api.on("GET", "/health", Reply::hang());
    EXPECT_FALSE(run(service().probe()));
    api.stop();
    EXPECT_FALSE(run(service().probe()));
}

TEST_F(ConnectivityTest, ProbesRunOnlyWhileOfflineAndOneAtATime) {
    service().setProbeIntervalMs(30);
    // A long limit keeps the held request pending while ticks are counted; a timeout would let a
    // second probe start and spoil the final count of 1.
    service().setProbeTimeoutMs(testsupport::kEventBudgetMs);
    api.on("GET", "/health", Reply::held());
    auto* timer = service().findChild<QTimer*>(QStringLiteral("connectivityProbe"));
    ASSERT_NE(timer, nullptr);
    QSignalSpy ticks(timer, &QTimer::timeout);
    service().start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ticks.count() >= 3; }));
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_EQ(api.count("GET", "/health"), 0) << "no probe while online";

    service().reportUnreachable();
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/health") == 1; }));
    // Several ticks pass while the probe waits for its answer.
    const int before = static_cast<int>(ticks.count());
    ASSERT_TRUE(testsupport::waitUntil([&] { return ticks.count() >= before + 3; }));
    ASSERT_TRUE(api.release("GET", "/health", Reply::json({{"ok", true}})));
    ASSERT_TRUE(testsupport::waitUntil([&] { return service().online(); }));
    EXPECT_EQ(api.count("GET", "/health"), 1);
}
