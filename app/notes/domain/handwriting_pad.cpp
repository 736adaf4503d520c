/*
 * Turns pointer positions into committed strokes or erasures and keeps the history around them. A
 * drawn stroke grows in m_current and joins m_strokes when it ends or is cancelled, while the
 * eraser edits m_strokes during the gesture itself. The committed list is replaced only in
 * setStrokes, which moves the revision on. A new edit must save its undo snapshot before that
 * replacement, since the snapshot copies the list as it stands, and then drop the redo states. The
 * listener is told last, so it reads the new list.
 */
#include "notes/domain/handwriting_pad.h"

#include "base/clock.h"
#include "core/haptics.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

namespace {

// `argb` with its alpha replaced by `alpha` (0..1).
quint32 withAlpha(quint32 argb, double alpha) {
    // Clamping first keeps the rounded value within one byte: 0.35 gives 89.25, so 89 (0x59), and
    // 0xFF112233 becomes 0x59112233.
    const auto a = static_cast<quint32>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
    return (argb & 0xFFFFFFu) | (a << 24);
}

double padDistance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

}  // namespace

HandwritingPad::HandwritingPad(double initialHeight, quint32 startColor) : m_color(startColor), m_height(initialHeight) {}

void HandwritingPad::changed() {
    // Calling an empty std::function throws, so a pad without a listener needs this test.
    if (onChanged) onChanged();
}

void HandwritingPad::setStrokes(QList<DrawingStroke> list) {
    m_strokes = std::move(list);
    // Moves on even when the new list equals the old one. The listener is not called here; that is
    // left to the caller, and loadStrokes does not do it.
    ++m_revision;
}

bool HandwritingPad::loadStrokes(const QString& text) {
    // Parsed before anything is touched, so unreadable text leaves both strokes and history as
    // they were.
    auto read = strokes::read(text);
    if (!read) return false;
    setStrokes(std::move(*read));
    m_undo.clear();
    m_redo.clear();
    return true;
}

bool HandwritingPad::updateInitialStrokes(const std::optional<QString>& previous, const std::optional<QString>& next) {
    if (next == previous || !next || next->isEmpty()) return false;
    // Reloading the pad's own text would change no stroke but empty the undo history. The test
    // comes after the cheap ones because it serialises the whole list.
    if (*next == strokesJson() || m_current) return false;
    return loadStrokes(*next);
}

// ---------------------------------------------------------------------------
// Input

void HandwritingPad::strokeStart(QPointF p) {
    if (!m_drawMode) return;
    if (m_tool == DrawingTool::eraser) {
        // A new gesture may take one snapshot of its own, so all its erase passes are undone in
        // one step.
        m_eraseSnapshotTaken = false;
        m_eraserPosition = p;
        performErase(p);
        return;
    }
    // Taken before the stroke exists, so one undo after strokeEnd removes the whole stroke.
    saveUndoSnapshot();
    m_redo.clear();
    DrawingStroke s;
    s.points.append(p);
    // Pencil and highlighter replace the alpha of the chosen colour; the default case keeps it. At
    // width 3 the pencil draws 2.7 wide and the highlighter 10.5.
    switch (m_tool) {
    case DrawingTool::pencil:
        s.color = withAlpha(m_color, 0.75);
        s.strokeWidth = m_width * 0.9;
        s.isPencil = true;
        break;
    case DrawingTool::highlighter:
        s.color = withAlpha(m_color, 0.35);
        s.strokeWidth = m_width * 3.5;
        s.isHighlighter = true;
        break;
    default:
        s.color = m_color;
        s.strokeWidth = m_width;
        break;
    }
    m_current = std::move(s);
}

void HandwritingPad::strokeUpdate(QPointF p) {
    if (!m_drawMode) return;
    if (m_tool == DrawingTool::eraser) {
        m_eraserPosition = p;
        performErase(p);
        return;
    }
    // The revision stays put while the stroke grows, so a painter that caches by it has to draw
    // the live stroke separately.
    if (m_current) m_current->points.append(p);
}

void HandwritingPad::strokeEnd() {
    if (!m_drawMode) return;
    if (m_tool == DrawingTool::eraser) {
        // Nothing to commit: each erase pass has already stored its result.
        m_eraserPosition.reset();
        return;
    }
    if (!m_current) return;
    QList<DrawingStroke> next = m_strokes;
    next.append(std::move(*m_current));
    // Moving the stroke out leaves the optional engaged, and updateInitialStrokes would go on
    // refusing new text without this reset.
    m_current.reset();
    setStrokes(std::move(next));
    changed();
}

