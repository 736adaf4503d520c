#pragma once
// A linear progress bar: a rounded track in the progress-track colour and a
// fill in the bar's colour (the primary colour unless set). Use it for a
// share of a goal, a step of a flow, a syllabus covered. The value is a
// fraction 0…1; anything outside, or not a number, is held to that range.
//
//   auto* bar = new ui::ProgressBar(this);
//   bar->setValue(done / double(total));       // total may be 0: see fraction()

#include <QColor>
#include <QWidget>
#include <optional>

namespace ui {

class ProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    void setValue(qreal fraction);
    qreal value() const { return m_value; }
    // done / total held to 0…1; 0 when total is 0 or less.
    static qreal fraction(qreal done, qreal total);
    // The fill's colour (the primary colour of the theme in force by default).
    void setColor(const QColor& color);
    QColor color() const;
    void setThickness(int px);
    // The fill's width at a bar `width` pixels wide.
    qreal fillWidth(qreal width) const { return width * m_value; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_value = 0;
    std::optional<QColor> m_color;
    int m_thickness = 6;
};

}  // namespace ui
