// What a student does on the learning-content screens: watches a playlist's
// lessons and ticks them, takes the daily quiz, asks a doubt offline, flips
// through flashcards and copies a formula.
#include "content/views/current_affairs_screen.h"
#include "content/views/doubts_screen.h"
#include "content/views/flashcards_screen.h"
#include "content/views/formula_sheets_screen.h"
#include "content/views/tutorials_screen.h"
#include "content/views/tutorials_widgets.h"
#include "content/domain/tutorials_service.h"
#include "content_fixture.h"
#include "ui/buttons.h"
#include "ui/label.h"
#include "ui/shared_views.h"
#include "ui/text_field.h"

#include <QClipboard>
#include <QGuiApplication>

using contenttest::ContentScreenTest;
using contenttest::parsed;
using testsupport::Reply;
using testsupport::waitUntil;

namespace {

class ContentFlows : public ContentScreenTest {
protected:
    // The doubts page opened with the server stopped, and its ask sheet open.
    struct AskSheet {
        DoubtsScreen* screen = nullptr;
        // Becomes null by itself when the sheet is destroyed, which happens after a successful
        // post, so tests can ask whether it is still there.
        QPointer<AskDoubtSheet> sheet;
        int before = 0;  // doubts listed before anything is asked
    };
    AskSheet openAskSheetOffline() {
        // Stopped before the page opens, so its first load also runs without a server and the list
        // comes from the device.
        api.stop();
        AskSheet opened;
        opened.screen = open(new DoubtsScreen({}));
        // Returning early leaves the sheet null, which each caller asserts on. The ASSERT macros
        // can't be used here because they need a function that returns void.
        if (!waitUntil([&] { return !opened.screen->isLoading(); })) return opened;
        // Counted only once loading has ended; earlier, the records still to come would be
        // mistaken for the new doubt.
        opened.before = int(opened.screen->doubts().size());
        opened.screen->askButton()->click();
        if (waitUntil([&] { return inRoute<AskDoubtSheet>() != nullptr; })) opened.sheet = inRoute<AskDoubtSheet>();
        return opened;
    }
};

const char* kPlaylists = R"({"playlists": [
    {"id": "p1", "title": "Speed Maths", "targetExamCategory": "Quant",
     "videos": [{"title": "Intro", "durationSecs": 300, "description": "Why speed matters"},
                {"title": "Squares", "durationSecs": 425}]},
    {"id": "p2", "title": "Reading Faster", "targetExamCategory": "English", "videos": []}]})";

}  // namespace

TEST_F(ContentFlows, APlaylistOpensItsLessonsAndATickIsKept) {
    api.on("GET", "/tutorials/playlists", Reply::json(parsed(kPlaylists)));
    auto* screen = open(new TutorialsScreen);
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->playlists().size() == 2; }));
    // The filter gives positions in playlists(), not playlists, so the results stay usable as
    // arguments for showVideoPlayerModal.
    EXPECT_EQ(screen->filteredPlaylists(), QList<int>({0, 1}));
    screen->setSearch("read");
    EXPECT_EQ(screen->filteredPlaylists(), QList<int>({1}));
    // The search is cleared before a category is chosen, because "read" together with Quant would
    // leave nothing and hide what the category does.
    screen->setSearch("");
    screen->selectCategory("Quant");
    EXPECT_EQ(screen->filteredPlaylists(), QList<int>({0}));
    screen->selectCategory("All Playlists");

    content::VideoSheet* sheet = nullptr;
    // The sheet is created while the modal opens and isn't returned, so the signal is how the test
    // gets hold of it.
    QObject::connect(screen, &TutorialsScreen::sheetOpened, screen, [&](content::VideoSheet* s) { sheet = s; });
    auto opening = screen->showVideoPlayerModal(0);
    ASSERT_TRUE(waitUntil([&] { return sheet != nullptr; }));
    EXPECT_EQ(sheet->playlist().lessons.size(), 2);
    EXPECT_EQ(sheet->currentLesson(), 0);
    sheet->selectLesson(1);
    EXPECT_EQ(sheet->currentLesson(), 1);
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    shot("tutorials-video-sheet");
    sheet->setCompleted(1, true);
    sheet->setCompleted(1, true);  // a second tick of the same value keeps it ticked
    // A tick is kept under the playlist's id, two colons and the lesson's title, here for the
    // lesson at index 1. Changing an id or a title would therefore lose its tick.
    EXPECT_EQ(TutorialsService::instance().completedLessons(), QSet<QString>({"p1::Squares"}));
    sheet->setCompleted(1, false);
    EXPECT_TRUE(TutorialsService::instance().completedLessons().isEmpty());
    topRoute()->complete(QVariant());
    // The route must be gone before the next sheet opens, otherwise topRoute() could still be the
    // old one.
    ASSERT_TRUE(waitUntil([&] { return topRoute() == nullptr; }));

    // A playlist without lessons opens an empty sheet.
    sheet = nullptr;
    // The pointer was reset just before, so the wait below can only end with the new sheet and not
    // with the one already closed.
    auto empty = screen->showVideoPlayerModal(1);
    ASSERT_TRUE(waitUntil([&] { return sheet != nullptr; }));
    EXPECT_TRUE(sheet->playlist().lessons.isEmpty());
    topRoute()->complete(QVariant());
    ASSERT_TRUE(waitUntil([&] { return topRoute() == nullptr; }));

    // A playlist made in the manager is counted by the pills at once.
    auto making = screen->showAdminManagerModal();
    QWidget* form = nullptr;
    // The condition also stores the form it finds, so the pointer is set as soon as the wait
    // succeeds.
    ASSERT_TRUE(waitUntil([&] { return (form = navigator->findChild<QWidget*>("playlistManagerForm")) != nullptr; }));
    form->findChild<ui::TextField*>()->setText("Speed Class");
    click(navigator, "playlistManagerActionCreate");
    ASSERT_TRUE(waitUntil([&] { return screen->playlists().size() == 3; }));
    // Two playlists from the server and the new one make 3; the pill has to follow without a
    // reload.
    EXPECT_EQ(screen->pillBar()->pills().first()->text(), "All Playlists (3)");
}

