#pragma once
// Shared set-up of the account screen tests: fresh services over a temporary
// store, the loopback API, a root navigator on screen with animations off,
// the snack bars it shows, captured log lines and a signed-in student.

#include "core/auth_service.h"
#include "base/json.h"
#include "core/local_storage_service.h"
#include "core/sync_service.h"
#include "core/user_profile.h"
#include "support/api_fixture.h"
#include "support/log_capture.h"
#include "support/navigator.h"
#include "support/qt_print.h"
#include "support/sandbox.h"
#include "support/session.h"
#include "ui/root_navigator.h"
#include "ui/snack_bar.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace accounttest {

using LogCapture = testsupport::LogCapture;

struct Snack {
    QString text;
    ui::SnackBar::Kind kind;
    std::optional<QColor> background;
    int durationMs;
};

using testsupport::userJson;

class AccountTest : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    LogCapture log;
    ui::RootNavigator* navigator = nullptr;

    void SetUp() override {
        sandbox.useApi(api.baseUrl());
        navigator = testsupport::showNavigator({900, 760}, new QLabel(QStringLiteral("home")));
        QObject::connect(navigator->messenger(), &ui::SnackBarMessenger::shown, navigator, [this](const QString&) {
            if (const ui::SnackBar* bar = navigator->messenger()->currentBar()) {
                m_snacks.push_back({bar->text, bar->kind, bar->background, bar->durationMs});
            }
        });
    }
    void TearDown() override {
        drain();
        testsupport::closeNavigator(navigator);
    }

    // Signs `userId` in through POST /auth/login; `user` replaces the reply's student.
    void signIn(const QString& userId, std::optional<Json> user = std::nullopt) {
        ASSERT_TRUE(testsupport::signInAs(api, userId, std::move(user)));
        drain();
        api.clearRequests();
    }

    // Shows `screen` as the navigator's main view.
    template <typename T>
    T* mount(T* screen) {
        navigator->setHome(screen);
        // The previous main view goes now, so that lookups by name find the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testsupport::settle();
        return screen;
    }

    // Every snack bar shown so far, the waiting ones included (they are shown
    // one after another now).
    const std::vector<Snack>& snacks() {
        while (navigator->messenger()->current()) navigator->messenger()->hideCurrent();
        return m_snacks;
    }
    std::optional<Snack> lastSnack() {
        const auto& all = snacks();
        if (all.empty()) return std::nullopt;
        return all.back();
    }
    void clearSnacks() {
        snacks();
        m_snacks.clear();
    }

    template <typename T = QWidget>
    T* find(const QString& name) const {
        return navigator->findChild<T*>(name);
    }
    void click(const QString& name) {
        auto* b = find<QAbstractButton>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        ASSERT_TRUE(b->isEnabled()) << name.toStdString();
        b->click();
    }

    // Waits until no outbox pass or pull is under way.
    void drain() { testsupport::drainSync(); }

    LocalStorageService& store() { return LocalStorageService::instance(); }
    std::vector<SyncAction> outbox() { return store().getOutbox(); }
    std::optional<SyncAction> queued(const QString& id) {
        for (const auto& a : outbox()) {
            if (a.id == id) return a;
        }
        return std::nullopt;
    }

private:
    std::vector<Snack> m_snacks;
};

}  // namespace accounttest
