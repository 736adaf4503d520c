/*
 * Puts the sign-in screen on the navigator against a local API and drives it by object name.
 * SetUp() points the sandbox at that API first, and mount() then builds the screen. The other
 * helpers search `screen`, so mount() must run before them. `authenticated` counts how often the
 * screen reports success.
 */
#pragma once
// The sign-in screen on the root navigator, talking to the loopback API.

#include "shell/auth_screen.h"
#include "support/api_fixture.h"
#include "ui/kit_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

class AuthScreenTest : public KitTest {
protected:
    testsupport::ApiFixture api;
    AuthScreen* screen = nullptr;
    int authenticated = 0;

    void SetUp() override {
        KitTest::SetUp();
        sandbox.useApi(api.baseUrl());
    }

    AuthScreen* mount() {
        screen = new AuthScreen([this] { ++authenticated; });
        navigator->setHome(screen);
        testsupport::settle();
        return screen;
    }

    QLineEdit* input(const char* field) const {
        return screen->findChild<QLineEdit*>(QString::fromLatin1(field) + QStringLiteral("Input"));
    }
    void type(const char* field, const QString& text) const { input(field)->setText(text); }
    QAbstractButton* button(const char* name) const { return screen->findChild<QAbstractButton*>(QString::fromLatin1(name)); }
    void click(const char* name) const { button(name)->click(); }
    // Empty for a missing or hidden banner, so text left in a hidden label does not count as
    // shown.
    QString banner() const {
        auto* bar = screen->findChild<QWidget*>(QStringLiteral("authErrorBanner"));
        if (!bar || bar->isHidden()) return {};
        return screen->findChild<QLabel*>(QStringLiteral("authErrorText"))->text();
    }
    void signUpTab() const { click("authTabsSegment1"); }
    void signInTab() const { click("authTabsSegment0"); }
    void submit() const {
        click("authSubmit");
        testsupport::settle();
    }
};
