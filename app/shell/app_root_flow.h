#pragma once
// The home of the root navigator: the splash first (once per process), then
// the sign-in screen or the main navigation, switching whenever the session
// starts or ends. After the splash and on every return to the foreground it
// asks for the update prompt and then for an announcement.

#include "platform/app_lifecycle.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class AppRootFlow : public QWidget {
    Q_OBJECT
public:
    enum class Stage { Splash, SignedOut, SignedIn };

    explicit AppRootFlow(QWidget* parent = nullptr);
    ~AppRootFlow() override;

    Stage stage() const { return m_stage; }
    QWidget* currentView() const { return m_view.data(); }
    bool splashDone() const { return _splashDone; }

    // Schedules the prompt sequence after the next frame.
    void _triggerPrompts();
    // What the root flow does when the application changes lifecycle state.
    void didChangeAppLifecycleState(AppLifecycleState state);

private:
    void rebuild();
    void onSplashComplete();

    bool _splashDone = false;
    Stage m_stage = Stage::Splash;
    QPointer<QWidget> m_view;
    AppLifecycleObserver* m_lifecycle;
};

// The prompts, in order: the update check (with its dialog, if any, closed),
// then the announcement check. Nothing happens without a root navigator.
QCoro::Task<void> runRootPrompts();
