// The home dashboard's own endpoints: the day's to-dos (in front of the
// generic to-do collection), today's check-in and the study-time
// leaderboard.
#include "input_checks.h"
#include "server.h"
#include "study_days.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

using M = QHttpServerRequest::Method;

constexpr qsizetype kMaxTitle = 500;
constexpr qsizetype kMaxPriority = 50;

// The leaderboard route has a branch for the first three; ALL_TIME matches none of them and so
// leaves the range open. A period added here without a branch there would count all time too.
const QStringList kPeriods = {QStringLiteral("TODAY"), QStringLiteral("THIS_WEEK"), QStringLiteral("THIS_MONTH"),
                              QStringLiteral("ALL_TIME")};

using api::textOf;

// --- To-dos ---------------------------------------------------------------

// Keys the server owns: a client cannot set them.
const char* const kTodoServerKeys[] = {"id",        "_id",       "userId",      "ownerId",
                                   "createdAt", "updatedAt", "completedAt", "clientRequestId"};

// The fields of a create (`creating`) or a change: the to-do's own fields
// checked, any other field of the client kept as sent (as in every
// collection).
Json todoFields(const Json& body, bool creating) {
    // This holds only what the request sets. When a change is merged into a stored to-do, a key
    // missing here leaves the stored value alone, while a null here overwrites it.
    Json out = Json::object();
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (std::none_of(std::begin(kTodoServerKeys), std::end(kTodoServerKeys), [&](const char* k) { return it.key() == k; }))
            out[it.key()] = it.value();
    }
    // The raw copies of the checked fields go out first, so each one can come back only through
    // its check below.
    for (const char* own : {"title", "priority", "customPriority", "completed", "date", "dueDate"}) out.erase(own);
    const auto title = checks::text(body, "title", kMaxTitle);
    if (creating || body.contains("title")) {
        // badRequest does not return, which is what makes reading *title below valid. A change may
        // leave the title out, but may not send an empty one.
        if (!title || title->isEmpty()) checks::badRequest("title", QStringLiteral("Title is required."));
        out["title"] = api::stdText(*title);
    }
    // An empty priority counts as not sent: a create falls back to MEDIUM and a change keeps the
    // stored one.
    if (const auto priority = checks::text(body, "priority", kMaxPriority); priority && !priority->isEmpty())
        out["priority"] = api::stdText(*priority);
    else if (creating)
        out["priority"] = "MEDIUM";
    // Unlike priority, a customPriority sent empty is a real change: it clears the stored value to
    // null.
    if (body.contains("customPriority")) {
        const auto custom = checks::text(body, "customPriority", kMaxPriority);
        out["customPriority"] = custom && !custom->isEmpty() ? Json(api::stdText(*custom)) : Json();
    } else if (creating) {
        out["customPriority"] = nullptr;
    }
    // A null counts as not sent, so it unticks nothing on a change.
    if (const auto it = body.find("completed"); it != body.end() && !it->is_null()) {
        if (!it->is_boolean()) checks::badRequest("completed", QStringLiteral("completed must be true or false."));
        out["completed"] = it->get<bool>();
    } else if (creating) {
        out["completed"] = false;
    }
    // The day is stored in the form days::key writes, because onDay compares it as text.
    if (const auto day = checks::day(body, "date")) out["date"] = api::stdText(days::key(*day));
    if (body.contains("dueDate")) {
        const auto due = checks::text(body, "dueDate", 64);
        if (due && !due->isEmpty()) {
            const auto at = days::parseMoment(*due);
            if (!at) checks::badRequest("dueDate", QStringLiteral("dueDate must be an ISO-8601 date and time."));
            // The text is stored as the client wrote it; the parsed moment serves only to check it
            // and to find its local day. On a change, a due date sent without a day therefore
            // moves the to-do's stored day as well.
            out["dueDate"] = api::stdText(*due);
            // A to-do belongs to its due day unless a day is given with it.
            if (!out.contains("date")) out["date"] = api::stdText(days::key(days::localDay(*at)));
        } else {
            // Clearing the due date leaves the stored day alone on a change; a create without a
            // day gets today further down.
            out["dueDate"] = nullptr;
        }
    } else if (creating) {
        out["dueDate"] = nullptr;
    }
    if (creating && !out.contains("date")) out["date"] = api::stdText(days::key(QDate::currentDate()));
    // The loop at the top dropped the client's clientRequestId. It returns only here, for a
    // create, so a change cannot alter the id that repeats are matched by.
    if (creating) {
        const auto requestId = checks::text(body, "clientRequestId", api::kMaxRequestId);
        out["clientRequestId"] = requestId && !requestId->isEmpty() ? Json(api::stdText(*requestId)) : Json();
    }
    return out;
}

