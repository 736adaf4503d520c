#include "shell/start_up.h"

#include "core/auth_service.h"
#include "core/branding_service.h"
#include "core/connectivity_service.h"
#include "core/feature_flag_service.h"
#include "shell/features.h"
#include "shell/kelvara_app.h"
#include "core/local_storage_service.h"
#include "base/log.h"
#include "core/mac_menu_bar_service.h"
#include "core/notification_session_hooks.h"
#include "core/push_notifications_service.h"
#include "core/secret_store.h"
#include "core/sync_service.h"
#include "core/theme_controller.h"
#include "account/domain/avatar_upload.h"
#include "shell/prompt_presenters.h"
#include "timer/domain/background_timer_service.h"
#include "timer/domain/pip_service.h"
#include "ui/fonts.h"
#include "ui/style.h"
#include "shell/platform_setup.h"
#include "base/background.h"
#include "base/iso_time.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <qcoro/qcorofuture.h>
#include <stdexcept>

namespace {

using Kind = StartUpStep::Kind;

QCoro::Task<void> runInBackground(StartUpStep step) {
    try {
        co_await step.run();
    } catch (const std::exception& error) {
        vlog::debug(step.name + QStringLiteral(" Start Error"), error);
    }
}

// Resolves once `root`, or a view inside it, has been painted while on
// screen (the splash covers the root view itself, which so may never paint),
// or after `fallbackMs`, or when `root` goes.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget* root, int fallbackMs) : m_root(root) {
        qApp->installEventFilter(this);
        connect(root, &QObject::destroyed, this, &FirstFrameWatch::done);
        QTimer::singleShot(fallbackMs, this, &FirstFrameWatch::done);
    }
    std::function<void()> onShown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || m_painted || !m_root || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if ((widget == m_root || m_root->isAncestorOf(widget)) && widget->isVisible()) {
            // After this paint has reached the screen.
            m_painted = true;
            QTimer::singleShot(0, this, &FirstFrameWatch::done);
        }
        return false;
    }

private:
    void done() {
        if (m_done) return;
        m_done = true;
        qApp->removeEventFilter(this);
        if (onShown) onShown();
        deleteLater();
    }
    bool m_painted = false;
    QPointer<QWidget> m_root;
    bool m_done = false;
};

// The waits of the steps after the first frame, on the thread pool and side
// by side: the store file opened (created on a first start), the font files
// read, the session bus reached. A store that cannot be opened here is tried
// again by its step, whose failure then ends the start.
QCoro::Task<void> prepareOffTheUiThread() {
    auto store = background::run([]() -> std::shared_ptr<PreferencesStore> {
        try {
            return LocalStorageService::openStore();
        } catch (const std::exception&) {
            return nullptr;
        }
    });
    auto fonts = background::run([] {
        ui::Fonts::prepare();
        return true;
    });
    auto bus = background::run([] {
        shell::connectDesktopBus();
        return true;
    });
    std::shared_ptr<PreferencesStore> opened = co_await store;
    if (opened) LocalStorageService::instance().adopt(std::move(opened));
    co_await fonts;
    co_await bus;
}

QCoro::Task<void> runDeferredSteps(std::vector<StartUpStep> steps, std::function<void()> beforeRest) {
    QString failure;
    try {
        co_await prepareOffTheUiThread();
        if (beforeRest) beforeRest();
        co_await runStartUpSteps(std::move(steps));
    } catch (...) {
        failure = vlog::describeCurrent();
    }
    if (!failure.isEmpty()) vlog::debug(QStringLiteral("App Start"), failure);
    DeferredStartUp::instance().setRunning(false);
}

}  // namespace

void DeferredStartUp::setRunning(bool running) {
    if (m_running == running) return;
    m_running = running;
    if (!running) Q_EMIT finished();
}

