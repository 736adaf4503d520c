/*
 * Keeps revision trackers in a local store and carries each change to the server, directly or
 * through the outbox. A write goes to the store first, so the screen can show it at once, and then
 * becomes a ServerChange; fetch reads the server's list and lays the waiting changes back over it.
 * A tracker made here lives under a local id until its create succeeds, after which m_replaced
 * leads callers from the old id to the new one. m_deletedLocal remembers local trackers deleted
 * before their create had landed. The methods are coroutines, so the store may change during a
 * wait and is read again afterwards.
 */
#include "journal/domain/revision_service.h"

#include "base/clock.h"
#include "base/iso_time.h"
#include "base/log.h"
#include "core/api_client.h"
#include "core/pending_overlay.h"
#include "journal/domain/revision_store.h"

#include <QPointer>

namespace {

const QString kAddTopicPath = QStringLiteral("/revision-tracker/add-topic");

QString collectionPath() { return QString::fromLatin1(RevisionService::kCollection); }

bool sameText(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// The text of a stored member, "" when missing; nullopt for a missing exam
// or subject, which never match.
std::optional<QString> storedText(const Json& record, std::string_view key, bool required) {
    const Json* v = json::member(record, key);
    // A missing parent counts as an empty one, so a record without that key still matches a
    // tracker that has no parent subject.
    if (!v) return required ? std::nullopt : std::optional<QString>(QString());
    return json::toText(*v);
}

// Whether a stored tracker is the one of this exam, subject and parent
// (trimmed, any case).
bool matchesLoosely(const Json& record, const QString& exam, const QString& subject, const QString& parent) {
    const auto e = storedText(record, "exam", true);
    const auto s = storedText(record, "subject", true);
    const auto p = storedText(record, "parentSubject", false);
    // `p` is read without a check because a text that is not required comes back as a value, never
    // as nullopt. `e` and `s` are tested before they are read.
    return e && s && sameText(*e, exam) && sameText(*s, subject) && sameText(*p, parent);
}

// Exact, unlike matchesLoosely. It pairs a tracker made here with the server's copy of it, whose
// texts are expected back as they were sent, already trimmed.
bool sameTriple(const RevisionTracker& a, const RevisionTracker& b) {
    return a.exam == b.exam && a.subject == b.subject && a.parentSubject == b.parentSubject;
}

int indexOfTracker(const Json& stored, const QString& id) {
    for (size_t i = 0; i < stored.size(); ++i) {
        if (json::idOf(stored[i]) == id) return static_cast<int>(i);
    }
    return -1;
}

// Built from the three texts alone, so two creates for the same exam, parent and subject carry the
// same id. The local id is not part of it.
QString createId(const QString& exam, const QString& parent, const QString& subject) {
    return QStringLiteral("create_revision_") + exam + QLatin1Char('_') + parent + QLatin1Char('_') + subject;
}

// One id per tracker, whatever its topics are, so successive topic replacements of a tracker share
// it.
QString updateId(const QString& id) { return QStringLiteral("update_revision_topics_") + id; }

// Fills in what the revision writes have in common. The caller still sets customId, and for a
// create localId too, before sending.
ServerChange revisionChange(const QString& method, const QString& endpoint, std::optional<Json> payload,
                            const QString& failureTag) {
    ServerChange change;
    change.method = method;
    change.endpoint = endpoint;
    change.payload = std::move(payload);
    change.failureTag = failureTag;
    change.outboxErrorTag = QStringLiteral("Revision outbox unavailable");
    return change;
}

Json topicsBody(const QList<RevisionTopic>& topics) {
    Json body = Json::object();
    body["topics"] = topicsToJson(topics);
    return body;
}

// The waiting changes of the student's outbox a fetched list has not seen:
// topic replacements and deletions (the create of a tracker made here is
// kept from the store instead).
const PendingOverlay& revisionOverlay() {
    // Built on the first call and shared from then on; it holds rules only, no queued changes, so
    // it does not depend on who is signed in.
    static const PendingOverlay overlay = PendingOverlay()
        .edits(QStringLiteral("PATCH"), QStringLiteral("/revision-tracker/{id}"),
               [](Json& record, const Json& payload) {
                   const Json* topics = json::member(payload, "topics");
                   if (!topics || !topics->is_array()) return;
                   // The topics go through the model before the record is touched: a malformed
                   // topic throws here and leaves the record as it was, and a good one is written
                   // back in the same form as the store's.
                   const RevisionTracker read = RevisionTracker::fromJson(Json{{"topics", *topics}});
                   record["topics"] = topicsToJson(read.topics);
                   record["progress"] = read.progress;
               })
        .deletes(QStringLiteral("DELETE"), QStringLiteral("/revision-tracker/{id}"));
    return overlay;
}

// Whether a waiting add-topic puts its topic into this tracker.
bool addsTo(const SyncAction& action, const Json& record) {
    if (action.method != QLatin1String("POST") || action.endpoint != kAddTopicPath || !action.payload) return false;
    const Json& p = *action.payload;
    // An id in the payload decides alone, even when the texts would match another tracker. The
    // loose match serves payloads without an id, such as a topic added while only the exam and
    // subject were known.
    if (const Json* id = json::member(p, "trackerId"); id && !json::toText(*id).isEmpty()) {
        return json::toText(*id) == json::idOf(record);
    }
    return matchesLoosely(record, json::str(p, {"exam"}), json::str(p, {"subject"}), json::str(p, {"parentSubject"}));
}

// The waiting add-topics laid over the list: each topic goes to the first
// tracker it names.
void layWaitingTopics(Json& records, const std::vector<SyncAction>& queued) {
    for (const SyncAction& a : queued) {
        for (Json& record : records) {
            if (!record.is_object() || !addsTo(a, record)) continue;
            try {
                RevisionTracker t = RevisionTracker::fromJson(record);
                RevisionTopic topic;
                topic.name = json::str(*a.payload, {"topicName"});
                topic.confidence = json::str(*a.payload, {"confidence"}, QStringLiteral("medium"));
                QList<RevisionTopic> topics = t.topics;
                topics.append(topic);
                // Going through copyWith recomputes the progress along with the new topic. One
                // unticked topic added to a tracker with 5 of 5 stages makes it 5 of 10, so 100
                // becomes 50.
                record = t.copyWith(topics).toJson();
            } catch (const std::exception& e) {
                vlog::debug(QStringLiteral("Pending change not shown"), e);
            }
            // Reached after a failed read too: the topic belongs to the tracker it named and must
            // not slip into a later one that also matches.
            break;
        }
    }
}

// The student's waiting changes of one tracker: the topic replacements of
// its path and the add-topics that name it.
std::vector<SyncAction> waitingChangesOf(const QString& id, const Json& record) {
    // The queued endpoint is compared with a path from the same builder that made it, so both
    // sides encode the id alike. For a null record, a tracker not in the store, only the
    // replacements can be found.
    const QString path = RevisionService::trackerPath(id);
    std::vector<SyncAction> out;
    for (const SyncAction& a : SyncService::queuedForSession()) {
        const bool patch = a.method == QLatin1String("PATCH") && a.endpoint == path;
        if (patch || (record.is_object() && addsTo(a, record))) out.push_back(a);
    }
    return out;
}

// Whether the create of the tracker made here under `localId` waits.
bool createWaits(const QString& localId) {
    for (const SyncAction& a : SyncService::queuedForSession()) {
        if (a.localId == localId && a.method == QLatin1String("POST") && a.endpoint == collectionPath()) return true;
    }
    return false;
}

// Callers keep the list they pass in, since it is what putBack needs to restore the changes after
// a refusal.
void withdraw(const std::vector<SyncAction>& actions) {
    for (const SyncAction& a : actions) SyncService::instance().reviseQueuedAction(a, std::nullopt);
}

void putBack(const std::vector<SyncAction>& actions) {
    for (const SyncAction& a : actions) SyncService::instance().restoreQueuedAction(a);
}

}  // namespace

RevisionService::RevisionService() {
    connect(&SyncService::instance(), &SyncService::localIdReplaced, this, &RevisionService::onLocalIdReplaced);
}

bool RevisionService::isLocalId(const QString& id) { return id.startsWith(QLatin1String(kLocalIdPrefix)); }

QString RevisionService::trackerPath(const QString& id) {
    return collectionPath() + QLatin1Char('/') + ApiClient::segment(id);
}

QString RevisionService::currentId(const QString& id) const {
    QString at = id;
    // An id may have been replaced more than once, so the chain is followed to its end. The limit
    // of eight hops ends the loop even if two entries point at each other.
    for (int hops = 0; hops < 8 && m_replaced.contains(at); ++hops) at = m_replaced.value(at);
    return at;
}

void RevisionService::noteReplaced(const QString& oldId, const QString& newId) {
    if (oldId.isEmpty() || newId.isEmpty() || oldId == newId) return;
    // Recorded before the signal goes out, so a listener that calls back with the old id is
    // already led to the new one.
    m_replaced.insert(oldId, newId);
    emit trackerIdReplaced(oldId, newId);
}

void RevisionService::onLocalIdReplaced(const QString& kind, const QString& oldId, const QString& newId) {
    // The sync service reports replaced ids of other kinds as well; those must not enter this map.
    if (kind != QLatin1String(kKindName)) return;
    noteReplaced(oldId, newId);
    // Deleted here while its create was on its way: the server's copy goes too.
    if (m_deletedLocal.remove(oldId)) deleteTracker(newId);
}

QString RevisionService::freshLocalId(const QList<RevisionTracker>& stored) const {
    qint64 ms = Clock::current().nowMs();
    const auto taken = [&](const QString& id) {
        // Replaced and deleted ids count as taken although no stored tracker has them. A reused
        // one would be redirected to another tracker by currentId, or have its server copy deleted
        // when its create lands.
        if (m_replaced.contains(id) || m_deletedLocal.contains(id)) return true;
        return std::any_of(stored.begin(), stored.end(), [&](const RevisionTracker& t) { return t.id == id; });
    };
    // Two trackers made in the same millisecond would collide, so the number is raised until it is
    // free: with 1000 taken, the next one gets 1001.
    QString id = QString::fromLatin1(kLocalIdPrefix) + QString::number(ms);
    while (taken(id)) id = QString::fromLatin1(kLocalIdPrefix) + QString::number(++ms);
    return id;
}

QCoro::Task<WriteResult> RevisionService::send(ServerChange change) {
    // The service may be destroyed while the request runs. The guard keeps the signal from being
    // emitted on a dead object, while the awaiting caller still gets its result.
    QPointer<RevisionService> self(this);
    WriteResult result = co_await SyncService::instance().sendOrQueue(std::move(change));
    if (self && result.outcome == WriteResult::Outcome::Refused) emit refused(result.message);
    co_return result;
}

// --- Reading -------------------------------------------------------------------

QList<RevisionTracker> RevisionService::getCached() const {
    QList<RevisionTracker> out;
    for (const Json& record : RevisionStore::getRevisions()) {
        // Each record has its own try, so one that cannot be read is left out and the rest of the
        // list still shows.
        try {
            out.append(RevisionTracker::fromJson(record));
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("Revision cache read"), e);
        }
    }
    return out;
}