// Applies checked fields to a to-do; a to-do ticked now records when.
void applyTodoFields(Json& todo, const Json& fields) {
    // Read before the merge below overwrites it. Comparing JSON values makes a missing or
    // non-boolean field count as not completed.
    const bool wasCompleted = todo.value("completed", Json()) == true;
    for (auto it = fields.begin(); it != fields.end(); ++it) todo[it.key()] = it.value();
    if (!fields.contains("completed")) return;
    if (fields["completed"] == true) {
        // Sending completed as true again keeps the first time; a new one is written only on a
        // real tick or when no time is stored.
        if (!wasCompleted || !todo.contains("completedAt") || !todo["completedAt"].is_string())
            todo["completedAt"] = api::stdText(api::isoUtc(api::nowMs()));
    } else {
        todo["completedAt"] = nullptr;
    }
}

// A to-do is on `day` when its day is, or its due date falls on it locally.
bool onDay(const Json& todo, QDate day) {
    // Either test is enough: a to-do with the day 10 March and a due time on 12 March shows on
    // both days.
    if (textOf(todo, "date") == days::key(day)) return true;
    const auto due = days::momentOf(todo, "dueDate");
    return due && days::localDay(*due) == day;
}

// --- Leaderboard ----------------------------------------------------------

struct Standing {
    QString id;
    QString name;
    QString avatar;
    QString exam;
    qint64 seconds = 0;
    qint64 streak = 0;
    // Set only after the whole list is sorted, since it depends on the neighbour above.
    qint64 rank = 0;
};

Json standingJson(const Standing& s, const QString& me) {
    return Json{{"rank", s.rank},
                {"userId", api::stdText(s.id)},
                {"name", api::stdText(s.name)},
                {"avatarUrl", s.avatar.isEmpty() ? Json() : Json(api::stdText(s.avatar))},
                {"targetExam", s.exam.isEmpty() ? Json() : Json(api::stdText(s.exam))},
                {"streak", s.streak},
                {"totalStudySeconds", s.seconds},
                {"isCurrentUser", s.id == me}};
}

}  // namespace

