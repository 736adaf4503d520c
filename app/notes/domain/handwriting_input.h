#pragma once
// The drawing pad's two gesture recognisers, fed pointer samples (pointer id,
// device kind, phase, positions) that the view takes from mouse, touch and
// tablet events.
//
// HandwritingGestureRecognizer follows one drawing pointer at a time: every
// pointer pressed with the primary button alone is tracked and claimed at
// once (the page does not scroll under it); the first draws, a later one is
// ignored, except that a stylus takes over from a finger (the finger's stroke
// is ended and kept). A finger that touched down while another drew never
// draws, even after the first lifts.
//
// ResizeHandleGestureRecognizer follows one pointer on the pad's resize
// handle and reports its vertical movement.

#include <QPointF>
#include <QSet>
#include <functional>
#include <optional>

enum class PointerKind { touch, stylus, invertedStylus, mouse, trackpad, unknown };
enum class PointerPhase { down, move, up, cancel };

struct PointerSample {
    int pointer = 0;
    PointerKind kind = PointerKind::mouse;
    PointerPhase phase = PointerPhase::down;
    QPointF localPosition;
    QPointF position;  // global
    // A press with the primary button alone (touch and stylus contacts count
    // as such); only such a press is taken.
    bool primaryButtonOnly = true;
};

class HandwritingGestureRecognizer {
public:
    std::function<void(QPointF localPosition, QPointF position, PointerKind kind)> onStrokeStart;
    std::function<void(QPointF localPosition, QPointF position)> onStrokeUpdate;
    std::function<void(QPointF localPosition, QPointF position)> onStrokeEnd;
    std::function<void()> onStrokeCancel;
    std::function<void(bool)> onInteractionChanged;

    void handle(const PointerSample& sample);

    std::optional<int> activePointer() const { return m_activePointer; }
    bool isTracking(int pointer) const { return m_tracked.contains(pointer); }
    int trackedCount() const { return static_cast<int>(m_tracked.size()); }

private:
    void release(const PointerSample& sample, bool cancelled);
    void stopTrackingLast();

    std::optional<int> m_activePointer;
    std::optional<PointerKind> m_activeKind;
    QSet<int> m_tracked;
};

class ResizeHandleGestureRecognizer {
public:
    std::function<void()> onStart;
    // The vertical movement of the pointer since its last sample.
    std::function<void(double dy)> onUpdate;
    std::function<void()> onEnd;

    void handle(const PointerSample& sample);
    std::optional<int> activePointer() const { return m_activePointer; }

private:
    std::optional<int> m_activePointer;
    std::optional<QPointF> m_lastPosition;
};
