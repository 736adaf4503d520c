// How the engine starts the application and the application mounts its root view.

#include "platform/engine_bridge.h"
#include "platform/file_selector.h"
#include "platform/messaging_core.h"
#include "platform/permission_handler.h"
#include "platform/speech_to_text.h"
#include "platform/url_launcher.h"
#include "core/desktop_notifications.h"
#include "core/event_stream.h"
#include "core/image_picker.h"
#include "core/push_messaging.h"
#include "core/system_appearance.h"
#include "support/sandbox.h"

#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class EngineBridgeTest : public ::testing::Test {
protected:
    // The start installs this desktop's stand-ins; the credential store stays
    // out of the test, and the inert defaults come back afterwards.
    void SetUp() override { qputenv("VELORANE_NO_KEYCHAIN", "1"); }
    void TearDown() override {
        PushMessaging::setCurrent(nullptr);
        UrlLauncher::setCurrent(nullptr);
        ImagePicker::setCurrent(nullptr);
        EventStreamTransport::install(nullptr);
        DesktopNotifications::setCurrent(nullptr);
        SystemAppearance::setSource(nullptr);
        qunsetenv("VELORANE_NO_KEYCHAIN");
    }
    // As a member the sandbox is set up before SetUp runs and torn down after TearDown, so it
    // surrounds every change to the global services.
    testsupport::AppSandbox sandbox;
};

TEST_F(EngineBridgeTest, StartConnectsThePluginsAndMountsTheRootViewIntoTheEngineView) {
    QWidget view;
    view.resize(640, 360);
    const char* argv[] = {"a", "b c"};
    const char* plugins[] = {"FileSelectorPlugin", "FirebaseCorePlugin", "PermissionHandlerPlugin",
                             "SpeechToTextPlugin", "UrlLauncherPlugin"};
    // Each count goes before its array and has to match it: two arguments, five plugin names.
    const VeloraneEngineStart start{VELORANE_ENGINE_ABI, &view, 2, argv, 5, plugins};

    EXPECT_EQ(velorane_app_start(&start), 0);
    EXPECT_EQ(engineView(), &view);
    EXPECT_TRUE(FileSelector::isConnected());
    // This connection belongs to "FirebaseCorePlugin", the one name in the list that does not
    // resemble its class.
    EXPECT_TRUE(MessagingCore::isConnected());
    EXPECT_TRUE(PermissionHandler::isConnected());
    EXPECT_TRUE(SpeechToText::isConnected());
    EXPECT_TRUE(DesktopUrlLauncher::isConnected());

    QWidget* root = nullptr;
    // The root view need not exist yet when the start returns, so the test runs the event loop
    // until it appears.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        root = view.findChild<QWidget*>(QStringLiteral("rootView"));
        return root != nullptr;
    }));
    EXPECT_EQ(root->parentWidget(), &view);
    // The root fills the engine's view, 640 by 360 from the corner, without being resized by the
    // test.
    EXPECT_EQ(root->geometry(), view.rect());
    // The stand-ins behind the services' interfaces were installed first.
    EXPECT_TRUE(PushMessaging::isInstalled());
    EXPECT_NE(EventStreamTransport::installed(), nullptr);
    EXPECT_NE(dynamic_cast<DesktopUrlLauncher*>(&UrlLauncher::current()), nullptr);
    EXPECT_TRUE(ImagePicker::current().supports(ImageSource::Gallery));
}

TEST_F(EngineBridgeTest, AnEngineOfAnotherInterfaceVersionIsRefused) {
    QWidget view;
    // The plugin count is 1 but the list is null, so the version has to be checked before anything
    // else in the structure is read.
    const VeloraneEngineStart start{VELORANE_ENGINE_ABI + 1, &view, 0, nullptr, 1, nullptr};
    EXPECT_EQ(velorane_app_start(&start), 1);
    EXPECT_EQ(velorane_app_start(nullptr), 1);
    // A root view mounted late would show up during this wait; without it the view would be empty
    // in either case.
    testsupport::settle();
    EXPECT_TRUE(view.findChildren<QWidget*>().isEmpty());
}

TEST_F(EngineBridgeTest, WithoutAnEngineTheRootViewIsAWindowAndALaterRootReplacesIt) {
    ASSERT_EQ(engineView(), nullptr);
    // The pointer turns null when the widget is deleted, which is how the replacement is noticed
    // further down.
    QPointer<QWidget> first = new QWidget;
    runApp(first);
    EXPECT_TRUE(first->isWindow());
    EXPECT_TRUE(first->isVisible());

    auto* second = new QWidget;
    runApp(second);
    // The old root may be deleted only once the event loop runs, so the check has to come after
    // this.
    testsupport::settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second->isVisible());
    // Without an engine view the root has no parent to delete it, so the test does.
    delete second;
}

// Having the classes in the program is not enough: no start has run in this test, so nothing has
// named a plugin to connect.
TEST_F(EngineBridgeTest, PluginsAreNotConnectedWithoutAnEngine) {
    EXPECT_FALSE(DesktopUrlLauncher::isConnected());
    EXPECT_FALSE(MessagingCore::isConnected());
}

}  // namespace
