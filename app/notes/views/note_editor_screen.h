#pragma once
// The page on which the student writes one note: the title bar with the
// save status, the menu and "Done"; the formatting bar; then the title, the
// line of details, one view per block, the photos and room at the end.
// Every way out saves (NoteEditorModel); the page closes itself with the
// saved StudyNote as its route's value, or without one when a new note was
// left empty.

#include "core/image_picker.h"
#include "notes/domain/note_editor_model.h"
#include "notes/views/formatting_bar.h"
#include "ui/mounted.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace ui {
class Button;
class IconButton;
class Label;
class Spinner;
}  // namespace ui

namespace notesui {

class AttachmentsStrip;
class BlockView;
class HandwritingCanvas;
class SaveStatusMarker;

class NoteEditorScreen : public QWidget {
    Q_OBJECT
public:
    NoteEditorScreen(const std::optional<StudyNote>& note, const std::optional<QString>& initialFolder,
                     QWidget* parent = nullptr);
    ~NoteEditorScreen() override;

    NoteEditorModel& model() { return *m_model; }
    FormattingBar* formattingBar() const { return m_bar; }
    QLineEdit* titleField() const { return m_title; }
    QList<BlockView*> blockViews() const;
    BlockView* blockView(int index) const;
    HandwritingCanvas* canvasOf(int index) const;
    AttachmentsStrip* attachmentsStrip() const { return m_strip; }
    ui::Button* doneButton() const { return m_done; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // Whether the title or a block has the keyboard.
    bool isKeyboardActive() const;
    // Whether a pointer is down on a drawing pad (the page does not scroll then).
    bool isCanvasInteracting() const { return m_canvasInteracting; }

    // What the controls do.
    void back();
    void done();
    void applyFormat(FormattingBar::Action action);
    void shareNote();
    ui::ViewTask openMenu();
    QCoro::Task<void> openTemplates();
    QCoro::Task<void> chooseTemplate(int index);
    QCoro::Task<void> showMediaSourceSheet();
    QCoro::Task<void> pickImage(ImageSource source);
    QCoro::Task<void> openImagePreview(int index);
    QCoro::Task<void> openNoteOptionsSheet();
    QCoro::Task<void> openFullRawMarkdownSheet();
    QCoro::Task<void> confirmDeleteBlock(int index);

Q_SIGNALS:
    // The page closes (also when it stands in no route, as in a test).
    void closed(const std::optional<StudyNote>& saved);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildTitleBar();
    QWidget* buildDetailsLine();
    void syncBlocks();
    void refreshChrome();
    void refreshDetails();
    void dismissInput();
    int focusedBlockIndex() const;
    int activeIndex() const;
    void wireBlock(BlockView* view);
    void onClose(const std::optional<StudyNote>& saved);
    void insertRawMarkdown();
    void insertDrawing();
    void setDrawingMode(quint64 key, bool on);

    NoteEditorModel* m_model;
    FormattingBar* m_bar = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_blocksColumn = nullptr;
    QHash<quint64, BlockView*> m_views;
    QLineEdit* m_title = nullptr;
    ui::Label* m_folder = nullptr;
    SaveStatusMarker* m_status = nullptr;
    ui::Button* m_done = nullptr;
    ui::Spinner* m_saving = nullptr;
    ui::IconButton* m_menu = nullptr;
    ui::Label* m_detailsDate = nullptr;
    ui::Label* m_details = nullptr;
    ui::Label* m_subjectTag = nullptr;
    AttachmentsStrip* m_strip = nullptr;
    bool m_canvasInteracting = false;
    bool m_closing = false;
};

}  // namespace notesui
