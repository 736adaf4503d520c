#include "shell/features.h"

#include "account/views/account_feature.h"
#include "account/views/profile_screen.h"
#include "content/domain/content_domain.h"
#include "content/views/content_feature.h"
#include "dashboard/domain/dashboard_domain.h"
#include "dashboard/views/dashboard_feature.h"
#include "exams/domain/exams_domain.h"
#include "exams/views/exams_feature.h"
#include "journal/domain/journal_domain.h"
#include "journal/views/journal_feature.h"
#include "mocks/domain/mocks_domain.h"
#include "mocks/views/mocks_feature.h"
#include "notes/domain/notes_domain.h"
#include "notes/views/notes_feature.h"
#include "planner/domain/planner_domain.h"
#include "planner/views/planner_feature.h"
#include "shell/app_drawer.h"
#include "shell/upcoming_slots.h"
#include "timer/domain/timer_domain.h"
#include "timer/views/timer_feature.h"

namespace shell {

namespace {

// A feature: what its domain registers, then what its views register (either
// may be absent while the feature has no such part yet).
struct Feature {
    void (*domain)();
    void (*views)();
};

// The pulled lists are applied in this order.
constexpr Feature kFeatures[] = {
    {timer::registerDomain, timer::registerFeature},
    {nullptr, account::registerFeature},
    {dashboard::registerDomain, dashboard::registerFeature},
    {journal::registerDomain, journal::registerFeature},
    {mocks::registerDomain, mocks::registerFeature},
    {content::registerDomain, content::registerFeature},
    {planner::registerDomain, planner::registerFeature},
    {exams::registerDomain, exams::registerFeature},
    {notes::registerDomain, notes::registerFeature},
};

}  // namespace

void registerFeatures() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    registerUpcomingSlots();
    for (const Feature& feature : kFeatures) {
        if (feature.domain) feature.domain();
        if (feature.views) feature.views();
    }
    // The drawer's report entries and the profile's reports card.
    AppDrawer::setReportOpener(&content::openReportSheet);
    ProfileScreen::setReportsPageFactory(&content::makeReportsPage);
}

}  // namespace shell
