/*
 * Converts timetable slots from and to JSON and decides on which days a slot takes place. fromJson
 * fills missing fields with defaults but throws on a dayOfWeek that is not a number, so callers
 * must be ready to catch. Clock times stay texts in the slot and are parsed by clockMinutes at
 * each call of startMinutes or endMinutes. occursOn checks its rules in a fixed order, in which a
 * single date outranks a range and a range outranks the weekly repeat.
 */
#include "planner/domain/timetable_slot.h"
#include "planner/domain/json_text.h"

#include "base/iso_time.h"

#include <algorithm>
#include <limits>

namespace {

using plannerjson::textOr;

Json dateJson(const std::optional<QDate>& day) {
    // Written as null and not left out; parseDate reads null back as no date.
    if (!day) return nullptr;
    return json::ss(day->toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00.000"));
}

// A decimal integer, or nullopt; held to a range whose minutes fit an int.
std::optional<int> decimal(const QString& text) {
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    constexpr qlonglong kBound = 1'000'000;
    // With both parts at the bound, clockMinutes reaches 1'000'000 * 60 + 1'000'000 = 61'000'000,
    // well within an int.
    return static_cast<int>(std::clamp(n, -kBound, kBound));
}

}  // namespace

int clockMinutes(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    // "09:30" gives 570, but "09:30:00" has three parts and gives 0. A part that is no number
    // counts as 0, and hours past 23 are kept: "25:00" gives 1500.
    if (parts.size() != 2) return 0;
    return decimal(parts.at(0)).value_or(0) * 60 + decimal(parts.at(1)).value_or(0);
}

std::optional<QDate> TimetableSlot::parseDate(const Json& value) {
    if (value.is_null()) return std::nullopt;
    const auto parsed = isodate::parseAsWritten(json::toText(value));
    if (!parsed) return std::nullopt;
    return parsed->date();  // a UTC value keeps its UTC day
}

TimetableSlot TimetableSlot::fromJson(const Json& map) {
    TimetableSlot slot;
    slot.id = textOr(map, "id", QString());
    slot.subject = textOr(map, "subject", QString());
    slot.notes = textOr(map, "notes", QString());
    slot.location = textOr(map, "location", QString());
    slot.color = textOr(map, "color", slot.color);
    if (const Json* day = json::member(map, "dayOfWeek")) {
        // A missing day keeps the default; one of the wrong type rejects the whole record.
        if (!day->is_number()) throw json::TypeError("dayOfWeek is not a number");
        // Truncated toward zero; a number beyond any weekday stays one.
        const double value = day->get<double>();
        // The clamp comes before the cast because converting a double outside int's range is
        // undefined.
        slot.dayOfWeek = static_cast<int>(std::clamp(value, -1e6, 1e6));
    }
    slot.startTime = textOr(map, "startTime", slot.startTime);
    slot.endTime = textOr(map, "endTime", slot.endTime);
    // A record without these two flags repeats weekly and is not cancelled.
    slot.repeatWeekly = json::strictBool(map, "repeatWeekly").value_or(true);
    slot.cancelled = json::strictBool(map, "cancelled").value_or(false);
    const auto date = [&](std::string_view key) -> std::optional<QDate> {
        const Json* v = json::member(map, key);
        return v ? parseDate(*v) : std::nullopt;
    };
    slot.oneTimeDate = date("oneTimeDate");
    slot.rangeStartDate = date("rangeStartDate");
    slot.rangeEndDate = date("rangeEndDate");
    slot.activeFrom = date("activeFrom");
    return slot;
}

Json TimetableSlot::toJson() const {
    Json out = Json::object();
    out["id"] = json::ss(id);
    out["subject"] = json::ss(subject);
    out["notes"] = json::ss(notes);
    out["location"] = json::ss(location);
    out["color"] = json::ss(color);
    out["dayOfWeek"] = dayOfWeek;
    out["startTime"] = json::ss(startTime);
    out["endTime"] = json::ss(endTime);
    out["repeatWeekly"] = repeatWeekly;
    out["cancelled"] = cancelled;
    out["oneTimeDate"] = dateJson(oneTimeDate);
    out["rangeStartDate"] = dateJson(rangeStartDate);
    out["rangeEndDate"] = dateJson(rangeEndDate);
    out["activeFrom"] = dateJson(activeFrom);
    return out;
}

int TimetableSlot::startMinutes() const { return clockMinutes(startTime); }
int TimetableSlot::endMinutes() const { return clockMinutes(endTime); }

bool TimetableSlot::occursOn(QDate day) const {
    if (cancelled || !day.isValid()) return false;
    if (oneTimeDate) return day == *oneTimeDate;
    // Takes place on each day of the range, both ends included, whatever the weekday or
    // repeatWeekly say: 5 to 7 January gives three days. A range with one end missing is ignored.
    if (rangeStartDate && rangeEndDate) return day >= *rangeStartDate && day <= *rangeEndDate;
    if (!repeatWeekly) return false;
    // Qt's Monday is 1 and the slot's is 0. A stored day outside 0 … 6 matches no date.
    if (day.dayOfWeek() != dayOfWeek + 1) return false;
    if (activeFrom && day < *activeFrom) return false;
    return true;
}
