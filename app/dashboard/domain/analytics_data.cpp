/*
 * Turns JSON into the analytics and trend records and back, and folds the replies of one fetch
 * into the record held before. The small readers at the top share one rule: a missing or null
 * field takes a fallback, while a value of the wrong kind throws and so ends the read of the whole
 * record. Lists come in two forms, one that fails on an element that is not an object and one that
 * skips it. The merge starts each part from the cached record and overwrites it where a reply has
 * something to say, building a separate result so that a throw halfway changes nothing.
 */
#include "dashboard/domain/analytics_data.h"

#include "base/clock.h"
#include "base/iso_time.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Whole numbers beyond this lose precision as a double; a larger value is
// kept at the limit rather than overflowing.
constexpr double kLargestWhole = 9007199254740992.0;  // 2^53

// Does not return, so callers can use the value straight after their kind check without an else
// branch.
[[noreturn]] void wrongKind(std::string_view key, const char* expected) {
    throw json::TypeError("expected " + std::string(expected) + " for '" + std::string(key) + "'");
}

// The value under `key`, or nullptr when absent or null.
const Json* present(const Json& obj, std::string_view key) { return json::member(obj, key); }

double realOf(const Json& value, std::string_view key) {
    if (!value.is_number()) wrongKind(key, "a number");
    return value.get<double>();
}

// A fraction is cut towards zero, so 3.9 gives 3 and -3.9 gives -3. Text that looks like a number
// still throws.
qint64 wholeOf(const Json& value, std::string_view key) {
    if (!value.is_number()) wrongKind(key, "a number");
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_unsigned()) {
        const quint64 u = value.get<quint64>();
        return u > quint64(kLargestWhole) ? qint64(kLargestWhole) : qint64(u);
    }
    const double d = std::trunc(value.get<double>());
    // This must come before the clamp and the cast: a NaN passes through std::clamp unchanged, and
    // converting it to an integer is undefined. NaN and the infinities count as 0.
    if (!std::isfinite(d)) return 0;
    return qint64(std::clamp(d, -kLargestWhole, kLargestWhole));
}

// The fallback covers a missing or null field; a value of the wrong kind throws whatever fallback
// was given.
double real(const Json& obj, std::string_view key, double fallback = 0) {
    const Json* v = present(obj, key);
    return v ? realOf(*v, key) : fallback;
}

// Keeps a missing figure apart from a real 0, which the merge needs to decide whether a cached
// figure stands.
std::optional<qint64> optWhole(const Json& obj, std::string_view key) {
    const Json* v = present(obj, key);
    if (!v) return std::nullopt;
    return wholeOf(*v, key);
}

qint64 whole(const Json& obj, std::string_view key, qint64 fallback = 0) { return optWhole(obj, key).value_or(fallback); }

// A text field: text, or `fallback` when absent; another kind fails.
QString text(const Json& obj, std::string_view key, const QString& fallback = {}) {
    const Json* v = present(obj, key);
    if (!v) return fallback;
    if (!v->is_string()) wrongKind(key, "text");
    return json::qs(v->get_ref<const std::string&>());
}

// A field read "as text": a number or a truth value is taken in its text form.
QString asText(const Json& obj, std::string_view key) {
    // Unlike text(), this does not throw for a number, so a day name sent as 3 is taken as text.
    const Json* v = present(obj, key);
    return v ? json::toText(*v) : QString();
}

// A list field whose elements must all be objects.
template <typename T>
QList<T> records(const Json& obj, std::string_view key) {
    // A missing or null list reads as empty. One element that is not an object fails the record,
    // where objectsOf would skip it.
    QList<T> out;
    const Json* v = present(obj, key);
    if (!v) return out;
    if (!v->is_array()) wrongKind(key, "a list");
    out.reserve(qsizetype(v->size()));
    for (const Json& element : *v) {
        if (!element.is_object()) wrongKind(key, "a list of objects");
        out.append(T::fromJson(element));
    }
    return out;
}

// The objects of a list, other elements skipped.
template <typename T>
QList<T> objectsOf(const Json& list) {
    // The caller must have checked that `list` is an array, since iterating a JSON object would
    // visit its member values. Skipping concerns the element's kind alone: an object with a badly
    // typed field still throws from T::fromJson.
    QList<T> out;
    for (const Json& element : list) {
        if (element.is_object()) out.append(T::fromJson(element));
    }
    return out;
}