TEST_F(ContentFlows, TheDailyQuizScoresEachRightAnswerOnceAndStartsAgain) {
    // Without a server the quiz is the built-in one, so the test doesn't depend on a reply.
    api.stop();
    auto* screen = open(new CurrentAffairsScreen({}));
    ASSERT_TRUE(waitUntil([&] { return !screen->isQuizLoading() && !screen->quiz().isEmpty(); }));
    screen->showTab(1);
    testsupport::settle();
    EXPECT_TRUE(screen->quizPage()->isVisible());
    const QList<QuizQuestion> quiz = screen->quiz();
    // Where the choices stand, so that marking one is seen not to move the others.
    const auto choiceTops = [&] {
        // Positions are read only after the layout has finished; a measurement taken midway could
        // differ without any choice having moved.
        EXPECT_TRUE(testsupport::waitForLayout(navigator));
        QList<int> tops;
        for (int c = 0; c < 4; ++c) {
            const auto* row = screen->findChild<QWidget*>(QStringLiteral("currentAffairsOption%1").arg(c));
            // Each visible row adds its top edge and its height, so a row that grows is noticed as
            // well as one that shifts. Missing or hidden rows are skipped.
            if (row && row->isVisible()) tops << row->mapTo(screen, QPoint(0, 0)).y() << row->height();
        }
        return tops;
    };
    for (int i = 0; i < quiz.size(); ++i) {
        // The first question answered wrongly, the rest rightly; a second choice changes nothing.
        const int right = quiz[i].correct.value_or(0);
        // The next option after the right one is wrong, and the remainder wraps it round at the
        // end: with 4 options, 1 gives 2 and 3 gives 0.
        const int pick = i == 0 ? (right + 1) % int(quiz[i].options.size()) : right;
        const QList<int> before = choiceTops();
        screen->choose(pick);
        // On the first question this would earn a point if a choice could be changed. On the
        // others it would count the same right answer twice.
        screen->choose(right);
        EXPECT_TRUE(screen->answered());
        EXPECT_EQ(choiceTops(), before);
        if (i == 0) {
            ASSERT_TRUE(testsupport::waitForLayout(navigator));
            shot("current-affairs-quiz");
        }
        // After the last question this leads to the result, whose label is looked up below.
        screen->nextQuestion();
    }
    testsupport::settle();
    // Only the first question was answered wrongly, so a quiz of 3 scores 2. Any point from the
    // second choices would make it more.
    EXPECT_EQ(screen->score(), quiz.size() - 1);
    auto* result = screen->findChild<ui::Label*>("currentAffairsQuizScore");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->text(), QStringLiteral("You scored %1 out of %2 points today.").arg(quiz.size() - 1).arg(quiz.size()));
    screen->tryAgain();
    // Starting again has to reset both the position and the score, or the next round would add to
    // the old points.
    EXPECT_EQ(screen->position(), 0);
    EXPECT_EQ(screen->score(), 0);
}

