#pragma once
// The text of the note editor's text blocks: plain markdown, drawn with its
// styles while it is typed (notes/domain/markdown_styling.h). The text never
// changes: markers are drawn transparent and almost without width, a
// bullet's "-" or "*" is drawn over with "•". Pasted and loaded text is
// always plain text. The field grows with its text, without a scroll bar of
// its own.

#include "notes/domain/markdown_styling.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextEdit>

namespace notesui {

// The character format of a run's style in the look `dark`, over the
// field's base font.
QTextCharFormat charFormatFor(const MarkdownStyle& style, bool dark, const QFont& base);
// The colour of an ink in a look.
QColor inkColor(MarkdownInk ink, bool dark);

class MarkdownHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    MarkdownHighlighter(QTextDocument* document, QWidget* view);

protected:
    void highlightBlock(const QString& text) override;

private:
    QWidget* m_view;
};

class MarkdownTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit MarkdownTextEdit(QWidget* parent = nullptr);

    // Replaces the text (and the caret), without styling it as rich text.
    void setMarkdown(const QString& text, int selectionStart = -1, int selectionEnd = -1);
    QString markdown() const { return toPlainText(); }
    // Whether the field ever had a caret the student placed.
    bool hadCaret() const { return m_hadCaret; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void heightChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void changeEvent(QEvent* event) override;

private:
    void fitHeight();
    int contentHeight() const;
    MarkdownHighlighter* m_highlighter;
    bool m_hadCaret = false;
    int m_height = 0;
};

}  // namespace notesui
