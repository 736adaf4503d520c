// The study journal (one entry a day) and the revision tracker (a tracker per
// exam and subject with topics taken through five review stages). Every
// route works on the signed-in student's own records only.
#include "input_checks.h"
#include "server.h"
#include "study_days.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

using M = QHttpServerRequest::Method;

// These names select the stored collections. The routes below create, change and delete journal
// entries and trackers, while study sessions are only read, to work out the hours shown beside an
// entry.
const QString kJournal = QStringLiteral("journal");
const QString kTrackers = QStringLiteral("revision-tracker");
const QString kStudySessions = QStringLiteral("study-sessions");

// The journal limit applies to each of the four texts of an entry separately, not to their sum.
constexpr qsizetype kMaxJournalText = 20000;
constexpr qsizetype kMaxTrackerName = 200;
constexpr qsizetype kMaxTopicName = 300;
constexpr qsizetype kMaxStageDate = 64;
constexpr qsizetype kMaxConfidence = 20;
constexpr qsizetype kMaxTrackerRequestId = 100;
// The error messages below spell out 500 and 100 as plain text, so a change to either limit needs
// its message changed too.
constexpr size_t kMaxTopics = 500;
constexpr size_t kMaxSubtopics = 100;

// journalEntry upper-cases the mood before it looks here, so every name in this list must be in
// upper case.
const QStringList kJournalMoods = {QStringLiteral("GREAT"), QStringLiteral("GOOD"), QStringLiteral("OKAY"),
                                   QStringLiteral("BAD"), QStringLiteral("TERRIBLE")};

std::string journalStd(const QString& s) { return s.toStdString(); }

