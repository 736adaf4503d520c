// Study analytics from the student's completed sessions, completed to-dos and
// goals: streak, this week's days, the subject split, the year's heatmap and
// twelve-bucket trends. Every day is a local calendar day.
#include "input_checks.h"
#include "server.h"
#include "study_days.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace {

using M = QHttpServerRequest::Method;

const QString kGoals = QStringLiteral("study-goals");
// The count includes the running week or month, so trends reach eleven buckets back from the
// current one.
constexpr int kTrendBuckets = 12;

// Scales up, rounds to a whole number and scales back: rounded(33.333, 1) goes 333.33, then 333,
// then 33.3. std::round takes halves away from zero.
double rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// The cast makes this a floating-point division, so 5400 seconds give 1.5 rather than 1.
double hours(qint64 seconds, int decimals = 2) { return rounded(static_cast<double>(seconds) / 3600.0, decimals); }

// The zero defaults matter: QMap hands out a default DayTotal for a day without sessions, and such
// a day must read as nothing studied.
struct DayTotal {
    qint64 seconds = 0;
    qint64 sessions = 0;
};

Json weekDay(QDate day, const DayTotal& total) {
    return Json{{"date", api::stdText(days::key(day))},
                {"dayName", api::stdText(days::dayName(day))},
                {"totalStudySeconds", total.seconds},
                {"totalSessions", total.sessions}};
}

// The first day of the bucket holding `day`, and the bucket's label.
QDate bucketStart(QDate day, bool weeks) { return weeks ? days::weekStart(day) : QDate(day.year(), day.month(), 1); }

}  // namespace

