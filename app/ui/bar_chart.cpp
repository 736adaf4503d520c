/*
 * Draws a row of bars with optional guides, tracks, values, labels and dots, and lets the user
 * pick one by mouse or keyboard. Changes to the data, scale, height rule or track height pass
 * through setBars, which animates from the heights now shown to those from targetHeights. parts()
 * gives the layout that painting, hit testing and the height hints share. Selection, hover and
 * keyboard cursor are separate indexes, with -1 for none. User input changes the selection through
 * pick, which emits selectionChanged; the setters change it silently.
 */
#include "ui/bar_chart.h"

#include "ui/animation.h"
#include "ui/box_painter.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace ui {

namespace {
// Text on a filled pill: the light look's primary text (deep navy) on
// bright fills, the dark look's (white) on deep ones, so that it reads on sky
// blue and amber alike.
QColor textOn(const QColor& fill) {
    // The channels are weighted as stored, without linearising, so this is an approximate
    // brightness. Pure green gives 0.7152 and takes the navy; pure blue gives 0.0722 and takes the
    // white.
    const qreal luminance = 0.2126 * fill.redF() + 0.7152 * fill.greenF() + 0.0722 * fill.blueF();
    return AppColors::textPrimary.pick(luminance <= 0.5);
}

// The enum's value indexes the kind colour arrays, so they need an entry for every kind.
int kindIndex(BarChart::BarKind kind) { return int(kind); }
}  // namespace

