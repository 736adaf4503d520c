/*
 * Finds out whether an update is due, shows the matching dialog and opens the store page.
 * checkAndPrompt drives it: checkForUpdate supplies a remembered or fresh answer, the presenter
 * shows one of two dialogs, and the student's choice leads to launchStoreUrl or snoozeUpdate. The
 * time of the last check and the postponed version live in local storage, while the answer itself
 * is held in memory. The service may be destroyed while a request or dialog is pending, so members
 * are touched after an await only once the guard pointer has been tested.
 */
#include "core/app_update_service.h"

#include "core/api_client.h"
#include "base/clock.h"
#include "core/local_storage_service.h"
#include "base/log.h"
#include "core/app_version.h"
#include "core/navigation_service.h"
#include "core/url_launcher.h"

#include <QPointer>

namespace {
const QString kTag = QStringLiteral("[AppUpdateService] ");
constexpr auto kFallbackVersion = "1.0.2";
constexpr int kFallbackBuild = 3;

// Whether a root navigator is on screen to show a dialog over.
bool rootShown() { return NavigationService::instance().navigatorKey.isShown(); }
}  // namespace

// Version and build fall back separately: a recorded "1.0.8" with an unreadable build number gives
// "1.0.8" and 3. Only a failed read replaces both.
std::pair<QString, int> AppUpdateService::getInstalledVersion() const {
    try {
        const AppVersion info = AppVersionInfo::read();
        const QString version = info.version.isEmpty() ? QString::fromLatin1(kFallbackVersion) : info.version;
        bool ok = false;
        const int build = info.buildNumber.trimmed().toInt(&ok);
        return {version, ok ? build : kFallbackBuild};
    } catch (...) {
        return {QString::fromLatin1(kFallbackVersion), kFallbackBuild};
    }
}

QCoro::Task<std::optional<AppUpdateInfo>> AppUpdateService::checkForUpdate() {
    QPointer<AppUpdateService> self(this);
    try {
        auto& prefs = LocalStorageService::instance().prefs();
        const auto lastCheck = prefs.getInt(QString::fromLatin1(kLastCheckMs));
        // Both halves are needed. After a restart the stored time may be minutes old, but
        // m_lastAnswer is empty, so the server is asked again.
        if (lastCheck && Clock::current().nowMs() - *lastCheck < kCacheMs && m_lastAnswer) {
            // A copy: QCoro moves from an lvalue given to co_return.
            std::optional<AppUpdateInfo> cached = m_lastAnswer;
            co_return cached;
        }

        const auto [version, build] = getInstalledVersion();
        Json query = Json::object();
        query["platform"] = currentPlatform().toStdString();
        query["version"] = version.toStdString();
        query["build"] = QString::number(build).toStdString();
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/app-version/version-check"), std::move(query));
        if (!self) co_return std::nullopt;
        if (!reply.is_object()) co_return std::nullopt;

        // An answer with a badly typed key throws here, before the answer and the time are
        // replaced, so the next call asks again instead of waiting out the hour.
        AppUpdateInfo info = AppUpdateInfo::fromJson(reply);
        m_lastAnswer = info;
        try {
            LocalStorageService::instance().prefs().setInt(QString::fromLatin1(kLastCheckMs), Clock::current().nowMs());
        } catch (...) {
            // Not remembering the time only means asking again next time.
        }
        co_return info;
    } catch (...) {
        vlog::line(kTag + QStringLiteral("Version check failed: ") + vlog::describeCurrent());
    }
    co_return std::nullopt;
}

