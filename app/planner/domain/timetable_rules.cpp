/*
 * Turns timetable slots into dated class entries and derives the figures the screen shows from
 * them. expandSlots produces the entries; entriesOn picks one day out of them, hourListOffset
 * measures such a day list, and weekWorkload sums over a week of them. An entry's status comes
 * from the `now` given to the expansion and does not move on by itself, so a later moment needs a
 * new expansion. editedSlot goes the other way, from the dialog's texts back to a slot. The
 * functions keep no state between calls.
 */
#include "planner/domain/timetable_rules.h"

#include "base/hex_color.h"
#include "planner/domain/timetable_texts.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace timetable {

namespace {

// `day` at `minutes` past its midnight, counted in calendar days and clock
// time, so that a daylight-saving change moves no class.
QDateTime atMinutes(QDate day, int minutes) {
    // Rounds down for negative values too, so that the rest stays within 0 … 1439 and QTime gets a
    // valid time. 1500 gives day 1 and 60 (01:00 the next day); -1 gives day -1 and 1439 (23:59
    // the day before).
    const int days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
    const int rest = minutes - days * 1440;
    return QDateTime(day.addDays(days), QTime(rest / 60, rest % 60));
}

// What every entry of a slot shares, worked out once per slot.
struct SlotTexts {
    QString start12;
    QString end12;
    QString duration;
    QString topic;
    QString room;
    std::optional<quint32> color;
    // Minutes past midnight as clockMinutes reads them, with no limit to one day; atMinutes
    // carries any excess over into days.
    int startMinutes;
    int endMinutes;
    bool overnight;
};

SlotTexts textsOf(const TimetableSlot& slot) {
    SlotTexts t;
    t.startMinutes = slot.startMinutes();
    t.endMinutes = slot.endMinutes();
    t.start12 = to12Hour(slot.startTime);
    t.end12 = to12Hour(slot.endTime);
    t.duration = formatDuration(t.startMinutes, t.endMinutes);
    t.topic = slot.notes.isEmpty() ? QStringLiteral("Class Session") : slot.notes;
    t.room = slot.location.isEmpty() ? QStringLiteral("Study Session") : slot.location;
    t.color = hexcolor::parse(slot.color);
    // An end equal to the start counts as overnight too: 22:00 to 01:00 is 1320 and 60, and 09:00
    // to 09:00 lasts a full day.
    t.overnight = t.endMinutes <= t.startMinutes;
    return t;
}

}  // namespace

int ClassSlotEntry::startHour() const {
    if (isContinuation) return 0;
    // The clamp matters to hourListOffset, which uses the result as an index into 24 counters
    // without a check of its own.
    return std::clamp(parseTimeToMinutes(startTime) / 60, 0, 23);
}

QList<TimetableSlot> slotsFor(const QList<TimetableSlot>& timetableSlots, QDate day) {
    QList<TimetableSlot> out;
    for (const TimetableSlot& slot : timetableSlots) {
        if (slot.occursOn(day)) out.append(slot);
    }
    // Compares minutes, not texts: as text "10:00" would come before "9:00".
    std::stable_sort(out.begin(), out.end(),
                     [](const TimetableSlot& a, const TimetableSlot& b) { return a.startMinutes() < b.startMinutes(); });
    return out;
}

QString statusForExact(const QDateTime& start, const QDateTime& end, const QDateTime& now) {
    if (now < start) return kUpcoming;
    if (now > end) return kCompleted;
    return kInProgress;
}

std::vector<ClassSlotEntry> expandSlots(const QList<TimetableSlot>& timetableSlots, const QDateTime& selected,
                                        const QDateTime& now) {
    std::vector<ClassSlotEntry> out;
    // With 15 January selected the window runs from 8 January to 18 February, both included.
    const QDate first = selected.date().addDays(-7);
    // Each slot's texts once, and the slots in start order once: a day takes
    // those that occur on it, in that order.
    std::vector<std::pair<TimetableSlot, SlotTexts>> ordered;
    ordered.reserve(size_t(timetableSlots.size()));
    for (const TimetableSlot& slot : timetableSlots) ordered.emplace_back(slot, textsOf(slot));
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.second.startMinutes < b.second.startMinutes; });
    for (int i = 0; i < 42; ++i) {
        const QDate day = first.addDays(i);
        for (const auto& [slot, t] : ordered) {
            if (!slot.occursOn(day)) continue;
            ClassSlotEntry entry;
            entry.id = slot.id;
            entry.originalId = slot.id;
            entry.subject = slot.subject;
            entry.topic = t.topic;
            entry.date = day;
            entry.startTime = t.start12;
            entry.endTime = t.end12;
            entry.duration = t.duration;
            entry.room = t.room;
            entry.color = t.color;
            entry.isOvernight = t.overnight;
            entry.startDateTime = atMinutes(day, t.startMinutes);
            // The end minutes of an overnight slot count from the following midnight: 22:00 to
            // 01:00 on 5 January ends on 6 January at 01:00.
            entry.endDateTime = atMinutes(t.overnight ? day.addDays(1) : day, t.endMinutes);
            entry.status = statusForExact(entry.startDateTime, entry.endDateTime, now);
            out.push_back(entry);
            if (!t.overnight) continue;
            // The first-day entry is already copied into `out`, so it can be moved from here. The
            // continuation keeps its status, startDateTime and endDateTime, which describe the
            // whole class and not just the part after midnight.
            ClassSlotEntry next = std::move(entry);
            // The suffix tells the two halves apart, while originalId still leads to the slot.
            // Neither id names an occurrence: a weekly slot has the same ids in each week of the
            // window.
            next.id = slot.id + QStringLiteral("_next");
            // For the window's last day this is one day past the window.
            next.date = day.addDays(1);
            next.startTime = QStringLiteral("12:00 AM");
            next.originalStartTime = t.start12;
            next.isContinuation = true;
            out.push_back(std::move(next));
        }
    }
    return out;
}

