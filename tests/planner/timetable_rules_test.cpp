// The timetable's pure rules: the slot record and when it takes place, the
// clock and date texts, the expansion into dated entries, the hour list's
// scroll offset, exam summaries, the week's workload and the edit's slot.
#include "planner/domain/timetable_rules.h"
#include "planner/domain/timetable_texts.h"
#include "support/qt_print.h"
#include "support/time_zone.h"
#include "support/json_text.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace timetable;

namespace {

using testsupport::parsed;

// Goes through the same reader as stored data, so a test names just the keys it cares about and
// the rest take the reader's defaults. A wrong kind throws from here, which the test of bad kinds
// relies on.
TimetableSlot slotOf(const char* text) { return TimetableSlot::fromJson(parsed(text)); }

// Carries no zone, so Qt takes it as local time; tests where that matters fix the zone first with
// a TimeZoneScope.
QDateTime at(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

}  // namespace

TEST(TimetableSlot, ReadsDefaultsAndWritesEveryKey) {
    const TimetableSlot empty = TimetableSlot::fromJson(Json::object());
    EXPECT_EQ(empty.color, "");
    EXPECT_EQ(empty.dayOfWeek, 0);
    EXPECT_EQ(empty.startTime, "09:00");
    EXPECT_EQ(empty.endTime, "10:00");
    EXPECT_TRUE(empty.repeatWeekly);
    EXPECT_FALSE(empty.cancelled);
    const Json written = empty.toJson();
    // The names are collected in the order the object yields them and compared as a list, so the
    // order of writing is checked too: "activeFrom" stands last, where sorted keys would put it
    // first.
    QStringList keys;
    for (auto it = written.begin(); it != written.end(); ++it) keys << QString::fromStdString(it.key());
    EXPECT_EQ(keys, QStringList({"id", "subject", "notes", "location", "color", "dayOfWeek", "startTime", "endTime",
                                 "repeatWeekly", "cancelled", "oneTimeDate", "rangeStartDate", "rangeEndDate",
                                 "activeFrom"}));
    // An unset date is written as null and its key is kept.
    EXPECT_TRUE(written["activeFrom"].is_null());

    // Three lenient conversions in one slot: a numeric id becomes text, a fractional weekday is
    // cut and not rounded (2.9 gives 2), and a date without a clock time is accepted.
    const TimetableSlot full = slotOf(
        R"({"id":17,"subject":"Maths","dayOfWeek":2.9,"activeFrom":"2024-05-08","oneTimeDate":null,"color":"#10b981"})");
    EXPECT_EQ(full.id, "17");
    EXPECT_EQ(full.dayOfWeek, 2);
    EXPECT_EQ(full.toJson()["activeFrom"], "2024-05-08T00:00:00.000");
    // The first day was read as a bare date but is written with midnight and milliseconds, so
    // equality here needs the reader to take both forms to the same day.
    EXPECT_EQ(TimetableSlot::fromJson(full.toJson()), full);
}

TEST(TimetableSlot, WrongKindsFailTheReadAndOddValuesStayHarmless) {
    // Unlike the id, these fields are not converted: a quoted number, a quoted boolean and a 1 in
    // place of true each make the whole read throw.
    for (const char* bad : {R"({"dayOfWeek":"2"})", R"({"repeatWeekly":"true"})", R"({"cancelled":1})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(slotOf(bad), json::TypeError);
    }
    // A weekday out of range never takes place; huge numbers do not overflow.
    for (const char* odd : {R"({"dayOfWeek":9})", R"({"dayOfWeek":-1})", R"({"dayOfWeek":1e300})"}) {
        SCOPED_TRACE(odd);
        const TimetableSlot slot = slotOf(odd);
        // Seven days from Monday 6 May 2024 cover each weekday once, so a bad value that was
        // wrapped or clamped into 0 to 6 would show up. For example, 9 wrapped by seven would be 2
        // and match the Wednesday.
        for (int i = 0; i < 7; ++i) EXPECT_FALSE(slot.occursOn(QDate(2024, 5, 6).addDays(i)));
    }
}

TEST(TimetableSlot, ParseDateTakesTheWrittenOrTheUtcDay) {
    // A zone ahead of UTC separates the two possible days: 20:00Z on 1 May is already 01:30 on 2
    // May here, and 02:00+05:30 on 1 May is still 20:30 on 30 April in UTC. In a UTC zone the
    // first mix-up would go unnoticed.
    testsupport::TimeZoneScope zone("Asia/Kolkata");
    struct Case {
        Json value;
        // Empty means that no day could be read; an impossible date such as 30 February gives this
        // too and is not moved on into March.
        std::optional<QDate> day;
    };
    const Case cases[] = {
        {"2024-05-01", QDate(2024, 5, 1)},
        {"2024-05-01T23:30:00", QDate(2024, 5, 1)},
        {"2024-05-01T20:00:00Z", QDate(2024, 5, 1)},       // the UTC day, not the local 2 May
        {"2024-05-01T02:00:00+05:30", QDate(2024, 4, 30)},  // an offset counts in UTC
        {"2024-02-30", std::nullopt},
        {"tomorrow", std::nullopt},
        {"", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(TimetableSlot::parseDate(c.value), c.day);
    }
}

// The rows pin which rule wins. Cancelling beats a matching one-time date, and a one-time date
// beats the weekday: 16 May is a Thursday like dayOfWeek 3, yet the slot stays off. A range with
// both ends includes them and ignores the weekday, so a Monday slot takes place on Friday 10 May.
// Without such dates the weekly rule decides, and it needs repeatWeekly.
TEST(TimetableSlot, OccursOnTheFirstRuleThatDecides) {
    struct Case {
        const char* slot;
        QDate day;
        bool occurs;
    };
    const Case cases[] = {
        {R"({"dayOfWeek":0,"activeFrom":"2024-05-08"})", QDate(2024, 5, 6), false},  // before its first day
        {R"({"dayOfWeek":0,"activeFrom":"2024-05-08"})", QDate(2024, 5, 13), true},
        {R"({"dayOfWeek":0,"activeFrom":"2024-05-06"})", QDate(2024, 5, 6), true},   // the first day counts
        {R"({"dayOfWeek":0})", QDate(2024, 5, 7), false},                             // a Tuesday
        {R"({"oneTimeDate":"2024-05-09","dayOfWeek":0,"repeatWeekly":false})", QDate(2024, 5, 9), true},
        {R"({"oneTimeDate":"2024-05-09","dayOfWeek":3})", QDate(2024, 5, 16), false},
        {R"({"oneTimeDate":"2024-05-09","cancelled":true})", QDate(2024, 5, 9), false},
        {R"({"rangeStartDate":"2024-05-10","rangeEndDate":"2024-05-14","dayOfWeek":0})", QDate(2024, 5, 10), true},
        {R"({"rangeStartDate":"2024-05-10","rangeEndDate":"2024-05-14","dayOfWeek":0})", QDate(2024, 5, 14), true},
        {R"({"rangeStartDate":"2024-05-10","rangeEndDate":"2024-05-14","dayOfWeek":0})", QDate(2024, 5, 15), false},
        {R"({"rangeStartDate":"2024-05-10","dayOfWeek":4})", QDate(2024, 5, 3), true},  // one range end: weekly
        {R"({"repeatWeekly":false,"dayOfWeek":0})", QDate(2024, 5, 6), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.slot) + " on " + c.day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(slotOf(c.slot).occursOn(c.day), c.occurs);
    }
}

TEST(TimetableTexts, ClockTimesAndDurations) {
    // With a suffix, 12 AM becomes hour 0 and 12 PM stays 12; case and outer blanks don't matter.
    // Without one the hour is just padded, and text that is no clock time, such as "7.30", comes
    // back unchanged.
    const std::pair<const char*, const char*> to24[] = {
        {"9:05 pm", "21:05"}, {"12:30 AM", "00:30"}, {"12:15 PM", "12:15"}, {"7:30", "07:30"},
        {"7.30", "7.30"},     {"", ""},              {" 9:05 PM ", "21:05"}};
    for (const auto& [in, out] : to24) EXPECT_EQ(to24Hour(in), out) << in;
    // Both parts are padded, so "13:5" reads as five past one. Text without exactly an hour and a
    // minute, such as "7" or "10:00:00", is passed through as it is.
    const std::pair<const char*, const char*> to12[] = {
        {"09:00", "09:00 AM"}, {"00:30", "12:30 AM"}, {"12:00", "12:00 PM"}, {"13:5", "01:05 PM"},
        {"23:59", "11:59 PM"}, {"7", "7"},            {"10:00:00", "10:00:00"}};
    for (const auto& [in, out] : to12) EXPECT_EQ(to12Hour(in), out) << in;
    struct Span {
        int start, end;
        const char* text;
    };
    // Values are minutes since midnight, and an end at or before the start belongs to the next
    // day: 1380 to 60 is 60 + 1440 - 1380 = 120 minutes, and equal ends give 1440, a full day.
    // Minutes are padded after an hour ("1h 05m") but not alone ("9m"), and zero minutes are
    // dropped.
    for (const Span& s : {Span{540, 630, "1h 30m"}, Span{540, 600, "1h"}, Span{540, 585, "45m"}, Span{600, 605, "5m"},
                          Span{1380, 60, "2h"}, Span{540, 540, "24h"}, Span{540, 549, "9m"}, Span{540, 605, "1h 05m"},
                          Span{1320, 120, "4h"}}) {
        EXPECT_EQ(formatDuration(s.start, s.end), s.text) << s.start << "-" << s.end;
    }
    // Minutes of stored clock texts: no range check, and no overflow either.
    EXPECT_EQ(clockMinutes("25:00"), 1500);
    // An unreadable minute part counts as 0 and the hour is kept, 9 * 60 = 540, whereas a text
    // without a colon gives 0 altogether.
    EXPECT_EQ(clockMinutes("9:xx"), 540);
    EXPECT_EQ(clockMinutes("9"), 0);
    EXPECT_EQ(clockMinutes(""), 0);
    // The result equals 1,000,000 hours times 60, so the hour is limited before the multiplication
    // and the product still fits an int.
    EXPECT_EQ(clockMinutes("99999999999999:00"), 60'000'000);
}

TEST(TimetableTexts, DatesDurationsAndTwelveHourReadings) {
    EXPECT_EQ(formatDateFull(QDate(2026, 1, 5)), "MON, 5 Jan 2026");
    EXPECT_EQ(formatDateFull(QDate(2026, 2, 1)), "SUN, 1 Feb 2026");
    EXPECT_EQ(formatDateShort(QDate(2026, 1, 5)), "5 Jan 2026");
    // The hour is not padded here, while the hour labels below are: "9:05 AM" against "09:00 AM".
    EXPECT_EQ(formatTimeOfDay(QTime(9, 5)), "9:05 AM");
    EXPECT_EQ(formatTimeOfDay(QTime(12, 0)), "12:00 PM");
    EXPECT_EQ(formatTimeOfDay(QTime(0, 30)), "12:30 AM");
    EXPECT_EQ(formatMatrixHour(0), "12:00 AM");
    EXPECT_EQ(formatMatrixHour(9), "09:00 AM");
    EXPECT_EQ(formatMatrixHour(12), "12:00 PM");
    EXPECT_EQ(formatMatrixHour(23), "11:00 PM");
    // Differs from formatDuration, which would write "1h 05m" for the same 65 minutes. Padding
    // appears here only when the end falls on the next day, as in the "1h 00m" below.
    EXPECT_EQ(calculateDuration(QTime(9, 0), QTime(10, 5)), "1h 5m");
    EXPECT_EQ(calculateDuration(QTime(9, 0), QTime(9, 45)), "45m");
    EXPECT_EQ(calculateDuration(QTime(9, 0), QTime(10, 30)), "1h 30m");
    // An end that is not later than the start is taken as tomorrow's, so 23:00 to midnight is 60
    // minutes and equal times are 24 hours.
    EXPECT_EQ(calculateDuration(QTime(23, 0), QTime(0, 0)), "1h 00m (Ends Tomorrow)");
    EXPECT_EQ(calculateDuration(QTime(9, 0), QTime(9, 0)), "24h 00m (Ends Tomorrow)");
    // A bare "12:00" gives 0, the same as "12:00 AM", although a bare "14:00" is read on the
    // 24-hour clock as 840. Unreadable text gives 0 as well, so a caller can't tell it from
    // midnight.
    const std::pair<const char*, int> minutes[] = {{"09:00 AM", 540}, {"12:15 AM", 15}, {"12:15 PM", 735},
                                                   {"7:30 pm", 1170}, {"14:00", 840},   {"12:00", 0},
                                                   {"12:00 AM", 0},   {"12:00 PM", 720}, {"noon", 0},
                                                   {"", 0}};
    for (const auto& [text, n] : minutes) EXPECT_EQ(parseTimeToMinutes(text), n) << text;
    // 1 January 2025 is a Wednesday, so its Monday lies in the previous year; the label still
    // prints a single year, at the end.
    EXPECT_EQ(weekRangeLabel(at(2025, 1, 1, 14, 20)), "Dec 30 – Jan 5, 2025");
    EXPECT_TRUE(isSameDate(at(2025, 1, 1, 0, 0), at(2025, 1, 1, 23, 59)));
}

TEST(TimetableTexts, WeekDaysAndDateMovesKeepTheClockAcrossDaylightSaving) {
    // Berlin skips an hour in the night to 30 March 2025, which makes that day 23 hours long.
    // Stepping by 24 hours would turn 09:00 on the 29th into 10:00 on the 30th, so dates must move
    // by calendar day.
    testsupport::TimeZoneScope zone("Europe/Berlin");
    const QList<QDateTime> week = currentWeekDays(at(2025, 1, 1, 14, 20));
    ASSERT_EQ(week.size(), 7);
    EXPECT_EQ(week.first(), at(2024, 12, 30, 14, 20));
    EXPECT_EQ(week.last(), at(2025, 1, 5, 14, 20));
    // The week of the spring change (30 March 2025): every day at 14:20.
    for (const QDateTime& day : currentWeekDays(at(2025, 3, 26, 14, 20))) EXPECT_EQ(day.time(), QTime(14, 20));
    EXPECT_EQ(addCalendarDays(at(2025, 3, 29, 9, 0), 1), at(2025, 3, 30, 9, 0));
    EXPECT_EQ(addCalendarDays(at(2025, 3, 29, 9, 0), 7), at(2025, 4, 5, 9, 0));
    // A time in a named zone, as the app's clock gives it, stays in that zone
    // and not in the C library's one.
    const QTimeZone kolkata("Asia/Kolkata");
    const QDateTime moved = addCalendarDays(QDateTime(QDate(2025, 3, 29), QTime(9, 0), kolkata), 1);
    // Checked separately because comparing two QDateTime values compares instants: a result
    // converted to another zone would still pass the equality below.
    EXPECT_EQ(moved.timeZone(), kolkata);
    EXPECT_EQ(moved, QDateTime(QDate(2025, 3, 30), QTime(9, 0), kolkata));
}

TEST(TimetableExpansion, FortyTwoDaysWithOvernightContinuations) {
    const QList<TimetableSlot> timetableSlots{
        slotOf(R"({"id":"a","subject":"Maths","dayOfWeek":2,"startTime":"09:00","endTime":"10:30"})"),
        slotOf(R"({"id":"n","subject":"Night","dayOfWeek":0,"startTime":"22:00","endTime":"02:00"})"),
    };
    const QDateTime selected = at(2024, 5, 15, 10, 0);  // a Wednesday
    // The window starts seven days before the selected day and holds 42 days. The last argument is
    // the present moment, 23:00 on a Monday, in the middle of the session from 22:00 to 02:00.
    const auto entries = expandSlots(timetableSlots, selected, at(2024, 5, 13, 23, 0));
    // 8 May to 18 June: six Wednesdays, six Mondays with their continuations.
    EXPECT_EQ(entries.size(), 6u + 12u);
    EXPECT_EQ(entries.front().date, QDate(2024, 5, 8));
    const auto monday = entriesOn(entries, QDate(2024, 5, 13), true);
    ASSERT_EQ(monday.size(), 1u);
    EXPECT_EQ(monday[0].startTime, "10:00 PM");
    EXPECT_EQ(monday[0].endTime, "02:00 AM");
    // The evening entry carries the length of the whole session, 22:00 to 02:00, and not just the
    // two hours up to midnight.
    EXPECT_EQ(monday[0].duration, "4h");
    EXPECT_TRUE(monday[0].isOvernight);
    EXPECT_EQ(monday[0].status, kInProgress);
    const auto tuesday = entriesOn(entries, QDate(2024, 5, 14), true);
    ASSERT_EQ(tuesday.size(), 1u);
    // The part after midnight is an entry of its own under a derived id, so it can't be confused
    // with the evening part.
    EXPECT_EQ(tuesday[0].id, "n_next");
    EXPECT_EQ(tuesday[0].startTime, "12:00 AM");
    EXPECT_EQ(tuesday[0].originalStartTime, "10:00 PM");
    EXPECT_TRUE(tuesday[0].isContinuation);
    // It is still Monday 23:00, before this entry's shown start at midnight, so the status must
    // come from the whole session and not from the displayed times.
    EXPECT_EQ(tuesday[0].status, kInProgress);
    // Follows the displayed start and not the original 22:00, which places the entry in the
    // midnight row of its own day.
    EXPECT_EQ(tuesday[0].startHour(), 0);
    // Placeholders of a slot without notes or place; a colour that is none.
    EXPECT_EQ(monday[0].topic, "Class Session");
    EXPECT_EQ(monday[0].room, "Study Session");

    // Statuses: both ends count as in progress.
    EXPECT_EQ(statusForExact(at(2024, 1, 1, 9), at(2024, 1, 1, 10), at(2024, 1, 1, 9)), kInProgress);
    EXPECT_EQ(statusForExact(at(2024, 1, 1, 9), at(2024, 1, 1, 10), at(2024, 1, 1, 10)), kInProgress);
    EXPECT_EQ(statusForExact(at(2024, 1, 1, 9), at(2024, 1, 1, 10), at(2024, 1, 1, 10).addMSecs(1)), kCompleted);
    EXPECT_EQ(statusForExact(at(2024, 1, 1, 9), at(2024, 1, 1, 10), at(2024, 1, 1, 8)), kUpcoming);

    // Equal times run a full day and continue the next.
    const auto full = expandSlots({slotOf(R"({"id":"d","dayOfWeek":2,"startTime":"09:00","endTime":"09:00",
                                              "color":"#GG00AA"})")},
                                  selected, selected);
    // Six Wednesdays in the window, each with a continuation on the Thursday: 6 * 2.
    EXPECT_EQ(full.size(), 12u);
    EXPECT_EQ(full[0].duration, "24h");
    EXPECT_FALSE(full[0].color);  // shown in the slots' default colour
}

TEST(TimetableExpansion, OddClockTextsGiveValidEntries) {
    for (const char* slot : {R"({"id":"x","dayOfWeek":2,"startTime":"25:00","endTime":"9:xx"})",
                             R"({"id":"x","dayOfWeek":2,"startTime":"","endTime":"-30:00"})",
                             R"({"id":"x","dayOfWeek":2,"startTime":"99999999:99","endTime":"1:1"})"}) {
        SCOPED_TRACE(slot);
        const auto entries = expandSlots({slotOf(slot)}, at(2024, 5, 15), at(2024, 5, 15));
        // Unreadable times must not drop the slot. This check also keeps the loop below from
        // passing with nothing to look at.
        ASSERT_FALSE(entries.empty());
        for (const auto& e : entries) {
            // A QTime with an hour such as 25 is invalid and would make the whole QDateTime
            // invalid, so odd clock values have to be brought into range before the entry is
            // built.
            EXPECT_TRUE(e.startDateTime.isValid());
            EXPECT_TRUE(e.endDateTime.isValid());
            EXPECT_GE(e.startHour(), 0);
            EXPECT_LE(e.startHour(), 23);
        }
    }
}

TEST(TimetableExpansion, HourListOffsets) {
    // Fills in just the start text, which is enough for the offset to find the hour row an entry
    // belongs to.
    const auto entriesAt = [](std::initializer_list<const char*> starts) {
        std::vector<ClassSlotEntry> out;
        for (const char* s : starts) {
            ClassSlotEntry e;
            e.startTime = QString::fromLatin1(s);
            out.push_back(e);
        }
        return out;
    };
    // An empty hour is 40 high and the view stops 12 short of the wanted row: 14 * 40 - 12 = 548.
    // The last argument is the largest offset allowed, set high here so that it doesn't interfere.
    EXPECT_EQ(hourListOffset({}, 14, 10'000), 14 * 40 - 12);
    EXPECT_EQ(hourListOffset({}, 8, 10'000), 308);
    // Hours 0 to 7 are empty (320), hour 8 holds two entries of 56 plus 8 (120) and hour 9 is
    // empty (40); less 12 that is 468. Both entries share one row because only the hour counts.
    EXPECT_EQ(hourListOffset(entriesAt({"08:00 AM", "08:30 AM"}), 10, 10'000), 8 * 40 + (2 * 56 + 8) + 40 - 12);
    // The formula alone would give -12, so the result is held at 0.
    EXPECT_EQ(hourListOffset({}, 0, 10'000), 0);
    EXPECT_EQ(hourListOffset({}, 14, 300), 300);  // the list's end
}

TEST(TimetableExpansion, ExamSummariesAndTheWeeksWorkload) {
    ExamCountdown exam;
    exam.title = QStringLiteral("SBI PO");
    // Beyond 100 percent on purpose: the summary turns it into a fraction and stops at 1.0.
    exam.syllabusProgress = 150;
    exam.examDate = at(2026, 1, 3, 6, 0);
    // The count goes negative once the exam day has passed; on the day itself it is 0, even with
    // the exam eleven hours ahead.
    EXPECT_EQ(examSummary(exam, at(2026, 1, 5, 9, 0)).daysLeft, -2);
    exam.examDate = at(2026, 1, 5, 20, 0);
    const ExamSummary today = examSummary(exam, at(2026, 1, 5, 9, 0));
    EXPECT_EQ(today.daysLeft, 0);
    EXPECT_EQ(today.date, "5 Jan 2026");
    EXPECT_EQ(today.progress, 1.0);
    EXPECT_FALSE(today.color);

    const QList<TimetableSlot> timetableSlots{
        slotOf(R"({"id":"a","subject":"Maths","dayOfWeek":0,"startTime":"09:00","endTime":"10:30"})"),
        slotOf(R"({"id":"b","subject":"maths ","dayOfWeek":2,"startTime":"22:00","endTime":"01:00"})"),
        slotOf(R"({"id":"c","subject":"English","dayOfWeek":6,"startTime":"23:00","endTime":"00:00"})"),
    };
    const QDateTime selected = at(2024, 5, 15);
    const WeekWorkload week = weekWorkload(expandSlots(timetableSlots, selected, selected), selected);
    // Monday gives 1.5, Wednesday night 3 and Sunday night 1. An overnight session counts once
    // with its full length; adding its continuation's hours again would inflate the sum.
    EXPECT_DOUBLE_EQ(week.hours, 1.5 + 3 + 1);
    // "Maths" and "maths " are one subject, so names are compared without regard to case or outer
    // blanks.
    EXPECT_EQ(week.subjects, 2);
    EXPECT_EQ(hoursText(week.hours), "5.5h");
    EXPECT_EQ(hoursText(0), "0h");
}

TEST(TimetableExpansion, AnEditKeepsRangeRepeatAndFirstDay) {
    const TimetableSlot weekly = slotOf(R"({"id":"w","subject":"Old","dayOfWeek":0,"activeFrom":"2024-05-06",
                                            "notes":"n","location":"r"})");
    // The picked day, 9 May 2024, is a Thursday, so for a weekly slot it only changes the weekday,
    // from 0 to 3. The first day stays at 6 May, the texts are trimmed and the 12-hour times are
    // stored on the 24-hour clock.
    const TimetableSlot moved = editedSlot(weekly, " Physics ", " Optics ", " Lab 2 ", QDate(2024, 5, 9), "2:00 PM",
                                           "3:30 PM");
    EXPECT_EQ(moved.subject, "Physics");
    EXPECT_EQ(moved.notes, "Optics");
    EXPECT_EQ(moved.location, "Lab 2");
    EXPECT_EQ(moved.dayOfWeek, 3);
    EXPECT_EQ(moved.startTime, "14:00");
    EXPECT_EQ(moved.endTime, "15:30");
    EXPECT_EQ(moved.activeFrom, QDate(2024, 5, 6));
    EXPECT_FALSE(moved.oneTimeDate);
    const TimetableSlot once = slotOf(R"({"id":"o","repeatWeekly":false,"oneTimeDate":"2024-05-06"})");
    // For a slot with a one-time date the picked day replaces that date.
    EXPECT_EQ(editedSlot(once, "S", "", "", QDate(2024, 5, 9), "09:00 AM", "10:00 AM").oneTimeDate, QDate(2024, 5, 9));
    const TimetableSlot range = slotOf(R"({"id":"g","repeatWeekly":false,"rangeStartDate":"2024-05-06",
                                           "rangeEndDate":"2024-05-20"})");
    const TimetableSlot rangeEdited = editedSlot(range, "S", "", "", QDate(2024, 5, 9), "09:00 AM", "10:00 AM");
    EXPECT_EQ(rangeEdited.rangeStartDate, QDate(2024, 5, 6));
    EXPECT_EQ(rangeEdited.rangeEndDate, QDate(2024, 5, 20));
    // This slot does not repeat weekly either, but its range keeps the edit from turning it into a
    // one-time slot on 9 May.
    EXPECT_FALSE(rangeEdited.oneTimeDate);
}
