/*
 * Styles plain markdown while it is typed, by giving each line character formats and leaving its
 * characters alone. The highlighter asks markdown::styleLine for the runs of a line and turns each
 * style into a format through charFormatFor and inkColor. Bullets need a second step: the
 * highlighter makes the marker transparent, and the editor's paintEvent draws the dot at the same
 * place, so the two must agree on which runs are bullets. The editor also sets its own height from
 * the laid-out document, whenever the layout reports a new size.
 */
#include "notes/views/note_content_view.h"

#include "notes/views/notes_palette.h"
#include "notes/views/notes_text.h"
#include "ui/app_colors.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

namespace notesui {

namespace {

using namespace notes::palette;

// The ticked checklist marker, bullets and item numbers, headings, code.
constexpr quint32 kSky = AppColors::accent;

}  // namespace

// Some inks are the same in both looks: the accent ones, transparent and the highlight's
// background. The switch has no default, so a compiler can warn when a new ink lacks a case; the
// return after it serves values outside the enum.
QColor inkColor(MarkdownInk ink, bool dark) {
    switch (ink) {
    case MarkdownInk::transparent: return Qt::transparent;
    case MarkdownInk::heading1:
    case MarkdownInk::checkTicked:
    case MarkdownInk::bullet:
    case MarkdownInk::code: return QColor::fromRgba(kSky);
    case MarkdownInk::heading2: return kHeading2Ink.pick(dark);
    case MarkdownInk::heading3: return kHeading3Ink.pick(dark);
    case MarkdownInk::quote: return kQuoteInk.pick(dark);
    case MarkdownInk::quoteBackground: return kQuoteGround.pick(dark);
    case MarkdownInk::divider: return kDividerInk.pick(dark);
    case MarkdownInk::dividerLine: return kDividerLine.pick(dark);
    case MarkdownInk::textPrimary: return AppColors::textPrimary.pick(dark);
    case MarkdownInk::textMuted: return AppColors::textMuted.pick(dark);
    case MarkdownInk::strong: return kStrongInk.pick(dark);
    case MarkdownInk::italic: return kItalicInk.pick(dark);
    case MarkdownInk::strike: return kStrikeInk.pick(dark);
    case MarkdownInk::highlight: return kHighlightInk.pick(dark);
    case MarkdownInk::highlightBackground: return QColor::fromRgba(kHighlightGround);
    case MarkdownInk::codeBackground: return kCodeGround.pick(dark);
    }
    return AppColors::textPrimary.pick(dark);
}

QTextCharFormat charFormatFor(const MarkdownStyle& style, bool dark, const QFont& base) {
    QTextCharFormat format;
    // A hidden run ignores the rest of its style: tiny, transparent and with letters pulled
    // together, it takes almost no room, while its characters stay in the text and the caret can
    // still pass through them.
    if (style.hidden) {
        QFont tiny = noteFont(kHiddenPx, 400);
        tiny.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
        format.setFont(tiny, QTextCharFormat::FontPropertiesAll);
        format.setForeground(Qt::transparent);
        return format;
    }
    // A standalone style starts from the body font, others from the field's font. After that just
    // the properties the style sets are changed, so an unset weight or slant keeps the base value.
    QFont font = style.standalone ? noteFont(kBodyPx, 500) : base;
    if (style.size) font = withSize(font, *style.size);
    if (style.weight) font.setWeight(QFont::Weight(*style.weight));
    if (style.italic) font.setItalic(*style.italic);
    if (style.strike) font.setStrikeOut(*style.strike);
    if (style.letterSpacing) font.setLetterSpacing(QFont::AbsoluteSpacing, *style.letterSpacing);
    if (style.monospace) font.setFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    // A struck divider draws its line in the line's colour.
    const std::optional<MarkdownInk> ink = style.decorationColor ? style.decorationColor : style.color;
    // A style with neither a decoration colour nor a colour gets the primary text ink.
    format.setForeground(inkColor(ink.value_or(MarkdownInk::textPrimary), dark));
    if (style.background) format.setBackground(inkColor(*style.background, dark));
    return format;
}

// ---------------------------------------------------------------------------

MarkdownHighlighter::MarkdownHighlighter(QTextDocument* document, QWidget* view)
    : QSyntaxHighlighter(document), m_view(view) {}

// Each line is styled by itself, with no state carried over from the line before. The look and the
// font are read on each call, so a plain rehighlight is enough after either changes.
void MarkdownHighlighter::highlightBlock(const QString& text) {
    const bool dark = AppColors::isDark(m_view);
    const QFont base = m_view->font();
    const MarkdownLine line = markdown::styleLine(text, 0, QString());
    for (const MarkdownRun& run : line.runs) {
        // Runs that are empty or start past the end of the line have nothing to format.
        if (run.length <= 0 || run.start >= text.size()) continue;
        QTextCharFormat format = charFormatFor(run.style, dark, base);
        const int start = static_cast<int>(run.start);
        // Cuts a run at the end of the line: start 8 and length 5 in a text of 10 leave 2.
        const int length = static_cast<int>(std::min<qsizetype>(run.length, text.size() - run.start));
        if (run.shown.startsWith(QStringLiteral("•"))) {
            // The marker is painted over with a bullet (MarkdownTextEdit::paintEvent).
            QTextCharFormat marker = format;
            marker.setForeground(Qt::transparent);
            // Just the first character turns transparent. It keeps its width, which leaves room
            // for the dot; in a run "- " the space after it keeps the normal format.
            setFormat(start, 1, marker);
            if (length > 1) setFormat(start + 1, length - 1, format);
            continue;
        }
        setFormat(start, length, format);
    }
}

// ---------------------------------------------------------------------------

MarkdownTextEdit::MarkdownTextEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // The height is fixed by fitHeight, so the layout may stretch the field in width alone.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTabChangesFocus(true);
    setFont(noteFont(kBodyPx, 500));
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QString());
    document()->setDocumentMargin(2);
    // The document becomes the highlighter's parent and deletes it.
    m_highlighter = new MarkdownHighlighter(document(), this);
    // Typing, wrapping at a new width and changed fonts all reach the height through this one
    // signal.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &MarkdownTextEdit::fitHeight);
    fitHeight();
}

