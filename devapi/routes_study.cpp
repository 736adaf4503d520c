// Study sessions (create, complete, list, today's summary, delete) and the
// student's focus subjects.
#include "server.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

using M = QHttpServerRequest::Method;

const QString kSubjects = QStringLiteral("subjects");
const QStringList kTypes = {QStringLiteral("POMODORO"), QStringLiteral("STOPWATCH"), QStringLiteral("TIMED")};
// One day, 86400 seconds. The refusal in the complete route spells the number out, so the two have
// to change together.
constexpr qint64 kMaxSessionSeconds = 24 * 60 * 60;

bool completed(const Json& s) { return s.value("status", "") == "COMPLETED"; }

// Gives 0 when completedAt is missing, null or unreadable. Such a session sorts behind the dated
// ones in the list, and its day falls around 1970, outside today's totals.
qint64 completedAtMs(const Json& s) {
    const Json& at = s.value("completedAt", Json());
    if (!at.is_string()) return 0;
    return api::parseIso(QString::fromStdString(at.get<std::string>())).value_or(0);
}

// The day follows the server's local time zone, the same one QDate::currentDate uses for today.
// Both sides must stay in one zone, or sessions near midnight would land on the wrong day.
QDate localDay(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).date(); }

// Whole minutes of a duration, halves away from zero, at least 1.
qint64 minutesOf(qint64 seconds) { return std::max<qint64>(1, std::llround(static_cast<double>(seconds) / 60.0)); }

}  // namespace

// One pass over the completed sessions serves two ends: every session's day goes into a set for
// the streak, while the sums take today's sessions only. totalSessions is therefore today's
// number, not that of all time.
Json DevApiServer::studySummary(const QString& userId) const {
    const QDate today = QDate::currentDate();
    qint64 seconds = 0, minutes = 0, count = 0, xp = 0;
    Json distribution = Json::object();
    QSet<QDate> days;
    for (const Json& s : records(api::kSessions, userId)) {
        if (!completed(s)) continue;
        const QDate day = localDay(completedAtMs(s));
        // Has to stand before the test for today, because the streak needs the earlier days too.
        // As a set, it counts a day with several sessions once.
        days.insert(day);
        if (day != today) continue;
        const qint64 sec = s.value("durationSeconds", qint64{0});
        const qint64 min = s.value("durationMinutes", qint64{0});
        seconds += sec;
        minutes += min;
        xp += s.value("xpEarned", qint64{0});
        ++count;
        const std::string subject = s.value("subject", "General Study");
        distribution[subject] = distribution.value(subject, 0) + min;
    }
    // Days in a row with study, ending today (or yesterday while today is
    // still empty).
    qint64 streak = 0;
    // With study on Monday, Tuesday and Wednesday, Thursday still shows 3 before its first
    // session, as the count starts from Wednesday. If Thursday passes without study, Friday starts
    // from Thursday, finds nothing and shows 0.
    QDate day = days.contains(today) ? today : today.addDays(-1);
    while (days.contains(day)) {
        ++streak;
        day = day.addDays(-1);
    }
    return Json{{"todaySeconds", seconds}, {"todayMinutes", minutes},   {"totalSessions", count},
                {"currentStreak", streak}, {"subjectDistribution", distribution}, {"xpEarned", xp}};
}

