/*
 * Holds the state of one open note and decides when and how it is saved. Setters change a field
 * and call markDirty(), which starts the auto-save timer; timer and explicit requests both reach
 * requestSave(). runSaves() lets one handleSave() run at a time, so the first save of a new note
 * can deliver its id before the next one starts. Each save works on a snapshot, and m_editSerial
 * shows afterwards whether edits came in meanwhile.
 */
#include "notes/domain/note_editor_model.h"

#include "base/clock.h"
#include "base/iso_time.h"
#include "base/log.h"
#include "notes/domain/notes_service.h"

#include <QPointer>

NoteEditorModel::NoteEditorModel(const std::optional<StudyNote>& note, const std::optional<QString>& initialFolder,
                                 QObject* parent)
    : QObject(parent) {
    if (note) {
        m_noteId = note->id;
        m_title = note->title;
        m_pinned = note->isPinned;
        m_archived = note->isArchived;
        if (note->color) m_color = *note->color;
        m_folder = note->folder;
        m_subject = note->subject;
        m_tags = note->tags;
        for (const auto& a : note->attachments) {
            // Attachments with this id prefix are left out here and again in handleSave(), because
            // drawings are stored through the document's drawing data.
            if (!a.id.startsWith(QLatin1String("drawing_"))) m_attachments.append(a);
        }
        m_detailsTime = note->updatedAt;
    } else {
        m_detailsTime = Clock::current().now();
    }
    // The initial folder also applies to an existing note that has none.
    if (!m_folder) m_folder = initialFolder;
    document.load(note);
    connect(&m_timer, &ClockTimer::timeout, this, &NoteEditorModel::onAutoSaveTimer);
    connect(&NotesService::instance(), &NotesService::noteIdReplaced, this, &NoteEditorModel::onNoteIdReplaced);
}

void NoteEditorModel::setTitle(const QString& title) {
    // Setting the same title again must not mark the note as unsaved or start the timer.
    if (title == m_title) return;
    m_title = title;
    markDirty();
}

void NoteEditorModel::togglePinned() {
    m_pinned = !m_pinned;
    markDirty();
}

void NoteEditorModel::setNoteColor(const QString& color) {
    m_color = color;
    markDirty();
}

void NoteEditorModel::setFolder(const QString& folder) {
    m_folder = folder;
    markDirty();
}

// Choosing the subject that is already set clears it.
void NoteEditorModel::toggleSubject(const QString& subject) {
    if (m_subject == subject) m_subject.reset();
    else m_subject = subject;
    markDirty();
}

void NoteEditorModel::addAttachment(const NoteAttachment& attachment) {
    m_attachments.append(attachment);
    markDirty();
}

void NoteEditorModel::removeAttachment(int index) {
    if (index < 0 || index >= m_attachments.size()) return;
    m_attachments.removeAt(index);
    markDirty();
}

// The order matters: a running save hides unsaved edits, and unsaved edits hide an earlier
// successful save.
NoteEditorModel::SaveStatus NoteEditorModel::saveStatus() const {
    if (m_isAutoSaving || (m_isSaving && !m_canPop)) return SaveStatus::saving;
    if (m_hasUnsaved) return SaveStatus::unsaved;
    if (m_lastSavedAt) return SaveStatus::saved;
    return SaveStatus::none;
}

