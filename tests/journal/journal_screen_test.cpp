// The study journal screen: the cached first frame and the server's list,
// saving with what the student is told, the selected day and the calendar,
// deleting after the question, the past list's filters and the two layouts.
#include "journal/views/journal_cards.h"
#include "journal/views/reflection_form_card.h"
#include "journal/views/study_journal_screen.h"
#include "journal_fixture.h"
#include "ui/buttons.h"
#include "ui/label.h"
#include "ui/month_grid.h"
#include "ui/screen_scaffold.h"
#include "ui/slider.h"
#include "ui/search_field.h"
#include "ui/text_field.h"

using journal::StudyJournalScreen;
using journaltest::JournalScreenTest;
using testsupport::Reply;
using testsupport::waitUntil;

namespace {

// The key the service itself caches under, so entries saved here before the screen opens are what
// its first frame reads.
const QString kScreenTestCache = QString::fromLatin1(JournalService::kCacheKey);

// An entry in the server's shape. The content comes back as the learned text on the page, and the
// id carries the day, so entries for different days never share one.
Json entryJson(const char* day, const char* content, const char* mood = "GOOD", int energy = 3, int productivity = 7) {
    return {{"id", std::string("srv-") + day}, {"date", day},           {"mood", mood},
            {"content", content},              {"energyLevel", energy}, {"productivityScore", productivity}};
}

// The tests count on the fixture's today being Wednesday 7 January 2026. The expected streaks, the
// day the form opens on and the hidden jump button all depend on it.
class JournalScreen : public JournalScreenTest {
protected:
    StudyJournalScreen* openJournal() { return open(new StudyJournalScreen); }
    // The spy is set up before the flag is read, so a load that ends in between is not missed. A
    // screen that has already loaded returns at once, because waiting for a signal that has gone
    // by would use up the whole time budget and fail.
    static bool loaded(StudyJournalScreen* screen) {
        QSignalSpy spy(screen, &StudyJournalScreen::loaded);
        return !screen->isLoading() || spy.wait(testsupport::kEventBudgetMs);
    }
    static QString dayKey(const StudyJournalScreen* s) { return s->selectedDate().date().toString("yyyy-MM-dd"); }
};

}  // namespace

TEST_F(JournalScreen, TheCachedEntriesShowAtOnceAndTheServersListReplacesThem) {
    store().saveEntityList(kScreenTestCache, Json::array({entryJson("2026-01-07", "Cached today"), entryJson("2026-01-06", "Cached")}));
    // The list reply is held back so the first checks see the page built from the cache alone.
    api.on("GET", "/journal/list", Reply::held());
    api.on("GET", "/journal", Reply::json({{"data", nullptr}}));
    auto* screen = openJournal();
    EXPECT_FALSE(screen->isLoading()) << "no placeholder over a cached page";
    EXPECT_EQ(screen->scaffold()->state(), ui::ScreenScaffold::State::Content);
    // The values are the streak, the number of entries, average productivity and average energy.
    // The 7th and 6th make a run of 2, and both entries carry 7 and 3.
    EXPECT_EQ(screen->banner()->values(), QStringList({"2 Days", "2", "7.0/10", "3.0/5"}));
    EXPECT_EQ(screen->formCard()->learnedText(), "Cached today");
    EXPECT_EQ(screen->formCard()->saveButton()->text(), "Update Reflection");
    EXPECT_FALSE(screen->formCard()->jumpButton()->isVisible());

    // The spy has to exist before the reply is released, or the signal could pass before anyone
    // listens.
    QSignalSpy loads(screen, &StudyJournalScreen::loaded);
    // A held reply can be released only once its request has arrived.
    ASSERT_TRUE(waitUntil([&] { return api.heldCount("GET", "/journal/list") == 1; }));
    api.release("GET", "/journal/list",
                Reply::json({{"data", Json::array({entryJson("2026-01-07", "Server today", "GREAT", 5, 9),
                                                   entryJson("2026-01-05", "Monday", "BAD", 2, 4)})}}));
    ASSERT_TRUE(loads.wait(testsupport::kEventBudgetMs));
    EXPECT_FALSE(screen->isLoading());
    // The server's list has the 7th and the 5th, so the run stops after one day. The averages are
    // (9 + 4) / 2 = 6.5 and (5 + 2) / 2 = 3.5. The 6th, known only from the cache, no longer
    // counts.
    EXPECT_EQ(screen->banner()->values(), QStringList({"1 Days", "2", "6.5/10", "3.5/5"}));
    EXPECT_EQ(screen->formCard()->learnedText(), "Server today");
    EXPECT_EQ(screen->selectedMoodLabel(), "Great");
    EXPECT_EQ(screen->pastCard()->title()->text(), "Past Reflections (2)");
}

