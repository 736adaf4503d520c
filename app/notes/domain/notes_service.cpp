/*
 * Reads and writes the student's notes and folder summaries in a local store and carries changes
 * to the server, at once or through the outbox queue. Operations on a note first resolve its id,
 * because a view may still hold the local id of a note the server has since named. Changes sent
 * with sendOrQueue wait for the outcome: a refused save or toggle throws before the cache is
 * touched. Two in-memory logs, of changes and of renames, tell a running fetch what happened while
 * it waited, so its older list does not undo newer work. After a wait, the code checks that the
 * service still exists before using its members.
 */
#include "notes/domain/notes_service.h"

#include "base/clock.h"
#include "base/log.h"
#include "core/api_client.h"
#include "core/local_storage_service.h"
#include "core/sync_service.h"

#include <QPointer>

namespace {

// Creates are posted to exactly this text, and queuedCreateOf compares endpoints with it, so both
// must go on using the same constant.
const QString kCollection = QStringLiteral("/notes");

QString notesKey() { return QString::fromLatin1(NotesService::kNotesKey); }
QString foldersKey() { return QString::fromLatin1(NotesService::kFoldersKey); }
LocalStorageService& noteStore() { return LocalStorageService::instance(); }

QString notePath(const QString& id) { return kCollection + QLatin1Char('/') + ApiClient::segment(id); }
// The custom ids join the kind of change with the note's id, for instance "note_create_nt_1000".
// That lets save and deleteNote look up an earlier queued change of the same note without
// searching the queue.
QString createActionId(const QString& localId) { return QStringLiteral("note_create_") + localId; }
QString patchActionId(const QString& id) { return QStringLiteral("note_patch_") + id; }
QString pinActionId(const QString& id) { return QStringLiteral("note_pin_") + id; }
QString archiveActionId(const QString& id) { return QStringLiteral("note_archive_") + id; }

// The queued create of `localId`: under its custom id, or any create that
// carries it.
std::optional<SyncAction> queuedCreateOf(const QString& localId) {
    for (const SyncAction& a : SyncService::queuedForSession()) {
        // Method and endpoint are compared as well as the local id, since other queued actions can
        // carry the same local id without being the create.
        if (a.method == QLatin1String("POST") && a.endpoint == kCollection && a.localId == localId) return a;
    }
    return std::nullopt;
}

// Sets neither localId nor customId. Save adds what its create or update needs and toggle adds a
// custom id, while a delete goes out without either.
ServerChange noteChange(const QString& method, const QString& endpoint, std::optional<Json> payload,
                        const QString& failureTag) {
    ServerChange change;
    change.method = method;
    change.endpoint = endpoint;
    change.payload = std::move(payload);
    change.failureTag = failureTag;
    change.outboxErrorTag = QStringLiteral("Notes outbox error");
    return change;
}

// The note in a save's reply: its "note" object, else the reply itself.
std::optional<StudyNote> savedNoteOf(const Json& reply, const std::optional<QString>& sentDrawingData) {
    // With no note in the result, save treats the reply as unusable and queues the change. It does
    // the same when the note read here has an empty id.
    if (!reply.is_object()) return std::nullopt;
    const Json* inner = json::member(reply, "note");
    const Json& object = inner && inner->is_object() ? *inner : reply;
    StudyNote note = StudyNote::fromJson(object);
    // Drawing data is looked up beside the "note" object, not inside it. The outer text wins, then
    // what was sent; with neither, the note keeps what fromJson found.
    const Json* drawing = json::member(reply, "drawingData");
    const QString replied = drawing ? json::toText(*drawing) : QString();
    if (!replied.isEmpty()) note.drawingData = replied;
    else if (sentDrawingData) note.drawingData = sentDrawingData;
    return note;
}

}  // namespace

NotesService::NotesService() {
    // The rename map is filled through this connection alone, so resolveId knows only the renames
    // since this object was made.
    connect(&SyncService::instance(), &SyncService::localIdReplaced, this, &NotesService::onLocalIdReplaced);
}

// ---------------------------------------------------------------------------
// Cache