void DevApiServer::addStudyRoutes() {
    route(M::Post, "/study-sessions", Access::Student, [this](Request& r) {
        const Json body = r.object();
        // Trimming comes before the test for empty text, so a subject of blanks also becomes
        // General Study.
        QString subject = api::text(body, "subject", 100).value_or(QString()).trimmed();
        if (subject.isEmpty()) subject = QStringLiteral("General Study");
        const QString topic = api::text(body, "topic", 200).value_or(QString()).trimmed();
        const QString type = api::text(body, "type", 20).value_or(QStringLiteral("POMODORO")).trimmed().toUpper();
        if (!kTypes.contains(type)) api::invalid("type", QStringLiteral("type must be POMODORO, STOPWATCH or TIMED."));
        const QString startedText = api::requiredText(body, "startedAt", QStringLiteral("startedAt"), 40);
        const auto started = api::parseIso(startedText);
        if (!started) api::invalid("startedAt", QStringLiteral("startedAt must be an ISO-8601 date and time."));
        // A start up to 24 hours ahead of the server's clock is accepted. The LL suffix has the
        // product worked out in 64 bits.
        if (*started > api::nowMs() + 24LL * 60 * 60 * 1000)
            api::invalid("startedAt", QStringLiteral("startedAt lies in the future."));
        const QString requestId = api::text(body, "clientRequestId", 100).value_or(QString()).trimmed();

        // A create sent again (a replayed change) gives back the first one.
        if (!requestId.isEmpty()) {
            for (const Json& s : records(api::kSessions, r.userId)) {
                // Sessions created without a request id hold null here, and null never equals a
                // text, so they cannot be mistaken for a repeat.
                if (s.value("clientRequestId", Json()) == requestId.toStdString()) return Reply{200, {{"data", s}}};
            }
        }
        // Every field is written at the start, with zero, null or empty text until the completion
        // fills it in. While the status is ACTIVE, the session stays out of the list and the
        // summary, though it can be fetched by its id.
        Json session = Json::object();
        session["subject"] = subject.toStdString();
        session["topic"] = topic.toStdString();
        session["type"] = type.toStdString();
        session["status"] = "ACTIVE";
        session["startedAt"] = api::isoUtc(*started).toStdString();
        session["endedAt"] = nullptr;
        session["completedAt"] = nullptr;
        session["durationSeconds"] = 0;
        session["durationMinutes"] = 0;
        session["notes"] = "";
        session["mood"] = nullptr;
        session["pomodoroCount"] = 0;
        session["distractions"] = 0;
        session["xpEarned"] = 0;
        session["clientRequestId"] = requestId.isEmpty() ? Json() : Json(requestId.toStdString());
        return Reply{201, {{"data", insertRecord(api::kSessions, r.userId, session)}}};
    });

    route(M::Patch, "/study-sessions/:id/complete", Access::Student, [this](Request& r) {
        const Json body = r.object();
        const QString id = r.params.value(0);
        Json session = record(api::kSessions, id, r.userId);
        if (session.is_null()) api::notFound(QStringLiteral("Study session not found."));
        const auto duration = api::integer(body, "duration");
        if (!duration || *duration < 1 || *duration > kMaxSessionSeconds)
            api::invalid("duration", QStringLiteral("duration must be 1 to 86400 seconds."));
        const QString mood = api::text(body, "mood", 20).value_or(QStringLiteral("GREAT")).trimmed().toUpper();
        if (!api::kMoods.contains(mood))
            api::invalid("mood", QStringLiteral("mood must be GREAT, GOOD, OKAY, BAD or TERRIBLE."));
        const auto notes = api::text(body, "notes", 2000);
        // The two counters differ when they are not sent: pomodoroCount becomes 0, while
        // distractions keeps the value already stored.
        const qint64 pomodoros = api::integer(body, "pomodoroCount").value_or(0);
        if (pomodoros < 0 || pomodoros > 100) api::invalid("pomodoroCount", QStringLiteral("pomodoroCount is out of range."));
        const qint64 distractions = api::integer(body, "distractions").value_or(session.value("distractions", qint64{0}));
        if (distractions < 0) api::invalid("distractions", QStringLiteral("distractions cannot be negative."));

        // The session ended when its time was up, not when this call arrived:
        // a completion replayed later keeps the real end.
        const qint64 started =
            api::parseIso(QString::fromStdString(session.value("startedAt", ""))).value_or(api::nowMs());
        // The end is derived from the stored start: a session begun at 10:00:00 with a duration of
        // 1500 ends at 10:25:00, counts 25 minutes and earns 50 XP. The factor 1000 turns seconds
        // into the milliseconds of the start.
        const qint64 ended = started + *duration * 1000;
        // Short sessions still count: 10 seconds give 1 minute, 89 seconds also 1, and 90 seconds
        // give 2. The XP is taken from this rounded number, so the least a completion earns is 2.
        const qint64 minutes = minutesOf(*duration);
        session["status"] = "COMPLETED";
        session["endedAt"] = api::isoUtc(ended).toStdString();
        session["completedAt"] = api::isoUtc(ended).toStdString();
        session["durationSeconds"] = *duration;
        session["durationMinutes"] = minutes;
        if (notes) session["notes"] = notes->trimmed().toStdString();
        session["mood"] = mood.toStdString();
        session["pomodoroCount"] = pomodoros;
        session["distractions"] = distractions;
        session["xpEarned"] = minutes * 2;
        updateRecord(api::kSessions, id, r.userId, session);
        return Reply{200, {{"data", record(api::kSessions, id, r.userId)}}};
    });

    route(M::Get, "/study-sessions/today-summary", Access::Student,
          [this](Request& r) { return Reply{200, studySummary(r.userId)}; });

    route(M::Post, "/study-sessions/bulk-delete", Access::Student, [this](Request& r) {
        const Json body = r.object();
        const auto it = body.find("ids");
        if (it == body.end() || !it->is_array() || it->size() > 1000)
            api::invalid("ids", QStringLiteral("ids must be a list of up to 1000 session ids."));
        int deleted = 0;
        // Puts all the deletions into one transaction, which the commit after the loop completes.
        Database::Transaction tx(m_db);
        for (const Json& id : *it) {
            if (!id.is_string() && !id.is_number_integer()) continue;
            // An id sent as a number is turned into its digits, so 42 and "42" name the same
            // session. Values of other kinds were skipped above.
            const QString text = QString::fromStdString(id.is_string() ? id.get<std::string>() : id.dump());
            // Only the student's own sessions; anything else is skipped quietly.
            m_db.run("DELETE FROM records WHERE collection = ?1 AND id = ?2 AND owner = ?3", api::kSessions, text, r.userId);
            // The count is added after each statement. An id listed twice deletes nothing the
            // second time and so is counted once.
            deleted += m_db.changes();
        }
        tx.commit();
        return Reply{200, {{"ok", true}, {"deleted", deleted}}};
    });

    route(M::Get, "/study-sessions", Access::Student, [this](Request& r) {
        // Starts as true because toInt sets it only when a value was sent; the defaults of page 1
        // and limit 30 must pass the tests as well.
        bool ok = true;
        const QString pageText = r.queryValue(QStringLiteral("page"));
        const QString limitText = r.queryValue(QStringLiteral("limit"));
        const int page = pageText.isEmpty() ? 1 : pageText.toInt(&ok);
        if (!ok || page < 1) throw HttpError{400, QStringLiteral("page must be 1 or more.")};
        const int limit = limitText.isEmpty() ? 30 : limitText.toInt(&ok);
        if (!ok || limit < 1 || limit > 100) throw HttpError{400, QStringLiteral("limit must be 1 to 100.")};
        std::vector<Json> list;
        for (Json& s : records(api::kSessions, r.userId)) {
            if (completed(s)) list.push_back(std::move(s));
        }
        // The latest completion comes first. The stable sort leaves sessions completed at the same
        // moment in the order they were read, so pages do not shuffle between calls.
        std::stable_sort(list.begin(), list.end(),
                         [](const Json& a, const Json& b) { return completedAtMs(a) > completedAtMs(b); });
        Json out = Json::array();
        // Page 3 with a limit of 30 starts at index 60. Both factors are converted before
        // multiplying, because a large page number would overflow an int. A page past the end
        // gives an empty list, not an error.
        const size_t from = static_cast<size_t>(page - 1) * static_cast<size_t>(limit);
        for (size_t i = from; i < list.size() && i < from + static_cast<size_t>(limit); ++i) out.push_back(list[i]);
        return Reply{200, out};
    });

    route(M::Get, "/study-sessions/:id", Access::Student, [this](Request& r) {
        const Json session = record(api::kSessions, r.params.value(0), r.userId);
        if (session.is_null()) api::notFound(QStringLiteral("Study session not found."));
        return Reply{200, {{"data", session}}};
    });

    route(M::Delete, "/study-sessions/:id", Access::Student, [this](Request& r) {
        m_db.run("DELETE FROM records WHERE collection = ?1 AND id = ?2 AND owner = ?3", api::kSessions, r.params.value(0),
                 r.userId);
        // No deleted row means the id is unknown or belongs to another student; both get the same
        // answer.
        if (m_db.changes() == 0) api::notFound(QStringLiteral("Study session not found."));
        return Reply{200, {{"ok", true}}};
    });

    route(M::Get, "/user/subjects", Access::Student, [this](Request& r) {
        std::vector<Json> list = records(kSubjects, r.userId);
        std::reverse(list.begin(), list.end());  // the order they were added in
        Json out = Json::array();
        for (const Json& s : list) out.push_back({{"name", s.value("name", "")}});
        return Reply{200, out};
    });

    route(M::Post, "/user/subjects", Access::Student, [this](Request& r) {
        const QString name = api::requiredText(r.object(), "name", QStringLiteral("Subject name"), 60);
        // A subject is unique per student regardless of case. Adding "math" when "Math" exists
        // stores nothing and answers the existing spelling with status 200 instead of 201.
        for (const Json& s : records(kSubjects, r.userId)) {
            if (QString::fromStdString(s.value("name", "")).compare(name, Qt::CaseInsensitive) == 0)
                return Reply{200, {{"name", s.value("name", "")}}};
        }
        insertRecord(kSubjects, r.userId, Json{{"name", name.toStdString()}});
        return Reply{201, {{"name", name.toStdString()}}};
    });

    route(M::Delete, "/user/subjects/:name", Access::Student, [this](Request& r) {
        const QString name = r.params.value(0).trimmed();
        int removed = 0;
        // Names are compared without regard to case, as when adding, and the rows are then deleted
        // by id. The loop goes on after a match, so every spelling of the name is removed, and the
        // sum tells whether there was one at all.
        for (const Json& s : records(kSubjects, r.userId)) {
            if (QString::fromStdString(s.value("name", "")).compare(name, Qt::CaseInsensitive) != 0) continue;
            m_db.run("DELETE FROM records WHERE collection = ?1 AND id = ?2 AND owner = ?3", kSubjects,
                     QString::fromStdString(s.value("id", "")), r.userId);
            removed += m_db.changes();
        }
        if (removed == 0) api::notFound(QStringLiteral("Subject not found."));
        return Reply{200, {{"ok", true}}};
    });
}