QCoro::Task<QList<RevisionTracker>> RevisionService::fetch() {
    QPointer<RevisionService> self(this);
    QString failure;
    try {
        const Json reply = co_await ApiClient::instance().get(collectionPath());
        if (!self) co_return {};
        // A reply that is no list says nothing about the trackers, so the store stays as it is
        // instead of being emptied.
        if (!reply.is_array()) co_return getCached();
        Json server = Json::array();
        for (const Json& element : reply) {
            if (element.is_object()) server.push_back(element);
        }
        const std::vector<SyncAction> queued = SyncService::queuedForSession();
        // Replacements go on before the added topics. A replacement overwrites the whole topic
        // list and would wipe out a topic laid on earlier.
        server = revisionOverlay().apply(std::move(server), queued);
        layWaitingTopics(server, queued);
        // One unreadable tracker throws and sends the whole fetch to the cached list. That happens
        // before saveRevisions, so the store keeps its earlier content.
        QList<RevisionTracker> result = readTrackers(server);

        // Trackers made here that the server does not list yet stay: those
        // without a server twin, and those whose create still waits.
        for (const Json& record : RevisionStore::getRevisions()) {
            const QString id = json::idOf(record);
            // Stored trackers with a server id are not carried over: if the server no longer lists
            // one, it disappears from the store with the save below.
            if (!isLocalId(id)) continue;
            RevisionTracker local;
            try {
                local = RevisionTracker::fromJson(record);
            } catch (const std::exception& e) {
                vlog::debug(QStringLiteral("Revision cache read"), e);
                continue;
            }
            // Say local_rev_5 is stored and the server lists 42 with the same exam, subject and
            // parent. 42 is the twin, and local_rev_5 is dropped unless its create still waits, in
            // which case both stay for now.
            const bool twin = std::any_of(result.begin(), result.end(), [&](const RevisionTracker& t) {
                return t.id == id || (!isLocalId(t.id) && sameTriple(t, local));
            });
            if (!twin || createWaits(id)) {
                // The store could hold the same local id twice; this check lets it into the result
                // once.
                if (std::none_of(result.begin(), result.end(), [&](const RevisionTracker& t) { return t.id == id; }))
                    result.append(local);
            }
        }
        RevisionStore::saveRevisions(trackersToJson(result));
        co_return result;
    } catch (...) {
        failure = vlog::describeCurrent();
    }
    // Checked again because the request can fail after the service has gone, and getCached is a
    // member call.
    if (!self) co_return {};
    vlog::debug(QStringLiteral("Revision fetch offline fallback"), failure);
    co_return getCached();
}

