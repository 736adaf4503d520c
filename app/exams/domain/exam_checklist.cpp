/*
 * Turns checklists into JSON and back, and applies the student's edits to them in place. Reading
 * runs from list to topic to subtopic: elements that are no objects drop out, while a field of the
 * wrong type throws and so fails the whole list. Each edit checks its position before touching
 * anything, then brings the topic's own flag in line with its subtopics. The percentage looks past
 * that flag wherever subtopics exist.
 */
#include "exams/domain/exam_checklist.h"

#include <algorithm>
#include <cmath>

namespace {

QString nameOf(const Json& map) {
    const Json* v = json::member(map, "name");
    return v ? json::toText(*v) : QString();
}

// True for an empty list as well, so callers must handle a topic without subtopics before relying
// on it.
bool allDone(const QList<ChecklistSubtopic>& subs) {
    return std::all_of(subs.cbegin(), subs.cend(), [](const auto& s) { return s.isCompleted; });
}

bool validTopic(const Checklist& topics, qsizetype index) { return index >= 0 && index < topics.size(); }

}  // namespace

ChecklistSubtopic ChecklistSubtopic::fromJson(const Json& map) {
    return {nameOf(map), json::strictBool(map, "isCompleted").value_or(false)};
}

Json ChecklistSubtopic::toJson() const {
    Json out = Json::object();
    out["name"] = json::ss(name);
    out["isCompleted"] = isCompleted;
    return out;
}

ChecklistTopic ChecklistTopic::fromJson(const Json& map) {
    ChecklistTopic topic;
    topic.name = nameOf(map);
    topic.isCompleted = json::strictBool(map, "isCompleted").value_or(false);
    if (const Json* subs = json::member(map, "subtopics")) {
        if (!subs->is_array()) throw json::TypeError("subtopics is not a list");
        for (const Json& s : *subs) {
            if (s.is_object()) topic.subtopics.append(ChecklistSubtopic::fromJson(s));
        }
    }
    return topic;
}

Json ChecklistTopic::toJson() const {
    Json out = Json::object();
    out["name"] = json::ss(name);
    out["isCompleted"] = isCompleted;
    Json subs = Json::array();
    for (const auto& s : subtopics) subs.push_back(s.toJson());
    out["subtopics"] = std::move(subs);
    return out;
}

namespace checklist {

QString storeKey(const QString& examTitle) {
    // Titles that differ only in case or outer blanks share one checklist: " Bank PO " and "bank
    // po" both give "vlr_exam_checklist_bank po".
    return QString::fromLatin1(kKeyPrefix) + examTitle.trimmed().toLower();
}

Checklist fromJsonList(const Json& list) {
    Checklist out;
    if (!list.is_array()) return out;
    for (const Json& element : list) {
        if (element.is_object()) out.append(ChecklistTopic::fromJson(element));
    }
    return out;
}

Json toJsonList(const Checklist& topics) {
    Json out = Json::array();
    for (const auto& t : topics) out.push_back(t.toJson());
    return out;
}

Json saveBody(const QString& examTitle, const Checklist& topics) {
    Json out = Json::object();
    out["exam"] = json::ss(examTitle);
    out["subject"] = kSubject;
    // Written as an empty string because fromReply accepts an entry only when its parent subject
    // is absent or empty.
    out["parentSubject"] = "";
    out["topics"] = toJsonList(topics);
    return out;
}

std::optional<Checklist> fromReply(const Json& reply) {
    if (!reply.is_array()) return std::nullopt;
    for (const Json& entry : reply) {
        if (!entry.is_object()) continue;
        const Json* subject = json::member(entry, "subject");
        // The type test has to come before get, which throws on a value that is no string; such an
        // entry is passed over instead.
        if (!subject || !subject->is_string() || subject->get<std::string>() != kSubject) continue;
        const Json* parent = json::member(entry, "parentSubject");
        if (parent && !(parent->is_string() && parent->get<std::string>().empty())) continue;
        const Json* topics = json::member(entry, "topics");
        // The first matching entry settles the answer: without a list of topics it ends the
        // search, and later entries are not tried.
        if (!topics || !topics->is_array()) return std::nullopt;
        return fromJsonList(*topics);
    }
    return std::nullopt;
}

int percent(const Checklist& topics) {
    qint64 total = 0;
    qint64 done = 0;
    for (const auto& t : topics) {
        if (t.subtopics.isEmpty()) {
            ++total;
            if (t.isCompleted) ++done;
        } else {
            // A split topic weighs as much as its subtopics: one with 2 of 3 done beside a
            // finished plain topic gives 3 of 4, so 75.
            total += t.subtopics.size();
            done += std::count_if(t.subtopics.cbegin(), t.subtopics.cend(), [](const auto& s) { return s.isCompleted; });
        }
    }
    // Avoids dividing zero by zero, whose result has no valid int value.
    if (total == 0) return 0;
    return static_cast<int>(std::round(static_cast<double>(done) / static_cast<double>(total) * 100.0));
}

bool addTopic(Checklist& topics, const QString& text) {
    const QString name = text.trimmed();
    if (name.isEmpty()) return false;
    topics.append(ChecklistTopic{name, false, {}});
    return true;
}

bool toggleTopic(Checklist& topics, qsizetype index) {
    if (!validTopic(topics, index)) return false;
    ChecklistTopic& t = topics[index];
    if (t.subtopics.isEmpty()) {
        t.isCompleted = !t.isCompleted;
        return true;
    }
    // A partly ticked topic becomes fully ticked, and only a fully ticked one is cleared. The
    // subtopics decide this, not the topic's flag, which may have been read from JSON out of step
    // with them.
    const bool value = !allDone(t.subtopics);
    t.isCompleted = value;
    for (auto& s : t.subtopics) s.isCompleted = value;
    return true;
}

bool removeTopic(Checklist& topics, qsizetype index) {
    if (!validTopic(topics, index)) return false;
    topics.removeAt(index);
    return true;
}

bool addSubtopic(Checklist& topics, qsizetype index, const QString& text) {
    const QString name = text.trimmed();
    if (!validTopic(topics, index) || name.isEmpty()) return false;
    ChecklistTopic& t = topics[index];
    t.subtopics.append(ChecklistSubtopic{name, false});
    // The new subtopic is unticked, so a topic that was complete becomes incomplete.
    t.isCompleted = allDone(t.subtopics);
    return true;
}

bool toggleSubtopic(Checklist& topics, qsizetype index, qsizetype sub) {
    // validTopic must stay first, since the last test already indexes the list.
    if (!validTopic(topics, index) || sub < 0 || sub >= topics[index].subtopics.size()) return false;
    ChecklistTopic& t = topics[index];
    t.subtopics[sub].isCompleted = !t.subtopics[sub].isCompleted;
    t.isCompleted = allDone(t.subtopics);
    return true;
}

bool removeSubtopic(Checklist& topics, qsizetype index, qsizetype sub) {
    if (!validTopic(topics, index) || sub < 0 || sub >= topics[index].subtopics.size()) return false;
    ChecklistTopic& t = topics[index];
    t.subtopics.removeAt(sub);
    // When the last subtopic goes, the topic keeps its flag and counts as a plain item again.
    // Recomputing here would mark it done, because allDone holds for an empty list.
    if (!t.subtopics.isEmpty()) t.isCompleted = allDone(t.subtopics);
    return true;
}

}  // namespace checklist
