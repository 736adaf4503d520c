#pragma once
// The light band that sweeps across skeleton placeholders. The child (the
// placeholder blocks) is laid out and drawn once into an image; every tick
// repaints only where the band was and now is, recolouring that part of the
// image with the moving gradient in a buffer kept between frames, and only
// where the child painted: its shapes and their opacity stay, transparent
// parts stay empty.
//
//   auto* shimmer = new ui::ShimmerEffect(blocks, 1400, this);

#include <QImage>
#include <QLinearGradient>
#include <QWidget>
#include <array>

namespace ui {

class AnimationController;

class ShimmerEffect : public QWidget {
    Q_OBJECT
public:
    ShimmerEffect(QWidget* child, int durationMs = 1400, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    // The sweep position, 0 to 1.
    qreal value() const;
    void setValue(qreal v);

    // Gradient stops at sweep position v: v - 0.3, v, v + 0.3, clamped to 0..1.
    static std::array<qreal, 3> stops(qreal v);
    // Base and highlight colours of a look.
    static QColor baseColor(bool dark);
    static QColor highlightColor(bool dark);
    // The child recoloured at sweep position v (what one frame shows).
    QImage frame(qreal v);
    // The part of the widget the band covers at sweep position v; outside
    // it a frame shows the base colour.
    QRect bandRect(qreal v) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void renderChild();
    void ensureChildImage();
    QLinearGradient gradient(qreal v) const;
    void paintArea(QPainter& target, const QRect& area, qreal v);
    QWidget* m_stage;
    QWidget* m_child;
    AnimationController* m_controller;
    QImage m_childImage;
    QImage m_frame;
    qreal m_paintedValue = -1;
    bool m_dirty = true;
};

}  // namespace ui
