#pragma once
// One horizontal bar split into the parts of a whole (time per subject,
// right / wrong / skipped answers), with a legend of coloured dots, names and
// values under it that wraps onto more lines on narrow screens. Hovering a
// part shows its tip. Use it where a donut would take too much room. With no
// positive part it shows an empty track and its empty text.

#include "ui/chart_geometry.h"
#include "ui/chart_style.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace ui {

class StackedBar : public ChartWidget {
    Q_OBJECT
public:
    struct Segment {
        Segment() = default;
        Segment(QString label, qreal value, QString valueText = {}, std::optional<QColor> color = {})
            : label(std::move(label)), value(value), valueText(std::move(valueText)), color(std::move(color)) {}
        QString label;
        qreal value = 0;
        QString valueText;            // beside the name in the legend, and in the tip
        std::optional<QColor> color;  // default: the chart series at its position
    };

    explicit StackedBar(QWidget* parent = nullptr);

    void setSegments(const QList<Segment>& segments);
    const QList<Segment>& segments() const { return m_segments; }
    void setBarHeight(qreal px);
    void setGap(qreal px);
    void setLegendVisible(bool on);

    // Geometry as painted now.
    QRectF barBox() const;
    QList<QRectF> segmentRects() const;
    int segmentAt(QPointF point) const;
    QColor segmentColor(int index) const;
    // The legend's items, laid out for `width`.
    QList<QRectF> legendItemRects(qreal width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool isEmpty() const;
    QString legendText(int index) const;
    qreal legendLineHeight() const;

    QList<Segment> m_segments;
    qreal m_height = ChartStyle::stackHeight;
    qreal m_gap = ChartStyle::stackGap;
    bool m_legend = true;
    int m_hover = -1;
};

}  // namespace ui