QList<StudyNote> NotesService::getCached() const {
    QList<StudyNote> out;
    for (const Json& record : noteStore().getEntityList(notesKey())) {
        if (!record.is_object()) continue;
        // The try stands inside the loop so that a record fromJson rejects, such as one whose tags
        // are not a list, costs only itself and not the whole list.
        try {
            out.append(StudyNote::fromJson(record));
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("Notes cache read error"), e);
        }
    }
    return out;
}

QList<NoteFolderSummary> NotesService::getCachedFolders() const {
    QList<NoteFolderSummary> out;
    for (const Json& record : noteStore().getEntityList(foldersKey())) {
        if (record.is_object()) out.append(NoteFolderSummary::fromJson(record));
    }
    return out;
}

// Searches the readable notes only: a record that getCached skips is not found here, even if its
// id matches.
std::optional<StudyNote> NotesService::cachedNote(const QString& id) const {
    for (const auto& n : getCached()) {
        if (n.id == id) return n;
    }
    return std::nullopt;
}

// Overwrites the record in place, so a known note keeps its position, and puts an unknown one at
// the front. The replacingId names the record to overwrite when the note's own id differs from it;
// absent or empty, the note's id is used.
void NotesService::cacheUpsert(const StudyNote& note, const std::optional<QString>& replacingId) {
    Json list = noteStore().getEntityList(notesKey());
    const QString key = replacingId && !replacingId->isEmpty() ? *replacingId : note.id;
    bool placed = false;
    for (auto& record : list) {
        if (json::idOf(record) == key) {
            record = note.toJson();
            placed = true;
            break;
        }
    }
    if (!placed) list.insert(list.begin(), note.toJson());
    // The note may also stand under its new id already (the outbox renamed it).
    if (key != note.id) {
        // Keeps the first record with the new id and drops later ones. With the cache [nt_5, 77]
        // and note 77 replacing nt_5, the loop above gives [77, 77] and this one leaves [77].
        bool seen = false;
        Json deduped = Json::array();
        for (auto& record : list) {
            if (json::idOf(record) == note.id) {
                if (seen) continue;
                seen = true;
            }
            deduped.push_back(std::move(record));
        }
        list = std::move(deduped);
    }
    noteStore().saveEntityList(notesKey(), list);
}

void NotesService::removeFromCache(const QSet<QString>& ids) {
    Json list = noteStore().getEntityList(notesKey());
    Json kept = Json::array();
    for (auto& record : list) {
        if (!ids.contains(json::idOf(record))) kept.push_back(std::move(record));
    }
    noteStore().saveEntityList(notesKey(), kept);
}

// Counts the time up until the id is free: at 1000 with "nt_1000" taken, the result is "nt_1001".
// The ids of queued actions count too, since a create can still wait for a note the cache no
// longer holds. Raw records are read, so an unreadable one still blocks its id.
QString NotesService::newLocalId() const {
    QSet<QString> taken;
    for (const Json& record : noteStore().getEntityList(notesKey())) taken.insert(json::idOf(record));
    for (const SyncAction& a : SyncService::queuedForSession()) {
        if (a.localId) taken.insert(*a.localId);
    }
    qint64 ms = Clock::current().nowMs();
    QString id;
    do {
        id = QString::fromLatin1(StudyNote::kLocalIdPrefix) + QString::number(ms++);
    } while (taken.contains(id));
    return id;
}

bool NotesService::createQueued(const QString& localId) { return queuedCreateOf(localId).has_value(); }

// ---------------------------------------------------------------------------
// Reading

QCoro::Task<QList<StudyNote>> NotesService::fetch() {
    QPointer<NotesService> self(this);
    // The log lengths are taken before the request. If the change log holds 5 entries now and 7
    // after the reply, entries 5 and 6 were made during the wait.
    const int mark = static_cast<int>(m_renameLog.size());
    const int changeMark = static_cast<int>(m_changeLog.size());
    try {
        const Json reply = co_await ApiClient::instance().get(kCollection);
        if (!self) co_return QList<StudyNote>();
        const auto list = notesrules::noteListOf(reply);
        if (!list) co_return getCached();
        QHash<QString, QString> clientIds;
        const QList<StudyNote> server = notesrules::readServerNotes(*list, &clientIds);
        // The queue is read after the reply, so it includes what was queued meanwhile. A change
        // that was sent directly has left no queued action, which is why the change log is added
        // to it.
        auto queued = notesrules::QueuedNoteChanges::of(SyncService::queuedForSession());
        addChangesSince(changeMark, queued);
        const QList<StudyNote> merged =
            notesrules::mergeFetched(server, clientIds, getCached(), queued, renamedSince(mark));
        Json stored = Json::array();
        for (const auto& n : merged) stored.push_back(n.toJson());
        noteStore().saveEntityList(notesKey(), stored);
        co_return merged;
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Notes fetch offline fallback"), e);
    }
    // The exception may have come out of the wait, so the service has to be checked again before
    // its cache is read.
    if (!self) co_return QList<StudyNote>();
    co_return getCached();
}

