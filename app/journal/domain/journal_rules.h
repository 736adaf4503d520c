#pragma once
// The study journal screen's rules, as plain functions: the streak and the
// averages, the month calendar's cells, moving between days, the entry a
// save makes of the form, the past reflections' filter and the screen's
// texts. Days move by calendar days (a day across a change of clocks is
// still one day).

#include "journal/domain/study_journal_entry_model.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

class JournalAnalytics {
public:
    // Consecutive days with an entry, counted back from today, or from
    // yesterday when today has none yet; 0 when neither has one.
    static int calculateStreak(const QList<StudyJournalEntryModel>& entries);
    static int calculateStreak(const QList<StudyJournalEntryModel>& entries, const QDateTime& now);
    // The mean productivity / energy; 0 without entries.
    static double calculateAvgProductivity(const QList<StudyJournalEntryModel>& entries);
    static double calculateAvgEnergy(const QList<StudyJournalEntryModel>& entries);
};

namespace journal {

// Every entry a screen knows, one per day key, in the order the days were
// first put in (a day put again keeps its place).
class EntriesByDay {
public:
    void put(const StudyJournalEntryModel& entry) { putUnder(entry.dayKey(), entry); }
    void putUnder(const QString& dayKey, const StudyJournalEntryModel& entry);
    void remove(const QString& dayKey);
    void clear();
    bool contains(const QString& dayKey) const { return find(dayKey) != nullptr; }
    const StudyJournalEntryModel* find(const QString& dayKey) const;
    std::optional<StudyJournalEntryModel> entryOf(const QString& dayKey) const;
    QList<StudyJournalEntryModel> values() const;
    QStringList dayKeys() const;
    int size() const { return static_cast<int>(m_days.size()); }

private:
    QList<QPair<QString, StudyJournalEntryModel>> m_days;
};

// --- Stats banner ------------------------------------------------------------

// "3 Days" (also "0 Days", "1 Days").
QString streakText(int streak);
// "7.5/10", or "—" when the mean is not above 0.
QString averageText(double mean, int outOf);

// --- Calendar ------------------------------------------------------------------

// A month of the calendar card: weeks start on Monday; 35 cells, or 42 when
// the leading blanks and the days need more.
struct CalendarMonth {
    int year = 0;
    int month = 0;
    int leadingBlanks = 0;  // the 1st's weekday − 1 (Monday 0)
    int days = 0;
    int cells = 35;

    static CalendarMonth of(int year, int month);
    // The day of cell `index` (from 0), or an invalid date for an empty cell.
    QDate dayAt(int index) const;
};

// The first day of the month before / after the one `month` lies in.
QDate previousMonth(const QDate& month);
QDate nextMonth(const QDate& month);

// --- Days ------------------------------------------------------------------------

// `moment` moved by whole calendar days, keeping its time of day.
QDateTime shiftedByDays(const QDateTime& moment, int days);

// The date picker's days: 1 January 2020 to 365 days after today; the day it
// opens on is kept inside.
struct PickerDays {
    QDate first;
    QDate last;
    QDate initial;
};
PickerDays pickerDays(const QDate& selected, const QDate& today);

// --- The form --------------------------------------------------------------------

// What the form holds when it is saved.
struct ReflectionForm {
    QDateTime selectedDate;
    QString moodLabel;  // "Great" … "Terrible"
    int energyLevel = 4;
    int productivityScore = 8;
    QString learned;
    QString wentWell;
    QString toImprove;
};

// The entry a save makes: the texts trimmed; the reflection composed of the
// learned text, "Went well: …" and "To improve: …" (blank lines between), or
// "Study reflection completed."; the gratitude the went-well text, else the
// learned text, else "Grateful for today's study focus."; the id and hours
// of the day's existing entry, else "j_<ms of the selected date>" and 0.
StudyJournalEntryModel composeEntry(const ReflectionForm& form, const std::optional<StudyJournalEntryModel>& existing);

// The form's values for a day: its entry's, or the defaults ("Great", 4, 8,
// empty texts). Values out of range are brought within 1–5 and 1–10.
ReflectionForm formFor(const QDateTime& selectedDate, const std::optional<StudyJournalEntryModel>& entry);

// --- Past reflections --------------------------------------------------------------

// Latest first; only the mood `moodFilter` ("ALL" for every mood); only
// entries whose learned, went-well, to-improve or reflection text contains
// the trimmed search, ignoring case.
QList<StudyJournalEntryModel> pastEntries(const QList<StudyJournalEntryModel>& entries, const QString& moodFilter,
                                          const QString& searchQuery);
// The text shown when no row is left.
QString pastEntriesEmptyText(const QString& moodFilter, const QString& searchQuery);

// --- Texts -----------------------------------------------------------------------

// "Tuesday, March 5, 2024" (the form's day).
QString formDateText(const QDateTime& date);
// "Tuesday, Mar 5, 2024" (a past reflection's row).
QString rowDateText(const QDateTime& date);
// "March 2024" (the calendar's title).
QString monthTitle(int year, int month);
// "Journal Entry (Mar 5)" (the delete confirmation's item).
QString deleteItemText(const QDateTime& date);
// "2.5h studied".
QString hoursText(double hours);

}  // namespace journal
