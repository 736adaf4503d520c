#pragma once
// The views of the note editor's blocks: a styled text field, a raw markdown
// card, and a drawing with its header and pad. Each view shows one
// EditorBlock (by its key) and reports what the student does; the editor
// page changes the document and tells the views.

#include "notes/domain/note_document.h"

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;

namespace ui {
class Chip;
class IconButton;
class Label;
}  // namespace ui

namespace notesui {

class HandwritingCanvas;
class MarkdownTextEdit;

// The hint of a text block: the first block's, and any other's.
QString textBlockHint(bool first);

class BlockView : public QWidget {
    Q_OBJECT
public:
    BlockView(quint64 key, QWidget* parent) : QWidget(parent), m_key(key) {}
    quint64 key() const { return m_key; }
    // Shows the block as the document holds it now (`index` of `count`).
    virtual void showBlock(const EditorBlock& block, int index, int count) = 0;
    // The widget that takes the keyboard, when the block has one.
    virtual QWidget* focusTarget() const { return nullptr; }

Q_SIGNALS:
    // The text (and caret) the student changed.
    void edited(quint64 key, const TextValue& value);
    // Only the caret or the selection moved.
    void caretMoved(quint64 key, const TextValue& value);
    void focused(quint64 key);
    void moveUpRequested(quint64 key);
    void moveDownRequested(quint64 key);
    void deleteRequested(quint64 key);

private:
    quint64 m_key;
};

class TextBlockView : public BlockView {
    Q_OBJECT
public:
    TextBlockView(quint64 key, QWidget* parent);
    void showBlock(const EditorBlock& block, int index, int count) override;
    QWidget* focusTarget() const override;
    MarkdownTextEdit* editor() const { return m_edit; }
    TextValue value() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MarkdownTextEdit* m_edit;
};

class RawMarkdownBlockView : public BlockView {
    Q_OBJECT
public:
    RawMarkdownBlockView(quint64 key, QWidget* parent);
    void showBlock(const EditorBlock& block, int index, int count) override;
    QWidget* focusTarget() const override;
    QPlainTextEdit* editor() const { return m_edit; }

Q_SIGNALS:
    void copyRequested(const QString& markdown);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitHeight();
    QPlainTextEdit* m_edit;
    ui::IconButton* m_up;
    ui::IconButton* m_down;
};

class DrawingBlockView : public BlockView {
    Q_OBJECT
public:
    DrawingBlockView(quint64 key, const EditorBlock& block, QWidget* parent);
    void showBlock(const EditorBlock& block, int index, int count) override;
    HandwritingCanvas* canvas() const { return m_canvas; }

Q_SIGNALS:
    // The pad's strokes changed: their text, "" for none.
    void strokesChanged(quint64 key, const QString& strokesJson);
    // "Edit with Pencil" / "Done Drawing".
    void drawingModeRequested(quint64 key, bool on);
    void interactionChanged(bool active);

private:
    HandwritingCanvas* m_canvas;
    ui::IconButton* m_up;
    ui::IconButton* m_down;
    ui::Chip* m_mode;
};

}  // namespace notesui