// Does not suspend, so it takes no marks as fetch does and merges with the cache and queue as they
// stand. An exception before the store is written leaves the cached list as it was.
void NotesService::applyPulled(const Json& records) {
    try {
        QHash<QString, QString> clientIds;
        const QList<StudyNote> server = notesrules::readServerNotes(records, &clientIds);
        const auto queued = notesrules::QueuedNoteChanges::of(SyncService::queuedForSession());
        Json stored = Json::array();
        for (const auto& n : notesrules::mergeFetched(server, clientIds, getCached(), queued)) stored.push_back(n.toJson());
        noteStore().saveEntityList(notesKey(), stored);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Notes pull error"), e);
    }
}

QCoro::Task<QList<NoteFolderSummary>> NotesService::fetchFolders() {
    QPointer<NotesService> self(this);
    try {
        const Json reply = co_await ApiClient::instance().get(kCollection + QStringLiteral("/folders"));
        if (!self) co_return QList<NoteFolderSummary>();
        // A reply that is not a list leaves the stored folders alone, but an empty list is a valid
        // answer and empties them. Folders are replaced whole, without the merge that notes need.
        if (!reply.is_array()) co_return getCachedFolders();
        QList<NoteFolderSummary> folders;
        Json stored = Json::array();
        for (const Json& record : reply) {
            if (!record.is_object()) continue;
            folders.append(NoteFolderSummary::fromJson(record));
            stored.push_back(folders.back().toJson());
        }
        noteStore().saveEntityList(foldersKey(), stored);
        co_return folders;
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Notes fetchFolders error"), e);
    }
    if (!self) co_return QList<NoteFolderSummary>();
    co_return getCachedFolders();
}

// ---------------------------------------------------------------------------
// Saving

QCoro::Task<StudyNote> NotesService::save(NoteSaveRequest request) {
    QPointer<NotesService> self(this);
    const Json body = notesrules::saveBody(request);
    // A view may save under "nt_5" after the server has named the note 77. Resolving first turns
    // that save into an update of 77 instead of a second create.
    QString id = resolveId(request.id.value_or(QString()));
    // An empty id also counts as local, so a request without an id takes the create path and gets
    // its new id on the next line.
    const bool isNew = StudyNote::isLocalId(id);
    if (isNew && id.isEmpty()) id = newLocalId();
    // Read before the cache is written, so that the local copy can keep the creation time of the
    // note it replaces.
    const auto earlier = cachedNote(id);
    const std::optional<QDateTime> createdAt = earlier ? std::optional(earlier->createdAt) : std::nullopt;
    auto& sync = SyncService::instance();

    // A note whose create still waits in the outbox: this save becomes the
    // create's body (the one create of the note).
    if (isNew && createQueued(id)) {
        StudyNote local = notesrules::localCopy(id, body, request, Clock::current().now(), createdAt);
        cacheUpsert(local, id);
        sync.recordMutation(kCollection, QStringLiteral("POST"), body, id, createActionId(id));
        co_return local;
    }

    ServerChange change = noteChange(isNew ? QStringLiteral("POST") : QStringLiteral("PATCH"),
                                     isNew ? kCollection : notePath(id), body,
                                     QStringLiteral("Note save offline fallback"));
    std::optional<SyncAction> replacedPatch;
    if (isNew) {
        // With the local id on the change, queuedCreateOf can find this create later if it ends up
        // in the queue.
        change.localId = id;
        change.customId = createActionId(id);
    } else {
        change.customId = patchActionId(id);
        // This body holds the whole note: an older queued update of it must
        // not be sent after it.
        replacedPatch = sync.queuedAction(*change.customId);
        if (replacedPatch) sync.reviseQueuedAction(*replacedPatch, std::nullopt);
    }
    const WriteResult result = co_await sync.sendOrQueue(change);
    if (!self) co_return notesrules::localCopy(id, body, request, Clock::current().now(), createdAt);

    if (result.outcome == WriteResult::Outcome::Refused) {
        if (replacedPatch) sync.restoreQueuedAction(*replacedPatch);
        throw NoteRefused(0, result.message);
    }
    if (result.sent()) {
        std::optional<StudyNote> saved;
        // An unreadable reply does not mean the save failed, so the exception stops here and the
        // change goes on to be queued below.
        try {
            saved = savedNoteOf(result.reply, request.drawingData);
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("Note save offline fallback"), e);
        }
        if (saved && !saved->id.isEmpty()) {
            // The server's id is adopted before the cache is written, because cacheUpsert then
            // looks for the record under that id. In the other order it would not find the local
            // record and would insert the note a second time.
            if (isNew && saved->id != id) sync.adoptServerId(id, saved->id);
            cacheUpsert(*saved, isNew ? saved->id : id);
            noteChanged(saved->id, false);
            co_return *saved;
        }
        // The server took it but its reply names no note: kept as a change
        // for the outbox, which the server knows again by its id.
        sync.queueUnsent(change, QStringLiteral("the reply holds no note"));
    }
    // Reached both when the change was queued for lack of a server and when the reply named no
    // note. In either case the note stays under the id it had when sent.
    StudyNote local = notesrules::localCopy(id, body, request, Clock::current().now(), createdAt);
    cacheUpsert(local, id);
    noteChanged(id, false);
    co_return local;
}

