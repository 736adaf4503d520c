#pragma once
// The notes service's rules as pure functions: the body of a save, the word
// count and reading time, and how a list fetched from the server is laid
// over the cache together with the student's changes that still wait in the
// outbox.

#include "base/json.h"
#include "core/sync_action.h"
#include "notes/domain/study_note.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

// What a save of a note sends (see notesrules::saveBody).
struct NoteSaveRequest {
    QList<NoteAttachment> attachments;
    std::optional<QString> color;
    QString content;
    std::optional<QString> drawingData;
    std::optional<QString> folder;
    bool isArchived = false;
    bool isPinned = false;
    std::optional<QString> plainText;
    std::optional<QString> subject;
    QStringList tags;
    QString title;
    std::optional<QString> examTag;
    std::optional<QString> id;
};

namespace notesrules {

// Pieces of `text` split at runs of white space, empty pieces not counted.
int wordCount(const QString& text);
// ceil(words / 200), within 1..999.
int readingTime(int words);

// The body of a create or update: "title" (trimmed, "Untitled Note" when
// empty), "content" (" " when blank), "plainText", "wordCount",
// "readingTime", "isPinned", "isArchived", "tags", ["drawingData"],
// "attachments", ["subject"], ["examTag"], ["folder"], ["color"].
Json saveBody(const NoteSaveRequest& request);

// The note as this device keeps it when the server did not take the save:
// the body's texts and counts, the request's values, `id`, and the times
// (createdAt kept from an earlier copy when there is one).
StudyNote localCopy(const QString& id, const Json& body, const NoteSaveRequest& request, const QDateTime& now,
                    const std::optional<QDateTime>& createdAt);

// The note changes that wait in the outbox, as a fetch needs them.
struct QueuedNoteChanges {
    QSet<QString> creates;                // local ids of queued creates
    QSet<QString> deleted;                // ids of queued deletions
    QHash<QString, QList<Json>> edits;    // id -> the bodies of queued changes, in order

    static QueuedNoteChanges of(const std::vector<SyncAction>& actions);
    bool isChanged(const QString& id) const { return edits.contains(id) || deleted.contains(id); }
};

// A list from the server laid over the cache:
//  - notes made on this device (local ids) come first, in cache order;
//  - then the server's notes in its order, except those with a queued
//    deletion and the server's copy of a note whose create still waits (the
//    same clientRequestId as a local note; without a waiting create the
//    server's copy takes the local note's place);
//  - a note with a queued change keeps its cached copy (one with no cached
//    copy gets the queued bodies laid over the server's);
//  - a note keeps the cached drawing data when the server's has none;
//  - notes in `keep` (renamed by the outbox while the fetch ran) stay;
//  - other cached notes that the server no longer lists go.
// `clientIds`: the server notes' clientRequestId by note id.
QList<StudyNote> mergeFetched(const QList<StudyNote>& server, const QHash<QString, QString>& clientIds,
                              const QList<StudyNote>& cached, const QueuedNoteChanges& queued,
                              const QSet<QString>& keep = {});

// The list of a reply: the reply itself when it is an array, else its
// "notes" member; none for anything else.
std::optional<Json> noteListOf(const Json& reply);
// Reads every object of a server list (other elements are skipped); the
// clientRequestId of each goes to `clientIds`. Throws json::TypeError when a
// note cannot be read.
QList<StudyNote> readServerNotes(const Json& list, QHash<QString, QString>* clientIds = nullptr);

}  // namespace notesrules
