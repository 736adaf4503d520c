#include "shell/upcoming_slots.h"

#include "core/screen_catalogue.h"
#include "ui/screen_slots.h"

#include <QWidget>

namespace shell {

namespace {

// The skeletons drawn for screens still to come; a feature that lands brings
// its own and drops its line here. None is drawn at present.
SkeletonSpec upcomingSkeleton(int) { return {}; }

}  // namespace

// Every slot of the catalogue starts as a placeholder titled as its row;
// the features register their screens over these.
void registerUpcomingSlots() {
    for (const navigation::ScreenRow& row : navigation::screenRows()) {
        if (row.slot == navigation::kUnused) {
            navigation::registerScreen(row.slot, [](const navigation::ScreenRequest&) -> QWidget* { return new QWidget; });
            continue;
        }
        navigation::registerPlaceholder(row.slot, row.title, row.back.has_value(), upcomingSkeleton(row.slot));
    }
}

}  // namespace shell
