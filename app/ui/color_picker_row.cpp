/*
 * Lays out, paints and handles input for a wrapping set of round swatches. perLine and swatchRect
 * turn an index into a place; painting and hit testing both go through them, and heightForWidth
 * counts its lines with perLine too, so the three must keep the same cell and gap sums. A click, a
 * key and setCurrentColor all end in setCurrentIndex, which alone changes the choice and emits the
 * signals. Hover and press are kept apart from the choice and affect it only through the check on
 * release.
 */
#include "ui/color_picker_row.h"

#include "ui/app_colors.h"
#include "ui/box_painter.h"
#include "ui/style.h"
#include "ui/text_styles.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace ui {

namespace {
// The full gap separates cells in a line; lines stand half of it apart.
constexpr int kGap = 12;
constexpr int kPad = 6;  // room for the outer ring and the glow
}  // namespace

ColorPickerRow::ColorPickerRow(const QList<QColor>& colors, QWidget* parent) : QWidget(parent), m_colors(colors) {
    // Only Tab gives focus, so a click picks a swatch without moving the keyboard here.
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    onThemeChange(this, [this] { update(); });
}

// -1 clears the choice, and colorChanged then carries an invalid colour. An index out of range or
// equal to the current one returns early without a signal. The member is set before the signals,
// so slots that read currentIndex() see the new value.
void ColorPickerRow::setCurrentIndex(int index) {
    if (index < -1 || index >= m_colors.size() || index == m_current) return;
    m_current = index;
    if (index >= 0 && index < m_names.size()) setAccessibleDescription(m_names[index]);
    update();
    Q_EMIT currentChanged(index);
    Q_EMIT colorChanged(currentColor());
}

