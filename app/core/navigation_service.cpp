#include "core/navigation_service.h"

#include "core/log.h"
#include "ui/root_navigator.h"

QWidget* NavigatorKey::currentContext() const { return m_navigator.data(); }

void NavigationService::openTab(int index) {
    currentTab = index;
    navigationTrigger = navigationTrigger.value() + 1;
    try {
        if (auto* navigator = navigatorKey.currentState()) navigator->popUntilFirst();
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Navigation"), e);
    }
}