TEST_F(ContentFlows, ADoubtAskedOfflineTopsTheListAndWaitsInTheOutbox) {
    const auto [screen, sheet, before] = openAskSheetOffline();
    ASSERT_FALSE(sheet.isNull());
    // No title: nothing happens.
    sheet->postButton()->click();
    testsupport::settle();
    // The sheet was posted without a title, so the list must still have the length it had before.
    EXPECT_EQ(screen->doubts().size(), before);
    sheet->titleField()->setText("  Why is 0! equal to 1?  ");
    sheet->detailsField()->setText("Factorials");
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    shot("doubts-ask-sheet");
    sheet->postButton()->click();
    ASSERT_TRUE(waitUntil([&] { return topRoute() == nullptr; }));
    // Closing the sheet and adding the doubt are both checked, since the student should see it in
    // the list without a reload.
    ASSERT_EQ(screen->doubts().size(), before + 1);
    // The title is trimmed and the doubt stands first, ahead of those loaded earlier.
    EXPECT_EQ(screen->doubts()[0].title, "Why is 0! equal to 1?");
    EXPECT_TRUE(snackShown("Doubt saved locally & queued for sync! 🚀"));
    const auto queued = outbox();
    // The doubt is shown at once, but the server learns of it only through this one queued
    // request.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].method, "POST");
    EXPECT_EQ(queued[0].endpoint, "/doubts");
}

TEST_F(ContentFlows, PostDoubtTappedAgainWhileSavingDoesNothing) {
    auto [screen, sheet, before] = openAskSheetOffline();
    ASSERT_FALSE(sheet.isNull());
    sheet->titleField()->setText("Is 1 a prime?");
    // The moment the doubt is queued the save is still running: the button
    // and Enter in the title are tapped again then, and once more after.
    int tapsWhileSaving = 0;
    // Queuing the doubt changes the pending count, which calls this listener in the middle of the
    // save. Changes outside the save are ignored by the check on isPosting, so only taps made
    // while saving are counted.
    sync().pendingCount.listen(sheet, [&](int) {
        if (!sheet || !sheet->isPosting()) return;
        ++tapsWhileSaving;
        sheet->postButton()->click();
        Q_EMIT sheet->titleField()->submitted();
    });
    sheet->postButton()->click();
    // Without at least one tap during the save the rest of the test would prove nothing. No wait
    // is needed because the listener runs within the click above.
    EXPECT_GE(tapsWhileSaving, 1);
    // The sheet may already have closed by now, so the last tap is made only if it still exists.
    if (sheet) sheet->postButton()->click();
    ASSERT_TRUE(waitUntil([&] { return topRoute() == nullptr; }));
    // A second save could finish after the sheet has closed, so everything has to come to rest
    // before the counts are taken.
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_EQ(screen->doubts().size(), before + 1);
    EXPECT_EQ(outbox().size(), 1u);
    // A repeated save could show in three places: the list, the outbox and the snack bars. Each
    // must have exactly one new entry.
    EXPECT_EQ(shownSnacks.count("Doubt saved locally & queued for sync! 🚀"), 1);
}

TEST_F(ContentFlows, FlashcardsFlipAndStepAndAFormulaIsCopied) {
    api.stop();
    auto* cards = open(new FlashcardsScreen({}));
    ASSERT_TRUE(waitUntil([&] { return !cards->isLoading() && !cards->deck().isEmpty(); }));
    const int n = int(cards->deck().size());
    // The label counts from 1 while position() counts from 0.
    EXPECT_EQ(cards->counterLabel()->text(), QStringLiteral("Card 1 of %1").arg(n));
    EXPECT_FALSE(cards->isFlipped());
    cards->flip();
    EXPECT_TRUE(cards->isFlipped());
    EXPECT_EQ(cards->cardText()->text(), cards->deck()[0].back);
    cards->next();
    EXPECT_EQ(cards->position(), 1);
    // Stepping turns the next card to its front, so its answer isn't given away by the flip of the
    // card before.
    EXPECT_FALSE(cards->isFlipped());
    cards->previous();
    EXPECT_EQ(cards->position(), 0);
    // Moves off the first card so that the return to 0 below is the work of the category change.
    cards->next();
    cards->selectCategory(cards->deck()[0].badge());
    EXPECT_EQ(cards->position(), 0);
    // deck() holds the filtered cards and not the full set, so each one left must carry the chosen
    // badge.
    for (const FlashcardItem& c : cards->deck()) EXPECT_EQ(c.badge(), cards->selectedCategory());

    auto* formulas = open(new FormulaSheetsScreen({}));
    ASSERT_TRUE(waitUntil([&] { return !formulas->isLoading() && !formulas->formulas().isEmpty(); }));
    const FormulaItem first = formulas->formulas()[0];
    // Six letters in capitals show that the search accepts a part of the title and ignores case.
    formulas->setQuery(first.title.left(6).toUpper());
    EXPECT_TRUE(formulas->shownIds().contains(first.id));
    formulas->setQuery("no formula reads like this");
    EXPECT_TRUE(formulas->shownIds().isEmpty());
    // The list is empty at this point. Copying takes the formula it is given, so it doesn't depend
    // on what the search shows.
    formulas->copyFormula(first);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), first.formula);
    EXPECT_TRUE(snackShown("Formula copied to clipboard! 📋"));
}
