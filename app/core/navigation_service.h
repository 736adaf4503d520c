#pragma once
// Selecting a screen of the main navigation from anywhere, and reaching the
// root navigator from outside the view tree.

#include "base/singleton.h"
#include "base/value_notifier.h"
#include "core/screen_catalogue.h"

#include <QObject>
#include <QPointer>

// What the services need of the root navigator (the widget navigator of the
// UI, adapted by the app shell).
class Navigator : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Whether the navigator is on screen (not gone, not being disposed).
    virtual bool isShown() const = 0;
    // Closes every page, dialog and sheet above the main view.
    virtual void popUntilFirst() = 0;
};

// The handle of the root navigator: the root view attaches it; services read
// it through here.
class NavigatorKey {
public:
    void attach(Navigator* navigator) { m_navigator = navigator; }
    // The attached navigator, or nullptr once it is gone.
    Navigator* currentState() const { return m_navigator.data(); }
    // Whether a navigator is attached and on screen.
    bool isShown() const { return m_navigator && m_navigator->isShown(); }

private:
    QPointer<Navigator> m_navigator;
};

class NavigationService : public QObject, public Singleton<NavigationService> {
    Q_OBJECT
    friend class Singleton<NavigationService>;

public:
    NavigatorKey navigatorKey;
    // The selected screen index, 0 at start; kept for the whole process.
    ValueNotifier<int> currentTab{0};
    // Grows by one on every openTab, so that the main navigation switches
    // even to the index already selected.
    ValueNotifier<int> navigationTrigger{0};

    // Selects screen `index`, then closes every page, dialog and sheet above
    // the main view of the root navigator (nothing when there is none yet).
    void openTab(int index);
    void openTimer() { openTab(navigation::kTimer); }

private:
    NavigationService() = default;
};