// --- Creating ------------------------------------------------------------------

QCoro::Task<CreatedTracker> RevisionService::createTracker(QString exam, QString subject, QString parentSubject,
                                                           QList<RevisionTopic> topics) {
    QPointer<RevisionService> self(this);
    exam = exam.trimmed();
    subject = subject.trimmed();
    parentSubject = parentSubject.trimmed();

    CreatedTracker created;
    // A reference into the result, so each early return below hands back the local tracker without
    // further work. Only a readable server reply replaces it, near the end.
    RevisionTracker& local = created.tracker;
    local.id = freshLocalId(getCached());
    local.exam = exam;
    local.subject = subject;
    local.parentSubject = parentSubject;
    local = local.copyWith(topics);
    Json stored = RevisionStore::getRevisions();
    stored.push_back(local.toJson());
    // Saved before the first wait: the tracker is visible at once, and an edit made during the
    // request finds a row to change.
    RevisionStore::saveRevisions(stored);

    Json body = Json::object();
    body["exam"] = json::of(exam);
    body["subject"] = json::of(subject);
    body["parentSubject"] = json::of(parentSubject);
    body["topics"] = topicsToJson(topics);
    ServerChange change = revisionChange(QStringLiteral("POST"), collectionPath(), body,
                                         QStringLiteral("Revision createTracker offline fallback"));
    // Ties the outbox entry to the stored row. createWaits looks for this id, and deleteTracker
    // removes the queued create by it.
    change.localId = local.id;
    change.customId = createId(exam, parentSubject, subject);
    created.write = co_await send(change);
    if (!self) co_return created;

    const QString localId = local.id;
    if (created.write.outcome == WriteResult::Outcome::Refused) {
        // The server will never take it: it leaves the store.
        Json now = RevisionStore::getRevisions();
        // Looked up afresh, since rows may have been added or removed during the wait. If the
        // tracker was deleted meanwhile, there is nothing left to remove.
        if (const int at = indexOfTracker(now, localId); at >= 0) {
            now.erase(now.begin() + at);
            RevisionStore::saveRevisions(now);
        }
        co_return created;
    }
    // Topics changed while the create was on its way (they stayed in the
    // store only): they follow it.
    Json now = RevisionStore::getRevisions();
    const int at = indexOfTracker(now, localId);
    std::optional<QList<RevisionTopic>> changedMeanwhile;
    if (at >= 0) {
        try {
            const RevisionTracker cached = RevisionTracker::fromJson(now[static_cast<size_t>(at)]);
            // `topics` is still the list that went out with the create, so a difference means that
            // the server has not been told of the stored version.
            if (cached.topics != topics) changedMeanwhile = cached.topics;
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("Revision cache read"), e);
        }
    }
    if (created.write.outcome == WriteResult::Outcome::Queued) {
        // The create now waits in the outbox, so this call takes the local-id path of
        // updateTrackerTopics and records the new list behind it.
        if (changedMeanwhile) co_await updateTrackerTopics(localId, *changedMeanwhile);
        co_return created;
    }
    if (!created.write.sent() || !created.write.reply.is_object()) co_return created;

    RevisionTracker server;
    try {
        // When the reply cannot be read, the local tracker stays in the store under its local id;
        // a later fetch can pair it with the server's copy by its texts.
        server = RevisionTracker::fromJson(created.write.reply);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Revision createTracker reply"), e);
        co_return created;
    }
    if (server.id.isEmpty()) co_return created;
    // remove both tests and clears the mark, so the deletion is started once for this id even
    // though onLocalIdReplaced makes the same check.
    if (m_deletedLocal.remove(localId)) {
        // Deleted while its create was on its way.
        deleteTracker(server.id);
        co_return created;
    }
    // The server's id and texts are taken over, but topics edited during the wait win over the
    // ones in its reply, with the progress recomputed from them.
    RevisionTracker adopted = changedMeanwhile ? server.copyWith(*changedMeanwhile) : server;
    // A fetch that ran during the wait may have stored the server's row already. Then that row is
    // updated and the local one removed, or the tracker would appear twice.
    const int twin = indexOfTracker(now, server.id);
    if (twin >= 0) {
        now[static_cast<size_t>(twin)] = adopted.toJson();
        // Erased after the twin is written, because erasing shifts the rows behind it and could
        // make `twin` point at the wrong one.
        if (at >= 0) now.erase(now.begin() + at);
    } else if (at >= 0) {
        now[static_cast<size_t>(at)] = adopted.toJson();
    } else {
        now.push_back(adopted.toJson());
    }
    RevisionStore::saveRevisions(now);
    // Announced after the save, so a listener that reloads on the signal finds the tracker under
    // its new id.
    noteReplaced(localId, server.id);
    created.tracker = adopted;
    // The server created the tracker with the first topic list; this sends the newer one,
    // addressed by the id it knows.
    if (changedMeanwhile) co_await updateTrackerTopics(server.id, *changedMeanwhile);
    co_return created;
}