void HandwritingPad::strokeCancel() {
    if (!m_drawMode) return;
    if (m_tool == DrawingTool::eraser) {
        m_eraserPosition.reset();
        return;
    }
    if (!m_current) return;
    // A cancelled stroke is kept, like an ended one.
    if (!m_current->points.isEmpty()) {
        QList<DrawingStroke> next = m_strokes;
        next.append(std::move(*m_current));
        setStrokes(std::move(next));
    }
    m_current.reset();
    changed();
}

// ---------------------------------------------------------------------------
// History

void HandwritingPad::saveUndoSnapshot() {
    // Undo and redo only move one state from stack to stack, and new edits empty the redo stack,
    // so trimming here keeps both together within 30.
    m_undo.append(m_strokes);  // strokes are values: this is a copy of each
    while (m_undo.size() > kMaxUndo) m_undo.removeFirst();
}

void HandwritingPad::undo() {
    if (m_undo.isEmpty()) return;
    // The present list has to be saved before setStrokes replaces it, or redo could not bring it
    // back.
    m_redo.append(m_strokes);
    setStrokes(m_undo.takeLast());
    changed();
}

void HandwritingPad::redo() {
    if (m_redo.isEmpty()) return;
    m_undo.append(m_strokes);
    setStrokes(m_redo.takeLast());
    changed();
}

void HandwritingPad::clear() {
    // Clearing an empty pad must not use up an undo step.
    if (m_strokes.isEmpty()) return;
    saveUndoSnapshot();
    m_redo.clear();
    m_current.reset();
    setStrokes({});
    changed();
}

// ---------------------------------------------------------------------------
// Toolbar

void HandwritingPad::setEraserType(EraserType type) {
    m_eraserType = type;
    // The limits themselves are kept: 20 stays in precision and 14 in standard. From 22, precision
    // gives 10 and going back to standard gives 22 again.
    if (type == EraserType::precision && m_eraserSize > 20) m_eraserSize = 10;
    else if (type == EraserType::standard && m_eraserSize < 14) m_eraserSize = 22;
    Haptics::current().perform(Haptics::Feedback::SelectionClick);
}

void HandwritingPad::stepEraserSize(double delta) {
    m_eraserSize = std::clamp(m_eraserSize + delta, kMinEraserSize, kMaxEraserSize);
    Haptics::current().perform(Haptics::Feedback::SelectionClick);
}

void HandwritingPad::setEraserPreset(double size) {
    m_eraserSize = size;
    Haptics::current().perform(Haptics::Feedback::SelectionClick);
}

void HandwritingPad::setEraserSize(double size) { m_eraserSize = std::clamp(size, kMinEraserSize, kMaxEraserSize); }

void HandwritingPad::resizeBy(double dy) {
    // A NaN passes through std::clamp unchanged and would then stay in m_height through every
    // later resize.
    if (!std::isfinite(dy)) return;
    m_height = std::clamp(m_height + dy, kMinHeight, kMaxHeight);
}

// ---------------------------------------------------------------------------
// Erasing

double HandwritingPad::effectiveEraserRadius() const {
    // The same size reaches differently in each mode. Size 22 gives 12.1 in precision, 22 in
    // standard and 18.7 in stroke; size 6 gives 4, 6 and 10, the outer two raised to their lower
    // limits.
    switch (m_eraserType) {
    case EraserType::precision: return std::clamp(m_eraserSize * 0.55, 4.0, 25.0);
    case EraserType::standard: return m_eraserSize;
    case EraserType::stroke: return std::clamp(m_eraserSize * 0.85, 10.0, 45.0);
    }
    return m_eraserSize;
}

void HandwritingPad::eraseSnapshotStep() {
    // Reached only from a pass that found a change. Later passes of the gesture return here, which
    // keeps the list from before the first one as the undo state.
    if (m_eraseSnapshotTaken) return;
    saveUndoSnapshot();
    m_redo.clear();
    m_eraseSnapshotTaken = true;
}

bool HandwritingPad::performErase(QPointF p) {
    const double r = effectiveEraserRadius();
    bool didChange = false;
    if (m_eraserType == EraserType::stroke) {
        QList<DrawingStroke> kept;
        kept.reserve(m_strokes.size());
        for (const auto& s : m_strokes) {
            if (isStrokeHit(s, p, r)) didChange = true;
            else kept.append(s);
        }
        if (didChange) {
            // Must precede setStrokes, or the snapshot would already lack the erased strokes.
            eraseSnapshotStep();
            setStrokes(std::move(kept));
        }
    } else {
        QList<DrawingStroke> next;
        next.reserve(m_strokes.size());
        for (const auto& s : m_strokes) {
            QList<DrawingStroke> parts = eraseFromStroke(s, p, r);
            if (parts.size() != 1 || parts.front().points.size() != s.points.size()) didChange = true;
            next.append(std::move(parts));
        }
        if (didChange) {
            eraseSnapshotStep();
            setStrokes(std::move(next));
        }
    }
    if (didChange) {
        triggerEraseRipple(p, r);
        Haptics::current().perform(Haptics::Feedback::LightImpact);
        changed();
    }
    return didChange;
}

