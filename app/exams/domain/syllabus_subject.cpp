/*
 * Turns subjects and topics into JSON and back, in two written forms: the full one keeps every
 * field, the save form is the smaller one for the server. Reading is lenient about missing fields
 * and strict about some wrong types, which throw and end the read of the whole subject. Fields of
 * a topic that have no member here travel through in its extra object.
 */
#include "exams/domain/syllabus_subject.h"

#include <algorithm>
#include <cmath>

namespace {

// The fallback stands in only for a key json::member does not find; a value that is found goes
// through json::toText instead.
QString syllabusTextOr(const Json& map, std::string_view key, const QString& fallback = {}) {
    const Json* v = json::member(map, key);
    return v ? json::toText(*v) : fallback;
}

// The keys that have a member of their own. A new member's key must be added here too, or its
// value also lands in extra and the loop in toJson writes that old copy over the member's.
constexpr std::string_view kTopicKeys[] = {"name", "isCompleted", "yieldLabel", "notes"};

}  // namespace

SyllabusTopic SyllabusTopic::fromJson(const Json& map) {
    SyllabusTopic topic;
    topic.name = syllabusTextOr(map, "name");
    topic.isCompleted = json::strictBool(map, "isCompleted").value_or(false);
    topic.yieldLabel = syllabusTextOr(map, "yieldLabel", QString::fromUtf8(kStandard));
    topic.notes = syllabusTextOr(map, "notes");
    if (map.is_object()) {
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (std::find(std::begin(kTopicKeys), std::end(kTopicKeys), it.key()) == std::end(kTopicKeys))
                topic.extra[it.key()] = it.value();
        }
    }
    return topic;
}

Json SyllabusTopic::toJson() const {
    Json out = Json::object();
    out["name"] = json::ss(name);
    out["isCompleted"] = isCompleted;
    out["yieldLabel"] = json::ss(yieldLabel);
    out["notes"] = json::ss(notes);
    for (auto it = extra.begin(); it != extra.end(); ++it) out[it.key()] = it.value();
    return out;
}

Json SyllabusTopic::toSaveJson() const {
    Json out = Json::object();
    out["name"] = json::ss(name);
    out["isCompleted"] = isCompleted;
    for (auto it = extra.begin(); it != extra.end(); ++it) out[it.key()] = it.value();
    return out;
}

SyllabusTopic SyllabusTopic::copyWith(const QString& yield, const QString& topicNotes) const {
    SyllabusTopic copy = *this;
    copy.yieldLabel = yield;
    copy.notes = topicNotes;
    return copy;
}

SyllabusSubject SyllabusSubject::fromJson(const Json& map) {
    SyllabusSubject subject;
    subject.id = syllabusTextOr(map, "id");
    subject.exam = syllabusTextOr(map, "exam");
    subject.subject = syllabusTextOr(map, "subject");
    subject.parentSubject = syllabusTextOr(map, "parentSubject");
    if (const auto progress = json::strictNumber(map, "progress")) {
        // Cuts towards zero, so 66.9 becomes 66. The clamp comes before the cast because
        // converting a double outside int's range is undefined; 5e12 ends as 1000000000.
        subject.progress = static_cast<int>(std::clamp(std::trunc(*progress), -1e9, 1e9));
    }
    if (const Json* topics = json::member(map, "topics")) {
        if (!topics->is_array()) throw json::TypeError("topics is not a list");
        for (const Json& t : *topics) {
            // An entry that is no object is dropped without an error.
            if (t.is_object()) subject.topics.append(SyllabusTopic::fromJson(t));
        }
    }
    return subject;
}

Json SyllabusSubject::toJson() const {
    Json out = Json::object();
    out["id"] = json::ss(id);
    out["exam"] = json::ss(exam);
    out["subject"] = json::ss(subject);
    out["parentSubject"] = json::ss(parentSubject);
    out["progress"] = progress;
    Json list = Json::array();
    for (const auto& t : topics) list.push_back(t.toJson());
    out["topics"] = std::move(list);
    return out;
}

Json SyllabusSubject::saveBody() const {
    Json out = Json::object();
    out["exam"] = json::ss(exam);
    out["subject"] = json::ss(subject);
    out["parentSubject"] = json::ss(parentSubject);
    Json list = Json::array();
    for (const auto& t : topics) list.push_back(t.toSaveJson());
    out["topics"] = std::move(list);
    return out;
}

QString SyllabusSubject::queueId() const {
    // Exam "Finals" with an empty parent and subject "Physics" gives "syllabus_Finals__Physics".
    return QStringLiteral("syllabus_") + exam + QLatin1Char('_') + parentSubject + QLatin1Char('_') + subject;
}

bool SyllabusSubject::sameEntry(const SyllabusSubject& other) const {
    // The id takes no part, so a subject still under its local id matches the server's entry.
    return exam == other.exam && parentSubject == other.parentSubject && subject == other.subject;
}