bool NoteEditorModel::showsDone(bool keyboardActive) const {
    if (keyboardActive || m_hasUnsaved || m_isSaving) return true;
    for (const auto& b : document.blocks) {
        if (b.isDrawingMode) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Changes and the auto-save

void NoteEditorModel::markDirty() {
    ++m_editSerial;
    m_hasUnsaved = true;
    m_timer.start(kAutoSaveMs);
    emit changed();
}

void NoteEditorModel::onAutoSaveTimer() {
    m_timer.stop();
    // A tick during a save can be dropped: when that save succeeds and the editor stays open,
    // handleSave() starts the timer again for edits it missed.
    if (!m_hasUnsaved || m_isSaving || m_isAutoSaving || m_running) return;
    performAutoSave();
}

void NoteEditorModel::performAutoSave() {
    bool anything = !m_title.trimmed().isEmpty() || document.hasContent() || !m_attachments.isEmpty();
    // This holds for a stored note too: once emptied it is not auto-saved, and only an explicit
    // request writes the empty state.
    if (!anything) return;
    m_isAutoSaving = true;
    emit changed();
    requestSave(false, true);
}

// ---------------------------------------------------------------------------
// Saving

void NoteEditorModel::requestSave(bool closeAfterSave, bool isAutoSave) {
    if (m_running) {
        // After the save that runs, with the id it gave the note.
        if (m_pending) m_pending = std::pair{m_pending->first || closeAfterSave, m_pending->second && isAutoSave};
        else m_pending = std::pair{closeAfterSave, isAutoSave};
        return;
    }
    // The returned task is dropped. A QCoro task starts at once and keeps running without its
    // handle, which is why the coroutines guard themselves with a QPointer.
    runSaves(closeAfterSave, isAutoSave);
}

QCoro::Task<void> NoteEditorModel::runSaves(bool closeAfterSave, bool isAutoSave) {
    QPointer<NoteEditorModel> self(this);
    m_running = true;
    std::pair<bool, bool> next{closeAfterSave, isAutoSave};
    for (;;) {
        co_await handleSave(next.first, next.second);
        // The model may have been destroyed during the wait, so no member may be touched before
        // this check.
        if (!self) co_return;
        // Once a save has closed the editor, a request still waiting is discarded.
        if (!m_pending || m_canPop) break;
        next = *m_pending;
        m_pending.reset();
        // A waiting auto-save with nothing left to save has nothing to do.
        if (next.second && !next.first && !m_hasUnsaved) break;
        if (next.second && !next.first) {
            m_isAutoSaving = true;
            emit changed();
        }
    }
    m_pending.reset();
    m_running = false;
}

QCoro::Task<void> NoteEditorModel::handleSave(bool closeAfterSave, bool isAutoSave) {
    QPointer<NoteEditorModel> self(this);
    m_timer.stop();
    const QString title = m_title.trimmed();
    // Taken before the first wait, so the request holds one consistent state however the blocks
    // change later.
    const NoteDocument::Compiled compiled = document.compileForSave();
    QList<NoteAttachment> kept;
    for (const auto& a : m_attachments) {
        if (!a.id.startsWith(QLatin1String("drawing_"))) kept.append(a);
    }
    const bool empty = title.isEmpty() && compiled.body.isEmpty() && !compiled.drawingData && kept.isEmpty();
    if (empty && !m_noteId) {
        // A new note left empty: nothing to save.
        m_isAutoSaving = false;
        if (closeAfterSave) {
            m_canPop = true;
            emit changed();
            emit closeRequested(std::nullopt);
        } else {
            emit changed();
        }
        co_return;
    }

    m_isSaving = true;
    m_isAutoSaving = isAutoSave;
    emit changed();
    // Remembered before the wait. If it is 7 here and 8 afterwards, one edit was made that this
    // save does not contain.
    const quint64 serial = m_editSerial;

    NoteSaveRequest request;
    request.attachments = kept;
    request.color = m_color;
    request.content = compiled.content;
    request.drawingData = compiled.drawingData;
    request.folder = m_folder;
    request.isArchived = m_archived;
    request.isPinned = m_pinned;
    request.plainText = compiled.body;
    request.subject = m_subject;
    request.tags = m_tags;
    // The substitute title goes only into the request, and m_title stays blank.
    request.title = title.isEmpty() ? QStringLiteral("Untitled Note") : title;
    request.id = m_noteId;

    std::optional<StudyNote> saved;
    QString failure;
    try {
        saved = co_await NotesService::instance().save(request);
    } catch (const NoteRefused& refused) {
        failure = refused.message;
    } catch (const std::exception& e) {
        failure = vlog::describe(e);
    }
    if (!self) co_return;
    m_isSaving = false;
    m_isAutoSaving = false;
    // After a failure the editor stays open even if closing was requested, and m_hasUnsaved keeps
    // its value. Only an explicit save reports the error to the user. The timer is not restarted
    // here, so a retry needs another edit or request.
    if (!saved) {
        vlog::debug(QStringLiteral("Note editor save error"), failure);
        emit changed();
        if (!isAutoSave) emit saveFailed(QStringLiteral("Failed to save: ") + failure);
        co_return;
    }
    m_noteId = saved->id;
    m_lastSavedAt = Clock::current().now();
    // Edits made while the save ran are not in it.
    m_hasUnsaved = m_editSerial != serial;
    if (m_hasUnsaved && !closeAfterSave) m_timer.start(kAutoSaveMs);
    if (closeAfterSave) {
        // Set before the signals, so a listener already finds closing allowed, and runSaves() ends
        // its loop.
        m_canPop = true;
        emit changed();
        emit closeRequested(saved);
        co_return;
    }
    emit changed();
}

void NoteEditorModel::onNoteIdReplaced(const QString& oldId, const QString& newId) {
    // An unset id equals no old id, so a note not yet saved is unaffected. Later saves use the new
    // id.
    if (m_noteId == oldId) m_noteId = newId;
}

// ---------------------------------------------------------------------------
// Texts

QString NoteEditorModel::shareText() const {
    const QString subject = m_subject && !m_subject->isEmpty() ? QStringLiteral("Subject: ") + *m_subject : QString();
    const QString folder = m_folder && !m_folder->isEmpty() ? QStringLiteral("Folder: ") + *m_folder : QString();
    return m_title.trimmed() + QLatin1Char('\n') + subject + QLatin1Char('\n') + folder + QLatin1Char('\n') +
           QString(40, QLatin1Char('-')) + QLatin1Char('\n') + document.compileFullMarkdown() + QLatin1Char('\n');
}

QString NoteEditorModel::formatNoteDate(const QDateTime& time) {
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    const QDateTime local = isodate::toLocal(time);
    const QDate d = local.date();
    const QTime t = local.time();
    // Midnight and noon both show as 12: 00:07 gives "12:07 AM" and 13:05 gives "1:05 PM".
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    // An invalid date has month 0, which the clamp turns into the first table entry instead of an
    // index of -1.
    return QStringLiteral("%1 %2, %3 at %4:%5 %6")
        .arg(QLatin1String(kMonths[std::clamp(d.month(), 1, 12) - 1]))
        .arg(d.day())
        .arg(d.year())
        .arg(hour12)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}
