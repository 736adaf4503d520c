/*
 * Shows a study diary one day at a time: a form for the selected day, a month calendar, a
 * searchable list of past entries and a stats banner. The cards only report what the student does;
 * the selected date, the form's choices, the filters and the entries by day are held by the
 * screen, which pushes them back into the cards through refreshViews, refreshPast and
 * populateEntryForSelectedDate. A change of day sets the selected date first and then starts the
 * day's load, which derives its key from that date. Saves and deletions change the entries on
 * screen before the service is awaited. Code that resumes after a wait checks that the screen
 * still exists before touching it.
 */
#include "journal/views/study_journal_screen.h"

#include "base/clock.h"
#include "core/screen_catalogue.h"
#include "journal/domain/journal_service.h"
#include "journal/views/journal_cards.h"
#include "journal/views/journal_palette.h"
#include "journal/views/reflection_form_card.h"
#include "ui/buttons.h"
#include "ui/confirm_delete_dialog.h"
#include "ui/date_picker.h"
#include "ui/layouts.h"
#include "ui/screen_scaffold.h"
#include "ui/screen_slots.h"
#include "ui/search_field.h"
#include "ui/shared_views.h"
#include "ui/snack_bar.h"
#include "ui/text_field.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace journal {

namespace pal = journal::palette;

namespace {

// Used both as layout spacing and in resizeEvent's width sum, so the form's computed width stays
// in step with the real gap.
constexpr int kJournalCardGap = 20;

// Every reading of the present moment in this code goes through here, so the selected day, the
// "today" test and the picker's range agree on one clock.
QDateTime nowMoment() { return Clock::current().now(); }
QDate firstOfMonth(const QDate& day) { return QDate(day.year(), day.month(), 1); }

}  // namespace

