/*
 * Supplies what chart widgets share when painting: fonts, label spacing, keyboard stepping, the
 * tip, the empty message and a base widget that repaints itself. Both paint functions measure text
 * with the same font they draw it in, and wrap their painter changes in save and restore so the
 * caller's state survives. Colours are looked up during each paint, so the base widget only has to
 * schedule a repaint when the theme changes.
 */
#include "ui/chart_style.h"

#include "ui/chart_geometry.h"
#include "ui/fonts.h"
#include "ui/style.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace ui {

QFont ChartStyle::labelFont(bool strong) { return font(labelPx, strong ? labelStrongWeight : labelWeight); }
QFont ChartStyle::valueFont() { return font(valuePx, valueWeight); }
QFont ChartStyle::faintValueFont() { return font(valueFaintPx, 500); }
QFont ChartStyle::tickFont() { return font(tickPx, 500); }
QFont ChartStyle::guideFont() { return font(guidePx, 500); }
QFont ChartStyle::tipFont() { return font(tipPx, tipWeight); }
QFont ChartStyle::emptyFont() { return font(emptyPx, 500); }
QFont ChartStyle::centerFont() { return font(centerPx, centerWeight); }
QFont ChartStyle::centerSubFont() { return font(centerSubPx, 500); }
QFont ChartStyle::legendFont() { return font(legendPx, 500); }

// Qt sets this attribute on the window when focus last moved by keyboard, so a widget focused by a
// click does not count.
bool hasKeyboardFocus(const QWidget* w) {
    return w && w->hasFocus() && w->window() && w->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

// The text plus its gap, but no more than the slot or the minimum label room, whichever is larger.
// Once a slot reaches that minimum the result never exceeds it, and labelStride returns 1.
qreal labelRoom(qreal widest, qreal slot) {
    return std::min(widest + ChartStyle::labelGap, std::max(slot, ChartStyle::minLabelWidth + ChartStyle::labelGap));
}

int labelStride(qreal widest, qreal slot, int count) {
    // Never returns less than 1, so a loop stepping by the result always advances. Without a
    // usable slot the stride spans all labels.
    if (count <= 0 || slot <= 0) return std::max(1, count);
    return int(std::clamp<qreal>(std::ceil(labelRoom(widest, slot) / slot - 1e-9), 1, count));
}

QRectF centredLabelBox(qreal centerX, qreal width, qreal top, qreal height, qreal limit) {
    // Shrinks both sides equally near an edge, so the text stays centred on its mark. With centerX
    // 10, width 40 and limit 200, half is 10 and the box runs from 0 to 20. A centre outside the
    // limits gives width 0.
    const qreal half = std::max<qreal>(0, std::min({width / 2, centerX, limit - centerX}));
    return QRectF(centerX - half, top, 2 * half, height);
}

// A negative from means nothing is selected yet: Left then enters at the last bucket and Right at
// the first. Movement stops at the ends instead of wrapping, and -1 tells the caller that the key
// selects nothing.
int bucketForKey(int key, int from, int count) {
    if (count <= 0) return -1;
    switch (key) {
    case Qt::Key_Left: return from < 0 ? count - 1 : std::max(0, from - 1);
    case Qt::Key_Right: return from < 0 ? 0 : std::min(count - 1, from + 1);
    case Qt::Key_Home: return 0;
    case Qt::Key_End: return count - 1;
    default: return -1;
    }
}

void paintChartTip(QPainter& p, const QWidget* context, const QString& text, QPointF anchor, const QRectF& bounds) {
    // Returns when the padding alone would fill the width, which also keeps maxText positive.
    if (text.isEmpty() || bounds.width() <= 2 * ChartStyle::tipPadH) return;
    const QFont f = ChartStyle::tipFont();
    const QFontMetricsF fm(f);
    const qreal maxText = bounds.width() - 2 * ChartStyle::tipPadH;
    const QString shown = fm.horizontalAdvance(text) > maxText ? fm.elidedText(text, Qt::ElideRight, maxText) : text;
    // Rounded up so that fractional text widths are not clipped, then limited again because the
    // rounding may exceed the bounds.
    const QSizeF size(std::min(bounds.width(), std::ceil(fm.horizontalAdvance(shown)) + 2 * ChartStyle::tipPadH),
                      std::ceil(fm.height()) + 2 * ChartStyle::tipPadV);
    const QRectF box = tipRect(size, anchor, bounds, ChartStyle::tipGap);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppColors::getCardBorder(context), 1));
    p.setBrush(AppColors::getCardSurfaceLight(context));
    // A one-wide pen is centred on its path, so half a unit of inset keeps the border inside the
    // box.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), ChartStyle::tipRadius, ChartStyle::tipRadius);
    p.setFont(f);
    p.setPen(AppColors::getTextPrimary(context));
    p.drawText(box.adjusted(ChartStyle::tipPadH, 0, -ChartStyle::tipPadH, 0), Qt::AlignCenter | Qt::TextSingleLine, shown);
    p.restore();
}

void paintChartEmpty(QPainter& p, const QWidget* context, const QRectF& rect, const QString& text) {
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0) return;
    const QFont f = ChartStyle::emptyFont();
    const QFontMetricsF fm(f);
    p.save();
    p.setFont(f);
    p.setPen(AppColors::getTextMuted(context));
    // Wrapped to the width; lines beyond the height are dropped and the last
    // one kept is cut with an ellipsis.
    QTextLayout layout(text, f);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QPair<int, int>> lines;
    // At least one line is kept, even in a rectangle lower than a line.
    const int maxLines = std::max(1, int(rect.height() / fm.lineSpacing()));
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // Each line needs its width before the next is created, as the width decides where the
        // next one starts.
        line.setLineWidth(rect.width());
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    // Must be noted before the resize, which removes the evidence. With height 50 and line spacing
    // 20, five lines become two and start 5 below the top.
    const bool cut = lines.size() > maxLines;
    if (cut) lines.resize(maxLines);
    const qreal total = lines.size() * fm.lineSpacing();
    qreal y = rect.top() + (rect.height() - total) / 2;
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming removes the space left at a wrap, which would shift the centred text.
        QString lineText = text.mid(lines[i].first, lines[i].second).trimmed();
        // The line already fits the width, so eliding alone would leave it unmarked. The added
        // ellipsis shows the cut, and eliding then shortens the line if it has become too wide.
        if (cut && i == lines.size() - 1) lineText = fm.elidedText(lineText + QStringLiteral("…"), Qt::ElideRight, rect.width());
        p.drawText(QRectF(rect.left(), y, rect.width(), fm.lineSpacing()), Qt::AlignCenter | Qt::TextSingleLine, lineText);
        y += fm.lineSpacing();
    }
    p.restore();
}

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent), m_emptyText(tr("No data yet")) {
    // Mouse moves arrive without a pressed button.
    setMouseTracking(true);
    // Qt sends hover events only with this attribute, and event() relies on HoverLeave.
    setAttribute(Qt::WA_Hover);
    onThemeChange(this, [this] { update(); });
}

void ChartWidget::setEmptyText(const QString& text) {
    m_emptyText = text;
    update();
}

// Only schedules a repaint and never consumes the event. Since update() paints later, changes a
// subclass makes in its own focus or leave handler are included in that paint.
bool ChartWidget::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::HoverLeave:
        update();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

}  // namespace ui
