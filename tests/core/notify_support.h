#pragma once
// Helpers shared by the notification, announcement, update and push tests.

#include "core/log.h"
#include "platform/app_version.h"
#include "platform/desktop_notifications.h"
#include "platform/url_launcher.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <stdexcept>

namespace notifytest {

// Collects every log line while alive.
class LogCapture {
public:
    LogCapture() {
        lines().clear();
        vlog::setSink([](const QString& line) { lines().append(line); });
    }
    ~LogCapture() { vlog::setSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static QStringList& lines() {
        static QStringList list;
        return list;
    }
    int count(const QString& prefix) const {
        int n = 0;
        for (const auto& line : lines()) n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }
    bool has(const QString& prefix) const { return count(prefix) > 0; }
    bool mentions(const QString& text) const {
        for (const auto& line : lines()) {
            if (line.contains(text)) return true;
        }
        return false;
    }
    QString all() const { return lines().join(QLatin1Char('\n')); }
    void clear() { lines().clear(); }
};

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
