#pragma once
// Animation helpers: the named curves, intervals of one timeline, and a
// controller whose value runs between 0 and 1 (once, back, or repeating).
//
//   ui::AnimationController ctl(2200, this);
//   connect(&ctl, &ui::AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
//   ctl.forward();
//   // in paintEvent: the logo's scale over the first 45 % of the run
//   const qreal scale = ui::lerp(0.7, 1.0, ui::interval(ctl.value(), 0.0, 0.45, ui::Curve::EaseOutBack));
//
// Tests switch motion off (Motion::setEnabled(false)): every controller then
// jumps to its end at once and repeating ones stand still.

#include <QColor>
#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>

namespace ui {

enum class Curve {
    Linear,
    EaseIn,
    EaseOut,
    EaseInOut,
    EaseOutBack,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    FastOutSlowIn,
};

// The curve as a Qt easing curve (cubic Bézier with the usual control points).
QEasingCurve easing(Curve curve);
qreal transform(Curve curve, qreal t);

// Progress of the sub-interval [begin, end] of a timeline at t (all 0..1):
// 0 before it, 1 after it, the curved progress inside it.
qreal interval(qreal t, qreal begin, qreal end, Curve curve = Curve::Linear);

inline qreal lerp(qreal a, qreal b, qreal t) { return a + (b - a) * t; }
QColor lerp(const QColor& a, const QColor& b, qreal t);

// Whether animations run. When off, every animation ends at once.
class Motion {
public:
    static bool enabled();
    static void setEnabled(bool on);
};

class AnimationController : public QObject {
    Q_OBJECT
public:
    explicit AnimationController(int durationMs, QObject* parent = nullptr);

    qreal value() const { return m_value; }
    // Jumps to `v` and stops.
    void setValue(qreal v);
    int duration() const { return m_duration; }
    void setDuration(int ms) { m_duration = ms; }

    // Runs to 1 (forward) or 0 (reverse) from where the value stands.
    void forward();
    void reverse();
    // forward() when `on`, reverse() otherwise.
    void runTowards(bool on) { on ? forward() : reverse(); }
    // Runs 0 to 1 over and over; with `reverse`, 0 to 1 and back again.
    void repeat(bool reverse = false);
    void stop();
    bool isAnimating() const;

Q_SIGNALS:
    void valueChanged(qreal value);
    void completed();  // reached 1 running forward
    void dismissed();  // reached 0 running in reverse

private:
    void runTo(qreal target);
    void setCurrent(qreal v);

    QVariantAnimation m_anim;
    int m_duration;
    qreal m_value = 0;
    qreal m_target = 0;
};

}  // namespace ui
