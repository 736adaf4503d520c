/*
 * Builds the widgets that stand for a note's blocks and keeps them in step with the document
 * without echoing its writes back as edits. Data comes in through showBlock, which compares text
 * before writing it into an editor, and goes out as signals that carry the block's key, so a
 * receiver can still find a block that has moved. The views change no document themselves: a click
 * on move, delete or drawing mode is a request, and its result shows at the next showBlock.
 * Filters on the text editors turn their FocusIn into the block's focused signal.
 */
#include "notes/views/note_blocks.h"

#include "notes/views/handwriting_canvas.h"
#include "notes/views/note_content_view.h"
#include "notes/views/notes_palette.h"
#include "notes/views/notes_text.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/text_styles.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

namespace notesui {

namespace {

using namespace notes::palette;

// The object name is set apart from the tooltip because the tooltip is translated and the name has
// to stay the same in every language.
ui::IconButton* headerButton(const QString& icon, const QString& tip, const QString& name, QWidget* parent) {
    auto* b = new ui::IconButton(icon, tip, 18, parent);
    b->setObjectName(name);
    b->setDiameter(30);
    return b;
}

}  // namespace

QString textBlockHint(bool first) {
    return first ? QObject::tr("Start writing your notes, to-dos, or thoughts...") : QObject::tr("Continue writing...");
}

// ---------------------------------------------------------------------------
// Text

TextBlockView::TextBlockView(quint64 key, QWidget* parent) : BlockView(key, parent) {
    setObjectName(QStringLiteral("textBlock"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_edit = new MarkdownTextEdit(this);
    m_edit->setObjectName(QStringLiteral("textBlockEditor"));
    column->addWidget(m_edit);
    // Focus lands on the inner editor, not on this widget, so its FocusIn can only be seen through
    // a filter.
    m_edit->installEventFilter(this);
    // Qt raises textChanged for applied formatting as well as for typing, so a receiver has to
    // compare the text before it counts this as a change.
    connect(m_edit, &QTextEdit::textChanged, this, [this] { emit edited(this->key(), value()); });
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, [this] {
        // Until the editor has had the focus its cursor sits where loading left it; reporting that
        // would overwrite the caret the document holds.
        if (m_edit->hadCaret()) emit caretMoved(this->key(), value());
    });
}

QWidget* TextBlockView::focusTarget() const { return m_edit; }

// The caret is -1, -1 until the editor has had the focus. Start is never above end, so the
// direction of a selection is lost: dragging from 9 back to 4 gives 4, 9.
TextValue TextBlockView::value() const {
    const QTextCursor c = m_edit->textCursor();
    if (!m_edit->hadCaret()) return {m_edit->toPlainText(), -1, -1};
    return {m_edit->toPlainText(), c.selectionStart(), c.selectionEnd()};
}

// Writes the text only when it differs, because replacing it drops the undo history and moves the
// caret. With equal text just the caret is brought over, and a block without a caret leaves the
// editor's own where it is.
void TextBlockView::showBlock(const EditorBlock& block, int index, int) {
    m_edit->setPlaceholderText(textBlockHint(index == 0));
    if (m_edit->toPlainText() != block.text()) {
        m_edit->setMarkdown(block.text(), block.value.selectionStart, block.value.selectionEnd);
    } else if (block.value.hasCaret()) {
        const TextValue shown = value();
        if (shown.selectionStart != block.value.selectionStart || shown.selectionEnd != block.value.selectionEnd) {
            // Without the blocker the new caret would come back as caretMoved while the document
            // is still being shown.
            const QSignalBlocker blocker(m_edit);
            QTextCursor caret(m_edit->document());
            // A stored offset can lie past the end of the text, and QTextCursor refuses such a
            // position and stays put, so it is held to 0..length.
            caret.setPosition(std::clamp(block.value.selectionStart, 0, static_cast<int>(block.text().size())));
            // The first setPosition put the anchor at the start; this one moves just the other
            // end. A selection of 3 to 7 anchors at 3 and selects four characters.
            if (block.value.selectionEnd > block.value.selectionStart) {
                caret.setPosition(std::clamp(block.value.selectionEnd, 0, static_cast<int>(block.text().size())),
                                  QTextCursor::KeepAnchor);
            }
            m_edit->setTextCursor(caret);
        }
    }
}

// Reports the focus and passes the event on, so the editor still handles it.
bool TextBlockView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::FocusIn) emit focused(key());
    return BlockView::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Raw markdown

RawMarkdownBlockView::RawMarkdownBlockView(quint64 key, QWidget* parent) : BlockView(key, parent) {
    setObjectName(QStringLiteral("rawMarkdownBlock"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 8, 10);
    column->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* icon = new ui::Icon(QStringLiteral("code"), 16, this);
    icon->setColor(QColor::fromRgba(AppColors::accent));
    header->addWidget(icon);
    header->addWidget(new ui::Label(tr("Raw Markdown Block"), ui::TextStyles::Label, this));
    header->addWidget(ui::Badge::tinted(tr("RAW MD"), QColor::fromRgba(AppColors::accent), this));
    header->addStretch(1);
    m_up = headerButton(QStringLiteral("arrow_upward"), tr("Move Up in Note"), QStringLiteral("rawMoveUp"), this);
    m_down = headerButton(QStringLiteral("arrow_downward"), tr("Move Down in Note"), QStringLiteral("rawMoveDown"), this);
    auto* copy = headerButton(QStringLiteral("content_copy"), tr("Copy Markdown"), QStringLiteral("rawCopy"), this);
    auto* remove = headerButton(QStringLiteral("delete_outline"), tr("Delete Block"), QStringLiteral("rawDelete"), this);
    remove->setColor(QColor::fromRgba(AppColors::failure));
    for (QWidget* w : {static_cast<QWidget*>(m_up), static_cast<QWidget*>(m_down), static_cast<QWidget*>(copy),
                       static_cast<QWidget*>(remove)}) {
        header->addWidget(w);
    }
    column->addLayout(header);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("rawMarkdownEditor"));
    m_edit->setFrameShape(QFrame::NoFrame);
    // The field is made as high as its text by fitHeight, so it needs no scroll bar.
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab leaves the field instead of typing a tab character, so the keyboard can reach the rest
    // of the page.
    m_edit->setTabChangesFocus(true);
    m_edit->setPlaceholderText(tr("Enter raw markdown here (tables, equations, etc.)..."));
    QFont mono = noteFont(kRawPx, 400);
    // Swaps the family alone; size and weight stay those of noteFont.
    mono.setFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    m_edit->setFont(mono);
    m_edit->viewport()->setAutoFillBackground(false);
    m_edit->installEventFilter(this);
    column->addWidget(m_edit);
    // The height is fitted before the signal goes out, so receivers see the card at its new size.
    // The value carries no caret, and this view sends no caretMoved either.
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        fitHeight();
        emit edited(this->key(), {m_edit->toPlainText(), -1, -1});
    });
    connect(m_up, &QAbstractButton::clicked, this, [this] { emit moveUpRequested(this->key()); });
    connect(m_down, &QAbstractButton::clicked, this, [this] { emit moveDownRequested(this->key()); });
    connect(copy, &QAbstractButton::clicked, this, [this] { emit copyRequested(m_edit->toPlainText()); });
    connect(remove, &QAbstractButton::clicked, this, [this] { emit deleteRequested(this->key()); });
    // An empty field raises no textChanged, so its first height is set here: three lines.
    fitHeight();
}