// --- Adding a topic ----------------------------------------------------------------

QCoro::Task<WriteResult> RevisionService::addTopic(QString exam, QString subject, QString parentSubject,
                                                   QString topicName, QString confidence,
                                                   std::optional<QString> trackerId) {
    QPointer<RevisionService> self(this);
    RevisionTopic topic;
    topic.name = topicName.trimmed();
    topic.confidence = confidence;

    Json stored = RevisionStore::getRevisions();
    // A caller may still hold the local id of a tracker that has since been created on the server,
    // so it is translated before the lookup.
    const QString givenId = trackerId ? currentId(*trackerId) : QString();
    int at = givenId.isEmpty() ? -1 : indexOfTracker(stored, givenId);
    if (at < 0) {
        // Runs without an id, or when the id is not in the store, and stops at the first tracker
        // that matches loosely.
        for (size_t i = 0; i < stored.size() && at < 0; ++i) {
            if (matchesLoosely(stored[i], exam, subject, parentSubject)) at = static_cast<int>(i);
        }
    }
    if (at < 0) {
        // Nothing to add it to: a tracker of its own, made as any new one is.
        QList<RevisionTopic> only;
        only.append(topic);
        const CreatedTracker created = co_await createTracker(exam, subject, parentSubject, only);
        co_return created.write;
    }

    RevisionTracker tracker;
    try {
        tracker = RevisionTracker::fromJson(stored[static_cast<size_t>(at)]);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Revision cache read"), e);
        // The row cannot be read, so appending to it would mean overwriting it. It is left alone
        // and nothing is sent.
        co_return WriteResult{};
    }
    // A copy with the topic appended, used by both ways below: as the full list to send, or as the
    // stored state beside a single add-topic.
    QList<RevisionTopic> topics = tracker.topics;
    topics.append(topic);
    // While another change of the tracker waits (or its create does), this
    // one goes behind it as the whole topic list.
    if ((isLocalId(tracker.id) && createWaits(tracker.id)) ||
        !waitingChangesOf(tracker.id, stored[static_cast<size_t>(at)]).empty()) {
        co_return co_await updateTrackerTopics(tracker.id, topics);
    }
    stored[static_cast<size_t>(at)] = tracker.copyWith(topics).toJson();
    RevisionStore::saveRevisions(stored);

    Json body = Json::object();
    // A local id means nothing to the server, so it is left out and the texts name the tracker.
    // The same rule lets addsTo recognise this payload while it waits.
    if (!givenId.isEmpty() && !isLocalId(givenId)) body["trackerId"] = json::of(givenId);
    body["exam"] = json::of(exam.trimmed());
    body["subject"] = json::of(subject.trimmed());
    body["parentSubject"] = json::of(parentSubject.trimmed());
    body["topicName"] = json::of(topic.name);
    body["confidence"] = json::of(confidence);
    const WriteResult result = co_await send(
        revisionChange(QStringLiteral("POST"), kAddTopicPath, body, QStringLiteral("Revision addTopic offline fallback")));
    // When the change was queued or refused, the result goes back as it is; there is no server
    // tracker to take over.
    if (!self || !result.sent()) co_return result;

    const Json* replied = json::member(result.reply, "tracker");
    if (!replied || !replied->is_object()) co_return result;
    try {
        const RevisionTracker server = RevisionTracker::fromJson(*replied);
        Json now = RevisionStore::getRevisions();
        // By id first, then by the exact texts, which finds a row still kept under a local id. The
        // server's version then replaces the whole row, including the topic added above.
        int target = indexOfTracker(now, server.id);
        for (size_t i = 0; i < now.size() && target < 0; ++i) {
            const RevisionTracker cached = RevisionTracker::fromJson(now[i]);
            if (sameTriple(cached, server)) target = static_cast<int>(i);
        }
        if (target >= 0) now[static_cast<size_t>(target)] = server.toJson();
        else now.push_back(server.toJson());
        RevisionStore::saveRevisions(now);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Revision addTopic offline fallback"), e);
    }
    co_return result;
}

