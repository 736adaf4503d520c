#pragma once
// Selecting a screen of the main navigation from anywhere, and finding the
// root navigator (and a context for dialogs) from outside the view tree.

#include "core/singleton.h"
#include "core/value_notifier.h"

#include <QObject>
#include <QPointer>

class QWidget;
namespace ui {
class RootNavigator;
}

// The handle of the root navigator: the root view attaches it; services read
// the navigator and a context for dialogs through it.
class NavigatorKey {
public:
    void attach(ui::RootNavigator* navigator);
    ui::RootNavigator* currentState() const;
    // The navigator's own widget; dialogs opened on it go over everything.
    QWidget* currentContext() const;

private:
    QPointer<ui::RootNavigator> m_navigator;
};

class NavigationService : public QObject, public Singleton<NavigationService> {
    Q_OBJECT
    friend class Singleton<NavigationService>;

public:
    static constexpr int kTimerTab = 1;

    NavigatorKey navigatorKey;
    // The selected screen index, 0 at start; kept for the whole process.
    ValueNotifier<int> currentTab{0};
    // Grows by one on every openTab, so that the main navigation switches
    // even to the index already selected.
    ValueNotifier<int> navigationTrigger{0};

    // Selects screen `index`, then closes every page, dialog and sheet above
    // the main view of the root navigator (nothing when there is none yet).
    void openTab(int index);
    void openTimer() { openTab(kTimerTab); }

private:
    NavigationService() = default;
};
