/*
 * Holds the signed-in view in one of two forms: the navigation frame with its current screen, or
 * the compact timer alone during picture-in-picture. A handler updates the index, timer mode and
 * epoch, or m_pip, and then calls build, which swaps or updates the child widget. The frame calls
 * back into buildScreen for its screens, and the callbacks given to a screen lead back to
 * _setScreenIndex.
 */
#include "shell/main_navigation_app.h"

#include "core/navigation_service.h"
#include "core/screen_catalogue.h"
#include "shell/features.h"
#include "shell/navigation_frame.h"
#include "timer/domain/focus_timer_service.h"
#include "timer/domain/pip_service.h"
#include "timer/views/pip_timer_overlay.h"
#include "ui/mounted.h"
#include "ui/screen_slots.h"

#include <QVBoxLayout>

MainNavigationApp::MainNavigationApp(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainNavigationApp"));
    // Runs before build so that the screen slots are registered when the frame first asks for a
    // screen.
    shell::registerFeatures();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    NavigationService& nav = NavigationService::instance();
    _currentIndex = nav.currentTab.value();
    connect(&nav.navigationTrigger, &ValueNotifierBase::changed, this, &MainNavigationApp::_onNavigationTriggered);
    PipService& pip = PipService::instance();
    m_pip = pip.isInPipMode.value();
    pip.isInPipMode.listen(this, [this](bool inPip) { _onPipModeChanged(inPip); });
    build();
    // A long session history is read off the UI thread before a screen
    // needs it (unless the first screen has just read it).
    FocusTimerService::instance().readCacheAhead();
}

// Mode and epoch are set before build because buildScreen reads both when the frame asks for a
// screen. The epoch moves on even for the index already shown, and it is one of the values the
// screen's key is made from.
void MainNavigationApp::_setScreenIndex(int index, std::optional<QString> timerMode) {
    if (!ui::isMounted(this)) return;
    _currentIndex = index;
    NavigationService::instance().currentTab = index;
    _timerMode = std::move(timerMode);
    ++_screenEpoch;
    build();
}

// The service already holds the new tab, so it is read and not written back. A timer mode left
// from an earlier request is cleared, as the trigger carries none.
void MainNavigationApp::_onNavigationTriggered() {
    const int index = NavigationService::instance().currentTab.value();
    if (!ui::isMounted(this)) return;
    _currentIndex = index;
    _timerMode.reset();
    ++_screenEpoch;
    build();
}

QWidget* MainNavigationApp::buildScreen(int index) {
    navigation::ScreenRequest request;
    request.index = index;
    request.mode = _timerMode;
    // The callbacks hold a QPointer, so one that runs after this widget is gone does nothing.
    QPointer<MainNavigationApp> self(this);
    request.callbacks.onNavigate = [self](int index) {
        if (self) self->_setScreenIndex(index);
    };
    // Falls back to the home screen when the catalogue row names no place to go back to.
    const int back = navigation::screenRow(index).back.value_or(navigation::kHome);
    request.callbacks.onBack = [self, back] {
        if (self) self->_setScreenIndex(back);
    };
    request.callbacks.onViewStats = [self] {
        if (self) self->_setScreenIndex(navigation::kStatistics);
    };
    request.callbacks.onStartTimer = [self](const QString& mode) {
        if (self) self->_setScreenIndex(navigation::kTimer, mode);
    };
    QWidget* screen = navigation::buildScreen(request);
    screen->setProperty(kKeyProperty, navigation::keyFor(index, _screenEpoch, _timerMode));
    return screen;
}

void MainNavigationApp::_onPipModeChanged(bool inPip) {
    if (inPip == m_pip || !ui::isMounted(this)) return;
    m_pip = inPip;
    build();
}

// Brings the child widget in line with the fields and leaves either the overlay or the frame in
// place, not both. A tab change during picture-in-picture only updates the fields; the frame made
// afterwards starts on that index.
void MainNavigationApp::build() {
    if (m_pip) {
        if (m_frame) {
            layout()->removeWidget(m_frame);
            ui::dispose(m_frame);
            m_frame = nullptr;
        }
        if (!m_overlay) {
            // The compact timer alone while picture-in-picture is on.
            m_overlay = new PipTimerOverlay;
            layout()->addWidget(m_overlay);
        }
        return;
    }
    if (m_overlay) {
        layout()->removeWidget(m_overlay);
        ui::dispose(m_overlay);
        m_overlay = nullptr;
    }
    if (!m_frame) {
        // Made once (again after picture-in-picture); it builds the screen.
        QPointer<MainNavigationApp> self(this);
        m_frame = createNavigationFrame(
            _currentIndex,
            [self](int index) {
                if (self) self->_setScreenIndex(index);
            },
            [self] {
                if (self) self->_setScreenIndex(navigation::kHome);
            },
            [self](int index) -> QWidget* { return self ? self->buildScreen(index) : new QWidget; }, this);
        layout()->addWidget(m_frame);
        return;
    }
    m_frame->setCurrentIndex(_currentIndex);
}

QWidget* MainNavigationApp::currentScreen() const { return m_frame ? m_frame->currentScreen() : nullptr; }

// Empty while picture-in-picture is on, since there is no frame and so no screen.
QString MainNavigationApp::currentKey() const {
    QWidget* screen = currentScreen();
    return screen ? screen->property(kKeyProperty).toString() : QString();
}