// Starts from an explicit array, so an empty list is written as [] and not as null, which the
// readers would treat as missing.
template <typename T>
Json listJson(const QList<T>& items) {
    Json out = Json::array();
    for (const T& item : items) out.push_back(item.toJson());
    return out;
}

void requireObject(const Json& json, const char* what) {
    if (!json.is_object()) throw json::TypeError(std::string(what) + " is not a JSON object");
}

// The moment of a "date" text. A plain day whose midnight does not exist in
// the local zone (a change of daylight saving time at midnight) takes the
// day's first moment, so the entry keeps its calendar day.
std::optional<QDateTime> momentOf(const QString& text) {
    if (auto parsed = isodate::parse(text)) return parsed;
    // Reached when the full parse gave nothing; a text that is no ISO day either ends as no moment
    // at all.
    const QDate day = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (day.isValid()) return isodate::startOfDay(day);
    return std::nullopt;
}

}  // namespace

// ---- WeeklyDay ------------------------------------------------------------

WeeklyDay WeeklyDay::fromJson(const Json& json) {
    requireObject(json, "weekly day");
    WeeklyDay d;
    const Json* date = present(json, "date");
    std::optional<QDateTime> moment;
    // A date that is not text is treated as missing instead of failing the read, unlike the two
    // counts below, which throw for a wrong kind.
    if (date && date->is_string()) moment = momentOf(json::qs(date->get_ref<const std::string&>()));
    d.date = moment.value_or(Clock::current().now());
    d.dayName = asText(json, "dayName");
    d.totalStudySeconds = whole(json, "totalStudySeconds");
    d.totalSessions = whole(json, "totalSessions");
    return d;
}

Json WeeklyDay::toJson() const {
    // Each inner pair begins with a text key, so the braces build a JSON object. The keys must
    // match those fromJson reads, or a stored record would come back with default values.
    return Json{{"date", json::ss(isodate::toLocalText(date))},
                {"dayName", json::ss(dayName)},
                {"totalStudySeconds", totalStudySeconds},
                {"totalSessions", totalSessions}};
}

// ---- SubjectSlice ---------------------------------------------------------

SubjectSlice SubjectSlice::fromJson(const Json& json) {
    requireObject(json, "subject");
    SubjectSlice s;
    // The fallback name applies to a missing or null field; an empty text stays empty.
    s.name = text(json, "name", QStringLiteral("Unknown"));
    s.seconds = whole(json, "seconds");
    // Hours are read independently of the seconds and are not derived from them, so the two can
    // disagree if the input does.
    s.hours = real(json, "hours");
    s.percentage = real(json, "percentage");
    s.sessions = whole(json, "sessions");
    return s;
}

Json SubjectSlice::toJson() const {
    return Json{{"name", json::ss(name)},
                {"seconds", seconds},
                {"hours", hours},
                {"percentage", percentage},
                {"sessions", sessions}};
}

// ---- AnalyticsData --------------------------------------------------------

double AnalyticsData::weeklyAvgHours() const {
    // Guards the division and also covers a negative count. With 27000 seconds over 3 active days
    // the result is 7.5 / 3 = 2.5 hours.
    if (weeklyActiveDays < 1) return 0;
    return double(weeklyTotalSeconds) / 3600.0 / double(weeklyActiveDays);
}

// An empty optional keeps the current list, while an optional holding an empty list clears it.
AnalyticsData AnalyticsData::copyWith(std::optional<QList<SubjectSlice>> weekly_,
                                      std::optional<QList<SubjectSlice>> monthly_) const {
    AnalyticsData copy = *this;
    if (weekly_) copy.weeklySubjects = std::move(*weekly_);
    if (monthly_) copy.monthlySubjects = std::move(*monthly_);
    return copy;
}

