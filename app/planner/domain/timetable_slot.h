#pragma once
// One class period of the student's active timetable, as the server sends it
// and as the slot cache (vlr_store_timetables) keeps it: a subject at a clock
// time on a weekday that repeats every week from a first day, or that takes
// place on one date only, or on every day of a date range; it may be
// cancelled.

#include "base/json.h"

#include <QDate>
#include <QString>
#include <optional>

struct TimetableSlot {
    QString id;        // the server's id, or "ts_<epoch ms>" for one made offline
    QString subject;
    QString notes;     // shown as the class topic
    QString location;  // room or place
    QString color;  // "#RRGGBB"; empty when the server sent none
    int dayOfWeek = 0;  // of a weekly slot: 0 = Monday … 6 = Sunday
    QString startTime = QStringLiteral("09:00");
    QString endTime = QStringLiteral("10:00");  // not after the start: the next day
    bool repeatWeekly = true;
    bool cancelled = false;
    std::optional<QDate> oneTimeDate;
    std::optional<QDate> rangeStartDate;
    std::optional<QDate> rangeEndDate;
    std::optional<QDate> activeFrom;

    // Reads a JSON object: texts from any value's text form, dates through
    // parseDate. "dayOfWeek" that is no number, and "repeatWeekly" or
    // "cancelled" that is no boolean, fail the read (json::TypeError).
    static TimetableSlot fromJson(const Json& map);
    // All 14 keys in their order; dates as local midnight
    // ("2024-05-08T00:00:00.000"), a missing one as null.
    Json toJson() const;

    // The calendar day of an ISO-8601 date or date-time text (the value's
    // text form): its own day without a zone, its UTC day with one; none
    // for null or text that does not parse.
    static std::optional<QDate> parseDate(const Json& value);

    // Minutes since midnight of startTime / endTime (clockMinutes).
    int startMinutes() const;
    int endMinutes() const;
    // Whether the slot takes place on `day`.
    bool occursOn(QDate day) const;

    bool operator==(const TimetableSlot&) const = default;
};

// Minutes of a "HH:mm" text without a range check: split at ":" (exactly two
// parts, else 0); hours and minutes read as decimal integers, a part that is
// none counting 0 ("25:00" 1500, "9:xx" 540, "9" 0).
int clockMinutes(const QString& text);
