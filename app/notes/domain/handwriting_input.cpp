/*
 * Turns pointer samples into callbacks through two small state machines, each following one active
 * pointer from press to release. The handwriting one also keeps the set of all pressed pointers,
 * so it can tell when the first goes down and the last comes up. The resize one reports vertical
 * steps. Callbacks that are not set are skipped.
 */
#include "notes/domain/handwriting_input.h"

void HandwritingGestureRecognizer::handle(const PointerSample& s) {
    switch (s.phase) {
    case PointerPhase::down: {
        // A press with other buttons, or a second press of a tracked pointer, changes nothing.
        if (!s.primaryButtonOnly || m_tracked.contains(s.pointer)) return;
        m_tracked.insert(s.pointer);
        if (m_tracked.size() == 1 && onInteractionChanged) onInteractionChanged(true);
        if (m_activePointer) {
            // If a palm's touch is drawing and a stylus comes down, the touch stroke is cancelled
            // and the stylus starts its own. Other later pointers are tracked but don't draw.
            const bool takeOver = s.kind == PointerKind::stylus && m_activeKind == PointerKind::touch;
            if (!takeOver) return;
            if (onStrokeCancel) onStrokeCancel();
        }
        m_activePointer = s.pointer;
        m_activeKind = s.kind;
        if (onStrokeStart) onStrokeStart(s.localPosition, s.position, s.kind);
        return;
    }
    case PointerPhase::move:
        if (m_activePointer == s.pointer && onStrokeUpdate) onStrokeUpdate(s.localPosition, s.position);
        return;
    case PointerPhase::up:
        release(s, false);
        return;
    case PointerPhase::cancel:
        release(s, true);
        return;
    }
}

void HandwritingGestureRecognizer::release(const PointerSample& s, bool cancelled) {
    // Pointers whose press was ignored are ignored here too. When the active one lifts while
    // others stay down, none of them takes over; a new stroke needs a new press.
    if (!m_tracked.remove(s.pointer)) return;
    if (m_activePointer == s.pointer) {
        if (cancelled) {
            if (onStrokeCancel) onStrokeCancel();
        } else if (onStrokeEnd) {
            onStrokeEnd(s.localPosition, s.position);
        }
        m_activePointer.reset();
        m_activeKind.reset();
    }
    if (m_tracked.isEmpty()) {
        if (onInteractionChanged) onInteractionChanged(false);
        stopTrackingLast();
    }
}

// The end of tracking: everything resets, and the page hears once more that
// no pointer is down.
void HandwritingGestureRecognizer::stopTrackingLast() {
    m_tracked.clear();
    m_activePointer.reset();
    m_activeKind.reset();
    if (onInteractionChanged) onInteractionChanged(false);
}

void ResizeHandleGestureRecognizer::handle(const PointerSample& s) {
    switch (s.phase) {
    case PointerPhase::down:
        if (m_activePointer || !s.primaryButtonOnly) return;
        m_activePointer = s.pointer;
        m_lastPosition = s.position;
        if (onStart) onStart();
        return;
    case PointerPhase::move: {
        if (m_activePointer != s.pointer) return;
        // The step since the last sample, not the total: moving from y 100 to 104 and then 110
        // reports 4 and 6.
        const double dy = m_lastPosition ? s.position.y() - m_lastPosition->y() : 0.0;
        m_lastPosition = s.position;
        if (onUpdate) onUpdate(dy);
        return;
    }
    case PointerPhase::up:
    case PointerPhase::cancel:
        if (m_activePointer != s.pointer) return;
        m_activePointer.reset();
        m_lastPosition.reset();
        if (onEnd) onEnd();
        // The end of tracking resets again and reports the end once more.
        if (onEnd) onEnd();
        return;
    }
}