// A missing key and a value that is not text both give an empty string. Callers can therefore
// compare the result directly, and a record without a usable date simply matches no day.
QString journalTextOf(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// --- Journal ---------------------------------------------------------------------

Json journalEntry(const Json& body, const QString& id, const QString& createdAt) {
    // The day is dereferenced further down without a second test, so badRequest must not return
    // here.
    const auto day = checks::day(body, "date");
    if (!day) checks::badRequest("date", QStringLiteral("date is required (yyyy-MM-dd)."));
    const QString content = checks::text(body, "content", kMaxJournalText).value_or(QString());
    if (content.isEmpty()) checks::badRequest("content", QStringLiteral("content is required."));
    // Letter case does not matter to the caller: "good" is stored as "GOOD". An entry sent without
    // a mood counts as GREAT.
    const QString mood = checks::text(body, "mood", 20).value_or(QStringLiteral("GREAT")).toUpper();
    if (!kJournalMoods.contains(mood))
        checks::badRequest("mood", QStringLiteral("mood must be GREAT, GOOD, OKAY, BAD or TERRIBLE."));
    const QString gratitude = checks::text(body, "gratitude", kMaxJournalText).value_or(QString());
    const QString improvement = checks::text(body, "improvement", kMaxJournalText).value_or(QString());
    QString reflection = checks::text(body, "reflection", kMaxJournalText).value_or(QString());
    // The content is copied in when no reflection was written, so a stored entry has a reflection
    // text in either case.
    if (reflection.isEmpty()) reflection = content;
    const qint64 energy = checks::wholeNumber(body, "energyLevel", 1, 5).value_or(4);
    const qint64 productivity = checks::wholeNumber(body, "productivityScore", 1, 10).value_or(8);

    Json entry = Json::object();
    // The record is built from nothing, so on a replacement the old id and createdAt have to be
    // passed in to survive. A new entry passes both empty and leaves the keys out.
    if (!id.isEmpty()) entry["id"] = journalStd(id);
    // The day is stored in the form days::key writes, because the routes find an entry by
    // comparing this text with days::key of the wanted day.
    entry["date"] = journalStd(days::key(*day));
    entry["mood"] = journalStd(mood);
    entry["content"] = journalStd(content);
    entry["gratitude"] = journalStd(gratitude);
    entry["improvement"] = journalStd(improvement);
    entry["reflection"] = journalStd(reflection);
    entry["energyLevel"] = energy;
    entry["productivityScore"] = productivity;
    if (!createdAt.isEmpty()) entry["createdAt"] = journalStd(createdAt);
    return entry;
}

// Hours studied on each day, from the completed sessions.
QHash<QDate, double> hoursByDay(const std::vector<Json>& sessions) {
    // Whole seconds are summed first and rounded once for each day. Three sessions of 50 s make
    // 150 s and 0.04 hours; rounded one by one they would give 0.01 each and only 0.03.
    QHash<QDate, qint64> seconds;
    for (const days::Study& s : days::completed(sessions)) seconds[s.day] += s.seconds;
    QHash<QDate, double> hours;
    // A hundredth of an hour is 36 seconds, so dividing by 36, rounding and dividing by 100 gives
    // hours with two decimals: 5400 s becomes 150 and then 1.5.
    for (auto it = seconds.cbegin(); it != seconds.cend(); ++it)
        hours.insert(it.key(), std::round(static_cast<double>(it.value()) / 36.0) / 100.0);
    return hours;
}

// --- Revision tracker -----------------------------------------------------------------

const char* const kStageTicks[] = {"r1", "r2", "r3", "testDone", "notesDone"};
// Paired with kStageTicks by position, as stagedItem walks both with one index. A stage added to
// one list must be added to the other at the same place, and the 5 in trackerProgress must follow.
const char* const kStageDates[] = {"r1Date", "r2Date", "r3Date", "testDate", "notesDate"};

// A topic or subtopic as stored: its name, ticks (booleans only) and dates
// (texts); a topic also its confidence and subtopics.
Json stagedItem(const Json& item, bool topic) {
    if (!item.is_object()) checks::badRequest("topics", QStringLiteral("Each topic must be an object."));
    Json out = Json::object();
    // A missing name is stored as empty text and not refused. The add-topic route, which needs a
    // name, checks it before it calls this.
    out["name"] = journalStd(checks::text(item, "name", kMaxTopicName).value_or(QString()));
    for (size_t i = 0; i < std::size(kStageTicks); ++i) {
        const auto tick = item.find(kStageTicks[i]);
        // Null is let through and counts as not done, like a missing tick; a number or a text such
        // as "true" is refused.
        if (tick != item.end() && !tick->is_null() && !tick->is_boolean())
            checks::badRequest(kStageTicks[i], QStringLiteral("%1 must be true or false.").arg(QLatin1String(kStageTicks[i])));
        out[kStageTicks[i]] = tick != item.end() && tick->is_boolean() && tick->get<bool>();
        const auto date = checks::text(item, kStageDates[i], kMaxStageDate);
        // The date is kept as the text that was sent and is not parsed here. Missing or empty
        // becomes null, so each stage always has both of its keys in the stored item.
        out[kStageDates[i]] = date && !date->isEmpty() ? Json(journalStd(*date)) : Json();
    }
    // A subtopic ends here, so any subtopics inside it are dropped and the recursion below goes
    // one level deep at most.
    if (!topic) return out;
    out["confidence"] = journalStd(checks::text(item, "confidence", kMaxConfidence).value_or(QStringLiteral("medium")));
    Json subtopics = Json::array();
    if (const auto it = item.find("subtopics"); it != item.end() && !it->is_null()) {
        if (!it->is_array() || it->size() > kMaxSubtopics)
            checks::badRequest("subtopics", QStringLiteral("subtopics must be a list of up to 100 subtopics."));
        for (const Json& s : *it) subtopics.push_back(stagedItem(s, false));
    }
    out["subtopics"] = std::move(subtopics);
    return out;
}

// A missing or null list gives an empty array. The result holds only the keys stagedItem writes,
// so unknown keys in the body do not reach the store.
Json trackerTopics(const Json& body) {
    Json topics = Json::array();
    const auto it = body.find("topics");
    if (it == body.end() || it->is_null()) return topics;
    if (!it->is_array() || it->size() > kMaxTopics)
        checks::badRequest("topics", QStringLiteral("topics must be a list of up to 500 topics."));
    for (const Json& t : *it) topics.push_back(stagedItem(t, true));
    return topics;
}

// Gives 0 to 5. A missing tick counts as not done, but one that is present must be a boolean,
// which stagedItem ensures for the items it builds.
int ticksOf(const Json& item) {
    int n = 0;
    for (const char* tick : kStageTicks) n += item.value(tick, false) == true ? 1 : 0;
    return n;
}

// Whole percent of the stages done: a topic with subtopics counts theirs.
int trackerProgress(const Json& topics) {
    int done = 0, possible = 0;
    for (const Json& t : topics) {
        // The topic is const here, so the key must exist before it is read. stagedItem writes it
        // for every topic, as an empty array when there are no subtopics.
        const Json& subs = t["subtopics"];
        // Once a topic has subtopics its own ticks no longer count. Two subtopics with 5 and 2
        // ticks give 7 of 10; a plain topic with 3 ticks beside them makes 10 of 15, which rounds
        // to 67.
        if (subs.is_array() && !subs.empty()) {
            for (const Json& s : subs) done += ticksOf(s);
            possible += 5 * static_cast<int>(subs.size());
        } else {
            done += ticksOf(t);
            possible += 5;
        }
    }
    // A tracker without topics has nothing to divide by and stands at 0.
    return possible == 0 ? 0 : static_cast<int>(std::round(static_cast<double>(done) / possible * 100.0));
}

QString requiredName(const Json& body, const char* key, const QString& label) {
    const QString value = checks::text(body, key, kMaxTrackerName).value_or(QString());
    if (value.isEmpty()) checks::badRequest(key, QStringLiteral("%1 is required.").arg(label));
    return value;
}

// Two empty names are equal as well, which lets trackers without a parent subject match a request
// without one.
bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

// The handlers keep this pointer, so the server object must outlive its routes. The entryOfDay
// helper is a local of this function and is therefore captured by value.
void DevApiServer::addJournalRoutes() {
    // --- Journal: one entry a day. ---

    // The day's entry with the hours studied that day, or null.
    const auto entryOfDay = [this](const QString& userId, QDate day) -> Json {
        for (Json& entry : records(kJournal, userId)) {
            if (journalTextOf(entry, "date") != days::key(day)) continue;
            // The hours are worked out at each read and are not written back to the entry, so
            // sessions recorded later still show. A day without completed sessions gets 0.
            entry["studyHours"] = hoursByDay(records(kStudySessions, userId)).value(day, 0.0);
            return entry;
        }
        return nullptr;
    };

    route(M::Get, "/journal", Access::Student, [entryOfDay](Request& r) {
        const QDate day = checks::queryDay(r, "date").value_or(QDate::currentDate());
        const Json entry = entryOfDay(r.userId, day);
        // A day without an entry is a normal answer with null data here, while deleting such a day
        // is a 404.
        if (entry.is_null()) return Reply{200, {{"data", nullptr}, {"message", "No journal entry for this day."}}};
        return Reply{200, {{"data", entry}}};
    });

    route(M::Get, "/journal/list", Access::Student, [this](Request& r) {
        const qint64 page = checks::queryNumber(r, "page", 1, 100000, 1);
        const qint64 limit = checks::queryNumber(r, "limit", 1, 100, 50);
        std::vector<Json> entries = records(kJournal, r.userId);
        // Dates are compared as text, which puts the newest first because the key starts with the
        // year, then month and day. An entry without a date reads as empty and goes last.
        std::stable_sort(entries.begin(), entries.end(), [](const Json& a, const Json& b) {
            return journalTextOf(a, "date") > journalTextOf(b, "date");
        });
        // Worked out once for all days before the loop; calling entryOfDay for each entry would
        // load the sessions again every time.
        const QHash<QDate, double> hours = hoursByDay(records(kStudySessions, r.userId));
        Json data = Json::array();
        // Page 3 with a limit of 50 starts at index 100. A page past the end gives an empty list,
        // still with the full total.
        const size_t from = static_cast<size_t>((page - 1) * limit);
        for (size_t i = from; i < entries.size() && data.size() < static_cast<size_t>(limit); ++i) {
            Json entry = entries[i];
            const auto day = days::parseKey(journalTextOf(entry, "date"));
            entry["studyHours"] = day ? hours.value(*day, 0.0) : 0.0;
            data.push_back(std::move(entry));
        }
        return Reply{200, {{"data", data}, {"page", page}, {"limit", limit}, {"total", entries.size()}}};
    });

    route(M::Put, "/journal", Access::Student, [this, entryOfDay](Request& r) {
        const Json body = r.object();
        // This first build checks the whole body before any record is touched, and is stored as it
        // is if the day turns out to be new.
        Json entry = journalEntry(body, {}, {});
        const QDate day = *days::parseKey(QString::fromStdString(entry["date"].get<std::string>()));
        for (const Json& existing : records(kJournal, r.userId)) {
            if (journalTextOf(existing, "date") != days::key(day)) continue;
            const QString id = journalTextOf(existing, "id");
            // The entry is replaced and not merged: a field left out of the body goes back to its
            // default, whatever the old entry held.
            updateRecord(kJournal, id, r.userId, journalEntry(body, id, journalTextOf(existing, "createdAt")));
            return Reply{200, {{"data", entryOfDay(r.userId, day)}}};
        }
        insertRecord(kJournal, r.userId, entry);
        return Reply{201, {{"data", entryOfDay(r.userId, day)}}};
    });

    route(M::Delete, "/journal", Access::Student, [this](Request& r) {
        const auto day = checks::queryDay(r, "date");
        if (!day) checks::badRequest("date", QStringLiteral("date is required (yyyy-MM-dd)."));
        for (const Json& existing : records(kJournal, r.userId)) {
            if (journalTextOf(existing, "date") != days::key(*day)) continue;
            // The loop returns straight after this, so one request deletes one entry. The owner is
            // part of the condition as well as the id.
            m_db.run("DELETE FROM records WHERE collection = ?1 AND id = ?2 AND owner = ?3", kJournal,
                     journalTextOf(existing, "id"), r.userId);
            return Reply{200, {{"ok", true}}};
        }
        api::notFound(QStringLiteral("No journal entry for this day."));
    });

    route(M::Delete, "/journal/:id", Access::Student, [this](Request& r) {
        m_db.run("DELETE FROM records WHERE collection = ?1 AND id = ?2 AND owner = ?3", kJournal, r.params.value(0),
                 r.userId);
        // No row changed means the id is unknown or belongs to another student, and both get the
        // same answer. The count must be read before another statement runs.
        if (m_db.changes() == 0) api::notFound(QStringLiteral("No such journal entry."));
        return Reply{200, {{"ok", true}}};
    });

    // --- Revision tracker. ---

    route(M::Get, "/revision-tracker", Access::Student, [this](Request& r) {
        Json out = Json::array();
        for (Json& tracker : records(kTrackers, r.userId)) out.push_back(std::move(tracker));
        return Reply{200, out};
    });

    route(M::Post, "/revision-tracker", Access::Student, [this](Request& r) {
        const Json body = r.object();
        Json tracker = Json::object();
        tracker["exam"] = journalStd(requiredName(body, "exam", QStringLiteral("Exam")));
        tracker["subject"] = journalStd(requiredName(body, "subject", QStringLiteral("Subject")));
        tracker["parentSubject"] =
            journalStd(checks::text(body, "parentSubject", kMaxTrackerName).value_or(QString()));
        tracker["topics"] = trackerTopics(body);
        // Progress is derived from the checked topics and not taken from the body, so it has to
        // come after them.
        tracker["progress"] = trackerProgress(tracker["topics"]);
        const QString requestId = checks::text(body, "clientRequestId", kMaxTrackerRequestId).value_or(QString());
        // A create sent again (its reply lost on the way) gives back the first.
        if (!requestId.isEmpty()) {
            for (const Json& existing : records(kTrackers, r.userId)) {
                // A tracker without a request id compares as null, which never equals a text. On a
                // match the first tracker is returned with 200 and the new body is ignored.
                if (existing.value("clientRequestId", Json()) == journalStd(requestId)) return Reply{200, existing};
            }
        }
        tracker["clientRequestId"] = requestId.isEmpty() ? Json() : Json(journalStd(requestId));
        return Reply{201, insertRecord(kTrackers, r.userId, tracker)};
    });

    route(M::Post, "/revision-tracker/add-topic", Access::Student, [this](Request& r) {
        const Json body = r.object();
        const QString trackerId = checks::text(body, "trackerId", kMaxTrackerName).value_or(QString());
        // Exam and subject are required even with a tracker id, because the search by names below
        // needs them when the id finds nothing.
        const QString exam = requiredName(body, "exam", QStringLiteral("Exam"));
        const QString subject = requiredName(body, "subject", QStringLiteral("Subject"));
        const QString parent = checks::text(body, "parentSubject", kMaxTrackerName).value_or(QString());
        const QString name = checks::text(body, "topicName", kMaxTopicName).value_or(QString());
        if (name.isEmpty()) checks::badRequest("topicName", QStringLiteral("Topic name is required."));
        // Only the name and confidence go in, so the new topic starts with no ticks, null dates
        // and no subtopics.
        Json topic = stagedItem(Json{{"name", journalStd(name)}, {"confidence", body.value("confidence", Json())}}, true);

        std::vector<Json> trackers = records(kTrackers, r.userId);
        auto target = trackers.end();
        if (!trackerId.isEmpty()) {
            target = std::find_if(trackers.begin(), trackers.end(),
                                  [&](const Json& t) { return journalTextOf(t, "id") == trackerId; });
        }
        // An unknown id is not an error: it falls through to the first tracker whose exam, subject
        // and parent subject all match.
        if (target == trackers.end()) {
            target = std::find_if(trackers.begin(), trackers.end(), [&](const Json& t) {
                return sameName(journalTextOf(t, "exam").trimmed(), exam) &&
                       sameName(journalTextOf(t, "subject").trimmed(), subject) &&
                       sameName(journalTextOf(t, "parentSubject").trimmed(), parent);
            });
        }
        if (target == trackers.end()) {
            Json tracker{{"exam", journalStd(exam)},
                         {"subject", journalStd(subject)},
                         {"parentSubject", journalStd(parent)},
                         {"topics", Json::array({topic})}};
            tracker["progress"] = trackerProgress(tracker["topics"]);
            return Reply{201, {{"tracker", insertRecord(kTrackers, r.userId, tracker)}}};
        }
        Json tracker = *target;
        if (!tracker["topics"].is_array()) tracker["topics"] = Json::array();
        // Tested before the push, so a tracker with 499 topics takes one more and one with 500
        // refuses.
        if (tracker["topics"].size() >= kMaxTopics)
            checks::badRequest("topicName", QStringLiteral("A tracker holds at most 500 topics."));
        tracker["topics"].push_back(topic);
        // An added topic brings five stages not yet done, so progress can fall: one finished topic
        // at 100 becomes 5 of 10, or 50.
        tracker["progress"] = trackerProgress(tracker["topics"]);
        const QString id = journalTextOf(tracker, "id");
        updateRecord(kTrackers, id, r.userId, tracker);
        return Reply{200, {{"tracker", record(kTrackers, id, r.userId)}}};
    });

    route(M::Patch, "/revision-tracker/:id", Access::Student, [this](Request& r) {
        const Json body = r.object();
        Json tracker = record(kTrackers, r.params.value(0), r.userId);
        if (tracker.is_null()) api::notFound(QStringLiteral("No such revision tracker."));
        if (body.contains("exam")) tracker["exam"] = journalStd(requiredName(body, "exam", QStringLiteral("Exam")));
        if (body.contains("subject"))
            tracker["subject"] = journalStd(requiredName(body, "subject", QStringLiteral("Subject")));
        if (body.contains("parentSubject"))
            tracker["parentSubject"] =
                journalStd(checks::text(body, "parentSubject", kMaxTrackerName).value_or(QString()));
        // The list is replaced as a whole, and null empties it. Keys absent from the body leave
        // the stored values alone.
        if (body.contains("topics")) tracker["topics"] = trackerTopics(body);
        // Recomputed on every patch, even without new topics, so the stored figure follows the
        // stored list.
        tracker["progress"] = trackerProgress(tracker["topics"]);
        updateRecord(kTrackers, r.params.value(0), r.userId, tracker);
        return Reply{200, record(kTrackers, r.params.value(0), r.userId)};
    });

    route(M::Delete, "/revision-tracker/:id", Access::Student, [this](Request& r) {
        m_db.run("DELETE FROM records WHERE collection = ?1 AND id = ?2 AND owner = ?3", kTrackers, r.params.value(0),
                 r.userId);
        if (m_db.changes() == 0) api::notFound(QStringLiteral("No such revision tracker."));
        return Reply{200, {{"ok", true}}};
    });
}