StudyJournalScreen::StudyJournalScreen(QWidget* parent)
    : QWidget(parent), m_selectedDate(nowMoment()), m_displayedMonth(firstOfMonth(nowMoment().date())) {
    setObjectName(QStringLiteral("StudyJournalScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ui::ScreenScaffold(tr("Study Journal"), this);
    m_scaffold->backBar()->hide();  // the page carries its own header
    // About four million pixels, so in practice the content has no width limit and the page
    // follows the window.
    m_scaffold->setContentWidth(QWIDGETSIZE_MAX / 4);
    m_scaffold->setSkeleton(navigation::slot(navigation::kStudyJournal).skeleton);
    // The lambda is not a coroutine itself, it only hands on the task, so nothing captured has to
    // outlive the call.
    m_scaffold->setOnRefresh([this]() -> QCoro::Task<void> { return loadAllJournalData(false); });
    root->addWidget(m_scaffold);

    m_page = new ui::PageColumn(QWIDGETSIZE_MAX, QMargins(ui::Space::pageNarrow, ui::Space::pageTop, ui::Space::pageNarrow,
                                                          ui::Space::pageTop));
    m_page->setObjectName(QStringLiteral("journalPage"));

    auto* header = new SectionHeader(tr("Study  >  Journal & Reflection"), tr("Study Journal"),
                                     tr("Track daily reflections, mood & focus metrics"), QStringLiteral("edit_note"),
                                     pal::lightPurple());
    header->setObjectName(QStringLiteral("journalHeader"));
    auto* refresh = new ui::IconButton(QStringLiteral("sync"), tr("Refresh"), 20);
    refresh->setObjectName(QStringLiteral("journalRefresh"));
    refresh->setBackground(AppColors::Role::CardSurface);
    connect(refresh, &QAbstractButton::clicked, this, [this] { startLoad(false); });
    header->setTrailing(refresh);
    m_refresh = refresh;
    m_page->addWidget(header);
    m_page->addSpacing(16);

    m_banner = new JournalStatsBanner;
    m_page->addWidget(m_banner);
    m_page->addSpacing(kJournalCardGap);

    m_form = new ReflectionFormCard;
    m_calendar = new JournalCalendarCard;
    m_past = new PastReflectionsCard;
    m_side = new QWidget;
    m_side->setObjectName(QStringLiteral("journalSideColumn"));
    auto* side = new QVBoxLayout(m_side);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(kJournalCardGap);
    side->addWidget(m_calendar);
    side->addWidget(m_past);
    auto* cards = new QWidget;
    m_cards = new QBoxLayout(QBoxLayout::TopToBottom, cards);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(kJournalCardGap);
    // The stretches 6 and 5 split the width when the cards stand side by side. resizeEvent
    // computes the form's width from the same 6 of 11, so change both together.
    m_cards->addWidget(m_form, 6, Qt::AlignTop);
    m_cards->addWidget(m_side, 5, Qt::AlignTop);
    m_page->addWidget(cards);
    m_page->addSpacing(ui::Space::bottomClearPortrait);
    m_page->addStretch();
    m_scaffold->setContent(m_page);

    connect(m_form, &ReflectionFormCard::previousDayClicked, this, [this] { changeDay(-1); });
    connect(m_form, &ReflectionFormCard::nextDayClicked, this, [this] { changeDay(1); });
    connect(m_form, &ReflectionFormCard::jumpToTodayClicked, this, &StudyJournalScreen::jumpToToday);
    connect(m_form, &ReflectionFormCard::dateClicked, this, [this] { startPick(); });
    // The card reports a choice and the screen stores it and draws it back. saveEntry reads these
    // stored values, not the card, so a choice that is not stored here would not be saved.
    connect(m_form, &ReflectionFormCard::moodChosen, this, [this](const QString& label) {
        m_selectedMoodLabel = label;
        m_form->setMood(label);
    });
    connect(m_form, &ReflectionFormCard::energyChosen, this, [this](int level) {
        m_energyLevel = level;
        m_form->setEnergy(level);
    });
    connect(m_form, &ReflectionFormCard::productivityChosen, this, [this](int score) {
        m_productivityScore = score;
        m_form->setProductivity(score);
    });
    connect(m_form, &ReflectionFormCard::saveClicked, this, [this] { startSave(); });
    connect(m_calendar, &JournalCalendarCard::previousMonthClicked, this,
            [this] { showMonth(previousMonth(m_displayedMonth)); });
    connect(m_calendar, &JournalCalendarCard::nextMonthClicked, this, [this] { showMonth(nextMonth(m_displayedMonth)); });
    connect(m_calendar, &JournalCalendarCard::dayTapped, this, &StudyJournalScreen::selectDay);
    connect(m_past, &PastReflectionsCard::searchChanged, this, &StudyJournalScreen::setSearchQuery);
    connect(m_past, &PastReflectionsCard::filterChosen, this, &StudyJournalScreen::setMoodFilter);
    connect(m_past, &PastReflectionsCard::editRequested, this, &StudyJournalScreen::editEntry);
    connect(m_past, &PastReflectionsCard::deleteRequested, this,
            [this](const StudyJournalEntryModel& entry) { startDelete(entry); });

    // The cached entries at once, then the server's in the background.
    const QList<StudyJournalEntryModel> cached = JournalService::instance().getCachedJournalList();
    for (const StudyJournalEntryModel& e : cached) m_entries.put(e);
    // With cached entries the form is filled and the content shown at once. With none, the
    // placeholder stays until loadAllJournalData has finished.
    if (!cached.isEmpty()) {
        populateEntryForSelectedDate();
        setLoading(false);
    } else {
        setLoading(true);
    }
    // resizeEvent calls arrange only when the width crosses the limit, and m_wide starts as false.
    // Without this call a screen that opens narrow would never get its margins.
    arrange(false);
    refreshViews();
    // Silent when something is already on view, so the placeholder does not replace the cached
    // entries.
    startLoad(!cached.isEmpty());
}

QString StudyJournalScreen::selectedKey() const { return journalDayKey(m_selectedDate); }

void StudyJournalScreen::setLoading(bool loading) {
    m_isLoading = loading;
    m_scaffold->setState(loading ? ui::ScreenScaffold::State::Loading : ui::ScreenScaffold::State::Content);
}

// --- Loading -----------------------------------------------------------------------

ui::ViewTask StudyJournalScreen::startLoad(bool silent) { co_await loadAllJournalData(silent); }

// The start methods let ordinary signal handlers begin a coroutine without waiting for its end.
ui::ViewTask StudyJournalScreen::startDayLoad() { co_await loadEntryForSelectedDate(); }

QCoro::Task<void> StudyJournalScreen::loadAllJournalData(bool silent) {
    // The screen can be destroyed while a fetch is pending, so the guard is tested after each wait
    // and before any member is used.
    const ui::ViewGuard alive(this);
    if (!silent) setLoading(true);
    const QList<StudyJournalEntryModel> list = co_await JournalService::instance().fetchJournalList();
    if (!alive) co_return;
    // Cleared only once the answer is here, so the earlier entries stay visible during the wait.
    m_entries.clear();
    for (const StudyJournalEntryModel& e : list) m_entries.put(e);
    refreshViews();
    // Awaited, so that the placeholder goes and loaded() is emitted only after the selected day
    // has been applied too.
    co_await loadEntryForSelectedDate();
    if (!alive) co_return;
    setLoading(false);
    Q_EMIT loaded();
}

void StudyJournalScreen::populateEntryForSelectedDate() {
    // A day without an entry goes through formFor as well, so moving to an empty day also resets
    // the choices and texts left from the previous one.
    const ReflectionForm f = formFor(m_selectedDate, m_entries.entryOf(selectedKey()));
    m_selectedMoodLabel = f.moodLabel;
    m_energyLevel = f.energyLevel;
    m_productivityScore = f.productivityScore;
    m_form->setMood(f.moodLabel);
    m_form->setEnergy(f.energyLevel);
    m_form->setProductivity(f.productivityScore);
    m_form->setTexts(f.learned, f.wentWell, f.toImprove);
}

QCoro::Task<void> StudyJournalScreen::loadEntryForSelectedDate() {
    const ui::ViewGuard alive(this);
    // Taken before the wait, because the student may select another day meanwhile. The answer is
    // then still filed under the day it was asked for.
    const QString key = selectedKey();
    populateEntryForSelectedDate();
    refreshViews();
    const std::optional<StudyJournalEntryModel> entry =
        co_await JournalService::instance().fetchJournalForDate(m_selectedDate);
    // No entry in the answer leaves the form and the list as they were filled above.
    if (!alive || !entry) co_return;
    m_entries.putUnder(key, *entry);
    // A day the student has left meanwhile changes the list only.
    if (key == selectedKey()) populateEntryForSelectedDate();
    refreshViews();
}

// --- Moving between days -----------------------------------------------------------

void StudyJournalScreen::changeDay(int days) {
    // The date must change before the load starts, since the load takes its key from it.
    m_selectedDate = shiftedByDays(m_selectedDate, days);
    startDayLoad();
}

void StudyJournalScreen::jumpToToday() {
    m_selectedDate = nowMoment();
    m_displayedMonth = firstOfMonth(m_selectedDate.date());
    startDayLoad();
}

void StudyJournalScreen::selectDay(const QDate& day) {
    // Midnight will do, because entries are found by a key that holds only the day.
    m_selectedDate = QDateTime(day, QTime(0, 0));
    startDayLoad();
}

void StudyJournalScreen::editEntry(const StudyJournalEntryModel& entry) {
    // There is no separate edit mode. Selecting the entry's day fills the form with it, and a save
    // then goes under that same day.
    m_selectedDate = entry.date;
    startDayLoad();
}

void StudyJournalScreen::showMonth(const QDate& month) {
    // Any day of the month may be passed; the stored value is the first, so 17 March becomes 1
    // March.
    m_displayedMonth = firstOfMonth(month);
    refreshViews();
}

ui::ViewTask StudyJournalScreen::startPick() { co_await pickCustomDate(); }

QCoro::Task<void> StudyJournalScreen::pickCustomDate() {
    const ui::ViewGuard alive(this);
    const PickerDays days = pickerDays(m_selectedDate.date(), nowMoment().date());
    ui::DatePickerOptions options;
    options.initial = days.initial;
    options.first = days.first;
    options.last = days.last;
    const std::optional<QDate> picked = co_await ui::showDatePicker(this, options);
    if (!alive || !picked) co_return;
    m_selectedDate = QDateTime(*picked, QTime(0, 0));
    // The picked day can lie in another month, so the calendar is turned to it.
    m_displayedMonth = firstOfMonth(*picked);
    co_await loadEntryForSelectedDate();
}

// --- Saving and deleting -------------------------------------------------------------

ui::ViewTask StudyJournalScreen::startSave() { co_await saveEntry(); }

QCoro::Task<void> StudyJournalScreen::saveEntry() {
    // Ignores a second save while one is running. There is no wait between this test and setting
    // the flag, so two calls cannot both pass.
    if (m_isSaving) co_return;
    const ui::ViewGuard alive(this);
    const QString key = selectedKey();
    // Read before the new entry is put in. Afterwards the day would always have one, and the
    // message could not tell a first save from an update.
    const std::optional<StudyJournalEntryModel> existing = m_entries.entryOf(key);
    m_isSaving = true;
    ReflectionForm form;
    form.selectedDate = m_selectedDate;
    form.moodLabel = m_selectedMoodLabel;
    form.energyLevel = m_energyLevel;
    form.productivityScore = m_productivityScore;
    // The texts are read from the card at this moment, as the screen keeps no copy of them, unlike
    // mood, energy and productivity.
    form.learned = m_form->learnedText();
    form.wentWell = m_form->wentWellText();
    form.toImprove = m_form->toImproveText();
    const StudyJournalEntryModel entry = composeEntry(form, existing);
    m_entries.putUnder(key, entry);
    refreshViews();

    std::optional<JournalSaveResult> result;
    QString failure;
    try {
        result = co_await JournalService::instance().saveJournalEntry(entry);
    } catch (const std::exception& e) {
        // Only noted here; the message has to wait until the guard has shown that the screen still
        // exists.
        failure = QString::fromUtf8(e.what());
    }
    if (!alive) co_return;
    m_isSaving = false;
    if (!result) {
        // Nothing was kept: the store itself failed.
        refreshViews();
        ui::showSnackBar(this, ui::SnackBar::failure(tr("Could not save this reflection: %1").arg(failure)));
        Q_EMIT saveEnded();
        co_return;
    }
    // The service's entry replaces the one composed here, under the key from the start of the
    // save, even if another day is now selected.
    m_entries.putUnder(key, result->entry);
    refreshViews();
    switch (result->outcome) {
    case WriteResult::Outcome::Sent:
        ui::showSnackBar(this, ui::SnackBar::success(existing ? tr("Journal entry updated on server ✓")
                                                              : tr("Journal entry saved to server ✓"))
                                   .withIcon(QStringLiteral("check_circle")));
        break;
    case WriteResult::Outcome::Refused:
        ui::showSnackBar(this, ui::SnackBar::failure(tr("Not saved to the server: %1").arg(result->message))
                                   .withIcon(QStringLiteral("info")));
        break;
    // Outcomes other than sent or refused are told as saved for later, with the service's own
    // text.
    default:
        ui::showSnackBar(this, ui::SnackBar::savedForLater(result->message).withIcon(QStringLiteral("cloud_off")));
        break;
    }
    Q_EMIT saveEnded();
}

// Taken by value, since the reference from the signal may end before the coroutine resumes after
// the dialog.
ui::ViewTask StudyJournalScreen::startDelete(StudyJournalEntryModel entry) { co_await deleteEntry(std::move(entry)); }

QCoro::Task<void> StudyJournalScreen::deleteEntry(StudyJournalEntryModel entry) {
    const ui::ViewGuard alive(this);
    const QString label = deleteItemText(entry.date);
    const bool confirmed =
        co_await showConfirmDeleteDialog(this, label, tr("Are you sure you want to delete this reflection?"));
    if (!alive || !confirmed) co_return;
    const QString key = entry.dayKey();
    m_entries.remove(key);
    // The entry is already gone from the map, so this empties the form of the deleted day.
    if (key == selectedKey()) populateEntryForSelectedDate();
    refreshViews();
    co_await JournalService::instance().deleteJournalEntry(entry.id, key);
    if (!alive) co_return;
    // Compared again, because the selection may have moved during the wait. The load is started
    // and not awaited, so the message appears without delay.
    if (key == selectedKey()) startDayLoad();
    ui::showSnackBar(this, ui::SnackBar::plain(tr("Entry deleted ✓")).withDuration(4000));
    Q_EMIT deleteEnded();
}

// --- The past list's filters -----------------------------------------------------------

void StudyJournalScreen::setMoodFilter(const QString& key) {
    m_moodFilter = key;
    refreshPast();
}

void StudyJournalScreen::setSearchQuery(const QString& text) {
    m_searchQuery = text;
    // Text typed into the field already matches and is left alone. Text set from elsewhere is
    // written into the field with the card's signals blocked, so searchChanged does not call this
    // method again.
    if (m_past->searchText() != text) {
        const QSignalBlocker quiet(m_past);
        m_past->searchField()->setText(text);
    }
    refreshPast();
}

// --- Drawing the state ---------------------------------------------------------------

void StudyJournalScreen::refreshViews() {
    const QList<StudyJournalEntryModel> all = m_entries.values();
    m_banner->setValues(streakText(JournalAnalytics::calculateStreak(all)), QString::number(all.size()),
                        averageText(JournalAnalytics::calculateAvgProductivity(all), 10),
                        averageText(JournalAnalytics::calculateAvgEnergy(all), 5));
    // Compares day keys and not moments, so the time of day plays no part.
    const bool isToday = selectedKey() == journalDayKey(nowMoment());
    m_form->setDay(formDateText(m_selectedDate), !isToday);
    m_form->setSaveState(m_isSaving, m_entries.contains(selectedKey()));
    QSet<QDate> days;
    // The keys are turned back into dates for the calendar's marks: "2024-03-05" becomes 5 March
    // 2024.
    for (const QString& key : m_entries.dayKeys()) days.insert(QDate::fromString(key, QStringLiteral("yyyy-MM-dd")));
    m_calendar->show(m_displayedMonth.year(), m_displayedMonth.month(), m_selectedDate.date(), days);
    refreshPast();
}

void StudyJournalScreen::refreshPast() {
    // The list and its empty text get the same filter and search, so the text fits the reason why
    // nothing is shown.
    m_past->show(pastEntries(m_entries.values(), m_moodFilter, m_searchQuery), m_moodFilter,
                 pastEntriesEmptyText(m_moodFilter, m_searchQuery));
}

void StudyJournalScreen::arrange(bool wide) {
    m_wide = wide;
    // The same layout is turned, so the cards keep their state when the width crosses the limit.
    m_cards->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    const int side = ui::Space::pageSide(wide);
    m_page->body()->setContentsMargins(side, ui::Space::pageTop, side, ui::Space::pageTop);
}

void StudyJournalScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int width = event->size().width();
    const bool wide = width >= kWideFrom;
    if (wide != m_wide) arrange(wide);
    // The form's share of the page: 6 of 11 beside the side column, or all.
    const int cards = width - 2 * ui::Space::pageSide(wide);
    // Done on every resize, not only when the arrangement changes. With 1120 left after the
    // margins, the wide form gets (1120 - 20) * 6 / 11 = 600 and the side column has 500.
    // Multiplying first matters, as 6 / 11 alone is 0 in whole numbers.
    m_form->fitWidth(wide ? (cards - kJournalCardGap) * 6 / 11 : cards);
}

}  // namespace journal