TEST_F(JournalScreen, AFirstVisitOfflineWaitsForTheFetchThenShowsTheDefaults) {
    // Stopped before the screen opens, and with no cached entries there is nothing to show, so the
    // page begins with its placeholder.
    api.stop();
    auto* screen = openJournal();
    EXPECT_TRUE(screen->isLoading());
    EXPECT_EQ(screen->scaffold()->state(), ui::ScreenScaffold::State::Loading);
    // A failed fetch ends the loading as well. Without that, an offline student would stay on the
    // placeholder and could not write.
    ASSERT_TRUE(loaded(screen));
    EXPECT_EQ(screen->scaffold()->state(), ui::ScreenScaffold::State::Content);
    EXPECT_EQ(screen->banner()->values(), QStringList({"0 Days", "0", "—", "—"}));
    EXPECT_EQ(screen->selectedMoodLabel(), "Great");
    EXPECT_EQ(screen->energyLevel(), 4);
    EXPECT_EQ(screen->productivityScore(), 8);
    EXPECT_EQ(screen->formCard()->saveButton()->text(), "Save Today's Reflection");
    EXPECT_EQ(screen->pastCard()->emptyLabel()->text(), "No reflections logged yet. Write your first reflection above!");
}

TEST_F(JournalScreen, ASaveTellsWhetherTheServerTookTheDay) {
    api.on("GET", "/journal/list", Reply::json(Json::array()));
    api.on("GET", "/journal", Reply::json({{"data", nullptr}}));
    auto* screen = openJournal();
    ASSERT_TRUE(loaded(screen));
    auto* form = screen->formCard();

    // Sent: the server's copy, and the green note.
    api.on("PUT", "/journal", [](const testsupport::RecordedRequest& r) {
        Json e = r.json();
        e["id"] = "srv-9";
        return Reply::json({{"data", e}}, 201);
    });
    form->learnedField()->setText("  Trig identities \n");
    form->wentWellField()->setText("Fast sets");
    click(form, "journalMoodOkay");
    click(form, "journalEnergy2");
    form->productivitySlider()->setValue(6);
    click(form, "journalSave");
    ASSERT_TRUE(snackShown("Journal entry saved to server ✓"));
    EXPECT_EQ(snackKind(), ui::SnackBar::Kind::Success);
    const Json body = api.requests("PUT", "/journal").value(0).json();
    // The spaces and the line break typed around the text are gone from the content, and from the
    // reflection composed out of it.
    EXPECT_EQ(body["content"], "Trig identities");
    EXPECT_EQ(body["mood"], "OKAY");
    EXPECT_EQ(body["energyLevel"], 2);
    EXPECT_EQ(body["productivityScore"], 6);
    EXPECT_EQ(body["reflection"], "Trig identities\n\nWent well: Fast sets");
    EXPECT_EQ(body["gratitude"], "Fast sets");
    EXPECT_EQ(screen->entriesByDate().find("2026-01-07")->id, "srv-9");
    // The button's wording depends on whether the selected day has an entry. The save has just
    // given it one.
    EXPECT_EQ(form->saveButton()->text(), "Update Reflection");
    EXPECT_EQ(screen->banner()->values().value(0), "1 Days");

    // Out of reach: kept here and said so.
    api.stop();
    // The form still holds the text saved before, so this is a second save of the same day.
    // Reaching the server it would count as an update, and the check below makes sure that note is
    // not shown for a queued save.
    click(form, "journalSave");
    ASSERT_TRUE(snackShown("Saved on this device — will sync when you're back online."));
    EXPECT_EQ(snackKind(), ui::SnackBar::Kind::SavedForLater);
    EXPECT_FALSE(shownSnacks.contains("Journal entry updated on server ✓"));

    // Refused: the server's reason.
    ASSERT_TRUE(api.start());
    api.on("PUT", "/journal", Reply::json({{"message", "content is too long (at most 20000 characters)."}}, 400));
    click(form, "journalSave");
    ASSERT_TRUE(snackShown("Not saved to the server: content is too long (at most 20000 characters)."));
    EXPECT_EQ(snackKind(), ui::SnackBar::Kind::Failure);
    // A refusal must end the saving state and leave the button enabled, so the student can shorten
    // the text and try again.
    EXPECT_FALSE(screen->isSaving());
    EXPECT_TRUE(form->saveButton()->isEnabled());
}

