/*
 * Hands one widget navigator to two audiences: views get the widget itself, services get a small
 * adapter that forwards the shown check and popUntilFirst. The adapter is a child of the navigator
 * and ends with it. Attaching nullptr passes null to both.
 */
#include "shell/navigator_binding.h"

#include "core/navigation_service.h"
#include "ui/mounted.h"
#include "ui/root_navigator.h"

#include <QPointer>

namespace shell {

namespace {

// The widget navigator as the services see it; lives as a child of it.
class RootNavigatorAdapter final : public Navigator {
public:
    explicit RootNavigatorAdapter(ui::RootNavigator* navigator) : Navigator(navigator), m_navigator(navigator) {}
    bool isShown() const override { return ui::isMounted(m_navigator.data()); }
    void popUntilFirst() override {
        if (m_navigator) m_navigator->popUntilFirst();
    }

private:
    QPointer<ui::RootNavigator> m_navigator;
};

}  // namespace

void attachRootNavigator(ui::RootNavigator* navigator) {
    ui::RootNavigator::setApplicationNavigator(navigator);
    Navigator* adapter = nullptr;
    if (navigator) {
        // Attaching the same navigator again reuses its adapter, so adapters don't pile up under
        // it.
        adapter = navigator->findChild<Navigator*>(QString(), Qt::FindDirectChildrenOnly);
        if (!adapter) adapter = new RootNavigatorAdapter(navigator);
    }
    NavigationService::instance().navigatorKey.attach(adapter);
}

}  // namespace shell