bool ColorPickerRow::setCurrentColor(const QColor& color) {
    for (int i = 0; i < m_colors.size(); ++i) {
        // rgb() reports full opacity whatever the alpha. With duplicate colours the first one
        // wins, and a match that is already chosen returns true without a signal.
        if (m_colors[i].rgb() == color.rgb()) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void ColorPickerRow::setColorNames(const QStringList& names) { m_names = names; }

void ColorPickerRow::setSwatchSize(int px) {
    m_swatch = std::max(16, px);
    // The size hints and the line count depend on the swatch size, so the layout has to ask again.
    updateGeometry();
    update();
}

int ColorPickerRow::perLine(int width) const {
    const int cell = m_swatch + 2 * kPad;
    // n cells need n * cell + (n - 1) * gap, hence the one gap added to the width. With 30 px
    // swatches a cell is 42: at width 300, 312 / 54 gives 5. Too narrow a row still gets one per
    // line.
    return std::max(1, (width + kGap) / (cell + kGap));
}

QRectF ColorPickerRow::swatchRect(int index) const {
    const int n = perLine(width());
    const int cell = m_swatch + 2 * kPad;
    const int col = index % n, line = index / n;
    return QRectF(col * (cell + kGap) + kPad, line * (cell + kGap / 2) + kPad, m_swatch, m_swatch);
}

int ColorPickerRow::heightForWidth(int width) const {
    const int n = perLine(width);
    // Rounds up: 12 colours at 5 per line give 16 / 5 = 3 lines. An empty list still takes one
    // line's height.
    const int lines = std::max(1, int((m_colors.size() + n - 1) / n));
    const int cell = m_swatch + 2 * kPad;
    return lines * cell + (lines - 1) * (kGap / 2);
}

QSize ColorPickerRow::sizeHint() const {
    const int cell = m_swatch + 2 * kPad;
    const int n = std::max<int>(1, int(m_colors.size()));
    const int w = n * cell + (n - 1) * kGap;
    return {w, heightForWidth(w)};
}

QSize ColorPickerRow::minimumSizeHint() const {
    // One swatch wide; the lines it then needs come from heightForWidth.
    const int cell = m_swatch + 2 * kPad;
    return {cell, cell};
}

int ColorPickerRow::indexAt(const QPointF& pos) const {
    for (int i = 0; i < m_colors.size(); ++i) {
        // The padding around a swatch counts as part of it; the gaps between cells hit nothing.
        const QRectF r = swatchRect(i).adjusted(-kPad, -kPad, kPad, kPad);
        if (r.contains(pos)) return i;
    }
    return -1;
}

void ColorPickerRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.45);
    const QColor surface = AppColors::getCardSurface(this);
    for (int i = 0; i < m_colors.size(); ++i) {
        const QRectF r = swatchRect(i);
        const QColor c = m_colors[i];
        const bool chosen = i == m_current;
        // The glow goes down first so that the disc covers its middle.
        if (chosen) {
            paintShadow(p, r, CornerRadii::all(r.width() / 2), BoxShadow{AppColors::withOpacity(c, 0.55), {0, 0}, 12, 0});
        }
        if ((i == m_hover || i == m_pressed) && !chosen) {
            QColor halo = AppColors::getTextPrimary(this);
            halo.setAlphaF(i == m_pressed ? 0.16 : 0.08);
            p.setPen(Qt::NoPen);
            p.setBrush(halo);
            p.drawEllipse(r.adjusted(-kPad + 1, -kPad + 1, kPad - 1, kPad - 1));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(r);
        // A swatch of nearly the surface's own colour (white on a white card)
        // keeps a hairline so that it can be seen.
        if (std::abs(c.lightnessF() - surface.lightnessF()) < 0.12 && std::abs(c.hslSaturationF() - surface.hslSaturationF()) < 0.2) {
            // Both lightness and saturation must be close: a vivid colour as light as the card
            // stands out without a line.
            p.setPen(QPen(AppColors::getCardBorder(this), 1));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        if (chosen) {
            // A ring of the surface inside an outer ring of the colour.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(surface, 2.5));
            p.drawEllipse(r.adjusted(1.25, 1.25, -1.25, -1.25));
            p.setPen(QPen(c, 2));
            // The 2 px pen covers 2 to 4 px outside the disc, which fits in the 6 px of padding.
            p.drawEllipse(r.adjusted(-3, -3, 3, 3));
            QPainterPath tick;
            const QRectF t = r.adjusted(r.width() * 0.3, r.height() * 0.3, -r.width() * 0.3, -r.height() * 0.3);
            tick.moveTo(t.left(), t.top() + t.height() * 0.55);
            tick.lineTo(t.left() + t.width() * 0.38, t.bottom() - t.height() * 0.05);
            tick.lineTo(t.right(), t.top() + t.height() * 0.12);
            p.setPen(QPen(readableInkOn(c), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(tick);
        }
        // With nothing chosen the ring sits on the first swatch, the same place keyPressEvent
        // counts from.
        const bool keyboardAt = m_ring.visible(this) && (i == (m_current >= 0 ? m_current : 0));
        if (keyboardAt) paintFocusRing(p, r.adjusted(-kPad, -kPad, kPad, kPad), r.width() / 2 + kPad, this);
    }
}

void ColorPickerRow::mousePressEvent(QMouseEvent* e) {
    m_ring.pointerPressed(this);
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    m_pressed = indexAt(e->position());
    update();
    e->accept();
}

void ColorPickerRow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    const int i = indexAt(e->position());
    // The release must land on the swatch that was pressed, so dragging off it cancels the click.
    if (i >= 0 && i == m_pressed) setCurrentIndex(i);
    m_pressed = -1;
    update();
    e->accept();
}

void ColorPickerRow::mouseMoveEvent(QMouseEvent* e) {
    const int i = indexAt(e->position());
    if (i != m_hover) {
        m_hover = i;
        update();
    }
}

void ColorPickerRow::leaveEvent(QEvent* e) {
    m_hover = -1;
    update();
    QWidget::leaveEvent(e);
}

void ColorPickerRow::focusInEvent(QFocusEvent* e) {
    m_ring.focusIn(e);
    update();
    QWidget::focusInEvent(e);
}

void ColorPickerRow::keyPressEvent(QKeyEvent* e) {
    const int n = int(m_colors.size());
    if (n == 0) return QWidget::keyPressEvent(e);
    const int at = m_current >= 0 ? m_current : 0;
    const int line = perLine(width());
    int to = -2;
    switch (e->key()) {
    case Qt::Key_Left: to = std::max(0, at - 1); break;
    case Qt::Key_Right: to = std::min(n - 1, at + 1); break;
    case Qt::Key_Up: to = at - line >= 0 ? at - line : at; break;
    // Up and Down stay put where the line above or below has no swatch in that column: with 12
    // swatches, 5 per line, Down takes 6 to 11 but leaves 8 alone.
    case Qt::Key_Down: to = at + line < n ? at + line : at; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = n - 1; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: to = at; break;
    default: return QWidget::keyPressEvent(e);
    }
    m_ring.keyboardUsed(this);
    setCurrentIndex(to);
    // setCurrentIndex does nothing when the choice stays the same, yet the focus ring may have
    // just appeared.
    update();
    e->accept();
}

}  // namespace ui
