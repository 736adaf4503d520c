#pragma once
// The note editor's state and save logic, without the page: the title, the
// document, the note's options and photos, and saving through NotesService
// with the 1.8 s auto-save.
//
// Saves run one at a time: a save asked for while another runs waits for it
// and then saves under the id it returned, so leaving the page during an
// auto-save of a new note makes one note. Edits made while a save runs keep
// "Unsaved" and start the auto-save again. A refused save leaves the page
// open ("Failed to save: " and the server's message for a save the student
// asked for; an auto-save stays "Unsaved"). Emptying a note that exists
// saves it empty; only a new note left empty closes without a save.

#include "base/clock_timer.h"
#include "notes/domain/note_document.h"
#include "notes/domain/study_note.h"

#include <QDateTime>
#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>

class NoteEditorModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kAutoSaveMs = 1800;

    // `note`: the note to edit, none for a new one; `initialFolder`: the
    // folder of a new note (or of a note without one).
    NoteEditorModel(const std::optional<StudyNote>& note, const std::optional<QString>& initialFolder,
                    QObject* parent = nullptr);

    NoteDocument document;

    const QString& title() const { return m_title; }
    // A changed title is a change of the note.
    void setTitle(const QString& title);
    // The title without counting a change (a template's title is set with
    // the template, which counts once).
    void replaceTitle(const QString& title) { m_title = title; }

    bool isPinned() const { return m_pinned; }
    void togglePinned();
    bool isArchived() const { return m_archived; }
    const QString& noteColor() const { return m_color; }
    void setNoteColor(const QString& color);
    const std::optional<QString>& folder() const { return m_folder; }
    void setFolder(const QString& folder);
    const std::optional<QString>& subject() const { return m_subject; }
    // Selects `subject`, or clears it when it is the one selected.
    void toggleSubject(const QString& subject);
    const QStringList& tags() const { return m_tags; }

    const QList<NoteAttachment>& attachments() const { return m_attachments; }
    void addAttachment(const NoteAttachment& attachment);
    void removeAttachment(int index);

    const std::optional<QString>& noteId() const { return m_noteId; }
    bool isSaving() const { return m_isSaving; }
    bool isAutoSaving() const { return m_isAutoSaving; }
    bool hasUnsavedChanges() const { return m_hasUnsaved; }
    bool canPop() const { return m_canPop; }
    const std::optional<QDateTime>& lastSavedAt() const { return m_lastSavedAt; }
    // The time of the details line: the opened note's last change, or now.
    QDateTime detailsTime() const { return m_detailsTime; }
    bool autoSaveArmed() const { return m_timer.isActive(); }

    enum class SaveStatus { none, saving, unsaved, saved };
    SaveStatus saveStatus() const;
    // Whether the title bar offers "Done".
    bool showsDone(bool keyboardActive) const;

    // Something changed: "Unsaved", and the auto-save runs 1.8 s after the
    // last change.
    void markDirty();
    // Compiles and saves; `closeAfterSave` then closes the page with the
    // saved note (closeRequested). Waits for a save that runs.
    void requestSave(bool closeAfterSave, bool isAutoSave = false);
    // The auto-save's step: saves when the note has anything to save.
    void performAutoSave();

    // The text "Share" puts on the clipboard.
    QString shareText() const;
    // "January 5, 2026 at 9:05 AM", in local time.
    static QString formatNoteDate(const QDateTime& time);

Q_SIGNALS:
    // Any change of what the page shows.
    void changed();
    // The page closes, with the saved note (none: closed without a save).
    void closeRequested(const std::optional<StudyNote>& saved);
    // A save the student asked for failed: "Failed to save: …".
    void saveFailed(const QString& message);

private:
    QCoro::Task<void> runSaves(bool closeAfterSave, bool isAutoSave);
    QCoro::Task<void> handleSave(bool closeAfterSave, bool isAutoSave);
    void onAutoSaveTimer();
    void onNoteIdReplaced(const QString& oldId, const QString& newId);

    QString m_title;
    bool m_pinned = false;
    bool m_archived = false;
    QString m_color = QStringLiteral("default");
    std::optional<QString> m_folder;
    std::optional<QString> m_subject;
    QStringList m_tags;
    QList<NoteAttachment> m_attachments;
    std::optional<QString> m_noteId;
    QDateTime m_detailsTime;

    bool m_isSaving = false;
    bool m_isAutoSaving = false;
    bool m_hasUnsaved = false;
    bool m_canPop = false;
    std::optional<QDateTime> m_lastSavedAt;

    ClockTimer m_timer;
    quint64 m_editSerial = 0;
    bool m_running = false;
    // A save asked for while one ran: (closeAfterSave, isAutoSave).
    std::optional<std::pair<bool, bool>> m_pending;
};
