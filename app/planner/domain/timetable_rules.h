#pragma once
// The timetable screen's rules as pure functions: the slots of a day, their
// expansion into dated class entries over a 42-day window, the live status
// of an entry, the scroll offset of the hour list, the exam summaries and
// the week's workload figures.

#include "exams/domain/exam_countdown.h"
#include "planner/domain/timetable_slot.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace timetable {

inline const QString kUpcoming = QStringLiteral("Upcoming");
inline const QString kInProgress = QStringLiteral("In Progress");
inline const QString kCompleted = QStringLiteral("Completed");

// One occurrence of a slot on one calendar day. An overnight slot (its end
// not after its start) gives a first-day entry and, the day after, its
// continuation.
struct ClassSlotEntry {
    QString id;          // the slot's id; a continuation's ends in "_next"
    QString originalId;  // the slot's id
    QString subject;
    QString topic;       // the slot's notes, or "Class Session"
    QDate date;
    QString startTime;   // 12-hour texts ("09:00 AM"); a continuation starts "12:00 AM"
    QString endTime;
    QString duration;    // formatDuration of the slot
    QString room;        // the slot's location, or "Study Session"
    QString instructor;  // always empty: no record holds one
    std::optional<quint32> color;  // none when the slot's text is no colour (shown as the default)
    QString status;      // kUpcoming, kInProgress or kCompleted, fixed at the expansion
    bool isOvernight = false;
    bool isContinuation = false;
    QString originalStartTime;  // a continuation's: the slot's own start, 12-hour
    QDateTime startDateTime;    // of the first day's occurrence
    QDateTime endDateTime;

    // The start hour (0 … 23) of the entry's row in the hour list: a
    // continuation stands at 0.
    int startHour() const;
};

// The slots of `timetableSlots` that take place on `day`, by start, earliest first
// (stable for equal starts).
QList<TimetableSlot> slotsFor(const QList<TimetableSlot>& timetableSlots, QDate day);

// "Upcoming" before the start, "Completed" after the end, else "In
// Progress" (both ends count as in progress).
QString statusForExact(const QDateTime& start, const QDateTime& end, const QDateTime& now);

// The entries of the 42 calendar days from the day of `selected` minus 7:
// day by day, each day's slots by start, an overnight slot's continuation
// right after its first-day entry. `now` fixes every status.
std::vector<ClassSlotEntry> expandSlots(const QList<TimetableSlot>& timetableSlots, const QDateTime& selected,
                                        const QDateTime& now);

// The entries of `day`, in the order of `entries`, or by start (continuations
// first) when `byStart` (parseTimeToMinutes of their start).
std::vector<ClassSlotEntry> entriesOn(const std::vector<ClassSlotEntry>& entries, QDate day, bool byStart);

// How far the hour list scrolls so that `targetHour` stands near the top:
// each hour above it counts 40 when empty, else 56 a card plus 8; above 20
// it comes 12 up; within 0 … maxExtent.
int hourListOffset(const std::vector<ClassSlotEntry>& dayEntries, int targetHour, int maxExtent);

// An exam as the countdown card shows it.
struct ExamSummary {
    QString id;
    QString title;
    QString date;      // "5 Jan 2026", or "In 30 Days"
    int daysLeft = 0;  // whole days from now, toward zero (negative once past)
    double progress = 0.0;
    std::optional<quint32> color;  // none: the exams' default
};
ExamSummary examSummary(const ExamCountdown& exam, const QDateTime& now);

// The selected week's workload: the hours of the classes that start in the
// week of `selected` (Monday to Sunday) and their distinct subjects.
struct WeekWorkload {
    double hours = 0.0;
    int subjects = 0;
};
WeekWorkload weekWorkload(const std::vector<ClassSlotEntry>& entries, const QDateTime& selected);
// "14.5h", "0h".
QString hoursText(double hours);

// The slot behind an entry, as the edit dialog saves it: the student's
// subject, topic, room, day and clock times over the slot's own range,
// repeat and first day. A slot that does not repeat weekly moves its one
// date to `date`; a weekly one its weekday.
TimetableSlot editedSlot(const TimetableSlot& slot, const QString& subject, const QString& topic, const QString& room,
                         QDate date, const QString& startTime, const QString& endTime);

}  // namespace timetable