TEST_F(JournalScreen, TheFormFollowsTheSelectedDay) {
    // The energy of 9 lies above the form's limit of 5 and is there to show the value brought down
    // when the day is selected.
    store().saveEntityList(kScreenTestCache, Json::array({entryJson("2026-01-06", "Tuesday's", "BAD", 9, 2)}));
    api.on("GET", "/journal/list", Reply::json(Json::array()));
    // Each day's refresh is held, so the checks on the form see what the page already knew, and
    // the late replies can be let go one by one further down.
    api.on("GET", "/journal", Reply::held());
    auto* screen = openJournal();
    auto* form = screen->formCard();
    EXPECT_EQ(form->dayLabel()->text(), "Wednesday, January 7, 2026");
    // Waiting here makes today's request the first one held, which the releases near the end rely
    // on.
    ASSERT_TRUE(waitUntil([&] { return api.heldCount("GET", "/journal") == 1; })) << "today's refresh";

    // The day before fills from what the page knows at once, before its
    // refresh; values out of range are brought within the form's.
    click(form, "journalPreviousDay");
    EXPECT_EQ(dayKey(screen), "2026-01-06");
    EXPECT_EQ(form->learnedText(), "Tuesday's");
    EXPECT_EQ(screen->selectedMoodLabel(), "Bad");
    EXPECT_EQ(screen->energyLevel(), 5);
    EXPECT_EQ(form->energyValue()->text(), "5 / 5");
    EXPECT_EQ(screen->productivityScore(), 2);
    EXPECT_TRUE(form->jumpButton()->isVisible());
    EXPECT_EQ(form->saveButton()->text(), "Update Reflection");

    // A calendar day: local midnight of it; the month stays.
    emit screen->calendarCard()->dayTapped(QDate(2026, 1, 31));
    EXPECT_EQ(screen->selectedDate(), QDateTime(QDate(2026, 1, 31), QTime(0, 0)));
    EXPECT_TRUE(form->learnedText().isEmpty());
    EXPECT_EQ(form->saveButton()->text(), "Save Today's Reflection");
    // The step goes from 31 January to 1 February, a day outside the month shown. The calendar
    // stays on January, since moving the selected day forward does not turn its page.
    click(form, "journalNextDay");
    EXPECT_EQ(dayKey(screen), "2026-02-01");
    EXPECT_EQ(screen->displayedMonth(), QDate(2026, 1, 1)) << "the calendar keeps its month";
    click(screen->calendarCard(), "journalPreviousMonth");
    EXPECT_EQ(screen->displayedMonth(), QDate(2025, 12, 1));
    EXPECT_EQ(screen->calendarCard()->title()->text(), "December 2025");
    // Unlike the step to the next day, this brings both the selected day and the calendar's month
    // back to today.
    click(form, "journalJumpToToday");
    EXPECT_EQ(dayKey(screen), "2026-01-07");
    EXPECT_EQ(screen->displayedMonth(), QDate(2026, 1, 1));
    EXPECT_FALSE(form->jumpButton()->isVisible());

    // A day's refresh that comes back after the student has left that day
    // changes the page's list only.
    ASSERT_TRUE(api.release("GET", "/journal", Reply::json({{"data", nullptr}})));  // the first visit's
    // Releases answer the oldest request first: today's went just before, so this one belongs to
    // the 6th, a day the form left long ago.
    ASSERT_TRUE(api.release("GET", "/journal", Reply::json({{"data", entryJson("2026-01-06", "Server Tuesday")}})));
    // Following the result of find is sound here because the 6th came from the cache and stays in
    // the list until the reply replaces its text.
    ASSERT_TRUE(waitUntil([&] { return screen->entriesByDate().find("2026-01-06")->learned == "Server Tuesday"; }));
    EXPECT_EQ(dayKey(screen), "2026-01-07");
    EXPECT_TRUE(form->learnedText().isEmpty());
    // Answers the refreshes still held for the days visited after the 6th. Release returns false
    // once none is left, which ends the loop.
    while (api.release("GET", "/journal", Reply::json({{"data", nullptr}}))) {
    }
}

