#include "shell/upcoming_slots.h"

#include "core/screen_catalogue.h"
#include "ui/screen_slots.h"

#include <QWidget>

namespace shell {

namespace {

using namespace skeleton;

// A row spread over the width: a title line and a chip.
SkeletonBlock titleRow(qreal lineW, qreal lineH, qreal chipW, qreal chipH) {
    return row({line(lineW, lineH).aligned(Qt::AlignVCenter), fill(), chip(chipW, chipH).aligned(Qt::AlignVCenter)});
}

const QMargins kPage(18, 12, 18, 12);

SkeletonSpec timetable() {
    std::vector<SkeletonBlock> days;
    for (int i = 0; i < 7; ++i) days.push_back(box(48, 60, 12));
    days.push_back(fill(1));
    std::vector<SkeletonBlock> items{line(150, 20), gap(16), row(std::move(days)).spaced(8), gap(20)};
    for (int i = 0; i < 4; ++i) {
        items.push_back(row({column({gap(14), box(55, 16, 4)}, QMargins(), Qt::AlignTop), gap(12),
                             card(std::nullopt, 85, QMargins(16, 16, 16, 16), column({line(140, 13), gap(8), line(90, 10)}))
                                 .stretched(1)},
                            Qt::AlignTop));
        items.push_back(gap(12));
    }
    return {QStringLiteral("timetableSkeleton"), column(std::move(items), kPage, Qt::AlignTop)};
}

SkeletonSpec habits() {
    std::vector<SkeletonBlock> days;
    for (int i = 0; i < 6; ++i) days.push_back(box(44, 58, 12));
    days.push_back(fill(1));
    std::vector<SkeletonBlock> items{titleRow(140, 20, 80, 30), gap(16), row(std::move(days)).spaced(8), gap(20)};
    for (int i = 0; i < 4; ++i) {
        std::vector<SkeletonBlock> ticks;
        for (int t = 0; t < 4; ++t) ticks.push_back(box(24, 24, 6));
        items.push_back(card(std::nullopt, std::nullopt, QMargins(14, 14, 14, 14),
                             row({circle(34).aligned(Qt::AlignVCenter), gap(12),
                                  column({line(140, 12), gap(6), line(80, 9)}, QMargins(), Qt::AlignVCenter).stretched(1),
                                  row(std::move(ticks)).spaced(5)})));
        items.push_back(gap(12));
    }
    return {QStringLiteral("habitsSkeleton"), column(std::move(items), kPage, Qt::AlignTop)};
}

// The skeletons already drawn for screens still to come; a feature that
// lands brings its own and drops its line here.
SkeletonSpec upcomingSkeleton(int slot) {
    switch (slot) {
    case navigation::kTimetable: return timetable();
    case navigation::kHabits: return habits();
    default: return {};
    }
}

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
