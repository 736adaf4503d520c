#pragma once
// Round charts.
//
// ProgressRing: one figure against its goal (today's study time, a score) as
// a clockwise arc from twelve o'clock over a track, with a text in the middle.
// Until it is given a value it shows only the track and its empty text.
//
//   auto* ring = new ui::ProgressRing(this);
//   ring->setDiameter(72);
//   ring->setStrokeWidth(6);
//   ring->setValue(0.42);
//   ring->setCenterText("42%");
//
// DonutChart: the parts of a whole (subjects' share of study time) as
// coloured segments with gaps, a text in the middle, and a tip per segment
// on hover. With no positive part it shows the track and its empty text.

#include "ui/chart_geometry.h"
#include "ui/chart_style.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace ui {

class AnimationController;

class ProgressRing : public ChartWidget {
    Q_OBJECT
public:
    explicit ProgressRing(QWidget* parent = nullptr);

    // 0..1, limited (NaN counts as 0); the arc runs to it.
    void setValue(qreal value);
    // Back to the empty state.
    void clear();
    std::optional<qreal> value() const { return m_value; }
    // The arc as painted now.
    Arc arc() const;

    void setDiameter(int px);
    void setStrokeWidth(qreal px);
    // Arc colour (default: the primary colour) and track colour (default: the
    // progress track).
    void setColor(const QColor& color);
    void setTrackColor(const QColor& color);
    void setCenterText(const QString& text);
    void setCenterSubText(const QString& text);
    void setCenterTextStyle(qreal px, int weight);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<qreal> m_value;
    qreal m_from = 0;
    int m_diameter = ChartStyle::ringDiameter;
    qreal m_stroke = ChartStyle::ringStroke;
    std::optional<QColor> m_color, m_track;
    QString m_center, m_sub;
    qreal m_centerPx = ChartStyle::centerPx;
    int m_centerWeight = ChartStyle::centerWeight;
    AnimationController* m_anim;
};

class DonutChart : public ChartWidget {
    Q_OBJECT
public:
    struct Segment {
        Segment() = default;
        Segment(QString label, qreal value, QString valueText = {}, std::optional<QColor> color = {})
            : label(std::move(label)), value(value), valueText(std::move(valueText)), color(std::move(color)) {}
        QString label;
        qreal value = 0;
        QString valueText;            // in the tip; empty: the value as a number
        std::optional<QColor> color;  // default: the chart series at its position
    };

    explicit DonutChart(QWidget* parent = nullptr);

    void setSegments(const QList<Segment>& segments);
    const QList<Segment>& segments() const { return m_segments; }
    void setGapDegrees(qreal deg);
    void setDiameter(int px);
    void setStrokeWidth(qreal px);
    void setCenterText(const QString& text);
    void setCenterSubText(const QString& text);

    // Geometry as painted now.
    QList<Arc> arcs() const;
    QRectF ringRect() const;
    int segmentAt(QPointF point) const;
    int hoveredIndex() const { return m_hover; }
    QColor segmentColor(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool isEmpty() const;
    QList<Segment> m_segments;
    qreal m_gap = ChartStyle::donutGapDeg;
    int m_diameter = ChartStyle::donutDiameter;
    qreal m_stroke = ChartStyle::donutStroke;
    QString m_center, m_sub;
    int m_hover = -1;
};

}  // namespace ui