TEST_F(JournalScreen, DeletingAsksFirstAndLeavesTheDayEmpty) {
    store().saveEntityList(kScreenTestCache, Json::array({entryJson("2026-01-07", "Today"), entryJson("2026-01-05", "Monday")}));
    // Both replies are empty, yet the cached entries stay: an empty list does not clear the cache.
    api.on("GET", "/journal/list", Reply::json(Json::array()));
    api.on("GET", "/journal", Reply::json({{"data", nullptr}}));
    api.on("DELETE", "/journal", Reply::json({{"ok", true}}));
    auto* screen = openJournal();
    ASSERT_TRUE(loaded(screen));
    // Taken as a copy, so it stays valid after the entry has been removed from the page's map.
    const StudyJournalEntryModel today = *screen->entriesByDate().find("2026-01-07");

    // The card's signal is sent directly, as a tap on the row's delete button would do, and the
    // question opens some time later, hence the wait.
    emit screen->pastCard()->deleteRequested(today);
    ASSERT_TRUE(waitUntil([&] { return inRoute<QWidget>("confirmDeleteTitle") != nullptr; }));
    EXPECT_EQ(inRoute<ui::Label>("confirmDeleteTitle")->text(), "Delete Journal Entry (Jan 7)?");
    EXPECT_EQ(inRoute<ui::Label>("confirmDeleteMessage")->text(), "Are you sure you want to delete this reflection?");
    press("confirmDeleteCancel");
    EXPECT_TRUE(screen->entriesByDate().contains("2026-01-07"));
    // Cancelling must leave the entry on the page and send nothing to the server.
    EXPECT_EQ(api.count("DELETE", "/journal"), 0);

    // Set up before the second request so that the end of the deletion is not missed.
    QSignalSpy deleted(screen, &StudyJournalScreen::deleteEnded);
    emit screen->pastCard()->deleteRequested(today);
    ASSERT_TRUE(waitUntil([&] { return inRoute<QWidget>("confirmDeleteButton") != nullptr; }));
    press("confirmDeleteButton");
    ASSERT_TRUE(deleted.wait(testsupport::kEventBudgetMs));
    EXPECT_FALSE(screen->entriesByDate().contains("2026-01-07"));
    EXPECT_EQ(api.requests("DELETE", "/journal").value(0).queryItem("date"), "2026-01-07");
    // The deleted day is the selected one, so the form has to go back to its defaults instead of
    // keeping text that a later save would bring back.
    EXPECT_TRUE(screen->formCard()->learnedText().isEmpty());
    EXPECT_EQ(screen->selectedMoodLabel(), "Great");
    EXPECT_EQ(screen->formCard()->saveButton()->text(), "Save Today's Reflection");
    EXPECT_EQ(screen->pastCard()->title()->text(), "Past Reflections (1)");
    EXPECT_TRUE(snackShown("Entry deleted ✓"));
}

