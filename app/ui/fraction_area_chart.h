#pragma once
// A day-by-day share (0 … 1 of something done each day, a month of habit
// completions) as a smooth area over a 0 %–100 % grid: dashed grid lines at
// 100 %, 50 % and 0 % with their labels at the left, a dashed target line at
// the top, the curve with a soft glow and a fill fading downwards, a dot on
// every day, and the day's number under the first, the last and every
// step-th point (1 up to 7 values, 3 up to 15, else 5). One value is a single
// dot at the middle; none shows the grid alone.
//
//   auto* chart = new ui::FractionAreaChart(this);
//   chart->setFixedHeight(145);
//   chart->setValues({0.5, 0.75, 1.0});

#include "ui/chart_style.h"

#include <QColor>
#include <QList>
#include <QPointF>

namespace ui {

class FractionAreaChart : public ChartWidget {
    Q_OBJECT
public:
    explicit FractionAreaChart(QWidget* parent = nullptr);

    // Values outside 0 … 1 are drawn at the bottom or the top.
    void setValues(const QList<qreal>& values);
    const QList<qreal>& values() const { return m_values; }
    // The curve's colour (default: the accent).
    void setColor(const QColor& color);

    // Geometry as painted now (for tests): the plot box and each point.
    QRectF plotRect() const;
    QList<QPointF> points() const;
    // Whether the point of `index` out of `count` carries its day's number.
    static bool labelsPoint(int index, int count);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<qreal> m_values;
    QColor m_color;
};

}  // namespace ui
