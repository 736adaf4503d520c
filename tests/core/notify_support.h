#pragma once
// Helpers shared by the notification, announcement, update and push tests.

#include "core/app_version.h"
#include "core/navigation_service.h"
#include "core/desktop_notifications.h"
#include "core/url_launcher.h"
#include "support/log_capture.h"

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

}  // namespace notifytest