QCoro::Task<void> AppUpdateService::checkAndPrompt() {
    if (m_showing) co_return;
    QPointer<AppUpdateService> self(this);

    const std::optional<AppUpdateInfo> info = co_await checkForUpdate();
    if (!self || !info || !info->updateAvailable || !rootShown()) co_return;
    if (!m_presenter) {
        vlog::line(kTag + QStringLiteral("No update dialog is installed; prompt skipped."));
        co_return;
    }
    UpdatePromptPresenter* presenter = m_presenter.get();
    // Copied out so that the button's callback owns its addresses: the required dialog stays open
    // and can run it several times.
    const QString storeUrl = info->storeUrl;
    const std::optional<QString> fallbackUrl = info->fallbackUrl;

    if (info->forceUpdate) {
        // Shown even when this version was postponed; it has no way out.
        m_showing = true;
        std::function<void()> onUpdate = [storeUrl, fallbackUrl] {
            // Goes through instance() rather than this, so the callback holds no pointer to the
            // service that started the prompt.
            AppUpdateService::instance().launchStoreUrl(storeUrl, fallbackUrl);
        };
        try {
            co_await presenter->showForceUpdate(*info, std::move(onUpdate));
        } catch (const std::exception& e) {
            vlog::line(kTag + QStringLiteral("Update prompt failed: ") + vlog::describe(e));
        }
        // Reached after a failed dialog as well, otherwise one exception would block every later
        // prompt of this run.
        if (self) m_showing = false;
        co_return;
    }

    // Postponing is looked at just for optional updates, and against the newest version offered.
    if (isVersionSnoozed(info->latestVersion) || !rootShown()) co_return;
    m_showing = true;
    // The starting value decides what a dialog that throws leads to: no store page and no
    // postponement.
    auto choice = UpdatePromptPresenter::OptionalChoice::Dismissed;
    try {
        choice = co_await presenter->showOptionalUpdate(*info);
    } catch (const std::exception& e) {
        vlog::line(kTag + QStringLiteral("Update prompt failed: ") + vlog::describe(e));
    }
    if (!self) co_return;
    m_showing = false;
    // Dismissed matches neither branch and stores nothing, so a later check may prompt for the
    // same version.
    if (choice == UpdatePromptPresenter::OptionalChoice::Update) {
        launchStoreUrl(storeUrl, fallbackUrl);
    } else if (choice == UpdatePromptPresenter::OptionalChoice::Later) {
        snoozeUpdate(info->latestVersion);
    }
}

bool AppUpdateService::isVersionSnoozed(const QString& version) {
    try {
        auto& prefs = LocalStorageService::instance().prefs();
        const auto stored = prefs.getString(QString::fromLatin1(kSnoozedVersion));
        const qint64 at = prefs.getInt(QString::fromLatin1(kSnoozedTimestampMs)).value_or(0);
        // Postponed 23 hours ago is 82,800,000 ms, below 86,400,000, so the version stays quiet;
        // at exactly 24 hours it no longer does. A different version fails the text comparison at
        // once, and a missing time reads as 0 and never counts as postponed.
        return stored && *stored == version && at > 0 && Clock::current().nowMs() - at < kSnoozeMs;
    } catch (const std::exception& e) {
        vlog::line(kTag + QStringLiteral("Error checking snooze state: ") + vlog::describe(e));
        return false;
    }
}

// There is one record, so postponing a version replaces the one before it. A storage failure is
// logged and the prompt may simply return sooner.
void AppUpdateService::snoozeUpdate(const QString& version) {
    try {
        auto& prefs = LocalStorageService::instance().prefs();
        prefs.setString(QString::fromLatin1(kSnoozedVersion), version);
        prefs.setInt(QString::fromLatin1(kSnoozedTimestampMs), Clock::current().nowMs());
    } catch (const std::exception& e) {
        vlog::line(kTag + QStringLiteral("Error saving snooze: ") + vlog::describe(e));
    }
}

bool AppUpdateService::openAddress(const QString& address, const QString& failureLine) {
    const QUrl url(address);
    if (!UrlLauncher::isWebAddress(url)) {
        // Addresses come from the server: anything but a web address (a
        // file, a share, another program's scheme) is never opened.
        const QString scheme = url.scheme().isEmpty() ? QStringLiteral("none") : url.scheme();
        vlog::line(kTag + QStringLiteral("Ignored an address that is not http or https (scheme: ") + scheme +
                   QStringLiteral(")"));
        return false;
    }
    try {
        // Returning without an exception counts as opened; an exception makes launchStoreUrl move
        // on to its next address.
        UrlLauncher::current().openExternal(url);
        return true;
    } catch (const std::exception& e) {
        vlog::line(kTag + failureLine + vlog::describe(e));
        return false;
    }
}

// The first address that opens ends the search. An empty store address is passed over without a
// log line, whereas a refused or failed one leaves a line before the next is tried. The result is
// false only when the web site could not be opened either.
bool AppUpdateService::launchStoreUrl(const QString& storeUrl, const std::optional<QString>& fallbackUrl) {
    if (!storeUrl.isEmpty() && openAddress(storeUrl, QStringLiteral("Primary store URL launch failed: "))) return true;
    if (fallbackUrl && !fallbackUrl->isEmpty() &&
        openAddress(*fallbackUrl, QStringLiteral("Fallback URL launch failed: "))) {
        return true;
    }
    return openAddress(AppEnv::webBaseUrl(), QStringLiteral("Default website URL launch failed: "));
}
