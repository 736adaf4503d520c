#pragma once
// The host of every screen once a student is signed in: one selected screen
// out of the fixed index of 27 (core/screen_catalogue.h), shown in the
// navigation frame. Every switch builds the selected screen afresh under a new
// key (its prefix and the epoch), also when the same index is selected again,
// so a screen never keeps its state between visits. Code outside the view
// tree switches through NavigationService, whose trigger this view follows.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "shell/navigation_frame.h"

class MainNavigationApp : public QWidget {
    Q_OBJECT
public:
    explicit MainNavigationApp(QWidget* parent = nullptr);

    int currentIndex() const { return _currentIndex; }
    int screenEpoch() const { return _screenEpoch; }
    const std::optional<QString>& timerMode() const { return _timerMode; }

    // The shown screen and its key (none while picture-in-picture is on).
    QWidget* currentScreen() const;
    QString currentKey() const;
    NavigationFrame* frame() const { return m_frame.data(); }

    // The switch of the frame and of the screens' callbacks: selects `index`
    // (and the timer's mode), records it in NavigationService.currentTab and
    // builds the screen afresh. Nothing happens once this view has gone.
    void _setScreenIndex(int index, std::optional<QString> timerMode = std::nullopt);

    // Picture-in-picture (PipService.isInPipMode): while it is on, only the
    // compact timer is shown (the frame and the selected screen end); leaving
    // it builds them anew.
    void _onPipModeChanged(bool inPip);
    bool isShowingPip() const { return m_pip; }
    QWidget* pipOverlay() const { return m_overlay.data(); }

    // The property of a built screen that holds its key.
    static constexpr const char* kKeyProperty = "navigationKey";

private:
    void _onNavigationTriggered();
    // Shows the frame with a new screen of the selection.
    void build();
    QWidget* buildScreen(int index);

    int _currentIndex = 0;
    int _screenEpoch = 0;
    std::optional<QString> _timerMode;
    QPointer<NavigationFrame> m_frame;
    QPointer<QWidget> m_overlay;
    bool m_pip = false;
};
