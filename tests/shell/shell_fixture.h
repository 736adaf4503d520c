#pragma once
// A root navigator on screen with animations off, attached as the
// application's navigator, over fresh services and a fresh store.

#include "ui/app_theme.h"
#include "support/navigator.h"
#include "support/sandbox.h"
#include "ui/style.h"

#include <QLabel>
#include <gtest/gtest.h>

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Theme::install();
        AppTheme::brightness().setValue(Brightness::Dark);
        navigator = testsupport::showNavigator({800, 600}, home = new QLabel("home"));
    }
    void TearDown() override {
        testsupport::closeNavigator(navigator);
        AppTheme::brightness().setValue(Brightness::Light);
    }
    testsupport::AppSandbox sandbox;
    ui::RootNavigator* navigator = nullptr;
    QLabel* home = nullptr;
};
