/*
 * Paints one line of text over a pill filled with the same colour at low opacity. Measuring and
 * painting both take the font from badgeFont(), so the hints fit what is drawn. A new text asks
 * for a new layout, a new colour only for a repaint.
 */
#include "ui/tint_badge.h"

#include "ui/fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace ui {

TintBadge::TintBadge(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color) {
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

void TintBadge::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    updateGeometry();
    update();
}

void TintBadge::setColor(const QColor& color) {
    m_color = color;
    update();
}

QFont TintBadge::badgeFont() const { return ui::font(kTextPx, kWeight); }

QSize TintBadge::sizeHint() const {
    const QFontMetricsF fm(badgeFont());
    // One pixel more on each side than the text needs: the outline is drawn half a pixel in.
    return {int(std::ceil(fm.horizontalAdvance(m_text))) + 2 * kPadH + 2, int(std::ceil(fm.height())) + 2 * kPadV};
}

QSize TintBadge::minimumSizeHint() const {
    const QFontMetricsF fm(badgeFont());
    return {int(std::ceil(fm.horizontalAdvance(QStringLiteral("M…")))) + 2 * kPadH,
            int(std::ceil(fm.height())) + 2 * kPadV};
}

void TintBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = m_color;
    fill.setAlphaF(kFillOpacity);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setFont(badgeFont());
    p.setPen(m_color);
    // At the hinted width a text 40 px wide has a badge of 58 px, and 58 - 1 - 16 leaves 41 px
    // here, so it shows whole; in less room it ends in an ellipsis.
    const QRectF textBox = box.adjusted(kPadH, 0, -kPadH, 0);
    const QString shown = QFontMetricsF(p.font()).elidedText(m_text, Qt::ElideRight, textBox.width());
    p.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

}  // namespace ui
