/*
 * Draws plain text in one of three ways (cut to one line, at the font's own line height, or at a
 * line height set on the label) and answers the layouts' size questions to match. A size question
 * builds a key from the label's state and looks it up in a table shared by the labels, so
 * measuring happens only on a miss. Colour is looked up at each paint, so a theme change needs
 * just a repaint. The line layout in layoutHeight() and paintEvent() must stay alike, or the room
 * asked for and the lines drawn would differ.
 */
#include "ui/label.h"

#include <algorithm>

#include "ui/fonts.h"
#include "ui/style.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace ui {

// What a label's measures depend on, beside the asked width: labels alike in
// all of it measure alike, so a screen built again takes its labels' sizes
// from those measured before instead of shaping their texts again (shaping
// a colour emoji decodes its picture every time).
struct LabelMeasureKey {
    // An Elided entry holds the text and font to draw, the other kinds a size. The kind is part of
    // the key because one label can have an entry of each.
    enum Kind : quint8 { Size, MinimumSize, HeightForWidth, Elided };
    Kind kind = Size;
    int width = 0;
    QFont font;
    QString text;
    quint32 shape = 0;  // wrap, alignment, format, interaction, elide mode
    int margin = 0;
    int indent = 0;
    int frame = 0;
    QMargins contents;
    qreal lineHeight = 0;
    qreal minScale = 1;

    // Text and font come last, so keys that differ in a number are told apart without comparing
    // them.
    bool operator==(const LabelMeasureKey& o) const {
        return kind == o.kind && width == o.width && shape == o.shape && margin == o.margin && indent == o.indent &&
               frame == o.frame && contents == o.contents && lineHeight == o.lineHeight && minScale == o.minScale &&
               text == o.text && font == o.font;
    }
};

// QHash finds this function through the key's namespace, so it has to stay in ui. Line height and
// minimum scale are left out of the hash: keys differing only there share a hash value, and
// operator== separates them.
size_t qHash(const LabelMeasureKey& k, size_t seed = 0) {
    return qHashMulti(seed, int(k.kind), k.width, k.text, k.font, k.shape, k.margin, k.indent, k.frame,
                      k.contents.left(), k.contents.top(), k.contents.right(), k.contents.bottom());
}

namespace {

using MeasureKey = LabelMeasureKey;

struct Measure {
    QSize size;
    QFont font;     // an elided text's font (made smaller to fit)
    QString shown;  // an elided text
};

// The measures of the labels shown so far (the UI thread's; a few thousand
// at most, dropped together when full).
QHash<MeasureKey, Measure>& measures() {
    static QHash<MeasureKey, Measure> cache;
    return cache;
}

constexpr qsizetype kMaxMeasures = 8192;

// Runs `make` only for a key not in the table. The result is a copy, since a later insert or clear
// would leave a reference dangling.
template <typename Make>
Measure measured(const MeasureKey& key, Make make) {
    auto& cache = measures();
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    // make() can come back into this function: the minimum size of an unwrapped label asks
    // sizeHint(), which inserts an entry of its own. So no iterator from before this call may be
    // used after it.
    Measure made = make();
    if (cache.size() >= kMaxMeasures) cache.clear();
    cache.insert(key, made);
    return made;
}

}  // namespace

Label::Label(const QString& text, QWidget* parent) : QLabel(parent) {
    // Set before the text, so that the text is never tested for looking like rich text.
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(TextStyles::font(TextStyles::Body, 400));
    onThemeChange(this, [this] { update(); });
}

Label::Label(const QString& text, qreal px, int weight, AppColors::Role role, QWidget* parent) : Label(text, parent) {
    setTextStyle(px, weight);
    setRole(role);
}

Label::Label(const QString& text, TextStyles::Name style, QWidget* parent) : Label(text, parent) {
    setTextStyle(style);
}

// Weight 0 stands for the style's own weight.
Label::Label(const QString& text, TextStyles::Name style, AppColors::Role role, QWidget* parent)
    : Label(text, style, 0, role, parent) {}

Label::Label(const QString& text, TextStyles::Name style, int weight, AppColors::Role role, QWidget* parent)
    : Label(text, parent) {
    TextStyle shape = TextStyles::get(style);
    if (weight > 0) shape.weight = weight;
    setTextStyle(shape);
    // Comes after the style: a style with a colour of its own sets a fixed colour, and setRole()
    // clears it so that the given role wins.
    setRole(role);
}

