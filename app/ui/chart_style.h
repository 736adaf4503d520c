#pragma once
// The look shared by the charts: sizes and type as named constants, the tip
// box shown on hover or keyboard focus, the empty-state line, and ChartWidget,
// the base that repaints a chart when the brightness changes and carries its
// empty-state text. Colours come from AppColors at paint time.

#include "ui/app_colors.h"

#include <QFont>
#include <QString>
#include <QWidget>

class QPainter;

namespace ui {

struct ChartStyle {
    // Type.
    static constexpr qreal labelPx = 11.5;
    static constexpr int labelWeight = 500;
    static constexpr int labelStrongWeight = 800;
    static constexpr qreal valuePx = 11;
    static constexpr qreal valueFaintPx = 10;
    static constexpr int valueWeight = 600;
    static constexpr qreal tickPx = 10;
    static constexpr qreal guidePx = 9.5;
    static constexpr qreal tipPx = 12;
    static constexpr int tipWeight = 600;
    static constexpr qreal emptyPx = 13;
    static constexpr qreal centerPx = 16;
    static constexpr int centerWeight = 800;
    static constexpr qreal centerSubPx = 10.5;
    static constexpr qreal legendPx = 11.5;
    static constexpr qreal minLabelWidth = 30;  // a slot this wide shows a short label whole

    // Tip box.
    static constexpr qreal tipPadH = 8;
    static constexpr qreal tipPadV = 5;
    static constexpr qreal tipRadius = 6;
    static constexpr qreal tipGap = 6;

    // Focus ring of the bar or cell reached with the keyboard.
    static constexpr qreal focusWidth = 1.5;

    // Lines and their strengths (opacities of the palette colour they use).
    static constexpr qreal hairWidth = 1;            // guides, grid, base line, pill outlines
    static constexpr qreal guideOpacity = 0.7;
    static constexpr qreal guideLabelOpacity = 0.8;
    static constexpr qreal gridOpacity = 0.55;
    static constexpr qreal hoverOpacity = 0.8;       // a hovered track's fill and outline
    static constexpr qreal hoverFillOpacity = 0.7;   // a hovered slot without a track
    static constexpr qreal hoverLineOpacity = 0.35;  // the line across a hovered point
    static constexpr qreal faintOpacity = 0.55;      // figures of nothing, parts not hovered
    static constexpr qreal markOpacity = 0.6;        // the selected bar's dot and outline

    // Bar chart.
    static constexpr qreal barInset = 4;          // on either side of a bar in its column
    static constexpr qreal barRadius = 6;
    static constexpr qreal trackHeight = 110;
    static constexpr qreal trackRadius = 8;
    static constexpr qreal trackOpacity = 0.45;
    static constexpr qreal trackBorder = 0.8;
    static constexpr qreal trackBorderOpacity = 0.3;
    static constexpr qreal selectedTrackBorder = 1.4;
    static constexpr qreal barInsetShare = 0.2;   // of a narrow column, at most barInset
    static constexpr qreal emptyBarOpacity = 0.6;
    static constexpr qreal guideLabelShare = 1.0 / 3;  // of the width, at most
    static constexpr qreal valueLineHeight = 20;
    static constexpr qreal valueLineGap = 4;
    static constexpr qreal valuePillPadH = 6;
    static constexpr qreal labelGap = 6;
    static constexpr qreal dotGap = 3;
    static constexpr qreal dotSize = 4;
    static constexpr qreal guideGap = 4;          // between a guide line and its label
    static constexpr qreal minColumnWidth = 10;
    static constexpr qreal maxBarWidth = 64;      // wide screens: bars keep a bar's shape
    static constexpr int barAnimationMs = 350;
    static constexpr qreal glowBlur = 12;
    static constexpr qreal glowOpacity = 0.45;

    // Trend chart.
    static constexpr qreal axisWidth = 24;
    static constexpr qreal axisShare = 0.25;      // of the width, at most, for long axis labels
    static constexpr qreal axisGap = 6;
    static constexpr qreal plotHeight = 130;
    static constexpr qreal baseGap = 6;
    static constexpr qreal pillHeight = 24;
    static constexpr qreal pillGap = 8;
    static constexpr qreal lineWidth = 2;
    static constexpr qreal pointRadius = 3;
    static constexpr qreal pointRing = 1.5;
    static constexpr qreal selectedPointRadius = 5;
    static constexpr qreal pointHalo = 3;
    static constexpr qreal haloOpacity = 0.25;
    static constexpr int pointsWithDots = 60;     // more points: the line alone
    static constexpr qreal columnRadius = 4;
    static constexpr qreal columnInsetShare = 0.18;
    static constexpr qreal maxColumnInset = 12;
    static constexpr qreal slotRadius = 6;
    static constexpr qreal pillFillOpacity = 0.12;
    static constexpr qreal pillBorderOpacity = 0.55;
    static constexpr qreal areaOpacity = 0.28;
    static constexpr qreal selectedBarOpacity = 0.85;
    static constexpr qreal minTrendBar = 4;
    static constexpr int axisSteps = 4;

