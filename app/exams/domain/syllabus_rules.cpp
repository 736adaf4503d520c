/*
 * Combines server subjects with the copies held on the device, without touching the store or the
 * network. merge finds each server subject's cached twin and lays its details over it, and
 * savedResult does the same for the reply to a save. Inputs stay unchanged and results are new
 * values.
 */
#include "exams/domain/syllabus_rules.h"

#include <QHash>

namespace syllabus {

namespace {

const SyllabusTopic* topicNamed(const SyllabusSubject& subject, const QString& name) {
    for (const auto& t : subject.topics) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

}  // namespace

const SyllabusSubject* cachedTwin(const SyllabusSubject& server, const QList<SyllabusSubject>& cached) {
    // The whole list is searched by id before any match by entry, so an id match wins even when it
    // stands later. The returned pointer leads into cached and lasts only as long as that list is
    // unchanged.
    if (!server.id.isEmpty()) {
        for (const auto& c : cached) {
            if (c.id == server.id) return &c;
        }
    }
    for (const auto& c : cached) {
        if (c.sameEntry(server)) return &c;
    }
    return nullptr;
}

SyllabusSubject withDeviceDetails(const SyllabusSubject& server, const SyllabusSubject& device) {
    // The first topic of each name (inserted last to first, so the first stays).
    QHash<QString, const SyllabusTopic*> byName;
    // The hash holds pointers into device.topics, so device must outlive it, as it does within
    // this call.
    byName.reserve(device.topics.size());
    for (auto it = device.topics.crbegin(); it != device.topics.crend(); ++it) byName.insert(it->name, &*it);
    SyllabusSubject out = server;
    for (auto& topic : out.topics) {
        // value gives null for an unknown name, and such a topic keeps the server's label and
        // notes.
        if (const SyllabusTopic* own = byName.value(topic.name)) {
            topic.yieldLabel = own->yieldLabel;
            topic.notes = own->notes;
        }
    }
    return out;
}

QList<SyllabusSubject> merge(const QList<SyllabusSubject>& server, const QList<SyllabusSubject>& cached) {
    QList<SyllabusSubject> out;
    out.reserve(server.size());
    for (const auto& s : server) {
        const SyllabusSubject* twin = cachedTwin(s, cached);
        out.append(twin ? withDeviceDetails(s, *twin) : s);
    }
    return out;
}

SyllabusSubject savedResult(const SyllabusSubject& given, const SyllabusSubject& reply) {
    SyllabusSubject out = withDeviceDetails(reply, given);
    if (out.id.isEmpty()) out.id = given.id;
    for (auto& topic : out.topics) {
        const SyllabusTopic* sent = topicNamed(given, topic.name);
        if (!sent) continue;
        for (auto it = sent->extra.begin(); it != sent->extra.end(); ++it) {
            // The reply wins: if both sides hold a field the server's value stays, and a field
            // found only in the sent topic is added.
            if (!topic.extra.contains(it.key())) topic.extra[it.key()] = it.value();
        }
    }
    return out;
}

}  // namespace syllabus
