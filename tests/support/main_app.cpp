// Entry point of the test executables that link the whole application: an
// application object under the offscreen platform, the pictures' loader and
// the features' registrations the app makes at start-up, then GoogleTest.
// The platform stand-ins stay uninstalled: the services run inert unless a
// test installs its own.
#include "shell/features.h"
#include "shell/platform_setup.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velorane"));
    shell::installImageLoader();
    shell::registerFeatures();
    return RUN_ALL_TESTS();
}
