#include "shell/app_root_flow.h"

#include "base/iso_time.h"
#include "core/auth_service.h"
#include "core/connectivity_service.h"
#include "shell/main_navigation_app.h"
#include "core/navigation_service.h"
#include "core/notifications_service.h"
#include "core/popup_service.h"
#include "core/app_update_service.h"
#include "shell/auth_screen.h"
#include "shell/splash_screen.h"
#include "shell/start_up.h"
#include "ui/mounted.h"
#include "timer/domain/background_timer_service.h"
#include "ui/root_navigator.h"

#include <QTimer>
#include <QVBoxLayout>

AppRootFlow::AppRootFlow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appRootFlow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_lifecycle = new AppLifecycleObserver(this);
    connect(m_lifecycle, &AppLifecycleObserver::stateChanged, this, &AppRootFlow::didChangeAppLifecycleState);
    connect(&AuthService::instance(), &AuthService::changed, this, &AppRootFlow::rebuild);
    NotificationsService& notifications = NotificationsService::instance();
    notifications.refreshUnreadCount();
    notifications.startStream();
    rebuild();
}

AppRootFlow::~AppRootFlow() {
    if (NotificationsService::exists()) NotificationsService::instance().stopStream();
}

void AppRootFlow::onSplashComplete() {
    if (!ui::isMounted(this)) return;
    // Services started after the first frame (the stored session among them)
    // decide where the splash leads: it waits for them.
    if (DeferredStartUp::instance().running()) {
        connect(&DeferredStartUp::instance(), &DeferredStartUp::finished, this, &AppRootFlow::onSplashComplete,
                Qt::SingleShotConnection);
        return;
    }
    _splashDone = true;
    rebuild();
    _triggerPrompts();
}

void AppRootFlow::rebuild() {
    Stage next = Stage::Splash;
    if (_splashDone) next = AuthService::instance().isAuthenticated.value() ? Stage::SignedIn : Stage::SignedOut;
    if (m_view && next == m_stage) return;  // the same view goes on with its state
    m_stage = next;
    if (m_view) {
        layout()->removeWidget(m_view);
        ui::dispose(m_view);
    }
    QPointer<AppRootFlow> self(this);
    switch (next) {
    case Stage::Splash:
        m_view = new SplashScreen([self] {
            if (self) self->onSplashComplete();
        });
        break;
    case Stage::SignedOut:
        m_view = new AuthScreen([self] {
            // The session is in place by now: showing the flow again finds it.
            if (self && ui::isMounted(self)) self->rebuild();
        });
        break;
    case Stage::SignedIn:
        m_view = new MainNavigationApp;
        break;
    }
    layout()->addWidget(m_view);
    m_view->show();
}

void AppRootFlow::_triggerPrompts() {
    // After the next frame: queued behind the paint of the view just shown.
    QTimer::singleShot(0, qApp, [] { runRootPrompts(); });
}

void AppRootFlow::didChangeAppLifecycleState(AppLifecycleState state) {
    switch (state) {
    case AppLifecycleState::Resumed:
        // The machine may have moved to another time zone meanwhile.
        isodate::refreshLocalZone();
        ConnectivityService::instance().probe();
        BackgroundTimerService::instance().syncOnResume();
        NotificationsService::instance().refreshUnreadCount();
        NotificationsService::instance().startStream();
        _triggerPrompts();
        break;
    case AppLifecycleState::Paused:
        NotificationsService::instance().stopStream();
        break;
    case AppLifecycleState::Inactive:
        break;
    }
}

QCoro::Task<void> runRootPrompts() {
    if (!NavigationService::instance().navigatorKey.isShown()) co_return;
    // No announcement while an update dialog is open: the update check ends
    // when its dialog has closed (a forced one may never close).
    co_await AppUpdateService::instance().checkAndPrompt();
    co_await PopupService::instance().checkAndPrompt();
}