QWidget* RawMarkdownBlockView::focusTarget() const { return m_edit; }

// The first block has no way up and the last no way down; a lone block (index 0 of 1) shows
// neither button.
void RawMarkdownBlockView::showBlock(const EditorBlock& block, int index, int count) {
    m_up->setVisible(index > 0);
    m_down->setVisible(index < count - 1);
    if (m_edit->toPlainText() != block.text()) {
        // Blocked signals keep a loaded text from being reported as an edit, but they also silence
        // the textChanged handler, so fitHeight has to be called by hand below.
        const QSignalBlocker blocker(m_edit);
        m_edit->setPlainText(block.text());
        fitHeight();
    }
}

// Takes the larger of two line counts, each with one spare line and the first at least 3. Six
// paragraphs of which one wraps into two rows give wrapped = 7, so the height is 8 lines plus 8
// pixels; an empty text gives 3 lines plus 8.
void RawMarkdownBlockView::fitHeight() {
    const int lines = std::max(3, m_edit->document()->lineCount() + 1);
    const qreal line = m_edit->fontMetrics().lineSpacing() * kRawLineHeight;
    int wrapped = 0;
    for (QTextBlock b = m_edit->document()->begin(); b.isValid(); b = b.next()) {
        // A paragraph that has not been laid out yet reports no rows and counts as one.
        wrapped += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
    }
    m_edit->setFixedHeight(static_cast<int>(std::max(lines, wrapped + 1) * line) + 8);
}

bool RawMarkdownBlockView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::FocusIn) emit focused(key());
    // The height set by fitHeight raises a Resize too. It comes back through here, and the chain
    // ends once the same height comes out again.
    if (watched == m_edit && event->type() == QEvent::Resize) fitHeight();
    return BlockView::eventFilter(watched, event);
}

