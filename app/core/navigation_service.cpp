#include "core/navigation_service.h"

#include "core/log.h"
#include "ui/root_navigator.h"

// Out of line: QPointer needs the complete navigator type, which the header
// only declares, so that any file may include the header.
void NavigatorKey::attach(ui::RootNavigator* navigator) { m_navigator = navigator; }
ui::RootNavigator* NavigatorKey::currentState() const { return m_navigator.data(); }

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