void DevApiServer::addAnalyticsRoutes() {
    // Each handler below that needs sessions holds its own copy of this lambda. It reads the
    // records again on every call, so a reply reflects the sessions stored at that moment, and the
    // server object has to outlive its routes.
    const auto study = [this](const QString& userId) { return days::completed(records(api::kSessions, userId)); };

    route(M::Get, "/analytics/streak", Access::Student, [study](Request& r) {
        const days::Streak streak = days::streakOf(days::activeDays(study(r.userId)), QDate::currentDate());
        return Reply{200,
                     {{"currentStreak", streak.current},
                      {"longestStreak", streak.longest},
                      {"isFrozen", false},
                      {"totalActiveDays", streak.activeDays}}};
    });

    // This week, Monday to Sunday.
    route(M::Get, "/analytics/weekly", Access::Student, [study](Request& r) {
        // Taken once, so the filter, the seven listed days and the best day all refer to the same
        // week even if midnight passes during the request.
        const QDate monday = days::weekStart(QDate::currentDate());
        QMap<QDate, DayTotal> totals;
        for (const days::Study& s : study(r.userId)) {
            // The range is half open: Monday counts, the following Monday does not.
            if (s.day < monday || s.day >= monday.addDays(7)) continue;
            DayTotal& t = totals[s.day];
            t.seconds += s.seconds;
            ++t.sessions;
        }
        Json list = Json::array();
        qint64 seconds = 0, active = 0;
        std::optional<QDate> best;
        for (int i = 0; i < 7; ++i) {
            const QDate day = monday.addDays(i);
            // value() returns zeros for a missing day without inserting it, so the list has seven
            // entries even in a week with no study.
            const DayTotal t = totals.value(day);
            list.push_back(weekDay(day, t));
            seconds += t.seconds;
            // A day whose sessions add up to zero seconds is listed with its session count but is
            // neither active nor a candidate for best day.
            if (t.seconds > 0) ++active;
            // The longest day; the earlier one of a tie.
            if (t.seconds > 0 && (!best || t.seconds > totals.value(*best).seconds)) best = day;
        }
        return Reply{200,
                     {{"days", list},
                      {"totalSeconds", seconds},
                      {"activeDays", active},
                      {"bestDay", best ? weekDay(*best, totals.value(*best)) : Json()}}};
    });

    // This week's (from Monday) or this month's subjects, longest first.
    route(M::Get, "/analytics/subjects", Access::Student, [study](Request& r) {
        const QString period =
            checks::queryChoice(r, "period", {QStringLiteral("week"), QStringLiteral("month")}, QStringLiteral("week"));
        const QDate from = bucketStart(QDate::currentDate(), period == QLatin1String("week"));
        // The end is exclusive. As `from` is the first of the month, addMonths(1) lands exactly on
        // the first of the next one, whatever the month's length.
        const QDate to = period == QLatin1String("week") ? from.addDays(7) : from.addMonths(1);
        struct Slice {
            QString name;
            qint64 seconds = 0;
            qint64 sessions = 0;
        };
        std::vector<Slice> slices;
        qint64 total = 0;
        for (const days::Study& s : study(r.userId)) {
            if (s.day < from || s.day >= to) continue;
            // Subjects are matched by exact name, so spellings that differ in case become separate
            // slices.
            auto it = std::find_if(slices.begin(), slices.end(), [&](const Slice& x) { return x.name == s.subject; });
            // insert() can move the vector's storage, so the iterator has to be taken from its
            // return value before the totals below are updated. The new slice starts at zero
            // seconds and sessions.
            if (it == slices.end()) it = slices.insert(slices.end(), Slice{s.subject});
            it->seconds += s.seconds;
            ++it->sessions;
            total += s.seconds;
        }
        // Equal times are ordered by name without regard to case. Names that differ in case alone
        // compare as equal, and the stable sort then leaves them in the order they were first met.
        std::stable_sort(slices.begin(), slices.end(), [](const Slice& a, const Slice& b) {
            if (a.seconds != b.seconds) return a.seconds > b.seconds;
            return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
        });
        Json breakdown = Json::array();
        for (const Slice& s : slices) {
            // The guard avoids dividing by zero when all sessions have zero seconds. Shares are
            // rounded one by one, so they need not add up to 100: three equal subjects show 33.3
            // each, 99.9 in all.
            const double share = total > 0 ? static_cast<double>(s.seconds) * 100.0 / static_cast<double>(total) : 0.0;
            breakdown.push_back({{"name", api::stdText(s.name)},
                                 {"seconds", s.seconds},
                                 {"hours", hours(s.seconds)},
                                 {"percentage", rounded(share, 1)},
                                 {"sessions", s.sessions}});
        }
        return Reply{200, {{"period", api::stdText(period)}, {"breakdown", breakdown}, {"totalSeconds", total}}};
    });

    // The days of a year with study, in date order.
    route(M::Get, "/analytics/heatmap", Access::Student, [study](Request& r) {
        const int year = static_cast<int>(checks::queryNumber(r, "year", 2000, 2100, QDate::currentDate().year()));
        QMap<QDate, qint64> seconds;
        for (const days::Study& s : study(r.userId)) {
            // Sessions of zero seconds are left out before the map gets an entry; otherwise their
            // day would appear in the heatmap and count as active.
            if (s.day.year() == year && s.seconds > 0) seconds[s.day] += s.seconds;
        }
        Json heatmap = Json::array();
        qint64 total = 0;
        // QMap iterates in key order, which gives the date order without a sort.
        for (auto it = seconds.cbegin(); it != seconds.cend(); ++it) {
            // Four decimals: a day of a few seconds still reads as a day with study.
            heatmap.push_back({{"date", api::stdText(days::key(it.key()))}, {"hours", hours(it.value(), 4)}});
            // The year's total is summed in whole seconds and rounded once in the reply, so the
            // rounding of single days does not build up.
            total += it.value();
        }
        return Reply{200,
                     {{"year", year},
                      {"heatmap", heatmap},
                      {"totalHours", hours(total)},
                      {"activeDays", static_cast<qint64>(seconds.size())}}};
    });

    // Completed goals (by their last update) or completed to-dos (by the day
    // they were ticked) in each of the last twelve weeks or months, oldest first.
    route(M::Get, "/analytics/trends", Access::Student, [this](Request& r) {
        // The fallback here is an empty text, which the next check refuses; the metric is
        // therefore mandatory, while the period falls back to a week.
        const QString metric =
            checks::queryChoice(r, "metric", {QStringLiteral("goals"), QStringLiteral("todos")}, QString());
        if (metric.isEmpty()) checks::badRequest("metric", QStringLiteral("metric must be one of goals, todos."));
        const QString period =
            checks::queryChoice(r, "period", {QStringLiteral("week"), QStringLiteral("month")}, QStringLiteral("week"));
        const bool weeks = period == QLatin1String("week");
        const QDate current = bucketStart(QDate::currentDate(), weeks);
        // Bucket starts are a Monday or the first of a month, so stepping from one start gives
        // another start. Adding months to a later day, such as the 31st, could be shortened to
        // fit.
        const auto step = [weeks](QDate day, int n) { return weeks ? day.addDays(7 * n) : day.addMonths(n); };
        // 1 - 12 is -11, so with a current month of June the first bucket is July of the previous
        // year and June is the twelfth.
        const QDate first = step(current, 1 - kTrendBuckets);

        QMap<QDate, qint64> counts;
        // Maps a moment to its local day and then to its bucket start, the same key the loop over
        // the buckets looks up. Entries without a moment are not counted, nor are those outside
        // the twelve buckets, future ones included.
        const auto count = [&](std::optional<qint64> at) {
            if (!at) return;
            const QDate start = bucketStart(days::localDay(*at), weeks);
            if (start >= first && start <= current) ++counts[start];
        };
        if (metric == QLatin1String("todos")) {
            for (const Json& todo : records(api::kTodos, r.userId)) {
                // Only a stored boolean true passes; a missing field or a value of another type
                // counts as not completed.
                if (todo.value("completed", Json()) != true) continue;
                const auto at = days::momentOf(todo, "completedAt");
                // A completed to-do without a usable completion time is placed by its last update
                // instead of being dropped.
                count(at ? at : days::momentOf(todo, "updatedAt"));
            }
        } else {
            for (const Json& goal : records(kGoals, r.userId)) {
                if (goal.value("status", Json()) == "COMPLETED") count(days::momentOf(goal, "updatedAt"));
            }
        }
        Json buckets = Json::array();
        qint64 total = 0;
        for (int i = 0; i < kTrendBuckets; ++i) {
            const QDate start = step(first, i);
            // A bucket without entries yields 0 and is still sent, so the reply has twelve buckets
            // in every case.
            const qint64 value = counts.value(start);
            buckets.push_back({{"label", api::stdText(days::label(start, weeks ? "d MMM" : "MMM"))}, {"value", value}});
            total += value;
        }
        return Reply{200,
                     {{"metric", api::stdText(metric)}, {"period", api::stdText(period)}, {"buckets", buckets}, {"totalValue", total}}};
    });
}