TEST_F(JournalScreen, ThePastListFiltersAsTheStudentTypesAndChooses) {
    store().saveEntityList(kScreenTestCache, Json::array({entryJson("2026-01-07", "Polity", "GOOD"),
                                                entryJson("2026-01-06", "Quadratic equations", "GOOD"),
                                                entryJson("2026-01-05", "History", "BAD")}));
    api.on("GET", "/journal/list", Reply::json(Json::array()));
    api.on("GET", "/journal", Reply::json({{"data", nullptr}}));
    auto* screen = openJournal();
    ASSERT_TRUE(loaded(screen));
    auto* past = screen->pastCard();
    EXPECT_EQ(past->title()->text(), "Past Reflections (3)");
    EXPECT_EQ(past->rows().value(0).dayKey(), "2026-01-07");

    // The list filters on the change of text alone, with no need to submit, and the capitals still
    // match "Quadratic equations".
    past->searchField()->setText("EQUATION");
    EXPECT_EQ(past->title()->text(), "Past Reflections (1)");
    EXPECT_TRUE(past->searchField()->clearButton()->isVisible());
    // The search stays in force next to the mood. The only bad day is "History", which does not
    // contain the word, so nothing is left.
    click(past, "journalFilterBAD");
    EXPECT_EQ(screen->moodFilter(), "BAD");
    EXPECT_EQ(past->title()->text(), "Past Reflections (0)");
    EXPECT_TRUE(past->emptyView()->isVisible());
    EXPECT_EQ(past->emptyLabel()->text(), "No reflections matched your search filters.");
    // Clearing the text leaves the mood filter alone, so the one bad day comes back. Choosing all
    // moods then restores the three rows.
    click(past, "journalSearchClear");
    EXPECT_EQ(screen->searchQuery(), "");
    EXPECT_EQ(past->title()->text(), "Past Reflections (1)");
    click(past, "journalFilterALL");
    EXPECT_EQ(past->rows().size(), 3);
    EXPECT_FALSE(past->emptyView()->isVisible());
}

TEST_F(JournalScreen, WideAndNarrowLayouts) {
    api.on("GET", "/journal/list", Reply::json(Json::array()));
    api.on("GET", "/journal", Reply::json({{"data", nullptr}}));
    auto* screen = openJournal();
    ASSERT_TRUE(loaded(screen));
    EXPECT_TRUE(screen->isWide());
    // The calendar's left edge must lie well over to the right of the form's, so a small indent
    // does not pass for a second column.
    EXPECT_GT(screen->calendarCard()->mapTo(screen, QPoint()).x(), screen->formCard()->mapTo(screen, QPoint()).x() + 100)
        << "the calendar beside the form";
    EXPECT_FALSE(screen->formCard()->isStacked());
    EXPECT_EQ(screen->formCard()->energyButtons().value(0)->diameter(), 28);

    navigator->resize(370, 800);
    // The new size reaches the layout through the event loop, so both changes are waited for
    // instead of being read straight after the resize.
    ASSERT_TRUE(waitUntil([&] { return !screen->isWide() && screen->formCard()->isStacked(); }));
    // With whole pixels, taking one off lets the calendar begin exactly at the form's lower edge
    // while still refusing an overlap.
    ASSERT_TRUE(waitUntil([&] {
        return screen->calendarCard()->mapTo(screen, QPoint()).y() >
               screen->formCard()->mapTo(screen, QPoint()).y() + screen->formCard()->height() - 1;
    })) << "the calendar under the form";
    EXPECT_EQ(screen->formCard()->energyButtons().value(0)->diameter(), 34);
    // Another day: the day and "Jump to Today" both whole, the pill on a line
    // of its own.
    click(screen->formCard(), "journalPreviousDay");
    // Leaving today makes the jump button appear, which moves its neighbours. Sizes read before
    // the layout settles would be those of the old arrangement.
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    QAbstractButton* jump = screen->formCard()->jumpButton();
    QAbstractButton* date = screen->formCard()->dateButton();
    EXPECT_TRUE(jump->isVisible());
    // A button narrower than its size hint would have its text cut, so both are held to at least
    // that width.
    EXPECT_GE(jump->width(), jump->sizeHint().width());
    EXPECT_GE(date->width(), date->sizeHint().width());
    // The pill's top must lie below the middle of the date button, which two buttons on one line
    // would not satisfy.
    EXPECT_GT(jump->mapTo(screen, QPoint()).y(), date->mapTo(screen, QPoint()).y() + date->height() / 2);
    shot("journal_narrow");
}