void Label::setTappable(bool tappable) {
    m_tappable = tappable;
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the label and let go outside it does not count as a tap.
    if (m_tappable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT tapped();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void Label::setTextStyle(TextStyles::Name style) {
    setTextStyle(TextStyles::get(style));
    setRole(TextStyles::role(style));
}

// Takes the size from the style, and the weight too when `weight` is 0. The style's line height
// and colour are not applied here.
void Label::setTextStyle(TextStyles::Name style, int weight, qreal letterSpacing) {
    const TextStyle shape = TextStyles::get(style);
    setTextStyle(shape.size, weight > 0 ? weight : shape.weight, letterSpacing);
}

void Label::setTextStyle(qreal px, int weight, qreal letterSpacing) {
    setFont(ui::font(px, weight, letterSpacing));
    updateGeometry();
}

void Label::setTextStyle(const TextStyle& style) {
    setTextStyle(style.size, style.weight, style.letterSpacing);
    // A style that gives no height or colour leaves the label's present ones standing.
    if (style.height > 0) setLineHeight(style.height);
    if (style.color.isValid()) setColor(style.color);
}

void Label::setRole(AppColors::Role role) {
    m_role = role;
    // color() prefers the fixed colour, so it has to go before the role can show.
    m_fixed.reset();
    update();
}

void Label::setColor(const QColor& color) {
    m_fixed = color;
    update();
}

QColor Label::color() const { return m_fixed ? *m_fixed : AppColors::get(m_role, this); }

void Label::setLineHeight(qreal factor) {
    m_lineHeight = factor;
    updateGeometry();
    update();
}

void Label::setElide(Qt::TextElideMode mode) {
    m_elide = mode;
    setWordWrap(false);
    updateGeometry();
    update();
}

void Label::setShrinkToFit(qreal minScale) {
    // At 1 the text is never shrunk, only elided.
    m_minScale = std::clamp(minScale, 0.1, 1.0);
    setElide(Qt::ElideRight);
}

qreal Label::lineSpacing() const {
    const QFontMetricsF fm(font());
    return m_lineHeight > 0 ? m_lineHeight * QFontInfo(font()).pixelSize() : fm.lineSpacing();
}

int Label::layoutHeight(int width) const {
    QString shown = text();
    // QTextLayout lays out a single paragraph and does not break at a newline, but it does at a
    // line separator.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, font());
    QTextOption option(alignment());
    option.setWrapMode(wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // Margins wider than the label make `width` negative; the text is then laid out in one
        // pixel.
        line.setLineWidth(std::max(1, width));
        ++lines;
    }
    layout.endLayout();
    return int(std::ceil(std::max(1, lines) * lineSpacing()));
}

MeasureKey Label::measureKey(int kind, int width) const {
    // Polishing can change the font, so it comes before the font is read; otherwise the measure
    // would be filed under the wrong one.
    ensurePolished();
    MeasureKey key;
    key.kind = MeasureKey::Kind(kind);
    key.width = width;
    key.font = font();
    key.text = text();
    // Each value has bits of its own: wrap in bit 0, alignment from bit 1, format from 16,
    // interaction from 18, elide mode from 27. Elide modes start at 0, so 1 is added to tell
    // ElideLeft from no eliding.
    key.shape = quint32(wordWrap()) | quint32(alignment()) << 1 | quint32(textFormat()) << 16 |
                quint32(textInteractionFlags()) << 18 | quint32(m_elide ? 1 + int(*m_elide) : 0) << 27;
    key.margin = margin();
    key.indent = indent();
    key.frame = frameWidth();
    key.contents = contentsMargins();
    key.lineHeight = m_lineHeight;
    key.minScale = m_minScale;
    return key;
}

// The hints do not depend on a given width, so their keys carry 0; heightForWidth() puts the asked
// width in its key.
QSize Label::sizeHint() const {
    return measured(measureKey(MeasureKey::Size, 0), [this] { return Measure{measureSizeHint(), {}, {}}; }).size;
}

QSize Label::minimumSizeHint() const {
    return measured(measureKey(MeasureKey::MinimumSize, 0), [this] {
               return Measure{measureMinimumSizeHint(), {}, {}};
           }).size;
}

int Label::heightForWidth(int width) const {
    return measured(measureKey(MeasureKey::HeightForWidth, width), [this, width] {
               return Measure{QSize(width, measureHeightForWidth(width)), {}, {}};
           }).size.height();
}

QSize Label::measureSizeHint() const {
    if (m_lineHeight <= 0 && !m_elide) return QLabel::sizeHint();
    const QMargins m = contentsMargins();
    // Fractional advances, rounded up: rounding down cuts the last glyph of an
    // elided label that has just enough room.
    const QFontMetricsF fm(font());
    int w = 0;
    for (const QString& l : text().split(QLatin1Char('\n'))) w = std::max(w, int(std::ceil(fm.horizontalAdvance(l))));
    // A wrapping text asks for 360 px at most: one 500 px long asks for 360 and the height of the
    // lines it then breaks into.
    if (wordWrap()) w = std::min(w, 360);
    return QSize(w + m.left() + m.right(), layoutHeight(w) + m.top() + m.bottom());
}

QSize Label::measureMinimumSizeHint() const {
    if (m_elide) {
        const QFontMetrics fm(font());
        const QMargins m = contentsMargins();
        // Room for the ellipsis alone is enough, so a layout can squeeze an elided label far below
        // its text's width.
        return QSize(fm.horizontalAdvance(QStringLiteral("…")) + m.left() + m.right(),
                     int(std::ceil(lineSpacing())) + m.top() + m.bottom());
    }
    if (m_lineHeight <= 0) return QLabel::minimumSizeHint();
    // A wrapping label may become as narrow as the layout likes; an unwrapped one needs its full
    // width.
    return QSize(wordWrap() ? 0 : sizeHint().width(), int(std::ceil(lineSpacing())));
}

int Label::measureHeightForWidth(int width) const {
    if (m_lineHeight <= 0 && !m_elide) return QLabel::heightForWidth(width);
    const QMargins m = contentsMargins();
    return layoutHeight(width - m.left() - m.right()) + m.top() + m.bottom();
}

void Label::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(color());
    const QRect r = contentsRect();
    if (m_elide) {
        // Measured with the fractional advances it is drawn with: whole-pixel
        // metrics can leave the text a little wider than the room, cut at the
        // edge instead of elided.
        const Measure fitted = measured(measureKey(MeasureKey::Elided, r.width()), [this, &r] {
            QFont f = font();
            const qreal full = QFontMetricsF(f).horizontalAdvance(text());
            if (m_minScale < 1 && full > r.width() && full > 0) {
                // With a 200 px text, 150 px of room and a least scale of 0.6, the scale is 0.75
                // and a 20 px font becomes 15 px. With 100 px of room it stops at 0.6, so 12 px,
                // and the text is elided as well.
                const qreal scale = std::max(m_minScale, r.width() / full);
                if (f.pixelSize() > 0) f.setPixelSize(std::max(1, int(f.pixelSize() * scale)));
                else f.setPointSizeF(std::max(1.0, f.pointSizeF() * scale));
            }
            return Measure{{}, f, QFontMetricsF(f).elidedText(text(), *m_elide, r.width())};
        });
        p.setFont(fitted.font);
        p.drawText(r, int(alignment()) | Qt::TextSingleLine, fitted.shown);
        return;
    }
    if (m_lineHeight <= 0) {
        p.drawText(r, int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0), text());
        return;
    }
    // Own line layout for a custom line height.
    QString shown = text();
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, font());
    QTextOption option(alignment());
    option.setWrapMode(wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const qreal spacing = lineSpacing();
    const QFontMetricsF fm(font());
    // Half of the extra height goes above the glyphs, which centres them in their line: 21 px
    // lines with a 17 px font start 2 px down. It is negative when the lines are set tighter than
    // the font.
    const qreal lead = (spacing - fm.height()) / 2;
    layout.beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(r.width());
        line.setPosition(QPointF(0, y + lead));
        y += spacing;
    }
    layout.endLayout();
    // After the loop `y` is the height of all lines, so the block can be placed as a whole: 42 px
    // of lines centred in 60 px start 9 px down. Horizontal alignment was already handled by the
    // text option.
    qreal top = r.top();
    if (alignment() & Qt::AlignVCenter) top += (r.height() - y) / 2;
    else if (alignment() & Qt::AlignBottom) top += r.height() - y;
    layout.draw(&p, QPointF(r.left(), top));
}

}  // namespace ui
