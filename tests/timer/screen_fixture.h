#pragma once
// A root navigator on the offscreen platform with a timer view as its home,
// the fake clock, and the API fixture behind the services.

#include "ui/app_theme.h"
#include "core/local_storage_service.h"
#include "support/api_fixture.h"
#include "support/navigator.h"
#include "support/sandbox.h"
#include "timer/domain/background_timer_service.h"
#include "ui/root_navigator.h"
#include "ui/snack_bar.h"
#include "ui/style.h"

#include <QAbstractButton>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Theme::install();
        sandbox.useApi(api.baseUrl());
        // An account with nothing logged yet; tests add their own routes.
        api.on("GET", "/study-sessions", testsupport::Reply::json(Json::array()));
        api.on("GET", "/study-sessions/today-summary", testsupport::Reply::json(Json::object()));
        api.on("GET", "/user/subjects", testsupport::Reply::json(Json::array()));
        navigator = testsupport::showNavigator({1100, 900});
    }
    void TearDown() override { testsupport::closeNavigator(navigator); }

    template <typename W>
    W* mount(W* widget) {
        navigator->setHome(widget);
        testsupport::settle();
        return widget;
    }
    template <typename T = QAbstractButton>
    T* find(const QString& name) const {
        return navigator->findChild<T*>(name);
    }
    void click(const QString& name) {
        auto* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        testsupport::settle();
    }
    ui::Route* topRoute() const { return navigator->topRoute(); }
    QString snackText() const {
        const ui::SnackBar* bar = navigator->messenger()->currentBar();
        return bar ? bar->text : QString();
    }
    // Every snack bar shown so far, in order, including those still waiting
    // (they are brought forward at once).
    QStringList snacks() {
        ui::SnackBarMessenger* messenger = navigator->messenger();
        for (int guard = 0; messenger->waiting() > 0 && guard < 20; ++guard) {
            messenger->expireCurrent();
            testsupport::settle();
        }
        return m_snacks;
    }
    void watchSnacks() {
        QObject::connect(navigator->messenger(), &ui::SnackBarMessenger::shown, navigator,
                         [this](const QString& text) { m_snacks << text; });
    }
    // Screenshots for a look by eye when VELORANE_SHOTS_DIR is set.
    void shot(const QString& name) const {
        const QString dir = qEnvironmentVariable("VELORANE_SHOTS_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        navigator->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    void elapse(qint64 ms) {
        time.clock.advance(ms);
        BackgroundTimerService::instance().tick();
        testsupport::settle();
    }

    testsupport::ApiFixture api;
    testsupport::AppSandbox sandbox;
    testsupport::FakeClockScope time{QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::LocalTime).toMSecsSinceEpoch()};
    ui::RootNavigator* navigator = nullptr;
    QStringList m_snacks;
};
