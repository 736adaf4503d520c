/*
 * Fits a figure and its label into a narrow card and paints them under an icon and an optional
 * note. fitStatTile() does the sizing from the texts and the available width alone; both the
 * height calculation and the painting call it, so the lines reserved are the lines drawn. Setters
 * for the texts store them and request a repaint, while colours are looked up during painting,
 * which is why a theme change needs only an update.
 */
#include "ui/stat_tile.h"

#include "ui/box_painter.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/style.h"
#include "ui/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace ui {

namespace {

constexpr qreal kTilePad = 14;
constexpr qreal kIcon = 28;
constexpr qreal kValueMinPx = 11;
constexpr qreal kLabelPx = 12;
constexpr qreal kLabelMinPx = 8;
constexpr int kLabelWeight = 600;
constexpr int kValueWeight = 800;
constexpr int kLabelLines = 2;

// The full size of the figure, at least 20. It also fixes the height of the figure's row, even
// when the figure itself is drawn smaller.
qreal valueBasePx() { return std::max<qreal>(20, TextStyles::numeric().size); }

// Greedy word wrap of `text` at `width`; empty when a single word is wider.
QStringList wrap(const QString& text, const QFontMetricsF& fm, qreal width) {
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Text without words also gives an empty list, so the caller cannot tell it from a word
        // that is too wide.
        if (fm.horizontalAdvance(word) > width) return {};
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fm.horizontalAdvance(joined) <= width) {
            line = joined;
        } else {
            // The line is never empty here: a word on its own has already passed the width test
            // above, so only a join with earlier words can fail.
            lines << line;
            line = word;
        }
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

}  // namespace

StatTileFit fitStatTile(const QString& value, const QString& label, qreal width) {
    StatTileFit fit;
    width = std::max<qreal>(1, width);
    fit.valuePx = valueBasePx();
    const qreal advance = QFontMetricsF(ui::font(fit.valuePx, kValueWeight)).horizontalAdvance(value);
    // Scales in proportion and rounds down to half a pixel, never below the minimum. With a base
    // of 20, an advance of 130 and a width of 100, 20 * 100 / 130 = 15.38 becomes 15.
    if (advance > width) fit.valuePx = std::max(kValueMinPx, std::floor(fit.valuePx * width / advance * 2) / 2);
    // The label keeps its size on up to two lines while its words fit; it
    // shrinks half a pixel at a time until they do; at the smallest size it
    // takes as many lines as it needs and, a last resort, breaks a word.
    for (qreal px = kLabelPx; px >= kLabelMinPx; px -= 0.5) {
        const QStringList lines = wrap(label, QFontMetricsF(ui::font(px, kLabelWeight)), width);
        if (!lines.isEmpty() && lines.size() <= kLabelLines) {
            fit.labelPx = px;
            fit.labelLines = lines;
            return fit;
        }
    }
    // An empty label also ends here, with the smallest size and no lines; heightForWidth() still
    // reserves one line for it.
    fit.labelPx = kLabelMinPx;
    const QFontMetricsF fm(ui::font(kLabelMinPx, kLabelWeight));
    QString line;
    for (const QChar c : label) {
        if (c == QLatin1Char(' ') && line.isEmpty()) continue;
        // A line always accepts its first character, however wide, so the text keeps advancing
        // even at a width of 1.
        if (!line.isEmpty() && fm.horizontalAdvance(line + c) > width) {
            fit.labelLines << line.trimmed();
            // A space that would overflow is dropped, so it does not indent the next line.
            line = c == QLatin1Char(' ') ? QString() : QString(c);
        } else {
            line += c;
        }
    }
    if (!line.trimmed().isEmpty()) fit.labelLines << line.trimmed();
    return fit;
}

StatTile::StatTile(const QString& label, const QString& icon, const QColor& color, QWidget* parent)
    : Card(parent), m_label(label), m_icon(icon), m_color(color) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(label);
    // The tile is the connection's context, so the callback, which captures it, stops with the
    // tile's destruction.
    onThemeChange(this, [this] { update(); });
}

void StatTile::setValue(const QString& value) {
    m_value = value;
    setAccessibleDescription(value);
    updateGeometry();
    update();
}

