#pragma once
// The store of the student's notes and folder summaries.
//
// Reads come from the server (/notes, /notes/folders) and fall back on the
// cache (vlr_store_notes, cached_note_folders). Every change reaches the
// server through SyncService::sendOrQueue: sent now, or, when the server
// cannot be reached, kept in the cache and queued. A change the server
// refuses (a 4xx but 401, 408 and 429) is neither cached nor queued: the
// operation throws NoteRefused with the server's message.
//
// One note, one identity: a note made while the server is out of reach
// carries a local id ("nt_" + epoch ms) and has exactly one queued create
// (custom id "note_create_<local id>"), which later saves of the note
// replace. The create carries the local id as clientRequestId, so a create
// that reaches the server twice makes one note. Its pin, archive and delete
// wait for the create; once it has gone through, the server's id replaces
// the local one in the cache and in the queued changes (noteIdReplaced tells
// open views). Deleting a note that exists only here withdraws everything it
// queued.

#include "base/singleton.h"
#include "notes/domain/notes_rules.h"
#include "notes/domain/study_note.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

// A change of a note the server refused; nothing was cached or queued.
struct NoteRefused : std::runtime_error {
    NoteRefused(int status, const QString& message)
        : std::runtime_error(message.toStdString()), status(status), message(message) {}
    int status;
    QString message;
};

class NotesService : public QObject, public Singleton<NotesService> {
    Q_OBJECT
    friend class Singleton<NotesService>;

public:
    static constexpr const char* kNotesKey = "vlr_store_notes";
    static constexpr const char* kFoldersKey = "cached_note_folders";
    // How the outbox names the kind of a note made on this device.
    static constexpr const char* kKind = "note";

    // The server's notes merged with the cache and the queued changes
    // (notesrules::mergeFetched), stored and returned; the cached notes when
    // the server cannot be asked or its reply holds no list. Never throws.
    QCoro::Task<QList<StudyNote>> fetch();
    // Every readable note of the cache, in order.
    QList<StudyNote> getCached() const;
    // The server's folders, stored; the cached ones otherwise. Never throws.
    QCoro::Task<QList<NoteFolderSummary>> fetchFolders();
    QList<NoteFolderSummary> getCachedFolders() const;

    // Creates (no id, or a local one) or updates a note; returns it as saved,
    // or the local copy when the server could not be reached. Throws
    // NoteRefused.
    QCoro::Task<StudyNote> save(NoteSaveRequest request);
    // Removes a note from the cache and from the server (or from the outbox,
    // for a note never sent). A refusal is only logged.
    QCoro::Task<void> deleteNote(QString id);
    // Saves a copy as a new note: " (Copy)" after the title, unpinned,
    // unarchived. Throws NoteRefused.
    QCoro::Task<StudyNote> duplicate(StudyNote note);
    // Flip one flag. Throw NoteRefused (the cache keeps the old value).
    QCoro::Task<StudyNote> togglePin(StudyNote note);
    QCoro::Task<StudyNote> toggleArchive(StudyNote note);

    // The id a note has now: the server's id once its create went through.
    QString resolveId(const QString& id) const;

    // Lays a list of the server's notes (from the server pull) over the cache.
    void applyPulled(const Json& records);

Q_SIGNALS:
    // A note made on this device now has the server's id.
    void noteIdReplaced(const QString& oldId, const QString& newId);

private:
    NotesService();

    enum class Flag { Pinned, Archived };
    QCoro::Task<StudyNote> toggle(StudyNote note, Flag flag);
    void cacheUpsert(const StudyNote& note, const std::optional<QString>& replacingId = std::nullopt);
    void removeFromCache(const QSet<QString>& ids);
    std::optional<StudyNote> cachedNote(const QString& id) const;
    QString newLocalId() const;
    // The queued create of a local note, when one waits.
    static bool createQueued(const QString& localId);
    void onLocalIdReplaced(const QString& kind, const QString& oldId, const QString& newId);
    QSet<QString> renamedSince(int mark) const;
    // A change made here while a fetch may be on its way: the fetch's list
    // predates it, so the cache keeps the change (a deleted note stays out).
    void noteChanged(const QString& id, bool deleted);
    void addChangesSince(int mark, notesrules::QueuedNoteChanges& queued) const;

    QHash<QString, QString> m_renamed;           // local id -> server id
    QList<QPair<QString, QString>> m_renameLog;  // in order
    // Local notes deleted while their create may have been on its way.
    QSet<QString> m_deletedLocal;
    QList<QPair<QString, bool>> m_changeLog;  // (id, deleted), in order
};
