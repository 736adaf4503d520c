#pragma once
// A horizontal slider over a range of whole numbers in steps, for a value
// where the position matters more than the exact figure (a size, a number
// of days). For an exact figure use ui::NumberField.
//
// Keyboard: arrows move by one step, PageUp/PageDown by ten, Home/End to
// the ends. The mouse wheel moves it only while it has focus, so a page
// scrolls over it.
//
//   auto* days = new ui::Slider(this);
//   days->setRange(1, 180);
//   days->setValue(30);
//   connect(days, &QAbstractSlider::valueChanged, this, [](int v) { ... });

#include "ui/focus_ring.h"

#include <QAbstractSlider>
#include <optional>

namespace ui {

class Slider : public QAbstractSlider {
    Q_OBJECT
public:
    explicit Slider(QWidget* parent = nullptr);

    // Values are minimum() + k × step; a drag snaps to them (default 1).
    void setStep(int step);
    int step() const { return singleStep(); }
    // The filled part and the thumb (default: the primary colour).
    void setColor(const QColor& color);

    // The value under x (widget coordinates), snapped to the steps.
    int valueAt(qreal x) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRectF trackRect() const;
    qreal positionOf(int value) const;
    QColor color() const;
    std::optional<QColor> m_color;
    FocusRingState m_ring;
    bool m_dragging = false;
};

}  // namespace ui
