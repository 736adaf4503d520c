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
#include "ui/app_theme.h"
#include "ui/root_navigator.h"
#include "ui/snack_bar.h"
#include "ui/style.h"

#include <QAbstractButton>
#include <QDir>

namespace mocktest {

// A mock screen on a root navigator at 1280×720, with the snack bars it
// shows recorded; the server answers nothing the test does not set.
class MockScreenTest : public MockServiceTest {
protected:
    void SetUp() override {
        MockServiceTest::SetUp();
        ui::Theme::install();
        navigator = testsupport::showNavigator({1280, 720});
        QObject::connect(navigator->messenger(), &ui::SnackBarMessenger::shown, navigator,
                         [this](const QString& text) { shownSnacks << text; });
    }
    void TearDown() override {
        testsupport::closeNavigator(navigator);
        MockServiceTest::TearDown();
    }

    // The student prepares for `exams` (and aims at `target`).
    void prepares(const QStringList& exams, const QString& target = {}) {
        UserProfile user = AuthService::instance().currentUser.value().value();
        user.preparingExams = exams;
        user.targetExam = target;
        AuthService::instance().currentUser.setValue(user);
    }
    template <typename Screen>
    Screen* open(Screen* screen) {
        navigator->setHome(screen);
        testsupport::settle();
        return screen;
    }
    // The page on top of the navigator, when it is a `Screen`.
    template <typename Screen>
    Screen* topPage() const {
        ui::Route* route = navigator->topRoute();
        return route && route->isActive() ? qobject_cast<Screen*>(route->content()) : nullptr;
    }
    static void click(QWidget* root, const QString& name) {
        auto* button = root->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        testsupport::settle();
    }
    bool snackShown(const QString& text) {
        return testsupport::waitUntil([&] { return shownSnacks.contains(text); });
    }
    // A screenshot for a look by eye when VELORANE_SHOTS_DIR is set.
    void shot(const QString& name) const {
        const QString dir = qEnvironmentVariable("VELORANE_SHOTS_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        testsupport::waitForLayout(navigator);
        navigator->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    ui::RootNavigator* navigator = nullptr;
    QStringList shownSnacks;
};

}  // namespace mocktest
