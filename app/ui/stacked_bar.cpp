/*
 * Draws one bar divided in proportion to its segments, with a wrapping legend below, and finds
 * which part is under the mouse. No layout is cached: painting, hit testing and height-for-width
 * each recompute their rectangles from the segments, bar height and gap, so they agree with one
 * another. Setters store a value and request a repaint, and those that change the height also tell
 * the layout. The hovered index ties input to painting: mouse moves set it, and the next paint
 * fades the other parts and shows a tip.
 */
#include "ui/stacked_bar.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace ui {

StackedBar::StackedBar(QWidget* parent) : ChartWidget(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void StackedBar::setSegments(const QList<Segment>& segments) {
    m_segments = segments;
    // The hover is an index into the list: going from 5 segments to 3 while index 4 is hovered
    // resets it to -1. An index still in range is kept until the mouse next moves.
    if (m_hover >= m_segments.size()) m_hover = -1;
    updateGeometry();
    update();
}

void StackedBar::setBarHeight(qreal px) {
    m_height = std::max<qreal>(2, px);
    updateGeometry();
    update();
}

void StackedBar::setGap(qreal px) {
    m_gap = std::max<qreal>(0, px);
    // The gap moves parts only within the bar's fixed box, so the layout needs no new height here.
    update();
}

void StackedBar::setLegendVisible(bool on) {
    m_legend = on;
    updateGeometry();
    update();
}

// A list of only zeros, negatives, NaN or infinities counts as empty, just like no segments. Hit
// testing, height and painting all branch on this test, so the space reserved matches the state
// that is drawn.
bool StackedBar::isEmpty() const {
    for (const Segment& s : m_segments)
        if (std::isfinite(s.value) && s.value > 0) return false;
    return true;
}

QRectF StackedBar::barBox() const { return QRectF(0, 0, width(), m_height); }

QList<QRectF> StackedBar::segmentRects() const {
    QList<qreal> values;
    values.reserve(m_segments.size());
    // Values go in unfiltered, in segment order, because the callers use an index into the
    // resulting rectangles as an index into m_segments.
    for (const Segment& s : m_segments) values.append(s.value);
    return stackedSegments(values, barBox(), m_gap);
}

int StackedBar::segmentAt(QPointF point) const {
    // Only the bar's own height is tested, so pointing at the legend hovers nothing. Both side
    // edges of a part count as inside; where two parts touch, the earlier one wins.
    if (isEmpty() || point.y() < 0 || point.y() > m_height) return -1;
    const QList<QRectF> rects = segmentRects();
    for (int i = 0; i < rects.size(); ++i)
        if (rects[i].width() > 0 && point.x() >= rects[i].left() && point.x() <= rects[i].right()) return i;
    return -1;
}

QColor StackedBar::segmentColor(int index) const {
    if (index < 0 || index >= m_segments.size()) return {};
    // The fallback colour depends on position, so reordering segments without a colour of their
    // own changes their colours.
    return m_segments[index].color ? *m_segments[index].color : AppColors::chartSeriesColor(index, this);
}

QString StackedBar::legendText(int index) const {
    // There is no range check: callers must pass a valid index. The two-space separator is the
    // same one paintEvent() puts before the value, so the measured width matches the text drawn.
    const Segment& s = m_segments[index];
    return s.valueText.isEmpty() ? s.label : s.label + QStringLiteral("  ") + s.valueText;
}

qreal StackedBar::legendLineHeight() const {
    return std::max<qreal>(std::ceil(QFontMetricsF(ChartStyle::legendFont()).height()), ChartStyle::legendDot);
}

QList<QRectF> StackedBar::legendItemRects(qreal width) const {
    QList<QRectF> rects;
    const QFontMetricsF fm(ChartStyle::legendFont());
    const qreal lineH = legendLineHeight();
    const qreal top = m_height + ChartStyle::stackLegendTop;
    qreal x = 0, y = top;
    for (int i = 0; i < m_segments.size(); ++i) {
        // An item is capped at the full width, so a long name gets a row of its own and is elided
        // when painted. Rounding the advance up keeps a fraction of a pixel from causing an
        // ellipsis.
        const qreal w = std::min(width, ChartStyle::legendDot + ChartStyle::legendDotGap + std::ceil(fm.horizontalAdvance(legendText(i))));
        // For example, at width 200 with items 90 wide and a gap of 10, the second starts at 100
        // and ends at 190, so it fits; the third would start at 200 and end at 290, so it opens a
        // new row.
        if (x > 0 && x + w > width) {
            x = 0;
            y += lineH + ChartStyle::legendRowGap;
        }
        rects.append(QRectF(x, y, std::max<qreal>(0, w), lineH));
        x += w + ChartStyle::legendItemGap;
    }
    return rects;
}

int StackedBar::heightForWidth(int width) const {
    qreal h = m_height;
    if (isEmpty()) {
        if (!emptyText().isEmpty()) h += ChartStyle::stackLegendTop + legendLineHeight();
    } else if (m_legend && !m_segments.isEmpty()) {
        const QList<QRectF> items = legendItemRects(width);
        // Rows only go downwards and start below the bar, so the last item's bottom is already the
        // total height, bar included.
        h = items.last().bottom();
    }
    return int(std::ceil(h));
}

QSize StackedBar::sizeHint() const { return QSize(320, heightForWidth(320)); }

// The height is worked out at the present width, not at 80: a legend wrapped to 80 pixels would
// take more rows and demand height that a wide bar does not need.
QSize StackedBar::minimumSizeHint() const { return QSize(80, heightForWidth(std::max(80, width()))); }

void StackedBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = barBox();
    const qreal radius = m_height / 2;
    if (isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::getProgressTrack(this));
        p.drawRoundedRect(box, radius, radius);
        // This is the same strip that heightForWidth() adds when there is an empty text.
        paintChartEmpty(p, this, QRectF(0, m_height + ChartStyle::stackLegendTop, width(), legendLineHeight()), emptyText());
        return;
    }
    // The parts, clipped to one pill so that only the outer ends are round.
    const QList<QRectF> rects = segmentRects();
    QPainterPath pill;
    pill.addRoundedRect(box, radius, radius);
    p.save();
    p.setClipPath(pill);
    for (int i = 0; i < rects.size(); ++i) {
        if (rects[i].width() <= 0) continue;
        QColor c = segmentColor(i);
        if (m_hover >= 0 && i != m_hover) c = AppColors::withOpacity(c, ChartStyle::faintOpacity);
        p.fillRect(rects[i], c);
    }
    // The pill clip has to end here, since the legend lies below the bar and would be clipped away
    // entirely.
    p.restore();

    if (m_legend) {
        const QList<QRectF> items = legendItemRects(width());
        const QFontMetricsF fm(ChartStyle::legendFont());
        p.setFont(ChartStyle::legendFont());
        // Segments with no width in the bar still get a legend entry, because this loop covers
        // every segment.
        for (int i = 0; i < items.size(); ++i) {
            const QRectF item = items[i];
            const QRectF dot(item.left(), item.center().y() - ChartStyle::legendDot / 2, ChartStyle::legendDot, ChartStyle::legendDot);
            p.setPen(Qt::NoPen);
            p.setBrush(segmentColor(i));
            p.drawEllipse(dot);
            const QRectF textBox(dot.right() + ChartStyle::legendDotGap, item.top(),
                                 std::max<qreal>(0, item.right() - dot.right() - ChartStyle::legendDotGap), item.height());
            const Segment& s = m_segments[i];
            // The name takes room first and the value gets what is left: in a box of 100 a name 70
            // wide leaves 30 for the value. A name that fills the box drops the value.
            const QString label = fm.elidedText(s.label, Qt::ElideRight, textBox.width());
            p.setPen(i == m_hover ? AppColors::getTextPrimary(this) : AppColors::getTextSecondary(this));
            p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
            const qreal used = fm.horizontalAdvance(label);
            if (!s.valueText.isEmpty() && used < textBox.width()) {
                const QRectF valueBox(textBox.left() + used, item.top(), textBox.width() - used, item.height());
                p.setPen(AppColors::getTextMuted(this));
                p.drawText(valueBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                           fm.elidedText(QStringLiteral("  ") + s.valueText, Qt::ElideRight, valueBox.width()));
            }
        }
    }

    // Drawn last so that the tip lies over the bar and the legend. Without a value text the number
    // is shown to six significant digits, so 12.5 stays "12.5".
    if (m_hover >= 0 && m_hover < rects.size()) {
        const Segment& s = m_segments[m_hover];
        const QString value = s.valueText.isEmpty() ? QString::number(s.value, 'g', 6) : s.valueText;
        paintChartTip(p, this, s.label.isEmpty() ? value : s.label + QStringLiteral(": ") + value,
                      QPointF(rects[m_hover].center().x(), m_height), QRectF(rect()));
    }
}

void StackedBar::mouseMoveEvent(QMouseEvent* event) {
    const int i = segmentAt(event->position());
    if (i != m_hover) {
        m_hover = i;
        update();
    }
    ChartWidget::mouseMoveEvent(event);
}

void StackedBar::leaveEvent(QEvent* event) {
    m_hover = -1;
    update();
    ChartWidget::leaveEvent(event);
}

}  // namespace ui
