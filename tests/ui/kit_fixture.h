#pragma once
// A root navigator on screen with animations off, attached as the
// application's navigator.

#include "support/navigator.h"
#include "support/sandbox.h"

#include <QImage>
#include <QLabel>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

class KitTest : public ::testing::Test {
protected:
    void SetUp() override { navigator = testsupport::showNavigator({800, 600}, home = new QLabel("home")); }
    void TearDown() override { testsupport::closeNavigator(navigator); }
    testsupport::AppSandbox sandbox;
    ui::RootNavigator* navigator = nullptr;
    QLabel* home = nullptr;
};

// A component built for a rendering check, and its name in failures.
struct Sample {
    const char* name;
    std::function<QWidget*()> make;
};

// How many colours an image holds, counted up to nine: a drawn component has
// more than its background's one or two.
inline int distinctColours(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            seen.insert(image.pixel(x, y));
            if (seen.size() > 8) return int(seen.size());
        }
    }
    return int(seen.size());
}