// --- Replacing topics --------------------------------------------------------------

QCoro::Task<WriteResult> RevisionService::updateTrackerTopics(QString trackerId, QList<RevisionTopic> topics) {
    const QString id = currentId(trackerId);
    Json stored = RevisionStore::getRevisions();
    Json record;
    if (const int at = id.isEmpty() ? indexOfTracker(stored, QString()) : indexOfTracker(stored, id); at >= 0) {
        Json& entry = stored[static_cast<size_t>(at)];
        // Only these two keys are set on the stored object, so whatever else the record carries
        // stays. The progress must change with the topics, since a read takes it as stored.
        entry["topics"] = topicsToJson(topics);
        entry["progress"] = RevisionTracker::calcProgress(topics);
        // Copied for waitingChangesOf, which needs the texts to recognise add-topics sent without
        // an id. It stays null when the tracker is not stored.
        record = entry;
        RevisionStore::saveRevisions(stored);
    }
    // No id, or a tracker the server does not know and will not be told of:
    // the store only.
    if (id.isEmpty()) co_return WriteResult{};
    const QString path = trackerPath(id);
    if (isLocalId(id)) {
        // No waiting create can also mean that it is being sent right now. The store is enough
        // then: createTracker compares the stored topics after its reply and sends the difference
        // itself.
        if (!createWaits(id)) co_return WriteResult{};
        // Held in the outbox until the create has gone through, then sent
        // under the server's id.
        try {
            SyncService::instance().recordMutation(path, QStringLiteral("PATCH"), topicsBody(topics), std::nullopt,
                                                   updateId(id));
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("Revision outbox unavailable"), e);
        }
        WriteResult queued;
        queued.message = SyncService::savedForLaterText();
        co_return queued;
    }

    // The whole list replaces what waits for the tracker.
    const std::vector<SyncAction> older = waitingChangesOf(id, record);
    // Withdrawn before sending, because the new list already contains their effect. A waiting
    // add-topic that went out after it would add its topic a second time.
    withdraw(older);
    ServerChange change = revisionChange(QStringLiteral("PATCH"), path, topicsBody(topics),
                                         QStringLiteral("Revision updateTrackerTopics offline fallback"));
    change.customId = updateId(id);
    const WriteResult result = co_await send(change);
    // The refusal concerns the new list only, so the earlier changes get their place in the outbox
    // back.
    if (result.outcome == WriteResult::Outcome::Refused) putBack(older);
    co_return result;
}

