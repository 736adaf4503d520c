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
#include "ui/app_theme.h"
#include "ui/snack_bar.h"
#include "ui/style.h"

#include <QAbstractButton>
#include <QDir>

namespace contenttest {

// A screen of the learning content on a root navigator at 1280×720 (or the
// size given), with the snack bars it shows recorded and the sheets and
// dialogs it opens at hand.
class ContentScreenTest : public ContentServiceTest {
protected:
    void SetUp() override {
        ContentServiceTest::SetUp();
        ui::Theme::install();
        navigator = testsupport::showNavigator(windowSize());
        QObject::connect(navigator->messenger(), &ui::SnackBarMessenger::shown, navigator,
                         [this](const QString& text) { shownSnacks << text; });
    }
    void TearDown() override {
        testsupport::closeNavigator(navigator);
        ConnectivityService::instance().reportReachable();
        ContentServiceTest::TearDown();
    }
    virtual QSize windowSize() const { return {1280, 720}; }

    // `screen` as the navigator's main view, laid out.
    template <typename Screen>
    Screen* open(Screen* screen) {
        navigator->setHome(screen);
        testsupport::settle();
        return screen;
    }
    ui::Route* topRoute() const { return navigator->topRoute(); }
    template <typename T = QWidget>
    T* inRoute(const QString& name = {}) const {
        return testsupport::inTopRoute<T>(navigator, name);
    }
    void press(const QString& name) { ASSERT_TRUE(testsupport::pressInTopRoute(navigator, name)) << name.toStdString(); }
    static void click(const QWidget* root, const QString& name) {
        ASSERT_TRUE(testsupport::clickButton(root, name)) << name.toStdString();
    }
    // Waits for the snack bar `text` (shown now or earlier).
    bool snackShown(const QString& text) {
        return testsupport::waitUntil([&] { return shownSnacks.contains(text); });
    }
    // A screenshot for a look by eye when VELORANE_SHOTS_DIR is set.
    void shot(const QString& name) const {
        const QString dir = qEnvironmentVariable("VELORANE_SHOTS_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        navigator->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    ui::RootNavigator* navigator = nullptr;
    QStringList shownSnacks;
};

}  // namespace contenttest