void StatTile::setLabel(const QString& label) {
    m_label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void StatTile::setTrend(const QString& text, Trend trend) {
    m_trend = text;
    m_direction = trend;
    // The note sits in the icon's row, whose height is fixed, so the layout is not told.
    update();
}

StatTileFit StatTile::fit() const { return fitStatTile(m_value, m_label, width() - 2 * kTilePad); }

int StatTile::heightForWidth(int width) const {
    const StatTileFit f = fitStatTile(m_value, m_label, width - 2 * kTilePad);
    // Measured at the full size, not the fitted one, so the height depends on the width and the
    // label but not on how long the figure is.
    const qreal valueH = QFontMetricsF(ui::font(valueBasePx(), kValueWeight)).height();
    const qreal lineH = QFontMetricsF(ui::font(f.labelPx, kLabelWeight)).lineSpacing();
    // These terms repeat the vertical steps of paintEvent() and must change with them. With a
    // figure row of 24 and two label lines of 15: 14 + 28 + 4 + 24 + 2 + 30 + 12 = 114.
    return int(std::ceil(kTilePad + kIcon + 4 + valueH + 2 + lineH * std::max<qsizetype>(1, f.labelLines.size()) + kTilePad - 2));
}

QSize StatTile::sizeHint() const { return {160, heightForWidth(160)}; }
// The narrowest tile is 2 * 14 + 28 = 56 wide, just the icon and its padding, which leaves 28 for
// the texts.
QSize StatTile::minimumSizeHint() const { return {int(2 * kTilePad + kIcon), heightForWidth(int(2 * kTilePad + kIcon))}; }

void StatTile::paintEvent(QPaintEvent* event) {
    // The card's surface goes first, as it would cover anything painted earlier. Its painter is
    // closed on return, so a new one can open on this widget.
    Card::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF iconBox(kTilePad, kTilePad, kIcon, kIcon);
    BoxDecoration tile;
    tile.color = AppColors::withOpacity(m_color, 0.15);
    tile.radius = CornerRadii::all(8);
    paintBoxBody(p, iconBox, tile);
    Icon::paint(p, iconBox, m_icon, 17, m_color);

    if (!m_trend.isEmpty()) {
        QString note = m_trend;
        QColor ink = AppColors::getTextMuted(this);
        if (m_direction == Trend::Up) {
            note = QStringLiteral("↑ ") + note;
            ink = AppColors::getSuccess(this);
        } else if (m_direction == Trend::Down) {
            note = QStringLiteral("↓ ") + note;
            ink = AppColors::getDanger(this);
        }
        const QFont noteFont = ui::font(10.5, 600);
        const qreal left = iconBox.right() + 8;
        const qreal room = width() - kTilePad - left;
        // Where the note does not fit beside the icon, a trend keeps its arrow
        // and a plain note steps aside: a lone ellipsis says nothing.
        if (QFontMetricsF(noteFont).horizontalAdvance(note) > room)
            note = m_direction == Trend::None ? QString() : note.left(1);
        // Even the arrow alone may not fit. At the minimum width of 56 the room is 56 - 14 - 50 =
        // -8, so nothing is drawn.
        if (!note.isEmpty() && QFontMetricsF(noteFont).horizontalAdvance(note) <= room) {
            p.setFont(noteFont);
            p.setPen(ink);
            p.drawText(QRectF(left, kTilePad, room, kIcon), Qt::AlignRight | Qt::AlignVCenter, note);
        }
    }

    const StatTileFit f = fit();
    const qreal valueH = QFontMetricsF(ui::font(valueBasePx(), kValueWeight)).height();
    p.setFont(ui::font(f.valuePx, kValueWeight));
    p.setPen(AppColors::getTextPrimary(this));
    p.drawText(QRectF(kTilePad, iconBox.bottom() + 4, width() - 2 * kTilePad, valueH), Qt::AlignLeft | Qt::AlignVCenter, m_value);

    const QFont labelFont = ui::font(f.labelPx, kLabelWeight);
    const qreal lineH = QFontMetricsF(labelFont).lineSpacing();
    p.setFont(labelFont);
    p.setPen(AppColors::getTextSecondary(this));
    qreal y = iconBox.bottom() + 4 + valueH + 2;
    for (const QString& line : f.labelLines) {
        // The extra pixel gives slack for a line whose drawn width slightly exceeds its measured
        // one.
        p.drawText(QRectF(kTilePad, y, width() - 2 * kTilePad + 1, lineH), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineH;
    }
}

}  // namespace ui
