#pragma once
// A root navigator on screen with animations off, attached as the
// application's navigator, over fresh services and a fresh store.

#include "core/app_theme.h"
#include "core/navigation_service.h"
#include "support/sandbox.h"
#include "ui/animation.h"
#include "ui/root_navigator.h"
#include "ui/style.h"

#include <QLabel>
#include <gtest/gtest.h>

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Motion::setEnabled(false);
        ui::Theme::install();
        AppTheme::brightness().setValue(Brightness::Dark);
        navigator = new ui::RootNavigator;
        navigator->resize(800, 600);
        home = new QLabel("home");
        navigator->setHome(home);
        navigator->show();
        NavigationService::instance().navigatorKey.attach(navigator);
    }
    void TearDown() override {
        delete navigator;
        testsupport::settle();
        AppTheme::brightness().setValue(Brightness::Light);
        ui::Motion::setEnabled(true);
    }
    testsupport::AppSandbox sandbox;
    ui::RootNavigator* navigator = nullptr;
    QLabel* home = nullptr;
};
