#pragma once
// A figure over recent periods (weeks, months) against a value axis: drawn as
// a line, a filled area or columns, with axis ticks and grid lines at the
// left, bucket labels under the plot (thinned when they would touch), a tip
// on hover, and one bucket that can be picked by click, tap or keyboard, its
// value shown in a pill above the plot. For a handful of named buckets the
// student compares side by side, use BarChart.
//
//   auto* trend = new ui::TrendChart(this);
//   trend->setMode(ui::TrendChart::Mode::Columns);
//   trend->setAccent(goalsGreen);
//   trend->setAxisTicks(ui::axisTicksWithStep(step, 4));
//   trend->setPoints({{"W1", 2, "2 goals"}, ...});

#include "ui/chart_geometry.h"
#include "ui/chart_style.h"

#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace ui {

class TrendChart : public ChartWidget {
    Q_OBJECT
public:
    enum class Mode { Line, Area, Columns };
    struct Point {
        Point() = default;
        Point(QString label, qreal value, QString valueText = {})
            : label(std::move(label)), value(value), valueText(std::move(valueText)) {}
        QString label;
        qreal value = 0;
        QString valueText;  // in the pill and the tip; empty: the axis format of the value
    };
    // Whether slot `index` of `count` shows its label (the selected one
    // always shows).
    using LabelFilter = std::function<bool(int index, int count, int selected)>;

    explicit TrendChart(QWidget* parent = nullptr);

    // With no points the chart shows its empty state.
    void setPoints(const QList<Point>& points);
    const QList<Point>& points() const { return m_points; }

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    // Line, area, columns and the selected label (default: the first series colour).
    void setAccent(const QColor& color);
    QColor accent() const;

    // A fixed axis; without one, round steps over the largest value.
    void setAxisTicks(const std::optional<AxisTicks>& ticks);
    AxisTicks axisTicks() const;
    // How axis values are written (default: plain numbers).
    void setAxisFormat(std::function<QString(qreal)> format);
    QString axisText(qreal value) const;

    void setPlotHeight(qreal px);
    // Columns: the height of the smallest column above 0.
    void setMinColumnHeight(qreal px);
    // Columns: the height of a column at the axis top, when the columns stay
    // below the plot's top (a plot of 130 whose bars reach 120); the plot's
    // height when not set. Points of a line still use the whole plot.
    void setColumnFullHeight(qreal px);
    // Which labels show; without a filter as many as fit.
    void setLabelFilter(LabelFilter filter);
    // The pill above the plot with the selected bucket's value (the row it
    // needs is kept free, so picking never moves what is below the chart).
    void setValuePillVisible(bool on);

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    void setDeselectable(bool on) { m_deselectable = on; }

    // Geometry as painted now (for hit tests and tests).
    QRectF plotRect() const;
    QRectF slotRect(int index) const;
    QPointF pointPosition(int index) const;
    QRectF columnBarRect(int index) const;
    // Which labels show now.
    QList<bool> shownLabels() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void selectionChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    qreal pillRowHeight() const;
    qreal axisColumnWidth() const;
    qreal labelRowHeight() const;
    QString valueText(int index) const;
    void pick(int index);

    QList<Point> m_points;
    Mode m_mode = Mode::Line;
    std::optional<QColor> m_accent;
    std::optional<AxisTicks> m_ticks;
    std::function<QString(qreal)> m_format;
    qreal m_plotHeight = ChartStyle::plotHeight;
    qreal m_minColumn = ChartStyle::minTrendBar;
    std::optional<qreal> m_columnFull;
    LabelFilter m_labelFilter;
    bool m_pill = true;
    int m_selected = -1;
    int m_cursor = -1;
    int m_hover = -1;
    int m_pressed = -1;
    bool m_deselectable = true;
};

}  // namespace ui
