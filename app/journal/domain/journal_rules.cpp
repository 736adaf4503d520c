/*
 * Holds the journal's calculations, free of storage and widgets: streaks and averages, a list of
 * entries keyed by day, the month grid, the step between a form and an entry, filtering and
 * display texts. Days are compared as yyyy-MM-dd keys or by a date's own fields, not as instants,
 * so an entry stays on the day it was written for whatever its time zone. formFor fills the form
 * from a stored entry and composeEntry turns the form back into one; saving the result is left to
 * the caller.
 */
#include "journal/domain/journal_rules.h"

#include "base/clock.h"
#include "base/us_date_format.h"

#include <QSet>
#include <algorithm>

namespace {

// A moment's own calendar day and time as a local moment, so that a date
// read in UTC is written with its UTC day.
QDateTime ownFields(const QDateTime& moment) { return QDateTime(moment.date(), moment.time()); }

// As a set, several entries on one day count once towards a streak.
QSet<QString> dayKeysOf(const QList<StudyJournalEntryModel>& entries) {
    QSet<QString> keys;
    for (const StudyJournalEntryModel& e : entries) keys.insert(e.dayKey());
    return keys;
}

// Has to produce the same form as the entries' dayKey(), because the streak looks one up among the
// other.
QString dayKeyOfDate(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

// --- Analytics -------------------------------------------------------------------

int JournalAnalytics::calculateStreak(const QList<StudyJournalEntryModel>& entries) {
    return calculateStreak(entries, Clock::current().now());
}

// Counts back day by day from `now` until a day has no entry. The overload without `now` takes it
// from the clock.
int JournalAnalytics::calculateStreak(const QList<StudyJournalEntryModel>& entries, const QDateTime& now) {
    if (entries.isEmpty()) return 0;
    const QSet<QString> keys = dayKeysOf(entries);
    const QDate today = now.date();
    QDate day = today;
    // A day not yet written up doesn't break the streak. With entries on the 7th, 8th and 9th, the
    // result on the 10th is 3, and 4 once the 10th is written; on the 11th, without the 10th, it
    // is 0.
    if (!keys.contains(dayKeyOfDate(day))) day = today.addDays(-1);
    int streak = 0;
    while (keys.contains(dayKeyOfDate(day))) {
        ++streak;
        day = day.addDays(-1);
    }
    return streak;
}

double JournalAnalytics::calculateAvgProductivity(const QList<StudyJournalEntryModel>& entries) {
    // Avoids dividing by zero; averageText shows the 0.0 as a dash.
    if (entries.isEmpty()) return 0.0;
    double sum = 0.0;
    for (const auto& e : entries) sum += e.productivityScore;
    return sum / static_cast<double>(entries.size());
}

double JournalAnalytics::calculateAvgEnergy(const QList<StudyJournalEntryModel>& entries) {
    if (entries.isEmpty()) return 0.0;
    double sum = 0.0;
    for (const auto& e : entries) sum += e.energyLevel;
    return sum / static_cast<double>(entries.size());
}

namespace journal {

// Keeps at most one entry for a key. A replaced entry keeps its place in the order and a new key
// goes last. The key is taken as given and isn't checked against the entry's own date.
void EntriesByDay::putUnder(const QString& dayKey, const StudyJournalEntryModel& entry) {
    for (auto& day : m_days) {
        if (day.first == dayKey) {
            day.second = entry;
            return;
        }
    }
    m_days.append({dayKey, entry});
}

void EntriesByDay::remove(const QString& dayKey) {
    m_days.removeIf([&](const auto& day) { return day.first == dayKey; });
}

void EntriesByDay::clear() { m_days.clear(); }

// The pointer leads into the list itself, so it must not be kept across putUnder, remove or clear.
// entryOf returns a copy that outlasts them.
const StudyJournalEntryModel* EntriesByDay::find(const QString& dayKey) const {
    for (const auto& day : m_days) {
        if (day.first == dayKey) return &day.second;
    }
    return nullptr;
}

std::optional<StudyJournalEntryModel> EntriesByDay::entryOf(const QString& dayKey) const {
    if (const auto* entry = find(dayKey)) return *entry;
    return std::nullopt;
}

// In the order the keys were first put in, the same as dayKeys, so equal positions in both lists
// belong together.
QList<StudyJournalEntryModel> EntriesByDay::values() const {
    QList<StudyJournalEntryModel> out;
    out.reserve(m_days.size());
    for (const auto& day : m_days) out.append(day.second);
    return out;
}

QStringList EntriesByDay::dayKeys() const {
    QStringList out;
    for (const auto& day : m_days) out << day.first;
    return out;
}

QString streakText(int streak) { return QString::number(streak) + QStringLiteral(" Days"); }

QString averageText(double mean, int outOf) {
    // Written as a negation so that NaN also gives the dash. A mean of 4.333 out of 5 gives
    // "4.3/5".
    if (!(mean > 0.0)) return QStringLiteral("—");
    return QString::number(mean, 'f', 1) + QLatin1Char('/') + QString::number(outOf);
}

// --- Calendar ------------------------------------------------------------------

CalendarMonth CalendarMonth::of(int year, int month) {
    CalendarMonth m;
    const QDate first(year, month, 1);
    m.year = year;
    m.month = month;
    m.days = first.daysInMonth();
    // Qt numbers Monday as 1, so weeks start on Monday: a month beginning on Monday has 0 blanks,
    // one beginning on Sunday has 6.
    m.leadingBlanks = first.dayOfWeek() - 1;
    // Five rows of seven unless the month spills over. With 31 days, a Friday start needs 4 + 31 =
    // 35 cells and fits; a Saturday start needs 36 and gets six rows. A 28-day month starting on
    // Monday still gets five.
    m.cells = m.leadingBlanks + m.days > 35 ? 42 : 35;
    return m;
}

QDate CalendarMonth::dayAt(int index) const {
    // Cells count from 0. With 5 leading blanks, index 5 is day 1, while index 4 comes to day 0
    // and yields a null date, as do the cells after the last day.
    const int day = index + 1 - leadingBlanks;
    if (index < 0 || index >= cells || day < 1 || day > days) return {};
    return QDate(year, month, day);
}

// Going to the 1st before stepping means the result is the first of the month whatever day was
// passed in.
QDate previousMonth(const QDate& month) { return QDate(month.year(), month.month(), 1).addMonths(-1); }
QDate nextMonth(const QDate& month) { return QDate(month.year(), month.month(), 1).addMonths(1); }

// --- Days ------------------------------------------------------------------------

QDateTime shiftedByDays(const QDateTime& moment, int days) { return moment.addDays(days); }

PickerDays pickerDays(const QDate& selected, const QDate& today) {
    PickerDays p;
    p.first = QDate(2020, 1, 1);
    p.last = today.addDays(365);
    // A selected day outside the range opens the picker at the nearer end. std::clamp requires
    // first not to be after last, which holds for a `today` from 1 January 2019 on.
    p.initial = std::clamp(selected, p.first, p.last);
    return p;
}

// --- The form --------------------------------------------------------------------

StudyJournalEntryModel composeEntry(const ReflectionForm& form, const std::optional<StudyJournalEntryModel>& existing) {
    const QString learned = form.learned.trimmed();
    const QString wentWell = form.wentWell.trimmed();
    const QString toImprove = form.toImprove.trimmed();

    // Only answers with text left after trimming take part, so the joined reflection has no empty
    // paragraphs or bare labels.
    QStringList parts;
    if (!learned.isEmpty()) parts << learned;
    if (!wentWell.isEmpty()) parts << QStringLiteral("Went well: ") + wentWell;
    if (!toImprove.isEmpty()) parts << QStringLiteral("To improve: ") + toImprove;

    StudyJournalEntryModel e;
    // Editing keeps the id, so the result still stands for the same entry. A new id comes from the
    // selected moment in milliseconds, so composing twice for the same moment gives the same id.
    e.id = existing ? existing->id : QStringLiteral("j_") + QString::number(form.selectedDate.toMSecsSinceEpoch());
    e.date = form.selectedDate;
    e.mood = JournalMood::fromString(form.moodLabel);
    e.learned = learned;
    e.wentWell = wentWell;
    e.toImprove = toImprove;
    // Learned "A" and improve "B" give "A", a blank line, then "To improve: B". The fixed sentence
    // stands in when all three answers are blank.
    e.reflection = parts.isEmpty() ? QStringLiteral("Study reflection completed.") : parts.join(QStringLiteral("\n\n"));
    // The first non-blank of went well and learned, else a fixed sentence, so this is never empty.
    e.gratitude = !wentWell.isEmpty()  ? wentWell
                  : !learned.isEmpty() ? learned
                                       : QStringLiteral("Grateful for today's study focus.");
    e.energyLevel = form.energyLevel;
    e.productivityScore = form.productivityScore;
    // Carried over from the existing entry, since building a fresh one would otherwise reset the
    // hours to zero on every edit.
    e.studyHours = existing ? existing->studyHours : 0.0;
    return e;
}

// The date comes from the argument even when an entry is given; the entry's own date is not read.
// Without an entry, all but the date and mood stay at the form's defaults.
ReflectionForm formFor(const QDateTime& selectedDate, const std::optional<StudyJournalEntryModel>& entry) {
    ReflectionForm f;
    f.selectedDate = selectedDate;
    f.moodLabel = QStringLiteral("Great");
    if (!entry) return f;
    f.moodLabel = entry->mood.label();
    // Stored values outside the form's scales are pulled to the nearest end: an energy of 0
    // becomes 1, a productivity of 12 becomes 10.
    f.energyLevel = std::clamp(entry->energyLevel, 1, 5);
    f.productivityScore = std::clamp(entry->productivityScore, 1, 10);
    f.learned = entry->learned;
    f.wentWell = entry->wentWell;
    f.toImprove = entry->toImprove;
    return f;
}

// --- Past reflections --------------------------------------------------------------

QList<StudyJournalEntryModel> pastEntries(const QList<StudyJournalEntryModel>& entries, const QString& moodFilter,
                                          const QString& searchQuery) {
    // Latest first by each date's own day and time (the fields the day keys
    // come from), read once: comparing local dates as instants asks the
    // system's zone for every one.
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(static_cast<size_t>(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QDateTime& d = entries[i].date;
        // A day is 86,400,000 ms, so the day always outweighs the time: midnight ranks just 1 ms
        // above 23:59:59.999 of the day before. Only the index travels with the key, so sorting
        // moves no entries.
        order.emplace_back(d.date().toJulianDay() * 86'400'000 + d.time().msecsSinceStartOfDay(), i);
    }
    // Stable, so entries with the same day and time keep the order they came in.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const bool allMoods = moodFilter == QLatin1String("ALL");
    // A query of spaces only becomes empty and filters nothing.
    const QString query = searchQuery.trimmed().toLower();
    QList<StudyJournalEntryModel> out;
    for (const auto& [ms, i] : order) {
        const StudyJournalEntryModel& e = entries[i];
        if (!allMoods && e.mood.key() != moodFilter) continue;
        // The query may be in any one of the four texts. As composeEntry writes its labels into
        // the reflection, "went well" finds the entries where that answer was filled in. An entry
        // must pass both this and the mood filter.
        if (!query.isEmpty() && !(e.learned.toLower().contains(query) || e.wentWell.toLower().contains(query) ||
                                  e.toImprove.toLower().contains(query) || e.reflection.toLower().contains(query))) {
            continue;
        }
        out.append(e);
    }
    return out;
}

QString pastEntriesEmptyText(const QString& moodFilter, const QString& searchQuery) {
    if (!searchQuery.isEmpty() || moodFilter != QLatin1String("ALL")) {
        return QStringLiteral("No reflections matched your search filters.");
    }
    return QStringLiteral("No reflections logged yet. Write your first reflection above!");
}

// --- Texts -----------------------------------------------------------------------

QString formDateText(const QDateTime& date) { return usdate::format(ownFields(date), QStringLiteral("EEEE, MMMM d, y")); }
QString rowDateText(const QDateTime& date) { return usdate::format(ownFields(date), QStringLiteral("EEEE, MMM d, yyyy")); }

QString monthTitle(int year, int month) {
    // Noon is used because some time zones skip midnight when clocks go forward, and a local time
    // that doesn't exist would be shifted.
    return usdate::format(QDateTime(QDate(year, month, 1), QTime(12, 0)), QStringLiteral("MMMM yyyy"));
}

QString deleteItemText(const QDateTime& date) {
    return QStringLiteral("Journal Entry (") + usdate::format(ownFields(date), QStringLiteral("MMM d")) +
           QLatin1Char(')');
}

// Rounded to one decimal: 2.46 gives "2.5h studied", and zero is written out as "0.0h studied".
QString hoursText(double hours) { return QString::number(hours, 'f', 1) + QStringLiteral("h studied"); }

}  // namespace journal