AnalyticsData AnalyticsData::fromJson(const Json& json) {
    requireObject(json, "analytics record");
    AnalyticsData a;
    a.weekly = records<WeeklyDay>(json, "weekly");
    a.weeklyTotalSeconds = whole(json, "weeklyTotalSeconds");
    a.weeklyActiveDays = whole(json, "weeklyActiveDays");
    a.bestDayName = text(json, "bestDayName");
    a.bestDayHours = real(json, "bestDayHours");
    a.subjects = records<SubjectSlice>(json, "subjects");
    a.weeklySubjects = records<SubjectSlice>(json, "weeklySubjects");
    a.monthlySubjects = records<SubjectSlice>(json, "monthlySubjects");
    a.currentStreak = whole(json, "currentStreak");
    a.totalActiveDays = whole(json, "totalActiveDays");
    // The stored heatmap is an object of day key to hours, whereas the server sends a list of
    // objects, which mergeAnalytics converts. The two shapes are not interchangeable here.
    if (const Json* map = present(json, "heatmap")) {
        if (!map->is_object()) wrongKind("heatmap", "an object");
        for (auto it = map->begin(); it != map->end(); ++it) {
            // A day stored as null counts as 0 hours, but a text value fails the whole record.
            a.heatmap.insert(json::qs(it.key()), it->is_null() ? 0.0 : realOf(*it, "heatmap"));
        }
    }
    a.yearTotalHours = real(json, "yearTotalHours");
    a.yearActiveDays = whole(json, "yearActiveDays");
    return a;
}

Json AnalyticsData::toJson() const {
    // Created as an object up front so that a heatmap without days is written as {} and not as
    // null.
    Json map = Json::object();
    // QMap iterates in key order, so year-first day keys are written from the earliest day to the
    // latest.
    for (auto it = heatmap.cbegin(); it != heatmap.cend(); ++it) map[json::ss(it.key())] = it.value();
    return Json{{"weekly", listJson(weekly)},
                {"weeklyTotalSeconds", weeklyTotalSeconds},
                {"weeklyActiveDays", weeklyActiveDays},
                {"bestDayName", json::ss(bestDayName)},
                {"bestDayHours", bestDayHours},
                {"subjects", listJson(subjects)},
                {"weeklySubjects", listJson(weeklySubjects)},
                {"monthlySubjects", listJson(monthlySubjects)},
                {"currentStreak", currentStreak},
                {"totalActiveDays", totalActiveDays},
                {"heatmap", map},
                {"yearTotalHours", yearTotalHours},
                {"yearActiveDays", yearActiveDays}};
}

// ---- Trends ---------------------------------------------------------------

TrendBucket TrendBucket::fromJson(const Json& json) {
    requireObject(json, "trend bucket");
    TrendBucket b;
    b.label = text(json, "label");
    b.value = real(json, "value");
    return b;
}

Json TrendBucket::toJson() const { return Json{{"label", json::ss(label)}, {"value", value}}; }

// Buckets of 0 or less do not count: values 0, 1.5 and 3 give 2.
int TrendData::activeBuckets() const {
    int n = 0;
    for (const TrendBucket& b : buckets) n += b.value > 0 ? 1 : 0;
    return n;
}

TrendData TrendData::fromJson(const Json& json) {
    requireObject(json, "trend series");
    TrendData t;
    t.metric = text(json, "metric");
    t.period = text(json, "period", QStringLiteral("week"));
    if (const Json* list = present(json, "buckets")) {
        // A list of the wrong kind fails the series, yet a stray element inside a proper list is
        // merely dropped.
        if (!list->is_array()) wrongKind("buckets", "a list");
        t.buckets = objectsOf<TrendBucket>(*list);
    }
    t.totalValue = real(json, "totalValue");
    return t;
}

Json TrendData::toJson() const {
    return Json{{"metric", json::ss(metric)},
                {"period", json::ss(period)},
                {"buckets", listJson(buckets)},
                {"totalValue", totalValue}};
}

// ---- Merging a fetch ------------------------------------------------------

std::optional<QList<SubjectSlice>> subjectsOfReply(const Json& reply) {
    const Json* breakdown = present(reply, "breakdown");
    // No list and an empty list mean different things to the merge: none keeps the cached
    // subjects, while an empty "breakdown" replaces them with nothing.
    if (!breakdown || !breakdown->is_array()) return std::nullopt;
    return objectsOf<SubjectSlice>(*breakdown);
}