void RawMarkdownBlockView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppColors::getCardBorder(this), 1));
    p.setBrush(AppColors::getCardSurfaceLight(this));
    // The half-pixel inset puts the one-pixel border on pixel centres and inside the widget: a
    // width of 100 is drawn from 0.5 to 99.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// ---------------------------------------------------------------------------
// Drawing

DrawingBlockView::DrawingBlockView(quint64 key, const EditorBlock& block, QWidget* parent) : BlockView(key, parent) {
    setObjectName(QStringLiteral("drawingBlock"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* icon = new ui::Icon(QStringLiteral("edit"), 16, this);
    icon->setColor(QColor::fromRgba(AppColors::yellow));
    header->addWidget(icon);
    auto* title = new ui::Label(tr("Handwritten Sketch"), ui::TextStyles::Label, this);
    title->setElide(Qt::ElideRight);
    header->addWidget(title, 1);
    m_up = headerButton(QStringLiteral("arrow_upward"), tr("Move Up in Note"), QStringLiteral("sketchMoveUp"), this);
    m_down = headerButton(QStringLiteral("arrow_downward"), tr("Move Down in Note"), QStringLiteral("sketchMoveDown"), this);
    header->addWidget(m_up);
    header->addWidget(m_down);
    // Made without text or icon, since both depend on the mode and are filled in by showBlock.
    m_mode = new ui::Chip(QString(), ui::Chip::Variant::Choice, this);
    m_mode->setObjectName(QStringLiteral("sketchMode"));
    m_mode->setTextStyle(ui::TextStyles::Caption, 700, 800);
    m_mode->setAccent(QColor::fromRgba(AppColors::yellow));
    m_mode->setCheckable(true);
    header->addWidget(m_mode);
    auto* remove = headerButton(QStringLiteral("delete_outline"), tr("Delete Sketch"), QStringLiteral("sketchDelete"), this);
    remove->setColor(QColor::fromRgba(AppColors::failure));
    header->addWidget(remove);
    column->addLayout(header);

    // The pad's height is passed here alone; showBlock later updates the mode and the strokes but
    // not the height.
    m_canvas = new HandwritingCanvas({block.strokesJson, block.canvasHeight, block.isDrawingMode}, this);
    column->addWidget(m_canvas);

    // Asks for the opposite of what the canvas does now. The chip's own check mark has already
    // flipped by the time clicked arrives, so it is no guide; showBlock sets it again from the
    // document.
    connect(m_mode, &QAbstractButton::clicked, this, [this] { emit drawingModeRequested(this->key(), !m_canvas->isEditing()); });
    connect(remove, &QAbstractButton::clicked, this, [this] { emit deleteRequested(this->key()); });
    connect(m_up, &QAbstractButton::clicked, this, [this] { emit moveUpRequested(this->key()); });
    connect(m_down, &QAbstractButton::clicked, this, [this] { emit moveDownRequested(this->key()); });
    connect(m_canvas, &HandwritingCanvas::changed, this, [this] { emit strokesChanged(this->key(), m_canvas->getStrokesJson()); });
    // The pad can ask to be closed or opened by itself. Both go the same way as the chip, as a
    // request with a definite mode instead of a toggle.
    connect(m_canvas, &HandwritingCanvas::collapseRequested, this, [this] { emit drawingModeRequested(this->key(), false); });
    connect(m_canvas, &HandwritingCanvas::activateRequested, this, [this] { emit drawingModeRequested(this->key(), true); });
    connect(m_canvas, &HandwritingCanvas::deleteRequested, this, [this] { emit deleteRequested(this->key()); });
    connect(m_canvas, &HandwritingCanvas::interactionChanged, this, &DrawingBlockView::interactionChanged);
}

// Chip and canvas both take the mode from the block, which keeps them in agreement. The strokes
// are handed over on each call, with no comparison here.
void DrawingBlockView::showBlock(const EditorBlock& block, int index, int count) {
    m_up->setVisible(index >= 1);
    m_down->setVisible(index < count - 1);
    m_mode->setChecked(block.isDrawingMode);
    m_mode->setText(block.isDrawingMode ? tr("Done Drawing") : tr("Edit with Pencil"));
    m_mode->setIconName(block.isDrawingMode ? QStringLiteral("check") : QStringLiteral("edit"));
    m_canvas->setEditing(block.isDrawingMode);
    m_canvas->setInitialStrokesJson(block.strokesJson);
}

}  // namespace notesui
