/*
 * Converts revision trackers, their topics and subtopics to and from JSON and works out their
 * progress. Topics and subtopics read and write their stages through one table, so both use the
 * same member names. Reading goes down from tracker to topic to subtopic: list elements that are
 * not objects are skipped, while a member that should be a list and is not throws. Progress runs
 * the other way, from single ticks through each topic's counts to a whole percentage.
 */
#include "journal/domain/revision_models.h"

#include "base/iso_time.h"

#include <cmath>

namespace {

// Ties a stage to its two JSON members: `key` holds the tick, `dateKey` the date.
struct StageFields {
    RevisionStage stage;
    const char* key;
    const char* dateKey;
};

// The rows must stay in the order of RevisionStage's values, because stageKey uses the value as an
// index. The date names do not follow from the keys: testDone goes with testDate.
constexpr std::array<StageFields, 5> kStageFields{{
    {RevisionStage::r1, "r1", "r1Date"},
    {RevisionStage::r2, "r2", "r2Date"},
    {RevisionStage::r3, "r3", "r3Date"},
    {RevisionStage::testDone, "testDone", "testDate"},
    {RevisionStage::notesDone, "notesDone", "notesDate"},
}};

// The text form of a member; "" when it is missing or null.
QString revisionText(const Json& json, std::string_view key) {
    const Json* v = json::member(json, key);
    return v ? json::toText(*v) : QString();
}

// Keeps a missing text apart from an empty one, which revisionText does not.
std::optional<QString> revisionOptText(const Json& json, std::string_view key) {
    const Json* v = json::member(json, key);
    if (!v) return std::nullopt;
    return json::toText(*v);
}

// The list under `key`: empty when missing or null; anything but a list fails.
const Json* revisionList(const Json& json, std::string_view key) {
    const Json* v = json::member(json, key);
    if (!v) return nullptr;
    if (!v->is_array()) throw json::TypeError("expected a list for '" + std::string(key) + "'");
    return v;
}

// A missing date is written as null, not left out; revisionOptText reads null back as missing.
Json dateJson(const std::optional<QString>& date) { return date ? json::of(*date) : Json(); }

}  // namespace

namespace revision {

QString stageKey(RevisionStage stage) { return QString::fromLatin1(kStageFields[static_cast<size_t>(stage)].key); }

// Matches the tick's key exactly: "testDone" gives a stage, "testDate" gives nothing.
std::optional<RevisionStage> stageOf(const QString& key) {
    for (const auto& f : kStageFields) {
        if (key == QLatin1String(f.key)) return f.stage;
    }
    return std::nullopt;
}

}  // namespace revision

// --- Stages ------------------------------------------------------------------

bool& RevisionStages::tick(RevisionStage stage) {
    // Hands out the member itself, so readStages can assign through the result. notesDone is
    // returned after the switch so that every path returns something.
    switch (stage) {
    case RevisionStage::r1: return r1;
    case RevisionStage::r2: return r2;
    case RevisionStage::r3: return r3;
    case RevisionStage::testDone: return testDone;
    case RevisionStage::notesDone: break;
    }
    return notesDone;
}

// The cast holds only as long as the other overload merely picks a member and changes nothing.
bool RevisionStages::tick(RevisionStage stage) const { return const_cast<RevisionStages*>(this)->tick(stage); }

std::optional<QString>& RevisionStages::date(RevisionStage stage) {
    switch (stage) {
    case RevisionStage::r1: return r1Date;
    case RevisionStage::r2: return r2Date;
    case RevisionStage::r3: return r3Date;
    case RevisionStage::testDone: return testDate;
    case RevisionStage::notesDone: break;
    }
    return notesDate;
}

// The reference points into this object and must not outlive it.
const std::optional<QString>& RevisionStages::date(RevisionStage stage) const {
    return const_cast<RevisionStages*>(this)->date(stage);
}

int RevisionStages::ticksDone() const {
    int n = 0;
    for (RevisionStage s : revision::kStages) n += tick(s) ? 1 : 0;
    return n;
}

void RevisionStages::readStages(const Json& json) {
    for (const auto& f : kStageFields) {
        // Both members are assigned for each row, so a stage the JSON leaves out ends up unticked
        // and undated even if it was set before.
        tick(f.stage) = json::strictBool(json, f.key).value_or(false);
        date(f.stage) = revisionOptText(json, f.dateKey);
    }
}

void RevisionStages::writeStages(Json& out) const {
    for (const auto& f : kStageFields) {
        out[f.key] = tick(f.stage);
        out[f.dateKey] = dateJson(date(f.stage));
    }
}

// --- Subtopic ----------------------------------------------------------------

RevisionSubtopic RevisionSubtopic::fromJson(const Json& json) {
    RevisionSubtopic s;
    s.name = revisionText(json, "name");
    s.readStages(json);
    return s;
}

Json RevisionSubtopic::toJson() const {
    Json out = Json::object();
    out["name"] = json::of(name);
    writeStages(out);
    return out;
}

// --- Topic -------------------------------------------------------------------

