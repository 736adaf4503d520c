#pragma once
// Helpers shared by the notification, announcement, update and push tests.

#include "core/api_client.h"
#include "core/app_version.h"
#include "core/navigation_service.h"
#include "core/desktop_notifications.h"
#include "core/notifications_service.h"
#include "core/url_launcher.h"
#include "support/api_fixture.h"
#include "support/live_stream.h"
#include "support/log_capture.h"
#include "support/sandbox.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <stdexcept>

namespace notifytest {

using LogCapture = testsupport::LogCapture;

// Records opened addresses instead of starting a browser.
class RecordingUrlLauncher final : public UrlLauncher {
public:
    RecordingUrlLauncher() { UrlLauncher::setCurrent(this); }
    ~RecordingUrlLauncher() override { UrlLauncher::setCurrent(nullptr); }
    void openExternal(const QUrl& url) override {
        attempts.append(url);
        if (failing.contains(url.toString())) throw std::runtime_error("no application for this address");
        opened.append(url);
    }
    QList<QUrl> attempts;
    QList<QUrl> opened;
    QStringList failing;
};

// Stands in for the root navigator on screen: prompts show only while one is
// attached and shown. Attaches itself; deleting it detaches it.
class ShownNavigator final : public Navigator {
public:
    ShownNavigator() { NavigationService::instance().navigatorKey.attach(this); }
    bool isShown() const override { return shown; }
    void popUntilFirst() override { ++pops; }
    bool shown = true;
    int pops = 0;
};

// Records desktop notices.
class RecordingNotices final : public DesktopNotifications {
public:
    RecordingNotices() { DesktopNotifications::setCurrent(this); }
    ~RecordingNotices() override { DesktopNotifications::setCurrent(nullptr); }
    void show(const LocalNotice& notice) override { shown.append(notice); }
    QList<LocalNotice> shown;
};

// Replaces the build's version information for one test.
class VersionScope {
public:
    explicit VersionScope(AppVersionInfo::Provider provider) {
        AppVersionInfo::setProviderForTesting(std::move(provider));
    }
    ~VersionScope() { AppVersionInfo::setProviderForTesting({}); }
};

// A test over the live notification stream of the loopback API (`Base`
// provides `api`): signed in, the stream's route, a fake clock for its
// back-off, and the steps to open it and write to it. The stream is cut
// before the server goes.
template <typename Base>
class StreamFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        ApiClient::instance().setTokens("access-1");
        this->api.on("GET", "/notifications/stream", testsupport::Reply::stream());
    }
    void TearDown() override {
        service().stopStream();
        EXPECT_TRUE(testsupport::waitUntil([] { return testsupport::openReplies() == 0; }));
        Base::TearDown();
    }
    NotificationsService& service() { return NotificationsService::instance(); }
    // Requests the server saw. The network layer may send one request again on
    // a fresh connection when it races a closing one, so after a drop the
    // tests compare with a count taken once the dropped stream has ended.
    int streamRequests() { return this->api.count("GET", "/notifications/stream"); }
    // Starts the stream and waits until it is open.
    void open() {
        const int before = streamRequests();
        service().startStream();
        ASSERT_TRUE(testsupport::waitUntil([&] { return service().isStreamOpen() && streamRequests() > before; }));
    }
    void send(const QByteArray& chunk) { this->api.lastStream()->write(chunk); }

    testsupport::LiveStream live;
    testsupport::FakeClockScope time;
};

}  // namespace notifytest
