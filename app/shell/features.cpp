#include "shell/features.h"

#include "account/views/account_feature.h"
#include "dashboard/views/dashboard_feature.h"
#include "shell/upcoming_slots.h"
#include "timer/views/timer_feature.h"

namespace shell {

void registerFeatures() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    registerUpcomingSlots();
    timer::registerFeature();
    account::registerFeature();
    dashboard::registerFeature();
}

}  // namespace shell
