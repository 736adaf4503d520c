/*
 * Runs one Qt animation per controller and reports its progress as a value from 0 to 1, which
 * painting code shapes with the curve and interval helpers. Each run first stops the animation,
 * then sets its keys, duration and loop count, then starts it. Ticks, jumps and finishes all pass
 * through setCurrent, so listeners hear only real changes.
 */
#include "ui/animation.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Read when a run starts, so switching it off leaves an animation already under way running.
bool g_motion = true;

QEasingCurve bezier(qreal x1, qreal y1, qreal x2, qreal y2) {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return c;
}
}  // namespace

QEasingCurve easing(Curve curve) {
    switch (curve) {
    case Curve::Linear: return QEasingCurve(QEasingCurve::Linear);
    case Curve::EaseIn: return bezier(0.42, 0.0, 1.0, 1.0);
    case Curve::EaseOut: return bezier(0.0, 0.0, 0.58, 1.0);
    case Curve::EaseInOut: return bezier(0.42, 0.0, 0.58, 1.0);
    case Curve::EaseOutBack: return bezier(0.175, 0.885, 0.32, 1.275);
    case Curve::EaseInCubic: return bezier(0.55, 0.055, 0.675, 0.19);
    case Curve::EaseOutCubic: return bezier(0.215, 0.61, 0.355, 1.0);
    case Curve::EaseInOutCubic: return bezier(0.645, 0.045, 0.355, 1.0);
    case Curve::FastOutSlowIn: return bezier(0.4, 0.0, 0.2, 1.0);
    }
    return QEasingCurve(QEasingCurve::Linear);
}

qreal transform(Curve curve, qreal t) {
    t = std::clamp<qreal>(t, 0, 1);
    // The ends return exactly, so a finished curve rests on 0 or 1 without spline rounding.
    if (curve == Curve::Linear || t == 0 || t == 1) return t;
    // Cached per curve: building a spline curve is not free.
    static QEasingCurve cache[int(Curve::FastOutSlowIn) + 1];
    // Both arrays are sized by the last enumerator; a curve added after FastOutSlowIn would index
    // past them.
    static bool built[int(Curve::FastOutSlowIn) + 1] = {};
    const int i = int(curve);
    if (!built[i]) {
        cache[i] = easing(curve);
        built[i] = true;
    }
    // May exceed 1: EaseOutBack overshoots before it settles.
    return cache[i].valueForProgress(t);
}

qreal interval(qreal t, qreal begin, qreal end, Curve curve) {
    // An empty interval acts as a step at its end, which also avoids dividing by zero.
    if (end <= begin) return t >= end ? 1.0 : 0.0;
    // For t 0.3 in [0.2, 0.6], local is 0.1 / 0.4 = 0.25.
    const qreal local = std::clamp<qreal>((t - begin) / (end - begin), 0, 1);
    return transform(curve, local);
}

QColor lerp(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

bool Motion::enabled() { return g_motion; }
void Motion::setEnabled(bool on) { g_motion = on; }

AnimationController::AnimationController(int durationMs, QObject* parent)
    : QObject(parent), m_duration(durationMs) {
    m_anim.setStartValue(0.0);
    m_anim.setEndValue(1.0);
    connect(&m_anim, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setCurrent(v.toReal()); });
    // Qt emits finished only when a run reaches its end, so an interrupted run signals neither
    // completed nor dismissed.
    connect(&m_anim, &QVariantAnimation::finished, this, [this] {
        setCurrent(m_target);
        if (m_target >= 1) Q_EMIT completed();
        else Q_EMIT dismissed();
    });
}

void AnimationController::setCurrent(qreal v) {
    if (v == m_value) return;
    // Stored before the signal, so a slot that calls value() reads the new one.
    m_value = v;
    Q_EMIT valueChanged(v);
}

void AnimationController::setValue(qreal v) {
    m_anim.stop();
    setCurrent(std::clamp<qreal>(v, 0, 1));
}

void AnimationController::runTo(qreal target) {
    m_anim.stop();
    m_target = target;
    const qreal distance = std::abs(target - m_value);
    // Here the end signal fires before the call returns, even when the value was already at the
    // target.
    if (!Motion::enabled() || m_duration <= 0 || distance == 0) {
        setCurrent(target);
        if (target >= 1) Q_EMIT completed();
        else Q_EMIT dismissed();
        return;
    }
    // Drops the midpoint key a reversing repeat leaves behind; with it, a single run would detour
    // through 1.
    m_anim.setKeyValues({});
    m_anim.setStartValue(m_value);
    m_anim.setEndValue(target);
    // Scaled to the distance left, to keep the speed: with 2200 ms, going from 0.25 to 1 takes
    // 1650 ms.
    m_anim.setDuration(std::max(1, int(std::lround(m_duration * distance))));
    // Undoes the endless looping set by repeat.
    m_anim.setLoopCount(1);
    m_anim.start();
}

void AnimationController::forward() { runTo(1.0); }
void AnimationController::reverse() { runTo(0.0); }

void AnimationController::repeat(bool reverse) {
    m_anim.stop();
    if (!Motion::enabled() || m_duration <= 0) {
        setCurrent(0);
        return;
    }
    m_anim.setKeyValues({});
    m_anim.setStartValue(0.0);
    if (reverse) {
        // One loop holds both directions: with 2200 ms it lasts 4400 and peaks at 2200.
        m_anim.setKeyValueAt(0.5, 1.0);
        m_anim.setEndValue(0.0);
        m_anim.setDuration(m_duration * 2);
    } else {
        m_anim.setEndValue(1.0);
        m_anim.setDuration(m_duration);
    }
    m_anim.setLoopCount(-1);
    m_anim.start();
}

void AnimationController::stop() { m_anim.stop(); }

bool AnimationController::isAnimating() const { return m_anim.state() == QAbstractAnimation::Running; }

}  // namespace ui