void DevApiServer::addDashboardRoutes() {
    // --- To-dos: the rules of a to-do in front of the generic collection. ---

    route(M::Get, "/todos", Access::Student, [this](Request& r) {
        const auto day = checks::queryDay(r, "date");
        Json out = Json::array();
        for (Json& todo : records(api::kTodos, r.userId)) {
            if (!day || onDay(todo, *day)) out.push_back(std::move(todo));
        }
        return Reply{200, out};
    });

    route(M::Post, "/todos", Access::Student, [this](Request& r) {
        // The body is checked before the search for an earlier create, so a repeat must also pass
        // the checks.
        const Json fields = todoFields(r.object(), true);
        // A create sent again (a reply lost on the way) gives back the first one.
        if (fields["clientRequestId"].is_string()) {
            // Only the student's own to-dos are searched, so two students may use the same request
            // id. The 200 tells a repeat from the 201 of a new to-do.
            for (Json& todo : records(api::kTodos, r.userId)) {
                if (todo.value("clientRequestId", Json()) == fields["clientRequestId"]) return Reply{200, todo};
            }
        }
        Json todo = Json::object();
        applyTodoFields(todo, fields);
        return Reply{201, insertRecord(api::kTodos, r.userId, todo)};
    });

    route(M::Patch, "/todos/:id", Access::Student, [this](Request& r) {
        const QString id = r.params.value(0);
        Json todo = record(api::kTodos, id, r.userId);
        if (todo.is_null()) api::notFound(QStringLiteral("To-do not found."));
        // All fields are checked before the first is applied, so a refused change stores nothing.
        applyTodoFields(todo, todoFields(r.object(), false));
        updateRecord(api::kTodos, id, r.userId, todo);
        // Read again so that the reply shows the to-do as stored, not the local copy.
        return Reply{200, record(api::kTodos, id, r.userId)};
    });

    // --- Today's check-in: whether, and since when, the student studied today.

    route(M::Get, "/checkin/today", Access::Student, [this](Request& r) {
        // Taken once, so the filter and the date in the reply agree even if midnight passes
        // meanwhile.
        const QDate today = QDate::currentDate();
        std::optional<qint64> first;
        for (const Json& s : records(api::kSessions, r.userId)) {
            const auto at = days::momentOf(s, "completedAt");
            if (s.value("status", Json()) != "COMPLETED" || !at || days::localDay(*at) != today) continue;
            // The earliest time wins whatever the order of the list: sessions completed at 09:10
            // and 07:30 give 07:30.
            if (!first || *at < *first) first = at;
        }
        return Reply{200,
                     {{"date", api::stdText(days::key(today))},
                      {"checkedIn", first.has_value()},
                      {"checkedInAt", first ? Json(api::stdText(api::isoUtc(*first))) : Json()}}};
    });

    // --- Leaderboard: every student by completed study time in a period. ---

    route(M::Get, "/leaderboard", Access::Student, [this](Request& r) {
        const QString period = checks::queryChoice(r, "period", kPeriods, QStringLiteral("THIS_WEEK"));
        const qint64 limit = checks::queryNumber(r, "limit", 1, 100, 50);
        const QDate today = QDate::currentDate();
        QDate from, to;  // [from, to); both invalid: all time
        if (period == QLatin1String("TODAY")) {
            from = today;
            to = today.addDays(1);
        } else if (period == QLatin1String("THIS_WEEK")) {
            from = days::weekStart(today);
            to = from.addDays(7);
        } else if (period == QLatin1String("THIS_MONTH")) {
            // For 15 February 2025 this gives 1 February up to, but not including, 1 March,
            // whatever the length of the month.
            from = QDate(today.year(), today.month(), 1);
            to = from.addMonths(1);
        }

        // Sessions are grouped by owner from a single query, instead of one query for each
        // student.
        QHash<QString, std::vector<Json>> sessions;
        auto rows = m_db.query("SELECT owner, data FROM records WHERE collection = ?1", api::kSessions);
        while (rows.next()) {
            // With exceptions off, text that does not parse gives a discarded value, which is no
            // object, so the row is skipped and the request goes on.
            Json data = Json::parse(rows.text(1).toStdString(), nullptr, false);
            if (data.is_object()) sessions[rows.text(0)].push_back(std::move(data));
        }

        std::vector<Standing> standings;
        // The users table drives the list: a student without sessions still appears with 0
        // seconds, and sessions whose owner is not in it count for nobody.
        auto users = m_db.query("SELECT id, name, avatar, preparing_exams FROM users");
        while (users.next()) {
            Standing s;
            s.id = users.text(0);
            s.name = users.text(1);
            s.avatar = users.text(2);
            const Json exams = Json::parse(users.text(3).toStdString(), nullptr, false);
            if (exams.is_array() && !exams.empty() && exams.front().is_string())
                s.exam = QString::fromStdString(exams.front().get<std::string>());
            const std::vector<days::Study> study = days::completed(sessions.value(s.id));
            for (const days::Study& one : study) {
                if (!from.isValid() || (one.day >= from && one.day < to)) s.seconds += one.seconds;
            }
            // The streak uses all completed study, so it stays the same whichever period is asked
            // for.
            s.streak = days::streakOf(days::activeDays(study), today).current;
            standings.push_back(std::move(s));
        }
        // The id as last key gives students with equal time and equal name a fixed order from one
        // request to the next.
        std::sort(standings.begin(), standings.end(), [](const Standing& a, const Standing& b) {
            if (a.seconds != b.seconds) return a.seconds > b.seconds;
            const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
            return byName != 0 ? byName < 0 : a.id < b.id;
        });
        // Equal time, equal rank (1, 2, 2, 4).
        for (size_t i = 0; i < standings.size(); ++i) {
            // Needs the sorted order. For 900, 600, 600 and 300 seconds the third copies rank 2
            // from the second, and the fourth takes its position, 4.
            standings[i].rank = i > 0 && standings[i].seconds == standings[i - 1].seconds
                                    ? standings[i - 1].rank
                                    : static_cast<qint64>(i) + 1;
        }

        Json rankings = Json::array();
        Json own = nullptr;
        for (size_t i = 0; i < standings.size(); ++i) {
            // The limit cuts by position, not by rank: with a limit of 2, the third of those four
            // is left out although it shares rank 2.
            if (i < static_cast<size_t>(limit)) rankings.push_back(standingJson(standings[i], r.userId));
            // The loop runs past the limit so that a student far down still gets their own
            // standing. It stays null if the user is not in the list.
            if (standings[i].id == r.userId) own = standingJson(standings[i], r.userId);
        }
        return Reply{200,
                     {{"data",
                       {{"period", api::stdText(period)},
                        {"rankings", rankings},
                        {"userRank", own},
                        {"total", static_cast<qint64>(standings.size())}}}}};
    });
}