// Leaves the request's id unset, so save takes the copy for a new note and gives it a local id of
// its own.
QCoro::Task<StudyNote> NotesService::duplicate(StudyNote note) {
    NoteSaveRequest copy;
    copy.attachments = note.attachments;
    copy.color = note.color;
    copy.content = note.content;
    copy.drawingData = note.drawingData;
    copy.folder = note.folder;
    copy.isArchived = false;
    copy.isPinned = false;
    copy.plainText = note.plainText;
    copy.subject = note.subject;
    copy.tags = note.tags;
    copy.title = note.title + QStringLiteral(" (Copy)");
    copy.examTag = note.examTag;
    co_return co_await save(std::move(copy));
}

// ---------------------------------------------------------------------------
// Deleting

QCoro::Task<void> NotesService::deleteNote(QString id) {
    const QString current = resolveId(id);
    // Both ids are removed, since the caller may hold the old one while the cache has the new one.
    removeFromCache({id, current});
    // Logged before the request is sent, so a fetch already under way does not bring the note back
    // from its older list.
    noteChanged(current, true);
    auto& sync = SyncService::instance();
    if (StudyNote::isLocalId(current)) {
        if (current.isEmpty()) co_return;
        // Never sent: its create and everything queued for it go. Should the
        // create be on its way right now, the server's copy is deleted once
        // its id is known (onLocalIdReplaced).
        m_deletedLocal.insert(current);
        sync.removeQueuedByLocalId(current);
        co_return;
    }
    // Updates still waiting for this note have no use once it is deleted, so they are withdrawn
    // before the delete is handed over.
    for (const QString& actionId : {patchActionId(current), pinActionId(current), archiveActionId(current)}) {
        if (sync.queuedAction(actionId)) sync.removeQueuedAction(actionId);
    }
    co_await sync.sendOrQueue(noteChange(QStringLiteral("DELETE"), notePath(current), std::nullopt,
                                         QStringLiteral("Delete note offline fallback")));
}

// ---------------------------------------------------------------------------
// Pin and archive

QCoro::Task<StudyNote> NotesService::togglePin(StudyNote note) { return toggle(std::move(note), Flag::Pinned); }

QCoro::Task<StudyNote> NotesService::toggleArchive(StudyNote note) { return toggle(std::move(note), Flag::Archived); }

