/*
 * Merges the application's state with the visibility of the view's window into one lifecycle
 * state. Both signal handlers store their input and call update(), which works out the state
 * afresh and emits stateChanged only on a real change. The event filter reattaches the visibility
 * handler when the view is shown or reparented.
 */
#include "platform/app_lifecycle.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

AppLifecycleObserver::AppLifecycleObserver(QWidget* view)
    : QObject(view), m_view(view), m_appState(QGuiApplication::applicationState()) {
    m_started = m_appState == Qt::ApplicationActive;
    if (m_started) m_state = AppLifecycleState::Resumed;
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &AppLifecycleObserver::applicationStateChanged);
    // The window exists once the view is shown in one.
    if (view) view->installEventFilter(this);
    watchWindow();
}

bool AppLifecycleObserver::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)) watchWindow();
    return QObject::eventFilter(watched, event);
}

void AppLifecycleObserver::watchWindow() {
    // Returns quietly while there is no native window yet; a later Show or ParentChange event
    // tries again.
    if (!m_view) return;
    QWindow* window = m_view->window()->windowHandle();
    if (!window || window == m_window) return;
    if (m_window) disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    connect(window, &QWindow::visibilityChanged, this, &AppLifecycleObserver::windowVisibilityChanged);
}

void AppLifecycleObserver::applicationStateChanged(Qt::ApplicationState state) {
    m_appState = state;
    update();
}

void AppLifecycleObserver::windowVisibilityChanged(QWindow::Visibility visibility) {
    m_windowShown = visibility != QWindow::Minimized && visibility != QWindow::Hidden;
    update();
}

void AppLifecycleObserver::update() {
    AppLifecycleState next;
    // Tested first, so a minimized window means Paused even while the application is still active.
    if (!m_windowShown || m_appState == Qt::ApplicationHidden || m_appState == Qt::ApplicationSuspended) {
        next = AppLifecycleState::Paused;
    } else if (m_appState == Qt::ApplicationActive) {
        next = AppLifecycleState::Resumed;
    } else {
        next = AppLifecycleState::Inactive;
    }
    if (next == m_state) return;
    m_state = next;
    // The first activation is the start, not a return (unless paused before).
    const bool start = next == AppLifecycleState::Resumed && !m_started;
    // Inactive leaves this unset: Inactive then Resumed at launch emits nothing for Resumed, but
    // Paused then Resumed emits both.
    if (next != AppLifecycleState::Inactive) m_started = true;
    if (start) return;
    Q_EMIT stateChanged(next);
}
