#pragma once
// A column chart of a few named buckets the student compares and picks: the
// days of this week, the weeks of this month. Labels stand under the bars, a
// value line above them, optional guide lines across; one bar can be
// selected by click, tap or keyboard (arrows, Home/End, Enter/Space), and
// hovering a bar shows its value in a tip. For a longer series over time use
// TrendChart.
//
//   auto* chart = new ui::BarChart(this);
//   chart->setScaleMax(4);
//   chart->setGuides({{4, "4h"}, {2, "2h"}});
//   chart->setBars({{"Mon", 1.5, "1h 30m"}, {"Tue", 0, "0m"}, {"Wed", 2.2, "2h 12m", BarKind::Current}, ...});
//   chart->setSelectedIndex(todayIndex);
//   connect(chart, &ui::BarChart::selectionChanged, this, &StatsView::showDay);

#include "ui/chart_geometry.h"
#include "ui/chart_style.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace ui {

class AnimationController;

class BarChart : public ChartWidget {
    Q_OBJECT
public:
    // The caller decides each bar's kind; the kind picks its colours.
    enum class BarKind { Normal, Current, Peak };
    struct Bar {
        Bar() = default;
        Bar(QString label, qreal value, QString valueText = {}, BarKind kind = BarKind::Normal)
            : label(std::move(label)), value(value), valueText(std::move(valueText)), kind(kind) {}
        QString label;
        qreal value = 0;
        QString valueText;  // shown in the value line and the tip
        QString tip;        // the tip's text; empty: label and value text
        BarKind kind = BarKind::Normal;
        std::optional<QColor> color;  // this bar's own colour instead of its kind's
        // The label's own colour and weight instead of those of its kind and
        // selection (the primary text for the selected bar, the kind's colour
        // for the current one, heavy both; muted otherwise).
        std::optional<QColor> labelColor;
        std::optional<bool> labelStrong;
    };
    // A horizontal line across the chart at `value`, with `label` at its right end.
    struct Guide {
        qreal value = 0;
        QString label;
    };
    // The line of figures above the bars: none, every bar's value text, or
    // the same with the selected bar's text in a filled pill.
    enum class ValueLine { Hidden, Values, SelectedPill };

    explicit BarChart(QWidget* parent = nullptr);

    // New bars; heights animate from where they stand. With no bars the
    // chart shows its empty state.
    void setBars(const QList<Bar>& bars);
    const QList<Bar>& bars() const { return m_bars; }

    // The value that fills a bar's track. Without one: a round number at or
    // above the largest value.
    void setScaleMax(std::optional<qreal> max);
    qreal scale() const;

    // Heights inside the track (the rule's `full` is the track height).
    void setHeightRule(const BarHeightRule& rule);
    void setTrackHeight(qreal px);
    // The rounded tracks behind the bars.
    void setTracksVisible(bool on);
    void setGuides(const QList<Guide>& guides);
    void setValueLine(ValueLine line);
    // A dot under the label of the current and the selected bar.
    void setDotsVisible(bool on);
    // The widest a bar (and its track) grows; columns wider than that keep
    // it centred.
    void setMaxBarWidth(qreal px);
    // How bar `index`'s label is painted now.
    QColor labelColor(int index) const;
    bool labelIsStrong(int index) const;
    // The colours of a kind, as a top-to-bottom gradient.
    void setKindColors(BarKind kind, const QColor& top, const QColor& bottom);
    // The colour of a bar without a value (default: the card border, faint).
    void setEmptyBarColor(const QColor& color);
    // How long a change of heights takes (0: at once).
    void setAnimationDuration(int ms);

    int selectedIndex() const { return m_selected; }
    // Selects a bar (-1: none) without emitting selectionChanged.
    void setSelectedIndex(int index);
    // Whether picking the selected bar again clears the selection.
    void setDeselectable(bool on) { m_deselectable = on; }

    // Geometry as painted now (for hit tests and tests).
    QRectF columnRect(int index) const;
    QRectF barRect(int index) const;
    int hoveredIndex() const { return m_hover; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The student picked a bar (-1: cleared the selection).
    void selectionChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Parts {
        QRectF plot;    // the columns
        QRectF track;   // track band (y and height) across the plot
        qreal valueTop = 0;
        qreal labelTop = 0;
        qreal labelHeight = 0;
        qreal dotTop = 0;
        qreal guideLabelWidth = 0;
    };
    Parts parts() const;
    qreal guideLabelsWidth() const;
    qreal contentHeight() const;
    QList<qreal> targetHeights() const;
    qreal shownHeight(int index) const;
    void pick(int index);
    QColor kindColor(const Bar& bar, bool bottom) const;
    QString tipText(int index) const;
    QRectF trackRect(const QRectF& column, const Parts& parts) const;

    QList<Bar> m_bars;
    std::optional<qreal> m_scaleMax;
    BarHeightRule m_rule{0, 0, 0, 0};
    qreal m_trackHeight = ChartStyle::trackHeight;
    bool m_tracks = true;
    qreal m_maxBarWidth = ChartStyle::maxBarWidth;
    QList<Guide> m_guides;
    ValueLine m_valueLine = ValueLine::SelectedPill;
    bool m_dots = true;
    std::optional<QColor> m_kindTop[3], m_kindBottom[3];
    std::optional<QColor> m_emptyColor;
    int m_selected = -1;
    int m_cursor = -1;
    int m_hover = -1;
    int m_pressed = -1;
    bool m_deselectable = true;
    QList<qreal> m_from, m_to;
    AnimationController* m_anim;
};

}  // namespace ui
