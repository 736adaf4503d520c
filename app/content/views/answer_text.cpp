/*
 * Draws text into a read-only QTextEdit and reports the height that text needs at a given width.
 * The setters store the source and its style, then rebuild() empties the document and writes it
 * again, either as one stretch of plain text or as the lines and runs that answer::formatAnswer()
 * returns. Afterwards the layout around the widget asks sizeHint() and heightForWidth(), which
 * measure on demand and keep their results until the next rebuild.
 */
#include "content/views/answer_text.h"

#include "content/views/content_palette.h"
#include "ui/app_colors.h"
#include "ui/style.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QWheelEvent>

namespace content {

namespace {

namespace pal = content::palette;

// The markup's sizes, by the named styles nearest to them.
constexpr qreal kLineHeight = 145;  // per cent of the font
constexpr int kGap = 6;
constexpr int kSkyAbove = 8, kHeadingAbove = 10, kHeadingBelow = 4, kItemBelow = 4;
constexpr int kBulletIndent = 4, kNumberIndent = 2;

QTextCharFormat charFormat(ui::TextStyles::Name style, int weight, const QColor& color) {
    QTextCharFormat f;
    f.setFont(ui::TextStyles::font(style, weight));
    f.setForeground(color);
    return f;
}

}  // namespace

AnswerText::AnswerText(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Set after setReadOnly(), which puts in interaction flags of its own.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    // A document's default margin would add to its height and narrow its lines. With no margin and
    // no frame the document can be as wide as the widget, which heightForWidth() relies on.
    document()->setDocumentMargin(0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusPolicy(Qt::ClickFocus);
    // The colours of the runs follow the brightness.
    ui::onThemeChange(this, [this] { rebuild(); });
}

void AnswerText::setAnswer(const QString& text) {
    m_kind = Kind::Answer;
    m_source = text;
    rebuild();
}

// A colour given by setPlainColor() stays in force and wins over `role`. setMonospace() only
// stores its flag, so it shows from the next rebuild on.
void AnswerText::setPlain(const QString& text, ui::TextStyles::Name style, AppColors::Role role, int weight) {
    m_kind = Kind::Plain;
    m_source = text;
    m_style = style;
    m_role = role;
    m_weight = weight;
    rebuild();
}

void AnswerText::setPlainColor(const QColor& color) {
    m_color = color;
    rebuild();
}

void AnswerText::rebuild() {
    // These describe the old text: a height left in here would be returned for the new one.
    m_heights.clear();
    m_idealWidth = -1;
    m_measure.reset();
    QTextDocument* doc = document();
    doc->clear();
    QTextCursor cursor(doc);
    // One layout for the whole text, not one per insertion.
    cursor.beginEditBlock();
    const QColor primary = AppColors::getTextPrimary(this);
    const QColor secondary = AppColors::getTextSecondary(this);
    const QColor accent = AppColors::getAccent(this);

    if (m_kind == Kind::Plain) {
        QTextBlockFormat block;
        block.setLineHeight(kLineHeight, QTextBlockFormat::ProportionalHeight);
        cursor.setBlockFormat(block);
        QTextCharFormat format = charFormat(m_style, m_weight, m_color.value_or(AppColors::get(m_role, this)));
        if (m_monospace) format.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
        // A line feed in the source starts a new block that inherits the block format set above,
        // so the line height holds for the whole text.
        cursor.insertText(m_source, format);
    } else {
        const QTextCharFormat plain = charFormat(ui::TextStyles::Label, 500, primary);
        const auto insertRuns = [&](const QList<answer::Run>& runs) {
            for (const answer::Run& run : runs) {
                switch (run.kind) {
                case answer::RunKind::Plain: cursor.insertText(run.text, plain); break;
                case answer::RunKind::Bold:
                    cursor.insertText(run.text, charFormat(ui::TextStyles::Label, 800, primary));
                    break;
                case answer::RunKind::Italic: {
                    QTextCharFormat f = charFormat(ui::TextStyles::Label, 500, secondary);
                    f.setFontItalic(true);
                    cursor.insertText(run.text, f);
                    break;
                }
                case answer::RunKind::Code: {
                    QTextCharFormat f = charFormat(ui::TextStyles::Small, 700, accent);
                    f.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
                    f.setBackground(AppColors::withOpacity(accent, pal::kCodeFill));
                    // Thin spaces inside the run widen the tinted background past the letters.
                    // They are real characters of the document, so a copied selection can contain
                    // them, while source() returns the text as it was given.
                    cursor.insertText(QStringLiteral("\u2009") + run.text + QStringLiteral("\u2009"), f);
                    break;
                }
                }
            }
        };
        bool first = true;
        for (const answer::Line& line : answer::formatAnswer(m_source)) {
            QTextBlockFormat block;
            block.setLineHeight(kLineHeight, QTextBlockFormat::ProportionalHeight);
            switch (line.kind) {
            // Replaces the proportional height set above with a fixed one: the block stays empty
            // and would otherwise be as tall as a line of text.
            case answer::LineKind::Gap: block.setLineHeight(kGap, QTextBlockFormat::FixedHeight); break;
            case answer::LineKind::SkyHeading:
                block.setTopMargin(kSkyAbove);
                block.setBottomMargin(kHeadingBelow);
                break;
            case answer::LineKind::Heading:
                block.setTopMargin(kHeadingAbove);
                block.setBottomMargin(kHeadingBelow);
                break;
            case answer::LineKind::Bullet:
                block.setLeftMargin(kBulletIndent);
                block.setBottomMargin(kItemBelow);
                break;
            case answer::LineKind::Numbered:
                block.setLeftMargin(kNumberIndent);
                block.setBottomMargin(kItemBelow);
                break;
            case answer::LineKind::Paragraph: block.setBottomMargin(kItemBelow); break;
            }
            // An emptied document still has one block. The first line takes it over and later
            // lines add their own, so three lines give three blocks; inserting each time would
            // give four, with a blank one on top.
            if (first) cursor.setBlockFormat(block);
            else cursor.insertBlock(block);
            first = false;
            switch (line.kind) {
            case answer::LineKind::Gap: break;
            case answer::LineKind::SkyHeading:
                cursor.insertText(line.text, charFormat(ui::TextStyles::Body, 800, accent));
                break;
            case answer::LineKind::Heading:
                cursor.insertText(line.text, charFormat(ui::TextStyles::Heading, 800, primary));
                break;
            case answer::LineKind::Bullet:
                cursor.insertText(QStringLiteral("●  "), charFormat(ui::TextStyles::Small, 800, accent));
                insertRuns(line.runs);
                break;
            case answer::LineKind::Numbered: {
                QTextCharFormat badge = charFormat(ui::TextStyles::Small, 800, accent);
                badge.setBackground(AppColors::withOpacity(accent, pal::kTint));
                cursor.insertText(QStringLiteral("\u2009") + line.badge + QStringLiteral("\u2009"), badge);
                cursor.insertText(QStringLiteral("  "), plain);
                insertRuns(line.runs);
                break;
            }
            case answer::LineKind::Paragraph: insertRuns(line.runs); break;
            }
        }
    }
    cursor.endEditBlock();
    updateGeometry();
}

QTextDocument* AnswerText::measuring() const {
    // Cloned on first need after a rebuild. The copy has no parent, so m_measure owns it.
    if (!m_measure) m_measure.reset(document()->clone());
    return m_measure.get();
}

int AnswerText::heightForWidth(int width) const {
    // Laying the text out is the costly part: each width is measured once,
    // on the shown text when it is laid out at that width already.
    width = qMax(1, width);
    if (const auto known = m_heights.constFind(width); known != m_heights.cend()) return *known;
    QTextDocument* doc = document();
    // The shown document is only read here: giving it another width would wrap the text on screen
    // anew.
    if (doc->textWidth() != width) {
        doc = measuring();
        doc->setTextWidth(width);
    }
    const int h = qCeil(doc->size().height());
    m_heights.insert(width, h);
    return h;
}

QSize AnswerText::sizeHint() const {
    // The width of the longest line unwrapped, whatever width it has now.
    if (m_idealWidth < 0) {
        QTextDocument* doc = measuring();
        doc->setTextWidth(-1);
        // Rounded up with 2 to spare, so that rounding cannot make the longest line wrap: an ideal
        // width of 200.3 gives 201 + 2 = 203.
        m_idealWidth = qCeil(doc->idealWidth()) + 2;
        // Nothing wraps at that width: its height is the unwrapped one.
        if (!m_heights.contains(m_idealWidth)) m_heights.insert(m_idealWidth, qCeil(doc->size().height()));
    }
    return {m_idealWidth, heightForWidth(m_idealWidth)};
}

// The width of 1 lets a layout make the text narrow, while the height is the one needed at the
// present width, so wrapped lines are not cut off.
QSize AnswerText::minimumSizeHint() const { return {1, heightForWidth(qMax(1, width()))}; }

// An ignored event passes on to the parent widget, so the page can scroll while the pointer is
// over the text.
void AnswerText::wheelEvent(QWheelEvent* event) { event->ignore(); }

void AnswerText::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    const int h = heightForWidth(width());
    // Asks for a new layout only when the height does not suit the new width. Once the layout
    // grants that height the two agree and the requests stop.
    if (h != height()) updateGeometry();
}

}  // namespace content
