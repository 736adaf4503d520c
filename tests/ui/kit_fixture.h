#pragma once
// A root navigator on screen with animations off, attached as the
// application's navigator.

#include "support/navigator.h"
#include "support/sandbox.h"

#include <QLabel>
#include <gtest/gtest.h>

class KitTest : public ::testing::Test {
protected:
    void SetUp() override { navigator = testsupport::showNavigator({800, 600}, home = new QLabel("home")); }
    void TearDown() override { testsupport::closeNavigator(navigator); }
    testsupport::AppSandbox sandbox;
    ui::RootNavigator* navigator = nullptr;
    QLabel* home = nullptr;
};