// --- Deleting ------------------------------------------------------------------

QCoro::Task<WriteResult> RevisionService::deleteTracker(QString trackerId) {
    const QString id = currentId(trackerId);
    Json stored = RevisionStore::getRevisions();
    Json record;
    Json kept = Json::array();
    for (Json& entry : stored) {
        const QString entryId = json::idOf(entry);
        // Both ids are compared because the row may still be stored under the one the caller used.
        // Kept entries are moved out, while the deleted one is copied whole for the outbox search
        // below.
        if (entryId == id || entryId == trackerId) record = entry;
        else kept.push_back(std::move(entry));
    }
    // Moving entries out leaves the length of `stored` unchanged, so the two sizes differ exactly
    // when something was removed, and an unknown id causes no write.
    if (kept.size() != stored.size()) RevisionStore::saveRevisions(kept);
    if (id.isEmpty()) co_return WriteResult{};
    if (isLocalId(id)) {
        // Never sent: its create and changes leave the outbox. Should the
        // create be on its way now, its server copy is deleted when it lands.
        m_deletedLocal.insert(id);
        SyncService::instance().removeQueuedByLocalId(id);
        co_return WriteResult{};
    }
    const std::vector<SyncAction> older = waitingChangesOf(id, record);
    // Edits of a tracker about to be deleted would have no target, so they leave the outbox before
    // the deletion enters it.
    withdraw(older);
    ServerChange change = revisionChange(QStringLiteral("DELETE"), trackerPath(id), std::nullopt,
                                         QStringLiteral("Revision deleteTracker offline fallback"));
    change.customId = QStringLiteral("delete_revision_") + id;
    // A tracker the server no longer has is gone either way: nothing to tell.
    const WriteResult result = co_await SyncService::instance().sendOrQueue(change);
    co_return result;
}