    // Rings and donuts.
    static constexpr int ringDiameter = 72;
    static constexpr qreal ringStroke = 6;
    static constexpr qreal ringTextShare = 0.86;  // of the inner diameter the middle texts may use
    static constexpr int donutDiameter = 160;
    static constexpr qreal donutStroke = 18;
    static constexpr qreal donutGapDeg = 3;
    static constexpr qreal donutHoverGrow = 3;
    static constexpr int ringAnimationMs = 600;

    // Heatmap.
    static constexpr qreal heatCell = 10.5;
    static constexpr qreal heatGap = 3.5;
    static constexpr qreal heatRadius = 2.5;
    static constexpr qreal heatHairline = 0.5;
    static constexpr qreal heatHairlineOpacity = 0.25;
    static constexpr qreal heatScrollBarHeight = 8;
    static constexpr qreal heatScrollBarGap = 3;
    static constexpr qreal heatScrollGrab = 2;     // extra height above and below the bar that takes the pointer
    static constexpr qreal heatMinThumb = 24;
    static constexpr qreal heatThumbOpacity = 0.65;
    static constexpr qreal heatHoverOpacity = 0.6;
    static constexpr qreal heatFaintOpacity = 0.5;  // the lowest level of the default colours
    static constexpr qreal monthStripHeight = 18;
    static constexpr qreal monthStripGap = 6;
    static constexpr qreal legendGap = 14;
    static constexpr qreal legendSquare = 9;
    static constexpr qreal legendSquareRadius = 2;
    static constexpr qreal legendSquareMargin = 1.5;
    static constexpr qreal legendWordGap = 6;
    static constexpr int monthLabelsApart = 3;

    // Stacked bar.
    static constexpr qreal stackHeight = 12;
    static constexpr qreal stackGap = 2;
    static constexpr qreal stackLegendTop = 12;
    static constexpr qreal legendDot = 8;
    static constexpr qreal legendDotGap = 6;
    static constexpr qreal legendItemGap = 14;
    static constexpr qreal legendRowGap = 6;

    // Empty state.
    static constexpr qreal emptyHeight = 160;

    static QFont labelFont(bool strong = false);
    static QFont valueFont();
    static QFont faintValueFont();
    static QFont tickFont();
    static QFont guideFont();
    static QFont tipFont();
    static QFont emptyFont();
    static QFont centerFont();
    static QFont centerSubFont();
    static QFont legendFont();
};

// True when `w` has focus that came from the keyboard (focus marks show only
// then, never after a click).
bool hasKeyboardFocus(const QWidget* w);

// The room a row of labels claims per label when they are thinned: the
// widest label, except that once a slot holds a short label a longer one is
// cut to its slot instead of hiding its neighbours. And the stride that
// leaves: every n-th label shows.
qreal labelRoom(qreal widest, qreal slot);
int labelStride(qreal widest, qreal slot, int count);

// A label box `width` wide centred on `centerX`, narrowed where it would
// leave 0..`limit` so that the label stays over its mark.
QRectF centredLabelBox(qreal centerX, qreal width, qreal top, qreal height, qreal limit);

// The bucket that an arrow, Home or End key moves to from `from` (-1: none
// picked yet) among `count` buckets in a row; -1 for any other key.
int bucketForKey(int key, int from, int count);

// A tip box with `text` for a mark at `anchor`, kept inside `bounds`; the
// text is cut with an ellipsis when the bounds are narrower.
void paintChartTip(QPainter& p, const QWidget* context, const QString& text, QPointF anchor, const QRectF& bounds);

// The empty state: `text` centred in `rect` in muted type, wrapped, and cut
// with an ellipsis when it still does not fit.
void paintChartEmpty(QPainter& p, const QWidget* context, const QRectF& rect, const QString& text);

// The base of the chart widgets: repaints on a change of brightness, tracks
// the pointer, and keeps the text of its empty state.
class ChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChartWidget(QWidget* parent = nullptr);

    // The line shown instead of the chart when there is nothing to draw.
    void setEmptyText(const QString& text);
    QString emptyText() const { return m_emptyText; }

protected:
    bool event(QEvent* event) override;

private:
    QString m_emptyText;
};

}  // namespace ui