std::vector<StartUpStep> standardStartUpSteps() {
    std::vector<StartUpStep> steps;
    // 1. The toolkit: the application object the engine made.
    steps.push_back({QStringLiteral("Bindings"), Kind::Await, []() -> QCoro::Task<void> {
                         if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
                             throw std::runtime_error("no application object to show the views in");
                         }
                         co_return;
                     }});
    // 2. The fonts: the Outfit family ships with the application (nothing is
    // fetched at run time).
    steps.push_back({QStringLiteral("Fonts"), Kind::Await, []() -> QCoro::Task<void> {
                         ui::Fonts::load();
                         co_return;
                     }});
    // 3. The stored theme mode is in force before the first frame.
    steps.push_back({QStringLiteral("ThemeController"), Kind::Await, []() -> QCoro::Task<void> {
                         co_await ThemeController::instance().init();
                         ui::Theme::install();
                     }});
    // 4. The store; every later step may read it. A failure ends the start.
    // The features say what they keep in it before the outbox or a session
    // reads it.
    steps.push_back({QStringLiteral("LocalStorageService"), Kind::Await, []() -> QCoro::Task<void> {
                         LocalStorageService::instance().init();
                         shell::registerFeatures();
                         co_return;
                     }});
    // 5. Flags, connectivity and the outbox, in this order, in the background.
    steps.push_back({QStringLiteral("FeatureFlagService"), Kind::Start, []() -> QCoro::Task<void> {
                         FeatureFlagService::instance().init();
                         co_return;
                     }});
    steps.push_back({QStringLiteral("ConnectivityService"), Kind::Start, []() -> QCoro::Task<void> {
                         ConnectivityService::instance().start();
                         co_return;
                     }});
    steps.push_back({QStringLiteral("SyncService"), Kind::Start, []() -> QCoro::Task<void> {
                         SyncService::instance().init();
                         co_return;
                     }});
    // 6. Push messages; it logs and swallows its own failures.
    steps.push_back({QStringLiteral("PushNotificationsService"), Kind::Await, []() -> QCoro::Task<void> {
                         co_await PushNotificationsService::instance().initialize();
                     }});
    // 7. A stored session is live before the first frame (and its hooks run).
    steps.push_back({QStringLiteral("AuthService"), Kind::Await, []() -> QCoro::Task<void> {
                         NotificationSessionHooks::install();
                         shell::installPromptPresenters();
                         // A profile photo still on its way to the server is
                         // followed (sent again when the server is back).
                         AvatarUploadService::instance();
                         co_await SecretStore::instance().load();
                         AuthService::instance().restoreCachedSession();
                     }});
    // 8. The timer engine in the background, then picture-in-picture.
    steps.push_back({QStringLiteral("BackgroundTimerService"), Kind::Start, []() -> QCoro::Task<void> {
                         co_await BackgroundTimerService::instance().initialize();
                     }});
    steps.push_back({QStringLiteral("PipService"), Kind::Await, []() -> QCoro::Task<void> {
                         PipService::instance().init();
                         co_return;
                     }});
    // 9. The menu bar service exists.
    steps.push_back({QStringLiteral("MacMenuBarService"), Kind::Await, []() -> QCoro::Task<void> {
                         MacMenuBarService::instance();
                         co_return;
                     }});
    // 10. Branding, in the background.
    steps.push_back({QStringLiteral("BrandingService"), Kind::Start, []() -> QCoro::Task<void> {
                         co_await BrandingService::instance().initialize();
                     }});
    return steps;
}

QCoro::Task<void> runStartUpSteps(std::vector<StartUpStep> steps) {
    for (StartUpStep& step : steps) {
        if (step.kind == Kind::Await) {
            co_await step.run();
        } else {
            runInBackground(step);
        }
    }
}

QCoro::Task<QWidget*> startApplication() {
    co_await runStartUpSteps(standardStartUpSteps());
    co_return new KelvaraApp;
}

QCoro::Task<void> startApplicationFirstFrameFirst(std::function<void(QWidget*)> mount,
                                                  std::function<void()> beforeRest) {
    std::vector<StartUpStep> steps = standardStartUpSteps();
    std::vector<StartUpStep> later(std::make_move_iterator(steps.begin() + kFirstFrameSteps),
                                   std::make_move_iterator(steps.end()));
    steps.resize(kFirstFrameSteps);
    co_await runStartUpSteps(std::move(steps));
    DeferredStartUp::instance().setRunning(true);
    auto* root = new KelvaraApp;
    // A change of the system's time zone reaches the shown times within a
    // minute (and on every return to the foreground, AppRootFlow).
    auto* zoneCheck = new QTimer(qApp);
    QObject::connect(zoneCheck, &QTimer::timeout, qApp, [] { isodate::refreshLocalZone(); });
    zoneCheck->start(60'000);
    auto* watch = new FirstFrameWatch(root, 1000);
    watch->onShown = [later = std::move(later), beforeRest = std::move(beforeRest)]() mutable {
        runDeferredSteps(std::move(later), std::move(beforeRest));
    };
    mount(root);
}