// --- Stage toggle ----------------------------------------------------------------

StageToggle RevisionService::applyStageToggle(const QString& stageKey, std::optional<int> subtopicIndex,
                                              const RevisionTopic& topic) {
    return applyStageToggle(stageKey, subtopicIndex, topic, Clock::current().now());
}

StageToggle RevisionService::applyStageToggle(const QString& stageKey, std::optional<int> subtopicIndex,
                                              const RevisionTopic& topic, const QDateTime& now) {
    const QString stamp = isodate::toLocalText(now);
    // An index that is missing, negative or past the end falls back to the topic itself: with two
    // subtopics, 0 and 1 pick a subtopic and 2 picks the topic.
    const bool onSubtopic = subtopicIndex && *subtopicIndex >= 0 && *subtopicIndex < topic.subtopics.size();
    // The change is made on a copy and returned, so the caller's topic stays as it was and can be
    // kept if a message comes back.
    RevisionTopic result = topic;
    // The casts give both branches the same base type, which lets the reference bind to the copy
    // itself. Without that common type the choice would not compile.
    RevisionStages& target = onSubtopic ? static_cast<RevisionStages&>(result.subtopics[*subtopicIndex])
                                        : static_cast<RevisionStages&>(result);
    const auto stage = revision::stageOf(stageKey);
    // An unknown key changes nothing and gives no message: the copy goes back as it came.
    if (!stage) return {std::nullopt, result};
    // The order is enforced only when ticking. An R2 that is already set may be unticked even if
    // R1 is not, which is why target.r2 is tested as well.
    if (*stage == RevisionStage::r2 && !target.r2 && !target.r1) {
        return {QStringLiteral("Complete R1 (1st Revision) first before marking R2!"), topic};
    }
    if (*stage == RevisionStage::r3 && !target.r3 && !target.r2) {
        return {QStringLiteral("Complete R2 (2nd Revision) first before marking R3!"), topic};
    }
    const bool ticking = !target.tick(*stage);
    if (ticking) {
        target.tick(*stage) = true;
        target.date(*stage) = stamp;
        return {std::nullopt, result};
    }
    // Unticking a revision unticks the later revisions too.
    const auto untick = [&](RevisionStage s) {
        target.tick(s) = false;
        target.date(s).reset();
    };
    // The cases fall through on purpose: unticking R1 clears R1, R2 and R3 with their dates, R2
    // clears R2 and R3, and R3 only itself. Test and notes stand apart from that chain, so each
    // clears just its own tick and date.
    switch (*stage) {
    case RevisionStage::r1: untick(RevisionStage::r1); [[fallthrough]];
    case RevisionStage::r2: untick(RevisionStage::r2); [[fallthrough]];
    case RevisionStage::r3: untick(RevisionStage::r3); break;
    case RevisionStage::testDone:
    case RevisionStage::notesDone: untick(*stage); break;
    }
    return {std::nullopt, result};
}
