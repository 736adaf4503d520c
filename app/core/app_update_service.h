#pragma once
// Asks the server whether a newer release exists for this platform and build
// and prompts the student: with a blocking dialog when the update is
// required, with a dismissible one otherwise, which can be postponed for 24
// hours per version. The answer is reused for an hour within one run.
//
// The dialogs belong to the app shell; they reach this service through
// UpdatePromptPresenter, installed once at start-up.

#include "core/app_update_info.h"
#include "base/singleton.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

// Shows the two update dialogs over the root navigator.
class UpdatePromptPresenter {
public:
    enum class OptionalChoice {
        Update,    // "Update Now": the dialog closed itself
        Later,     // "Remind Me Later": the dialog closed itself
        Dismissed  // closed by a tap outside (postpones nothing)
    };
    virtual ~UpdatePromptPresenter() = default;

    // ForceUpdateDialog: modal; a tap outside does not close it and the back
    // action is refused; "Update Now" runs `onUpdate` and leaves the dialog
    // open. Completes only if the dialog is ever closed (the navigator may
    // close every dialog, for example when a screen is opened from outside).
    virtual QCoro::Task<void> showForceUpdate(AppUpdateInfo info, std::function<void()> onUpdate) = 0;
    // OptionalUpdateDialog: modal; a tap outside closes it. Completes when
    // it has closed, with how it was closed.
    virtual QCoro::Task<OptionalChoice> showOptionalUpdate(AppUpdateInfo info) = 0;
};

class AppUpdateService : public QObject, public Singleton<AppUpdateService> {
    Q_OBJECT
    friend class Singleton<AppUpdateService>;

public:
    // Store keys (without the vlr_ prefix).
    static constexpr const char* kLastCheckMs = "app_update_last_check_ms";
    static constexpr const char* kSnoozedVersion = "app_update_snoozed_version";
    static constexpr const char* kSnoozedTimestampMs = "app_update_snoozed_timestamp_ms";
    static constexpr qint64 kCacheMs = 3'600'000;    // 1 hour
    static constexpr qint64 kSnoozeMs = 86'400'000;  // 24 hours

    // Checks, then shows the dialog that is due over the root navigator.
    // Completes when no prompt is due or when the dialog has closed. Returns
    // at once while a prompt is showing; shows nothing while no root
    // navigator is on screen.
    QCoro::Task<void> checkAndPrompt();
    // The server's answer, or nullopt; never throws.
    QCoro::Task<std::optional<AppUpdateInfo>> checkForUpdate();
    bool isVersionSnoozed(const QString& version);
    void snoozeUpdate(const QString& version);
    // Opens the store address, else the fallback address, else the web site;
    // true when an address was opened. Only http and https addresses are
    // opened; any other is skipped with a log line.
    bool launchStoreUrl(const QString& storeUrl, const std::optional<QString>& fallbackUrl);
    // The installed version text and build number ("1.0.2" and 3 when the
    // version information is missing or unreadable).
    std::pair<QString, int> getInstalledVersion() const;
    static QString currentPlatform() { return QStringLiteral("windows"); }

    bool isPromptShowing() const { return m_showing; }
    const std::optional<AppUpdateInfo>& lastAnswer() const { return m_lastAnswer; }

    // Installed by the app shell at start-up. Without one, no prompt shows.
    void setPresenter(std::unique_ptr<UpdatePromptPresenter> presenter) { m_presenter = std::move(presenter); }
    UpdatePromptPresenter* presenter() const { return m_presenter.get(); }

private:
    AppUpdateService() = default;
    bool openAddress(const QString& address, const QString& failureLine);

    bool m_showing = false;
    std::optional<AppUpdateInfo> m_lastAnswer;
    std::unique_ptr<UpdatePromptPresenter> m_presenter;
};