void HandwritingPad::triggerEraseRipple(QPointF p, double radius) {
    // The start time has to come from the same monotonic clock as the time given to pruneRipples,
    // which compares the two.
    m_ripples.append({p, 1.6 * radius, Clock::current().monotonicMs(), m_eraserType});
}

bool HandwritingPad::pruneRipples(qint64 nowMs) {
    m_ripples.removeIf([nowMs](const EraseRipple& r) { return nowMs - r.startMs >= kRippleMs; });
    return !m_ripples.isEmpty();
}

double HandwritingPad::distanceToSegment(QPointF q, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    // Both ends coincide, and the division below would be by zero.
    if (lengthSquared == 0) return padDistance(q, a);
    // The share of the way from a to b at which q projects, held to the segment. For q (5,4), a
    // (0,0) and b (2,0) it is 10/4, cut to 1, so the distance is taken to b and is 5.
    const double t = std::clamp(QPointF::dotProduct(q - a, ab) / lengthSquared, 0.0, 1.0);
    return padDistance(q, a + t * ab);
}

bool HandwritingPad::isStrokeHit(const DrawingStroke& stroke, QPointF p, double radius) {
    if (stroke.points.isEmpty()) return false;
    // Half the width is added so that touching the stroke's drawn edge counts: radius 10 and width
    // 3 reach 11.5. Cutting in eraseFromStroke measures to the points alone.
    const double reach = radius + stroke.strokeWidth / 2;
    if (stroke.points.size() == 1) return padDistance(stroke.points.front(), p) <= reach;
    for (qsizetype i = 0; i + 1 < stroke.points.size(); ++i) {
        if (distanceToSegment(p, stroke.points[i], stroke.points[i + 1]) <= reach) return true;
    }
    return false;
}

QList<DrawingStroke> HandwritingPad::eraseFromStroke(const DrawingStroke& stroke, QPointF p, double radius) {
    if (stroke.points.isEmpty()) return {};
    if (stroke.points.size() == 1) {
        if (padDistance(stroke.points.front(), p) > radius) return {stroke};
        return {};
    }
    // Only points can be erased, so a long straight piece with few points could cross the eraser
    // uncut. Filling gaps to about half the radius prevents that and keeps the cut near the
    // circle's edge.
    const double step = std::clamp(radius / 2, 3.0, 15.0);
    // A gap this long would need more points than any drawing holds: such a
    // stroke (coordinates of a broken file) is cut where it is, unfilled.
    constexpr double kMostInserted = 100'000;
    QList<QPointF> dense;
    dense.reserve(stroke.points.size());
    dense.append(stroke.points.front());
    for (qsizetype i = 1; i < stroke.points.size(); ++i) {
        const QPointF a = stroke.points[i - 1];
        const QPointF b = stroke.points[i];
        const double d = padDistance(a, b);
        if (d > step && std::isfinite(d)) {
            // For a gap of 25 and a step of 11 this is 3, so points go in at one and two thirds
            // and b closes the gap. The limit is tested as a double because converting one too
            // large for int is undefined.
            const double n = std::ceil(d / step);
            if (n <= kMostInserted) {
                const int count = static_cast<int>(n);
                for (int j = 1; j < count; ++j) dense.append(a + (static_cast<double>(j) / count) * (b - a));
            }
        }
        dense.append(b);
    }
    QList<DrawingStroke> out;
    DrawingStroke run;
    run.color = stroke.color;
    run.strokeWidth = stroke.strokeWidth;
    run.isHighlighter = stroke.isHighlighter;
    run.isPencil = stroke.isPencil;
    run.isEraser = false;
    for (const QPointF& q : dense) {
        // A point exactly on the circle is erased. A line from x 0 to 40 cut at 20 with radius 10
        // gets a point every 5 and leaves two parts, 0 to 5 and 35 to 40.
        if (padDistance(q, p) > radius) {
            run.points.append(q);
        } else if (!run.points.isEmpty()) {
            // Copied, not moved, because the run's colour and width serve the next part too.
            out.append(run);
            run.points.clear();
        }
    }
    if (!run.points.isEmpty()) out.append(std::move(run));
    return out;
}