// Loads a text and, with selectionStart at 0 or more, places the caret or selection, held within
// the text. A negative start leaves the caret where setPlainText puts it.
void MarkdownTextEdit::setMarkdown(const QString& text, int selectionStart, int selectionEnd) {
    // Silences the editor's own signals, heightChanged included, so loading does not look like
    // typing. The layout is another object, and its size signal still gets through.
    const QSignalBlocker block(this);
    setPlainText(text);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextBlockFormat spacing;
    // Proportional height is given in percent, hence the factor of 100. It has to follow
    // setPlainText, which replaces the paragraphs and their formats.
    spacing.setLineHeight(kLineHeight * 100, QTextBlockFormat::ProportionalHeight);
    all.mergeBlockFormat(spacing);
    if (selectionStart >= 0) {
        QTextCursor caret(document());
        const int length = static_cast<int>(text.size());
        caret.setPosition(std::clamp(selectionStart, 0, length));
        if (selectionEnd > selectionStart) caret.setPosition(std::clamp(selectionEnd, 0, length), QTextCursor::KeepAnchor);
        setTextCursor(caret);
    }
    fitHeight();
}

int MarkdownTextEdit::contentHeight() const {
    const int doc = static_cast<int>(std::ceil(document()->size().height()));
    const QMargins m = contentsMargins();
    // An empty text still gets one full line; the 4 is the document margin of 2 above and below.
    return std::max(doc, fontMetrics().lineSpacing() + 4) + m.top() + m.bottom() + 2 * frameWidth();
}

// Setting the height can lay the text out again and lead back here. The comparison ends that loop,
// and it also keeps heightChanged to real changes. m_height starts at 0, so the first call goes
// through.
void MarkdownTextEdit::fitHeight() {
    const int h = contentHeight();
    if (h == m_height) return;
    m_height = h;
    setFixedHeight(h);
    updateGeometry();
    emit heightChanged();
}

QSize MarkdownTextEdit::sizeHint() const { return {QTextEdit::sizeHint().width(), contentHeight()}; }
// A minimum width of 0 lets a narrow column shrink the field, while the height stays that of the
// text.
QSize MarkdownTextEdit::minimumSizeHint() const { return {0, contentHeight()}; }

void MarkdownTextEdit::focusInEvent(QFocusEvent* event) {
    // Set before the base class handles the event, so a cursor signal raised in there already
    // counts. It is never cleared: the caret stays valid after the focus leaves.
    m_hadCaret = true;
    QTextEdit::focusInEvent(event);
}

// A source without text, such as a bare picture, inserts nothing.
void MarkdownTextEdit::insertFromMimeData(const QMimeData* source) {
    // Pasted text stays plain text, whatever the clipboard offers.
    if (source && source->hasText()) insertPlainText(source->text());
}

void MarkdownTextEdit::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    // Colours are stored in the formats, so a switch between dark and light shows once the lines
    // are styled anew.
    if (event->type() == QEvent::PaletteChange) m_highlighter->rehighlight();
}

// The base class paints the text first and the dots go on top. The painter works on the viewport
// because cursorRect gives viewport coordinates.
void MarkdownTextEdit::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    // Bullets over their markers, on the lines in the painted rectangle.
    const QRect area = event->rect();
    QTextBlock block = cursorForPosition(area.topLeft()).block();
    const QTextBlock last = cursorForPosition(area.bottomRight()).block();
    if (!block.isValid()) return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(withSize(font(), kBulletPx, 700));
    p.setPen(inkColor(MarkdownInk::bullet, AppColors::isDark(this)));
    for (; block.isValid(); block = block.next()) {
        const QString text = block.text();
        // A cheap test that spares lines with neither marker character the parsing, since this
        // runs on each repaint.
        if (text.contains(QLatin1Char('-')) || text.contains(QLatin1Char('*'))) {
            for (const MarkdownRun& run : markdown::styleLine(text, 0, QString()).runs) {
                if (!run.shown.startsWith(QStringLiteral("•"))) continue;
                QTextCursor at(document());
                at.setPosition(block.position() + static_cast<int>(run.start));
                const QRect caret = cursorRect(at);
                p.drawText(QRect(caret.left(), caret.top(), 20, caret.height()), Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("•"));
                // A line has one bullet at most.
                break;
            }
        }
        // Checked after drawing, so the last line in the painted area gets its bullet too.
        if (block == last) break;
    }
}

}  // namespace notesui
