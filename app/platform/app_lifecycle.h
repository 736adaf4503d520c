#pragma once
// The application's lifecycle as the root flow reads it, from what the
// desktop tells: the application becoming active is "resumed" (back in the
// foreground), its window minimised or hidden (or the application hidden or
// suspended) is "paused"; losing focus alone is "inactive". The first
// activation after start is the start itself, not a return, and reports
// nothing.

#include <QObject>
#include <QPointer>
#include <QWindow>

class QWidget;

enum class AppLifecycleState { Resumed, Inactive, Paused };

class AppLifecycleObserver : public QObject {
    Q_OBJECT
public:
    // Watches the application and the top-level window of `view`.
    explicit AppLifecycleObserver(QWidget* view);

    AppLifecycleState state() const { return m_state; }

    // What the desktop reports (connected to the application and the window;
    // tests call them directly).
    void applicationStateChanged(Qt::ApplicationState state);
    void windowVisibilityChanged(QWindow::Visibility visibility);

Q_SIGNALS:
    // Once per change of state.
    void stateChanged(AppLifecycleState state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();
    void update();
    QPointer<QWidget> m_view;
    QPointer<QWindow> m_window;
    Qt::ApplicationState m_appState;
    bool m_windowShown = true;
    bool m_started = false;  // activated or paused once
    AppLifecycleState m_state = AppLifecycleState::Inactive;
};
