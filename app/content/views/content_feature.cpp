/*
 * Puts the feature's screens into the navigation catalogue and offers two direct ways in, for the
 * report sheet and the reports page. registerFeature() hands over a key, a function that builds
 * the screen on request and a skeleton spec for each entry. The specs are composed from nested
 * blocks at registration, whereas no screen is constructed until its builder runs.
 */
#include "content/views/content_feature.h"

#include "content/views/ai_chat_screen.h"
#include "content/views/current_affairs_screen.h"
#include "content/views/doubts_screen.h"
#include "content/views/flashcards_screen.h"
#include "content/views/formula_sheets_screen.h"
#include "content/views/my_reports_screen.h"
#include "content/views/report_modal.h"
#include "content/views/tutorials_screen.h"
#include "core/screen_catalogue.h"
#include "ui/screen_slots.h"

namespace content {

namespace {

using namespace skeleton;

const QMargins kPage(18, 12, 18, 12);

// Works on its own copy of the shape, so a ready-made one such as skeleton::list(3) can carry a
// name chosen here.
SkeletonSpec named(SkeletonSpec shape, const char* name) {
    shape.name = QString::fromLatin1(name);
    return shape;
}

// A row of category chips over cards of text.
SkeletonSpec chipsAndCards(const char* name, int cards, qreal cardHeight) {
    std::vector<SkeletonBlock> chips;
    for (int i = 0; i < 4; ++i) chips.push_back(chip(86, 30));
    chips.push_back(fill(1));
    std::vector<SkeletonBlock> items{row(std::move(chips)).spaced(8), gap(16)};
    // A gap follows each card, the last one too: with three cards the column holds the chip row, a
    // gap and three pairs, 8 blocks in all.
    for (int i = 0; i < cards; ++i) {
        items.push_back(card(std::nullopt, cardHeight, QMargins(16, 16, 16, 16),
                             column({row({chip(70, 20), fill()}), gap(10), fullLine(14), gap(8), line(220, 10), gap(6),
                                     line(160, 10)})));
        items.push_back(gap(12));
    }
    return {QString::fromLatin1(name), column(std::move(items), kPage, Qt::AlignTop)};
}

SkeletonSpec tutorialsSkeleton() {
    std::vector<SkeletonBlock> chips;
    for (int i = 0; i < 4; ++i) chips.push_back(chip(110, 32));
    chips.push_back(fill(1));
    std::vector<SkeletonBlock> items{line(140, 20), gap(14), box(std::nullopt, 44, 12), gap(14),
                                     row(std::move(chips)).spaced(8), gap(18)};
    // Two pairs of card and gap join the six blocks above, 10 in all. Unlike in chipsAndCards(),
    // no height is passed for the cards.
    for (int i = 0; i < 2; ++i) {
        items.push_back(card(std::nullopt, std::nullopt, QMargins(14, 14, 14, 14),
                             column({box(std::nullopt, 150, 12), gap(12), fullLine(14), gap(6), line(180, 10), gap(10),
                                     row({chip(70, 22), gap(8), chip(85, 22), fill()})})));
        items.push_back(gap(16));
    }
    return {QStringLiteral("tutorialsSkeleton"), column(std::move(items), kPage, Qt::AlignTop)};
}

// Echoes a chat: coach, student, coach, then an input row after a filler. The fill() stands right
// of the coach's bubbles and left of the student's, like the stretches in ChatBubble, and the
// circle of 32 equals ChatAvatar's default diameter. These values are written out here, so a
// change there has to be repeated by hand.
SkeletonSpec aiChatSkeleton() {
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

// Fits a screen whose constructor takes the back callback. The lambda captures nothing and reads
// onBack from the request when it runs, so each build makes a new widget with the callback of its
// own request.
template <typename Screen>
navigation::ScreenBuilder withBack() {
    return [](const navigation::ScreenRequest& r) -> QWidget* { return new Screen(r.callbacks.onBack); };
}

}  // namespace

void registerFeature() {
    // The builders for the coach and the tutorials ignore the request, so these two screens get no
    // back callback.
    navigation::registerScreen(
        navigation::kAiCoach, [](const navigation::ScreenRequest&) -> QWidget* { return new AIChatScreen; },
        aiChatSkeleton());
    navigation::registerScreen(
        navigation::kTutorials, [](const navigation::ScreenRequest&) -> QWidget* { return new TutorialsScreen; },
        tutorialsSkeleton());
    navigation::registerScreen(navigation::kFlashcards, withBack<FlashcardsScreen>(),
                               named(skeleton::list(3), "flashcardsSkeleton"));
    navigation::registerScreen(navigation::kFormulaSheets, withBack<FormulaSheetsScreen>(),
                               chipsAndCards("formulaSheetsSkeleton", 3, 150));
    navigation::registerScreen(navigation::kCurrentAffairs, withBack<CurrentAffairsScreen>(),
                               chipsAndCards("currentAffairsSkeleton", 3, 130));
    navigation::registerScreen(navigation::kDoubts, withBack<DoubtsScreen>(), chipsAndCards("doubtsSkeleton", 3, 140));
}

void openReportSheet(QWidget* context, const QString& type) { ReportModal::show(context, type); }

// Each call makes a new page and passes it no parent, so the caller has to take ownership.
QWidget* makeReportsPage() { return new MyReportsScreen; }

}  // namespace content