// Flips the flag of the note passed in, not of the cached record: a note with isPinned true gives
// the value false and the body {"isPinned": false}. The whole changed note then goes to the cache.
QCoro::Task<StudyNote> NotesService::toggle(StudyNote note, Flag flag) {
    QPointer<NotesService> self(this);
    const QString id = resolveId(note.id);
    const bool pin = flag == Flag::Pinned;
    const bool value = pin ? !note.isPinned : !note.isArchived;
    StudyNote changed = pin ? note.copyWith(std::nullopt, std::nullopt, value, Clock::current().now())
                            : note.copyWith(std::nullopt, value, std::nullopt, Clock::current().now());
    changed.id = id;
    const char* member = pin ? "isPinned" : "isArchived";
    auto& sync = SyncService::instance();

    if (StudyNote::isLocalId(id)) {
        // Not on the server yet: the flag goes with the note's one create.
        if (const auto create = queuedCreateOf(id); create && create->payload && create->payload->is_object()) {
            // A copy is edited because reviseQueuedAction takes both the queued action and its new
            // form. The other members of the create's body stay as they were.
            SyncAction revised = *create;
            (*revised.payload)[member] = value;
            sync.reviseQueuedAction(*create, revised);
        }
        cacheUpsert(changed);
        noteChanged(id, false);
        co_return changed;
    }

    // The body names only the flipped flag, so the update carries none of the note's text, which
    // may be older here than on the server.
    ServerChange change = noteChange(QStringLiteral("PATCH"), notePath(id), Json{{member, value}},
                                     pin ? QStringLiteral("Toggle pin offline fallback")
                                         : QStringLiteral("Toggle archive offline fallback"));
    // Pin and archive have separate custom ids, so a queued change of one flag is not mistaken for
    // a change of the other.
    change.customId = pin ? pinActionId(id) : archiveActionId(id);
    const WriteResult result = co_await sync.sendOrQueue(change);
    if (result.outcome == WriteResult::Outcome::Refused) throw NoteRefused(0, result.message);
    // Only the cache and the log need the service; the caller gets the changed note even if it is
    // gone.
    if (self) {
        cacheUpsert(changed);
        noteChanged(id, false);
    }
    co_return changed;
}

// ---------------------------------------------------------------------------
// Ids

QString NotesService::resolveId(const QString& id) const {
    // Follows renames from id to id and returns an unknown id unchanged. The limit of 8 steps
    // makes the loop end even if the map held a circle.
    QString current = id;
    for (int hops = 0; hops < 8 && m_renamed.contains(current); ++hops) current = m_renamed.value(current);
    return current;
}

// Entries are only appended. The marks fetch takes are positions in this list, so removing or
// reordering entries would make a running fetch read the wrong ones.
void NotesService::noteChanged(const QString& id, bool deleted) { m_changeLog.append({id, deleted}); }

void NotesService::addChangesSince(int mark, notesrules::QueuedNoteChanges& queued) const {
    for (qsizetype i = mark; i < m_changeLog.size(); ++i) {
        const auto& [id, deleted] = m_changeLog.at(i);
        if (deleted) {
            // A note edited and then deleted during the wait ends up in both edits and deleted.
            queued.deleted.insert(id);
        } else if (!queued.edits.contains(id)) {
            // An edit known from the queue keeps its entry; one known only from the log gets an
            // empty value, which records just that the note changed.
            queued.edits.insert(id, {});
        }
    }
}

QSet<QString> NotesService::renamedSince(int mark) const {
    QSet<QString> out;
    // Collects the server's ids: the entry (nt_5, 77) gives 77. A list asked for before that
    // create went through may not hold the note yet.
    for (qsizetype i = mark; i < m_renameLog.size(); ++i) out.insert(m_renameLog.at(i).second);
    return out;
}

void NotesService::onLocalIdReplaced(const QString& kind, const QString& oldId, const QString& newId) {
    if (kind != QLatin1String(kKind)) return;
    // Recorded before the check for a deletion, so that callers still holding the old id resolve
    // to the server's id in both cases.
    m_renamed.insert(oldId, newId);
    m_renameLog.append({oldId, newId});
    // Taking the id out of the set makes the deletion happen once. Views get no noteIdReplaced for
    // such a note, as it is already gone for them.
    if (m_deletedLocal.remove(oldId)) {
        // Deleted here while its create was on its way: the server's copy goes too.
        removeFromCache({newId});
        // The new id is the server's, so this takes the path that sends a DELETE. The task is not
        // awaited; QCoro starts it at once and it runs on by itself.
        deleteNote(newId);
        return;
    }
    emit noteIdReplaced(oldId, newId);
}