RevisionTopic RevisionTopic::fromJson(const Json& json) {
    RevisionTopic t;
    t.name = revisionText(json, "name");
    t.readStages(json);
    // Only a missing or null confidence becomes "medium"; other values are kept as text without a
    // check.
    t.confidence = revisionOptText(json, "confidence").value_or(QStringLiteral("medium"));
    if (const Json* list = revisionList(json, "subtopics")) {
        for (const Json& element : *list) {
            if (element.is_object()) t.subtopics.append(RevisionSubtopic::fromJson(element));
        }
    }
    return t;
}

Json RevisionTopic::toJson() const {
    Json out = Json::object();
    out["name"] = json::of(name);
    writeStages(out);
    out["confidence"] = json::of(confidence);
    Json subs = Json::array();
    for (const RevisionSubtopic& s : subtopics) subs.push_back(s.toJson());
    out["subtopics"] = std::move(subs);
    return out;
}

int RevisionTopic::stagesCompletedCount() const {
    // Once a topic has subtopics its own ticks no longer count. Two subtopics with 3 and 5 ticks
    // give 8, whatever the topic itself has ticked.
    if (subtopics.isEmpty()) return ticksDone();
    int done = 0;
    for (const RevisionSubtopic& s : subtopics) done += s.ticksDone();
    return done;
}

int RevisionTopic::stagesPossibleCount() const {
    // 5 is the number of rows in kStageFields; a new stage has to be counted here too, or progress
    // could pass 100.
    return subtopics.isEmpty() ? 5 : 5 * static_cast<int>(subtopics.size());
}

std::optional<QDateTime> RevisionTopic::lastReviewed() const {
    std::optional<QDateTime> latest;
    // The latest date wins, not the highest stage, and ticks are not consulted: a dated but
    // unticked stage counts. Empty and unparsable dates are passed over.
    for (const auto* d : {&r3Date, &r2Date, &r1Date, &testDate, &notesDate}) {
        if (!*d || (*d)->isEmpty()) continue;
        const auto parsed = isodate::parse((*d)->trimmed());
        if (parsed && (!latest || *parsed > *latest)) latest = parsed;
    }
    return latest;
}

// --- Tracker -----------------------------------------------------------------

RevisionTracker RevisionTracker::fromJson(const Json& json) {
    RevisionTracker t;
    // Topics are read first because the progress below may have to be computed from them.
    if (const Json* list = revisionList(json, "topics")) {
        for (const Json& element : *list) {
            if (element.is_object()) t.topics.append(RevisionTopic::fromJson(element));
        }
    }
    t.id = revisionText(json, "id");
    t.exam = revisionText(json, "exam");
    t.subject = revisionText(json, "subject");
    t.parentSubject = revisionText(json, "parentSubject");
    const auto received = json::strictNumber(json, "progress");
    const auto whole = received ? json::fitInt(json::wholeNumber(*received)) : std::nullopt;
    // A received progress is kept as it is, even where it differs from the ticks; the computed one
    // steps in when there is no number or it does not fit an int.
    t.progress = whole ? *whole : calcProgress(t.topics);
    return t;
}

Json RevisionTracker::toJson() const {
    Json out = Json::object();
    out["id"] = json::of(id);
    out["exam"] = json::of(exam);
    out["subject"] = json::of(subject);
    out["parentSubject"] = json::of(parentSubject);
    out["progress"] = progress;
    out["topics"] = topicsToJson(topics);
    return out;
}

RevisionTracker RevisionTracker::copyWith(QList<RevisionTopic> newTopics) const {
    RevisionTracker t = *this;
    t.topics = std::move(newTopics);
    // Computed from t.topics, since newTopics has been moved from by now.
    t.progress = calcProgress(t.topics);
    return t;
}

int RevisionTracker::calcProgress(const QList<RevisionTopic>& topics) {
    int done = 0;
    int possible = 0;
    for (const RevisionTopic& t : topics) {
        done += t.stagesCompletedCount();
        possible += t.stagesPossibleCount();
    }
    // Each topic adds at least 5, so this is the case of no topics; it avoids dividing by zero.
    if (possible == 0) return 0;
    // Topics weigh by their stages, so one with three subtopics counts 15 and one without counts
    // 5. 5 done of 40 is 12.5, which rounds to 13.
    return static_cast<int>(std::round(static_cast<double>(done) / possible * 100.0));
}

// Anything but a list gives no trackers, but an exception from a single tracker is passed on and
// ends the whole read.
QList<RevisionTracker> readTrackers(const Json& list) {
    QList<RevisionTracker> out;
    if (!list.is_array()) return out;
    for (const Json& element : list) {
        if (element.is_object()) out.append(RevisionTracker::fromJson(element));
    }
    return out;
}

Json trackersToJson(const QList<RevisionTracker>& trackers) {
    Json out = Json::array();
    for (const RevisionTracker& t : trackers) out.push_back(t.toJson());
    return out;
}

// Shared with RevisionTracker::toJson; no topics gives an empty list, not null.
Json topicsToJson(const QList<RevisionTopic>& topics) {
    Json out = Json::array();
    for (const RevisionTopic& t : topics) out.push_back(t.toJson());
    return out;
}