std::vector<ClassSlotEntry> entriesOn(const std::vector<ClassSlotEntry>& entries, QDate day, bool byStart) {
    std::vector<ClassSlotEntry> out;
    for (const ClassSlotEntry& e : entries) {
        if (e.date == day) out.push_back(e);
    }
    if (byStart) {
        // Parsed minutes are needed because 12-hour texts do not sort by time: "01:00 PM" would
        // come before "09:00 AM".
        std::stable_sort(out.begin(), out.end(), [](const ClassSlotEntry& a, const ClassSlotEntry& b) {
            return parseTimeToMinutes(a.startTime) < parseTimeToMinutes(b.startTime);
        });
    }
    return out;
}

int hourListOffset(const std::vector<ClassSlotEntry>& dayEntries, int targetHour, int maxExtent) {
    int counts[24] = {};
    for (const ClassSlotEntry& e : dayEntries) ++counts[e.startHour()];
    int offset = 0;
    // For target hour 9 and a single class at 8, the hours 0 to 7 give 8 * 40 = 320 and hour 8
    // gives 56 + 8 = 64; 384 less 12 makes 372. A target of 24 sums the whole day.
    for (int h = 0; h < std::clamp(targetHour, 0, 24); ++h) offset += counts[h] == 0 ? 40 : counts[h] * 56 + 8;
    if (offset > 20) offset -= 12;
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed.
    return std::clamp(offset, 0, std::max(0, maxExtent));
}

ExamSummary examSummary(const ExamCountdown& exam, const QDateTime& now) {
    ExamSummary s;
    s.id = exam.id;
    s.title = exam.title;
    s.date = formatDateShort(exam.examDate.date());
    const qint64 ms = now.msecsTo(exam.examDate);
    // Clamped while still 64 bits wide, so the narrowing to int cannot overflow. An exam 36 hours
    // ahead gives 1, one 36 hours past gives -1, and less than a day either way gives 0.
    s.daysLeft = int(std::clamp<qint64>(ms / 86'400'000, -1'000'000, 1'000'000));
    s.progress = exam.progress();
    s.color = exam.color();
    return s;
}

WeekWorkload weekWorkload(const std::vector<ClassSlotEntry>& entries, const QDateTime& selected) {
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so a Thursday goes back 3 days and a Sunday 6.
    const QDate monday = selected.date().addDays(1 - selected.date().dayOfWeek());
    const QDate sunday = monday.addDays(6);
    WeekWorkload w;
    qint64 minutes = 0;
    QSet<QString> subjects;
    for (const ClassSlotEntry& e : entries) {
        // A continuation carries the same start and end as its first-day entry and would count the
        // class twice. A class that starts on Sunday night therefore counts in full in this week.
        if (e.isContinuation || e.date < monday || e.date > sunday) continue;
        minutes += std::max<qint64>(0, e.startDateTime.secsTo(e.endDateTime) / 60);
        // " Math" and "math" count as one subject; a blank subject adds its hours but no subject.
        const QString subject = e.subject.trimmed().toCaseFolded();
        if (!subject.isEmpty()) subjects.insert(subject);
    }
    w.hours = double(minutes) / 60.0;
    w.subjects = int(subjects.size());
    return w;
}

QString hoursText(double hours) {
    // Rounding comes before the whole-number test, so 2.96 becomes 3 and reads "3h", not "3.0h".
    const double tenths = std::round(hours * 10.0) / 10.0;
    if (tenths == std::floor(tenths)) return QString::number(qint64(tenths)) + QLatin1Char('h');
    return QString::number(tenths, 'f', 1) + QLatin1Char('h');
}

TimetableSlot editedSlot(const TimetableSlot& slot, const QString& subject, const QString& topic, const QString& room,
                         QDate date, const QString& startTime, const QString& endTime) {
    // Starting from a copy keeps what the dialog does not edit, such as the id, the colour and
    // activeFrom.
    TimetableSlot out = slot;
    out.subject = subject.trimmed();
    out.notes = topic.trimmed();
    out.location = room.trimmed();
    if (date.isValid()) out.dayOfWeek = date.dayOfWeek() - 1;
    // Slots hold 24-hour texts. clockMinutes would read "03:30 PM" as 180, because "30 PM" is no
    // number and counts as 0.
    out.startTime = to24Hour(startTime);
    out.endTime = to24Hour(endTime);
    out.cancelled = false;
    // A date range stays as it was; otherwise a slot that does not repeat
    // takes place on the edited day only.
    const bool ranged = slot.rangeStartDate && slot.rangeEndDate;
    // occursOn looks at oneTimeDate before the weekday, so a weekly slot must have it cleared or
    // it would take place on that one day only.
    if (!ranged) out.oneTimeDate = slot.repeatWeekly ? std::nullopt : std::optional<QDate>(date);
    return out;
}

}  // namespace timetable