// Works on its arguments alone and stores nothing. Each part is first copied from the base and
// then overwritten, so a reply that is missing or is not an object leaves that part as it was.
AnalyticsData mergeAnalytics(const std::optional<AnalyticsData>& cached, const AnalyticsReplies& replies) {
    const AnalyticsData none;
    // Both branches are const lvalues, so the reference binds without copying the record; `none`
    // has to live as long as `base` is used.
    const AnalyticsData& base = cached ? *cached : none;
    AnalyticsData out;

    // Week: the reply's days and totals; the totals reset when absent.
    out.weekly = base.weekly;
    out.weeklyTotalSeconds = base.weeklyTotalSeconds;
    out.weeklyActiveDays = base.weeklyActiveDays;
    out.bestDayName = base.bestDayName;
    out.bestDayHours = base.bestDayHours;
    if (replies.weekly && replies.weekly->is_object()) {
        const Json& w = *replies.weekly;
        // An empty "days" list is still a list and clears the cached days; a missing one keeps
        // them.
        if (const Json* days = present(w, "days"); days && days->is_array()) out.weekly = objectsOf<WeeklyDay>(*days);
        out.weeklyTotalSeconds = whole(w, "totalSeconds");
        out.weeklyActiveDays = whole(w, "activeDays");
        // Three cases are told apart: an object replaces the best day, an explicit null clears it,
        // and a missing key keeps the cached one. As present() gives nullptr for both null and
        // missing, the second branch has to ask the reply itself.
        if (const Json* best = present(w, "bestDay"); best && best->is_object()) {
            out.bestDayName = asText(*best, "dayName");
            // The reply gives seconds and the record holds hours: 5400 becomes 1.5.
            out.bestDayHours = double(whole(*best, "totalStudySeconds")) / 3600.0;
        } else if (w.contains("bestDay") && w["bestDay"].is_null()) {
            // The server says the week has no best day yet: last week's must
            // not stand under "This week".
            out.bestDayName.clear();
            out.bestDayHours = 0;
        }
    }

    // Subjects: each period's list from its reply; the week's, else the
    // month's, else the cached ones to show.
    out.weeklySubjects = base.weeklySubjects;
    out.monthlySubjects = base.monthlySubjects;
    if (replies.weekSubjects) {
        if (auto list = subjectsOfReply(*replies.weekSubjects)) out.weeklySubjects = std::move(*list);
    }
    if (replies.monthSubjects) {
        if (auto list = subjectsOfReply(*replies.monthSubjects)) out.monthlySubjects = std::move(*list);
    }
    // Chosen after both lists are merged, so a week list kept from the cache still wins over a
    // fresh month list. If the week's reply is an empty list and the month has two subjects, those
    // two are shown.
    out.subjects = !out.weeklySubjects.isEmpty()    ? out.weeklySubjects
                   : !out.monthlySubjects.isEmpty() ? out.monthlySubjects
                                                    : base.subjects;

    // Streak: each figure only when the reply has it.
    out.currentStreak = base.currentStreak;
    out.totalActiveDays = base.totalActiveDays;
    if (replies.streak && replies.streak->is_object()) {
        // A 0 from the server is a real value and replaces the cached streak: cached 12 with a
        // reply of 0 gives 0, while a reply without the key keeps 12.
        out.currentStreak = optWhole(*replies.streak, "currentStreak").value_or(out.currentStreak);
        out.totalActiveDays = optWhole(*replies.streak, "totalActiveDays").value_or(out.totalActiveDays);
    }

    // Heatmap: a new map from the reply's list (a later day replaces an
    // earlier one); the year's totals only when present.
    out.heatmap = base.heatmap;
    out.yearTotalHours = base.yearTotalHours;
    out.yearActiveDays = base.yearActiveDays;
    if (replies.heatmap && replies.heatmap->is_object()) {
        const Json& h = *replies.heatmap;
        if (const Json* list = present(h, "heatmap"); list && list->is_array()) {
            // Filled separately and moved in at the end, so cached days that the reply does not
            // list disappear. Two entries for one day with 1.5 and 2 hours leave 2, not their sum.
            QMap<QString, double> map;
            for (const Json& element : *list) {
                if (!element.is_object()) continue;
                const Json* date = present(element, "date");
                // Without a date there is no key to file the hours under, so the entry is skipped.
                // A dated entry without hours is kept as 0.
                if (!date) continue;
                map.insert(json::toText(*date), real(element, "hours"));
            }
            out.heatmap = std::move(map);
        }
        // The year's totals are read even when the reply has no usable day list.
        if (const Json* total = present(h, "totalHours")) out.yearTotalHours = realOf(*total, "totalHours");
        out.yearActiveDays = optWhole(h, "activeDays").value_or(out.yearActiveDays);
    }
    return out;
}
