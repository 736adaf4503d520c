#include "shell/upcoming_slots.h"

#include "core/screen_catalogue.h"
#include "ui/screen_slots.h"

#include <QWidget>

namespace shell {

namespace {

using namespace skeleton;

const QMargins kPage(18, 12, 18, 12);

SkeletonSpec tutorials() {
    std::vector<SkeletonBlock> chips;
    for (int i = 0; i < 4; ++i) chips.push_back(chip(110, 32));
    chips.push_back(fill(1));
    std::vector<SkeletonBlock> items{line(140, 20), gap(14), box(std::nullopt, 44, 12), gap(14),
                                     row(std::move(chips)).spaced(8), gap(18)};
    for (int i = 0; i < 2; ++i) {
        items.push_back(card(std::nullopt, std::nullopt, QMargins(14, 14, 14, 14),
                             column({box(std::nullopt, 150, 12), gap(12), fullLine(14), gap(6), line(180, 10), gap(10),
                                     row({chip(70, 22), gap(8), chip(85, 22), fill()})})));
        items.push_back(gap(16));
    }
    return {QStringLiteral("tutorialsSkeleton"), column(std::move(items), kPage, Qt::AlignTop)};
}

SkeletonSpec aiChat() {
    const QMargins bubbleInsets(12, 12, 12, 12);
    const SkeletonBlock first = column({line(180, 11), gap(6), line(140, 11), gap(6), line(90, 9)});
    const SkeletonBlock second = column({line(160, 11), gap(6), line(100, 11)});
    const SkeletonBlock third = column({line(220, 11), gap(8), box(std::nullopt, 40, 8), gap(8), line(170, 10)});
    std::vector<SkeletonBlock> items{
        row({circle(32).aligned(Qt::AlignTop), gap(10),
             card(std::nullopt, std::nullopt, bubbleInsets, first).atMost(220).stretched(1), fill()},
            Qt::AlignLeft),
        gap(16),
        row({fill(), card(190, std::nullopt, bubbleInsets, second)}),
        gap(16),
        row({circle(32).aligned(Qt::AlignTop), gap(10),
             card(std::nullopt, std::nullopt, bubbleInsets, third).atMost(250).stretched(1), fill()},
            Qt::AlignLeft),
        fill(1),
        row({box(std::nullopt, 48, 24).stretched(1).aligned(Qt::AlignVCenter), gap(10),
             circle(48).aligned(Qt::AlignVCenter)}),
    };
    return {QStringLiteral("aiChatSkeleton"), column(std::move(items), QMargins(16, 12, 16, 12))};
}

// The skeletons already drawn for screens still to come; a feature that
// lands brings its own and drops its line here.
SkeletonSpec upcomingSkeleton(int slot) {
    switch (slot) {
    case navigation::kAiCoach: return aiChat();
    case navigation::kTutorials: return tutorials();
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
