/*
 * Prepares notes for sending and reconciles fetched lists with what the device holds. For a save,
 * saveBody() builds the JSON and localCopy() makes the matching note from it. For a fetch,
 * noteListOf() finds the list, readServerNotes() reads it and collects the client ids,
 * QueuedNoteChanges::of() sums up the outbox, and mergeFetched() combines these with the cache.
 * The functions work on their arguments alone and store nothing.
 */
#include "notes/domain/notes_rules.h"

#include <QRegularExpression>
#include <QUrl>
#include <cmath>

namespace {

const QString kNotesPath = QStringLiteral("/notes");

bool blankText(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

// The note a path below /notes names ("/notes/<id>", decoded); empty for
// anything else (the collection, the folders, deeper paths).
QString noteIdOfPath(const QString& endpoint) {
    const QString path = endpoint.section(QLatin1Char('?'), 0, 0);
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Empty segments are dropped, so "/notes/nt_1/" names the same note as "/notes/nt_1", while
    // "/notes" and "/notes/a/b" name none.
    if (segments.size() != 2 || segments.front() != QLatin1String("notes")) return {};
    // Decoded after the split, so an encoded slash inside an id is not taken for a path separator.
    const QString id = QUrl::fromPercentEncoding(segments.at(1).toUtf8());
    return id == QLatin1String("folders") ? QString() : id;
}

// Bodies are laid over the note in queue order, member by member, so the last change of a member
// wins and members no body mentions keep the server's value.
StudyNote withQueuedBodies(const StudyNote& note, const QList<Json>& bodies) {
    Json record = note.toJson();
    for (const Json& body : bodies) {
        // A queued change without a payload arrives here as a null body.
        if (!body.is_object()) continue;
        for (auto it = body.begin(); it != body.end(); ++it) record[it.key()] = it.value();
    }
    try {
        return StudyNote::fromJson(record);
    } catch (const std::exception&) {
        return note;  // a body of an unexpected kind changes nothing
    }
}

}  // namespace

namespace notesrules {

int wordCount(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral(R"(\s+)"));
    return static_cast<int>(text.split(blanks, Qt::SkipEmptyParts).size());
}

// Adding 199 makes the integer division round up: 200 words give 1 and 201 give 2. Zero words
// would give 0, which the clamp lifts to 1.
int readingTime(int words) { return std::clamp((words + 199) / 200, 1, 999); }

Json saveBody(const NoteSaveRequest& r) {
    static const QRegularExpression tagsAndEntities(QStringLiteral("<[^>]*>|&[^;]+;"));
    const QString title = r.title.trimmed();
    const QString content = r.content.trimmed().isEmpty() ? QStringLiteral(" ") : r.content;
    QString plain = r.plainText.value_or(QString()).trimmed();
    // Tags become spaces rather than nothing, so "<p>a</p><p>b</p>" counts as two words and not as
    // "ab". The copy is needed because replace() changes the string it is called on.
    if (plain.isEmpty()) plain = QString(content).replace(tagsAndEntities, QStringLiteral(" ")).trimmed();
    const int words = wordCount(plain);

    Json body = Json::object();
    body["title"] = json::ss(title.isEmpty() ? QStringLiteral("Untitled Note") : title);
    body["content"] = json::ss(content);
    body["plainText"] = json::ss(plain);
    body["wordCount"] = words;
    body["readingTime"] = readingTime(words);
    body["isPinned"] = r.isPinned;
    body["isArchived"] = r.isArchived;
    body["tags"] = json::of(r.tags);
    // From here on, an empty optional value is left out of the body instead of being sent as null
    // or as an empty string.
    if (r.drawingData && !r.drawingData->isEmpty()) body["drawingData"] = json::ss(*r.drawingData);
    Json attachments = Json::array();
    for (const auto& a : r.attachments) attachments.push_back(a.toJson());
    body["attachments"] = std::move(attachments);
    if (!blankText(r.subject)) body["subject"] = json::ss(r.subject->trimmed());
    if (!blankText(r.examTag)) body["examTag"] = json::ss(r.examTag->trimmed());
    if (!blankText(r.folder)) body["folder"] = json::ss(r.folder->trimmed());
    if (r.color && !r.color->isEmpty()) body["color"] = json::ss(*r.color);
    return body;
}

StudyNote localCopy(const QString& id, const Json& body, const NoteSaveRequest& r, const QDateTime& now,
                    const std::optional<QDateTime>& createdAt) {
    // Texts and counts are read back from the body, so the local note shows the same title and
    // word count as the one being sent; the other values come from the request untrimmed.
    StudyNote n;
    n.id = id;
    n.title = json::str(body, {"title"});
    n.content = json::str(body, {"content"});
    n.plainText = json::str(body, {"plainText"});
    n.wordCount = static_cast<int>(json::integer(body, {"wordCount"}));
    n.readingTime = static_cast<int>(json::integer(body, {"readingTime"}, 1));
    n.subject = r.subject;
    n.examTag = r.examTag;
    n.folder = r.folder;
    n.color = r.color;
    n.tags = r.tags;
    n.isPinned = r.isPinned;
    n.isArchived = r.isArchived;
    n.drawingData = r.drawingData;
    n.attachments = r.attachments;
    n.createdAt = createdAt.value_or(now);
    n.updatedAt = now;
    return n;
}

QueuedNoteChanges QueuedNoteChanges::of(const std::vector<SyncAction>& actions) {
    QueuedNoteChanges out;
    for (const SyncAction& a : actions) {
        const QString method = a.method.toUpper();
        if (method == QLatin1String("POST") && a.endpoint == kNotesPath) {
            // A create without a local id cannot be tied to a cached note, so it is passed over.
            if (a.localId && !a.localId->isEmpty()) out.creates.insert(*a.localId);
            continue;
        }
        const QString id = noteIdOfPath(a.endpoint);
        if (id.isEmpty()) continue;
        if (method == QLatin1String("DELETE")) out.deleted.insert(id);
        else if (method == QLatin1String("PATCH") || method == QLatin1String("PUT"))
            out.edits[id].append(a.payload.value_or(Json()));
    }
    return out;
}

// The result is built in order of precedence: local notes, then those in `keep`, then the
// server's. Since append() ignores an id it has already taken, the earlier source decides both the
// copy and its place.
QList<StudyNote> mergeFetched(const QList<StudyNote>& server, const QHash<QString, QString>& clientIds,
                              const QList<StudyNote>& cached, const QueuedNoteChanges& queued,
                              const QSet<QString>& keep) {
    QHash<QString, StudyNote> cacheById;
    for (const auto& n : cached) cacheById.insert(n.id, n);

    // Local notes the server already holds under its own id: the server's
    // copy takes the place of the local one unless the local create waits.
    QSet<QString> adopted;
    QSet<QString> shadowed;  // server ids left out while the local note's create waits
    for (const auto& n : server) {
        const QString clientId = clientIds.value(n.id);
        // Matters only when the cache still holds the local twin. Say the server lists "s9" with
        // client id "nt_1": while the create of "nt_1" is queued, "s9" is left out and "nt_1"
        // stays; otherwise "nt_1" goes and "s9" is shown. Either way the note appears once.
        if (clientId.isEmpty() || !StudyNote::isLocalId(clientId) || !cacheById.contains(clientId)) continue;
        if (queued.creates.contains(clientId)) shadowed.insert(n.id);
        else adopted.insert(clientId);
    }

    QList<StudyNote> merged;
    QSet<QString> present;
    const auto append = [&](const StudyNote& n) {
        if (present.contains(n.id)) return;
        present.insert(n.id);
        merged.append(n);
    };
    for (const auto& n : cached) {
        if (StudyNote::isLocalId(n.id) && !n.id.isEmpty() && !adopted.contains(n.id) && !queued.deleted.contains(n.id))
            append(n);
    }
    // Renamed while the fetch ran: the server's list may predate them.
    for (const auto& n : cached) {
        // Runs before the server's notes, so if the server does list such a note, the cached copy
        // is the one kept.
        if (keep.contains(n.id) && !queued.deleted.contains(n.id)) append(n);
    }
    for (StudyNote n : server) {
        if (queued.deleted.contains(n.id) || shadowed.contains(n.id)) continue;
        const auto cachedCopy = cacheById.constFind(n.id);
        if (queued.edits.contains(n.id)) {
            // The cached copy is taken whole, so nothing the server changed in that note shows
            // while an edit waits.
            append(cachedCopy != cacheById.constEnd() ? *cachedCopy : withQueuedBodies(n, queued.edits.value(n.id)));
            continue;
        }
        // The cached drawing fills a gap and never replaces a drawing the server sent.
        if (blankText(n.drawingData) && cachedCopy != cacheById.constEnd() && !blankText(cachedCopy->drawingData)) {
            n.drawingData = cachedCopy->drawingData;
        }
        append(n);
    }
    return merged;
}

std::optional<Json> noteListOf(const Json& reply) {
    if (reply.is_array()) return reply;
    if (reply.is_object()) {
        const Json* notes = json::member(reply, "notes");
        if (notes && notes->is_array()) return *notes;
    }
    return std::nullopt;
}

QList<StudyNote> readServerNotes(const Json& list, QHash<QString, QString>* clientIds) {
    QList<StudyNote> out;
    for (const Json& element : list) {
        if (!element.is_object()) continue;
        StudyNote note = StudyNote::fromJson(element);
        if (clientIds) {
            // A missing or non-string client id adds no entry, and mergeFetched() then reads an
            // empty one and treats the note as unrelated to any local note.
            if (const Json* clientId = json::member(element, "clientRequestId"); clientId && clientId->is_string())
                clientIds->insert(note.id, json::toText(*clientId));
        }
        out.append(std::move(note));
    }
    return out;
}

}  // namespace notesrules
