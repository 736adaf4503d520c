/*
 * Publishes the index before the trigger, so listeners see the new screen, then closes pages,
 * logging failures.
 */
#include "core/navigation_service.h"

#include "base/log.h"

void NavigationService::openTab(int index) {
    currentTab = index;
    navigationTrigger = navigationTrigger.value() + 1;
    try {
        if (auto* navigator = navigatorKey.currentState()) navigator->popUntilFirst();
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Navigation"), e);
    }
}