BarChart::BarChart(QWidget* parent) : ChartWidget(parent), m_anim(new AnimationController(ChartStyle::barAnimationMs, this)) {
    m_rule.minimum = ChartStyle::minTrendBar;
    m_rule.empty = ChartStyle::minTrendBar;
    // Strong focus lets both Tab and a click give the chart the focus that keyPressEvent depends
    // on.
    setFocusPolicy(Qt::StrongFocus);
    // The height comes from sizeHint alone, which is why setters that change the content's height
    // call updateGeometry.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // 1 is the end of the animation, so the chart starts at rest.
    m_anim->setValue(1);
    connect(m_anim, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
}

void BarChart::setBars(const QList<Bar>& bars) {
    QList<qreal> from;
    from.reserve(bars.size());
    // The heights on screen are read before m_bars and m_to are replaced, so an update in
    // mid-animation goes on from where the bars stand. Going from 3 bars to 5, the last two grow
    // from 0.
    for (int i = 0; i < bars.size(); ++i) from.append(i < m_bars.size() ? shownHeight(i) : 0);
    m_bars = bars;
    m_from = from;
    m_to = targetHeights();
    // Indexes past the new end are dropped without a signal; those still in range stay, even if
    // they now stand for other data.
    if (m_selected >= m_bars.size()) m_selected = -1;
    if (m_cursor >= m_bars.size()) m_cursor = -1;
    if (m_hover >= m_bars.size()) m_hover = -1;
    // At 0 shownHeight returns the heights just captured, so the bars do not jump before they
    // move.
    m_anim->setValue(0);
    m_anim->forward();
    updateGeometry();
    update();
}

void BarChart::setScaleMax(std::optional<qreal> max) {
    m_scaleMax = max;
    // Setting the same bars again recomputes the targets and animates from the present heights to
    // the new scale.
    setBars(m_bars);
}

qreal BarChart::scale() const {
    // A missing, non-finite, zero or negative maximum falls back to the top axis tick found for
    // the largest bar.
    if (m_scaleMax && std::isfinite(*m_scaleMax) && *m_scaleMax > 0) return *m_scaleMax;
    QList<qreal> values;
    values.reserve(m_bars.size());
    for (const Bar& b : m_bars) values.append(b.value);
    return niceAxisTicks(chartMaxOf(values), ChartStyle::axisSteps).top;
}

void BarChart::setHeightRule(const BarHeightRule& rule) {
    m_rule = rule;
    setBars(m_bars);
}

void BarChart::setTrackHeight(qreal px) {
    // At least 1 px, so the track never has a zero or negative height.
    m_trackHeight = std::max<qreal>(1, px);
    setBars(m_bars);
}

void BarChart::setTracksVisible(bool on) {
    m_tracks = on;
    update();
}

void BarChart::setGuides(const QList<Guide>& guides) {
    // Guides do not enter scale(), so they leave the bar heights alone; what they change is the
    // room for their labels.
    m_guides = guides;
    updateGeometry();
    update();
}

void BarChart::setValueLine(ValueLine line) {
    m_valueLine = line;
    updateGeometry();
    update();
}

void BarChart::setDotsVisible(bool on) {
    m_dots = on;
    updateGeometry();
    update();
}

void BarChart::setMaxBarWidth(qreal px) {
    m_maxBarWidth = std::max<qreal>(1, px);
    update();
}

QRectF BarChart::trackRect(const QRectF& column, const Parts& parts) const {
    // The inset is capped by a share of the column, so that narrow columns do not lose their whole
    // width to it.
    const qreal inset = std::min(ChartStyle::barInset, column.width() * ChartStyle::barInsetShare);
    // The narrower of the two wins: with 36 px left between the insets and a maximum of 20, the
    // bar is 20 wide and centred in its column.
    const qreal w = std::min(column.width() - 2 * inset, m_maxBarWidth);
    return QRectF(column.center().x() - w / 2, parts.track.top(), std::max<qreal>(0, w), parts.track.height());
}

void BarChart::setKindColors(BarKind kind, const QColor& top, const QColor& bottom) {
    m_kindTop[kindIndex(kind)] = top;
    m_kindBottom[kindIndex(kind)] = bottom;
    update();
}

void BarChart::setEmptyBarColor(const QColor& color) {
    m_emptyColor = color;
    update();
}

void BarChart::setAnimationDuration(int ms) { m_anim->setDuration(std::max(0, ms)); }

void BarChart::setSelectedIndex(int index) {
    // An index out of range clears the selection. No signal is sent, so callers may set it from a
    // selectionChanged handler without a loop.
    m_selected = index >= 0 && index < m_bars.size() ? index : -1;
    // The cursor follows a new selection, so arrow keys go on from there; clearing the selection
    // leaves the cursor where it was.
    if (m_selected >= 0) m_cursor = m_selected;
    update();
}

QList<qreal> BarChart::targetHeights() const {
    BarHeightRule rule = m_rule;
    // The full height is taken from the track, whatever value the caller's rule carried; the copy
    // leaves m_rule as it was set.
    rule.full = m_trackHeight;
    const qreal s = scale();
    QList<qreal> heights;
    heights.reserve(m_bars.size());
    for (const Bar& b : m_bars) heights.append(barHeight(b.value, s, rule));
    return heights;
}

qreal BarChart::shownHeight(int index) const {
    // Bounds are checked against m_to rather than m_bars, since it is the heights that are indexed
    // here.
    if (index < 0 || index >= m_to.size()) return 0;
    const qreal from = index < m_from.size() ? m_from[index] : 0;
    // From 20 to 60, an eased progress of 0.5 shows 40.
    return lerp(from, m_to[index], transform(Curve::EaseOutCubic, m_anim->value()));
}

qreal BarChart::contentHeight() const {
    const Parts l = parts();
    // The same sum as the plot's bottom in parts(), and the two must stay equal. It uses vertical
    // positions only, which do not depend on the widget's width.
    return m_dots ? l.dotTop + ChartStyle::dotSize + 1 : l.labelTop + l.labelHeight;
}

qreal BarChart::guideLabelsWidth() const {
    if (m_guides.isEmpty()) return 0;
    const QFontMetricsF fm(ChartStyle::guideFont());
    qreal widest = 0;
    for (const Guide& g : m_guides) widest = std::max(widest, std::ceil(fm.horizontalAdvance(g.label)));
    // The gap belongs to the labels, so without guides the width is 0 and the plot takes the full
    // width.
    return widest + ChartStyle::guideGap;
}

BarChart::Parts BarChart::parts() const {
    Parts l;
    const qreal guideWidth = guideLabelsWidth();
    // Guide labels are centred on their lines: half a line of room above the
    // track when nothing else stands there.
    const qreal guideHalf = m_guides.isEmpty() ? 0 : std::ceil(QFontMetricsF(ChartStyle::guideFont()).height() / 2);
    // The larger room serves both needs, as the half line for guides may overlap the value line.
    // With 7 for guides and 20 for values the track starts at 20, and at 7 when values are hidden.
    const qreal top = m_valueLine == ValueLine::Hidden ? guideHalf
                                                        : std::max(guideHalf, ChartStyle::valueLineHeight + ChartStyle::valueLineGap);
    l.valueTop = 0;
    // Long guide labels get no more than a share of the widget; paintEvent elides what does not
    // fit.
    l.guideLabelWidth = std::min<qreal>(guideWidth, width() * ChartStyle::guideLabelShare);
    const qreal plotWidth = std::max<qreal>(0, width() - l.guideLabelWidth);
    l.track = QRectF(0, top, plotWidth, m_trackHeight);
    // QRectF's bottom is top plus height, without the pixel that QRect takes off, so the gap is
    // exact.
    l.labelTop = l.track.bottom() + ChartStyle::labelGap;
    l.labelHeight = std::ceil(QFontMetricsF(ChartStyle::labelFont(true)).height());
    l.dotTop = l.labelTop + l.labelHeight + ChartStyle::dotGap;
    const qreal bottom = m_dots ? l.dotTop + ChartStyle::dotSize + 1 : l.labelTop + l.labelHeight;
    // The plot starts at 0, above the track, and ends below the labels or dots, so it takes in the
    // value line and the labels.
    l.plot = QRectF(0, 0, plotWidth, bottom);
    return l;
}

// The qualifier is needed: this method's own name hides the free function inside the class.
QRectF BarChart::columnRect(int index) const { return ui::columnRect(index, parts().plot, int(m_bars.size())); }

QRectF BarChart::barRect(int index) const {
    const QRectF col = columnRect(index);
    if (col.isNull()) return {};
    const QRectF track = trackRect(col, parts());
    const qreal h = shownHeight(index);
    // Bars stand on the track's bottom: with the bottom at 100 and a height of 30, the top is at
    // 70.
    return QRectF(track.left(), track.bottom() - h, track.width(), h);
}

QColor BarChart::kindColor(const Bar& bar, bool bottom) const {
    // The bar's own colour wins, then the colour set for its kind, then the palette's gradient.
    // darker(125) divides the brightness by 1.25, so 200 becomes 160.
    if (bar.color) return bottom ? bar.color->darker(125) : *bar.color;
    const int k = kindIndex(bar.kind);
    const std::optional<QColor>& own = bottom ? m_kindBottom[k] : m_kindTop[k];
    if (own) return *own;
    const AppColors::Gradient& g = bar.kind == BarKind::Current ? AppColors::currentBar
                                   : bar.kind == BarKind::Peak  ? AppColors::peakBar
                                                                : AppColors::normalBar;
    return QColor::fromRgba(bottom ? g.bottom : g.top);
}

QColor BarChart::labelColor(int index) const {
    if (index < 0 || index >= m_bars.size()) return {};
    const Bar& b = m_bars[index];
    // Order matters: the bar's own label colour comes before selection, and selection before the
    // current bar's accent.
    if (b.labelColor) return *b.labelColor;
    if (index == m_selected) return AppColors::getTextPrimary(this);
    if (b.kind == BarKind::Current) return kindColor(b, false);
    return AppColors::getTextMuted(this);
}

bool BarChart::labelIsStrong(int index) const {
    if (index < 0 || index >= m_bars.size()) return false;
    const Bar& b = m_bars[index];
    // An explicit false counts too, and keeps the label light even when the bar is selected.
    if (b.labelStrong) return *b.labelStrong;
    return index == m_selected || b.kind == BarKind::Current;
}

QString BarChart::tipText(int index) const {
    if (index < 0 || index >= m_bars.size()) return {};
    const Bar& b = m_bars[index];
    if (!b.tip.isEmpty()) return b.tip;
    // Six significant digits: 0.5 stays "0.5", while 1234567 turns into "1.23457e+06", so large
    // values need their own valueText.
    const QString value = b.valueText.isEmpty() ? QString::number(b.value, 'g', 6) : b.valueText;
    return b.label.isEmpty() ? value : b.label + QStringLiteral(": ") + value;
}

void BarChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Returning here also ensures at least one bar below, where the plot's width is divided by n.
    if (m_bars.isEmpty()) {
        paintChartEmpty(p, this, QRectF(rect()), emptyText());
        return;
    }
    const Parts l = parts();
    const int n = int(m_bars.size());
    const qreal s = scale();
    const QColor border = AppColors::getCardBorder(this);
    const QColor muted = AppColors::getTextMuted(this);
    const QColor primaryText = AppColors::getTextPrimary(this);
    const QColor faint = AppColors::getCardSurfaceLight(this);

    // Guides under everything, labels at their right ends.
    if (!m_guides.isEmpty()) {
        p.setFont(ChartStyle::guideFont());
        const QFontMetricsF fm(p.font());
        for (const Guide& g : m_guides) {
            // Rounding and adding a half puts the line on the middle of a pixel row, so that it
            // looks crisp: 42.3 becomes 42.5.
            const qreal y = std::round(valueToY(g.value, s, l.track)) + 0.5;
            p.setPen(QPen(AppColors::withOpacity(border, ChartStyle::guideOpacity), ChartStyle::hairWidth));
            p.drawLine(QPointF(l.track.left(), y), QPointF(l.track.right(), y));
            p.setPen(AppColors::withOpacity(muted, ChartStyle::guideLabelOpacity));
            const QRectF labelBox(l.track.right() + ChartStyle::guideGap, y - fm.height() / 2,
                                  std::max<qreal>(0, l.guideLabelWidth - ChartStyle::guideGap), fm.height());
            p.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       fm.elidedText(g.label, Qt::ElideRight, labelBox.width()));
        }
    }

    const BarHeightRule rule = m_rule;
    // The pointer takes precedence over the keyboard cursor, which counts only while the chart has
    // keyboard focus.
    const int tipIndex = m_hover >= 0 ? m_hover : (hasKeyboardFocus(this) ? m_cursor : -1);
    for (int i = 0; i < n; ++i) {
        const Bar& b = m_bars[i];
        const QRectF col = ui::columnRect(i, l.plot, n);
        const QRectF track = trackRect(col, l);
        const bool selected = i == m_selected;
        // NaN, infinite values and values at or below the threshold count as empty: such a bar may
        // still have a height, but it gets the flat empty colour.
        const bool hasValue = std::isfinite(b.value) && b.value > rule.threshold;
        const QColor accent = kindColor(b, false);
        if (m_tracks) {
            const qreal r = std::min(ChartStyle::trackRadius, track.width() / 2);
            const bool hovered = i == m_hover;
            // Selection decides the outline even under the pointer; hovering still changes the
            // fill below.
            p.setPen(selected ? QPen(AppColors::withOpacity(accent, ChartStyle::markOpacity), ChartStyle::selectedTrackBorder)
                              : QPen(AppColors::withOpacity(border, hovered ? ChartStyle::hoverOpacity : ChartStyle::trackBorderOpacity),
                                     ChartStyle::trackBorder));
            p.setBrush(AppColors::withOpacity(faint, hovered ? ChartStyle::hoverOpacity : ChartStyle::trackOpacity));
            // The half pixel inwards keeps the outline within the track.
            p.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
        } else if (i == m_hover) {
            // Without tracks nothing else would mark the hovered column, so it gets a faint plate.
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::withOpacity(faint, ChartStyle::hoverFillOpacity));
            p.drawRoundedRect(track, ChartStyle::trackRadius, ChartStyle::trackRadius);
        }
        const qreal h = shownHeight(i);
        if (h > 0 && track.width() > 0) {
            const QRectF bar(track.left(), track.bottom() - h, track.width(), h);
            // The radius is at most half of either side, so a bar 4 px high is rounded by 2 at
            // most.
            const qreal r = std::min({ChartStyle::barRadius, bar.width() / 2, bar.height() / 2});
            if (hasValue) {
                if (selected)
                    paintShadow(p, bar, CornerRadii::all(r),
                                BoxShadow{AppColors::withOpacity(accent, ChartStyle::glowOpacity), {0, 2}, ChartStyle::glowBlur, 0});
                // The gradient runs over the bar as shown, so both end colours are visible at any
                // height and throughout the animation.
                QLinearGradient g(bar.topLeft(), bar.bottomLeft());
                g.setColorAt(0, accent);
                g.setColorAt(1, kindColor(b, true));
                p.setPen(Qt::NoPen);
                p.setBrush(g);
            } else {
                p.setPen(Qt::NoPen);
                p.setBrush(m_emptyColor ? *m_emptyColor : AppColors::withOpacity(border, ChartStyle::emptyBarOpacity));
            }
            p.drawRoundedRect(bar, r, r);
        }

        // Value line.
        if (m_valueLine != ValueLine::Hidden && !b.valueText.isEmpty()) {
            const QRectF line(col.left(), l.valueTop, col.width(), ChartStyle::valueLineHeight);
            if (selected && m_valueLine == ValueLine::SelectedPill) {
                p.setFont(ChartStyle::valueFont());
                const QFontMetricsF fm(p.font());
                // The text gives way first: in a 40 px column with 6 px of padding at each side it
                // is elided to 28, so the pill stays within its column.
                const qreal maxText = std::max<qreal>(0, col.width() - 2 * ChartStyle::valuePillPadH);
                const QString text = fm.elidedText(b.valueText, Qt::ElideRight, maxText);
                const qreal w = std::min(col.width(), std::ceil(fm.horizontalAdvance(text)) + 2 * ChartStyle::valuePillPadH);
                const QRectF pill(col.center().x() - w / 2, line.top() + 1, w, line.height() - 2);
                const qreal r = pill.height() / 2;
                if (hasValue) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(accent);
                    p.drawRoundedRect(pill, r, r);
                    // The accent may be any colour a caller set, so the ink is chosen by the
                    // fill's brightness.
                    p.setPen(textOn(accent));
                } else {
                    p.setPen(QPen(border, ChartStyle::hairWidth));
                    p.setBrush(faint);
                    p.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
                    p.setPen(AppColors::getTextSecondary(this));
                }
                p.drawText(pill, Qt::AlignCenter | Qt::TextSingleLine, text);
            } else {
                const bool strong = selected && m_valueLine == ValueLine::Values;
                p.setFont(hasValue || strong ? ChartStyle::valueFont() : ChartStyle::faintValueFont());
                // The selected value takes the bar's accent, other real values are muted, and
                // empty ones are fainter still.
                p.setPen(strong ? accent : hasValue ? muted : AppColors::withOpacity(muted, ChartStyle::faintOpacity));
                const QFontMetricsF fm(p.font());
                p.drawText(line, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                           fm.elidedText(b.valueText, Qt::ElideRight, line.width()));
            }
        }

        // Dot under the label.
        if (m_dots && (b.kind == BarKind::Current || selected)) {
            // A current bar keeps its accent dot even when it is selected; the text colour marks a
            // selected bar of another kind.
            const QColor dot = b.kind == BarKind::Current ? accent : AppColors::withOpacity(primaryText, ChartStyle::markOpacity);
            p.setPen(Qt::NoPen);
            p.setBrush(dot);
            p.drawEllipse(QRectF(col.center().x() - ChartStyle::dotSize / 2, l.dotTop, ChartStyle::dotSize, ChartStyle::dotSize));
        }
    }

    // Labels, thinned when they would touch.
    {
        const QFontMetricsF strong(ChartStyle::labelFont(true));
        qreal widest = 0;
        // Measured in the strong font, so the widest label does not depend on which one happens to
        // be strong.
        for (const Bar& b : m_bars) widest = std::max(widest, strong.horizontalAdvance(b.label));
        const qreal colWidth = l.plot.width() / n;
        const QList<bool> shown = labelSlots(n, colWidth, labelRoom(widest, colWidth), m_selected);
        const int stride = labelStride(widest, colWidth, n);
        for (int i = 0; i < n; ++i) {
            if (!shown[i] || m_bars[i].label.isEmpty()) continue;
            const Bar& b = m_bars[i];
            p.setFont(ChartStyle::labelFont(labelIsStrong(i)));
            p.setPen(labelColor(i));
            const QRectF col = ui::columnRect(i, l.plot, n);
            // Labels that are left out lend their room to those shown: a stride of 3 with 20 px
            // columns asks for a 60 px box.
            const QRectF box = centredLabelBox(col.center().x(), colWidth * stride, l.labelTop, l.labelHeight, width());
            const QFontMetricsF fm(p.font());
            p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, fm.elidedText(b.label, Qt::ElideRight, box.width()));
        }
    }

    // Keyboard focus: a ring around the bar's column.
    if (hasKeyboardFocus(this) && m_cursor >= 0 && m_cursor < n) {
        // Around the bar and its label, no wider than the column.
        const QRectF col = ui::columnRect(m_cursor, l.plot, n);
        const QRectF track = trackRect(col, l);
        const qreal w = std::min(col.width() - 2, track.width() + 2 * ChartStyle::barInset);
        // The ring runs from 3 px above the track to 1 px below the labels: with the track at 20
        // and the labels ending at 150, from 17 to 151.
        const QRectF ring(col.center().x() - w / 2, l.track.top() - 3, w, l.labelTop + l.labelHeight + 4 - l.track.top());
        p.setPen(QPen(AppColors::primary(this), ChartStyle::focusWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(ring, ChartStyle::trackRadius, ChartStyle::trackRadius);
    }

    if (tipIndex >= 0 && tipIndex < n) {
        const QRectF col = ui::columnRect(tipIndex, l.plot, n);
        // Uses the animated height, so the tip rises with its bar; the tip is painted last and
        // lies over everything else.
        const qreal top = std::min(l.track.bottom() - shownHeight(tipIndex), l.track.bottom());
        paintChartTip(p, this, tipText(tipIndex), QPointF(col.center().x(), top), QRectF(rect()));
    }
}

void BarChart::mouseMoveEvent(QMouseEvent* event) {
    const int i = columnAt(event->position().x(), parts().plot, int(m_bars.size()));
    // Repaints only when the pointer enters another column, not on every movement within one.
    if (i != m_hover) {
        m_hover = i;
        setCursor(i >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    ChartWidget::mouseMoveEvent(event);
}

void BarChart::mousePressEvent(QMouseEvent* event) {
    // Only the x position counts, so a press on the label or above the bar hits that column as
    // well.
    if (event->button() == Qt::LeftButton) m_pressed = columnAt(event->position().x(), parts().plot, int(m_bars.size()));
    ChartWidget::mousePressEvent(event);
}

void BarChart::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int i = columnAt(event->position().x(), parts().plot, int(m_bars.size()));
        // A click needs press and release in the same column; dragging to another one before
        // release picks nothing.
        if (i >= 0 && i == m_pressed) pick(i);
        m_pressed = -1;
    }
    ChartWidget::mouseReleaseEvent(event);
}

void BarChart::leaveEvent(QEvent* event) {
    // Without this the hover mark and the tip would stay after the pointer has gone.
    m_hover = -1;
    update();
    ChartWidget::leaveEvent(event);
}

void BarChart::pick(int index) {
    if (index < 0 || index >= m_bars.size()) return;
    m_cursor = index;
    if (index == m_selected) {
        // Picking the selected bar again clears it if that is allowed; otherwise nothing is
        // emitted.
        if (m_deselectable) {
            m_selected = -1;
            update();
            Q_EMIT selectionChanged(-1);
        }
        return;
    }
    // The state is stored before the signal goes out, so a handler that reads the chart sees the
    // new selection.
    m_selected = index;
    update();
    Q_EMIT selectionChanged(index);
}

void BarChart::keyPressEvent(QKeyEvent* event) {
    const int n = int(m_bars.size());
    if (n == 0) {
        ChartWidget::keyPressEvent(event);
        return;
    }
    // The cursor may stand apart from the selection, for instance after the selection was cleared,
    // and then it is the starting point.
    const int from = m_cursor >= 0 ? m_cursor : m_selected;
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) {
        // With neither cursor nor selection the first bar is picked. On the selected bar these
        // keys act like a second click.
        pick(from < 0 ? 0 : from);
        event->accept();
        return;
    }
    const int to = bucketForKey(event->key(), from, n);
    // A negative result means the key is not used here, so the base class gets it.
    if (to < 0) {
        ChartWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    m_cursor = to;
    // The test matters because pick on the selected bar could clear it: a key that leads back to
    // the same bar must not deselect.
    if (to != m_selected) pick(to);
    else update();
}

QSize BarChart::sizeHint() const {
    const int n = std::max<int>(1, int(m_bars.size()));
    // 44 px a bar but at least 240: 5 bars ask for 240 and 7 for 308.
    return QSize(std::max(240, n * 44), int(std::ceil(contentHeight())));
}

QSize BarChart::minimumSizeHint() const {
    // An empty chart is measured as one column, so its minimum width does not fall to 0.
    const int n = std::max<int>(1, int(m_bars.size()));
    return QSize(int(std::ceil(n * ChartStyle::minColumnWidth + guideLabelsWidth())), int(std::ceil(contentHeight())));
}

}  // namespace ui
