#pragma once
// The drawing pad's state and rules, without any view: the committed strokes
// and the stroke being drawn, the tools and their settings, the three eraser
// modes with their ripples, and an undo and redo history of 30 steps.
//
// The view feeds it points in drawing-area coordinates (from the gesture
// recogniser, handwriting_input.h) and toolbar choices, repaints after every
// call, and reads the strokes back as text (strokesJson). Nothing but the
// strokes leaves the pad: tool, colour, width, eraser, paper, mode and height
// start afresh with every new pad.

#include "notes/domain/drawing_stroke.h"

#include <QList>
#include <QPointF>
#include <functional>
#include <optional>

// A short ring where something was erased; painted for 350 ms.
struct EraseRipple {
    QPointF center;
    double radius = 0;
    qint64 startMs = 0;  // monotonic clock (Clock::current()) at creation
    EraserType eraser = EraserType::standard;  // its colour is the eraser mode's
};

class HandwritingPad {
public:
    static constexpr int kMaxUndo = 30;
    static constexpr qint64 kRippleMs = 350;
    static constexpr double kMinHeight = 180;
    static constexpr double kMaxHeight = 950;
    static constexpr double kMinEraserSize = 6;
    static constexpr double kMaxEraserSize = 60;
    static constexpr double kStartWidth = 3;
    static constexpr double kStartEraserSize = 22;

    // `startColor`: the pen's colour when the pad opens (the first of the
    // toolbar's swatches), 0xAARRGGBB.
    explicit HandwritingPad(double initialHeight, quint32 startColor);

    // Called after every change of the committed strokes (a finished or
    // cancelled stroke, an erase pass that changed something, undo, redo, a
    // confirmed clear).
    std::function<void()> onChanged;

    // ---- State ---------------------------------------------------------
    const QList<DrawingStroke>& strokes() const { return m_strokes; }
    const std::optional<DrawingStroke>& currentStroke() const { return m_current; }
    // Changes whenever the committed strokes change (painters cache by it).
    quint64 strokesRevision() const { return m_revision; }
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    int undoDepth() const { return static_cast<int>(m_undo.size()); }
    int redoDepth() const { return static_cast<int>(m_redo.size()); }

    DrawingTool tool() const { return m_tool; }
    EraserType eraserType() const { return m_eraserType; }
    double eraserSize() const { return m_eraserSize; }
    const std::optional<QPointF>& eraserPosition() const { return m_eraserPosition; }
    quint32 selectedColor() const { return m_color; }
    double strokeWidth() const { return m_width; }
    bool isDrawMode() const { return m_drawMode; }
    double canvasHeight() const { return m_height; }
    PaperStyle paperStyle() const { return m_paper; }
    const QList<EraseRipple>& ripples() const { return m_ripples; }

    // ---- Strokes as text --------------------------------------------------
    // "" without committed strokes, else their JSON array (the live stroke
    // is left out).
    QString strokesJson() const { return strokes::toJsonText(m_strokes); }
    // Reads a stroke list text; on success the strokes are replaced and both
    // history stacks emptied. False when nothing changed.
    bool loadStrokes(const QString& text);
    // The editor hands the pad a new text: loaded unless it is the same as
    // before, blank, the pad's own text, or a stroke is being drawn.
    bool updateInitialStrokes(const std::optional<QString>& previous, const std::optional<QString>& next);

    // ---- Input (drawing-area coordinates) ------------------------------
    void strokeStart(QPointF p);
    void strokeUpdate(QPointF p);
    void strokeEnd();
    void strokeCancel();

    // ---- History --------------------------------------------------------
    void undo();
    void redo();
    // Empties the pad (after the student confirmed); undoable.
    void clear();

    // ---- Toolbar ----------------------------------------------------------
    void setTool(DrawingTool tool) { m_tool = tool; }
    void setColor(quint32 argb) { m_color = argb; }
    void setStrokeWidth(double width) { m_width = width; }
    void setPaperStyle(PaperStyle style) { m_paper = style; }
    void setDrawMode(bool on) { m_drawMode = on; }
    // Precision brings a size above 20 to 10, standard one below 14 to 22;
    // a selection click follows.
    void setEraserType(EraserType type);
    // Steps by `delta` within 6..60; a selection click follows.
    void stepEraserSize(double delta);
    // A preset; a selection click follows.
    void setEraserPreset(double size);
    // The size dialog's slider (no click).
    void setEraserSize(double size);
    // The resize handle: the height within 180..950.
    void resizeBy(double dy);

    // ---- Erasing ------------------------------------------------------------
    double effectiveEraserRadius() const;
    // One erase pass at `p`; true when it changed the strokes.
    bool performErase(QPointF p);
    // Drops ripples 350 ms or older at `nowMs` (monotonic); true while some remain.
    bool pruneRipples(qint64 nowMs);

    // The pure geometry of erasing.
    static double distanceToSegment(QPointF q, QPointF a, QPointF b);
    static bool isStrokeHit(const DrawingStroke& stroke, QPointF p, double radius);
    // The parts of `stroke` farther than `radius` from `p`, after adding
    // points so that no two neighbours are farther apart than clamp(r/2, 3, 15).
    static QList<DrawingStroke> eraseFromStroke(const DrawingStroke& stroke, QPointF p, double radius);

private:
    void saveUndoSnapshot();
    void setStrokes(QList<DrawingStroke> strokes);
    void changed();
    void eraseSnapshotStep();
    void triggerEraseRipple(QPointF p, double radius);

    QList<DrawingStroke> m_strokes;
    QList<QList<DrawingStroke>> m_undo;
    QList<QList<DrawingStroke>> m_redo;
    std::optional<DrawingStroke> m_current;
    quint64 m_revision = 0;

    DrawingTool m_tool = DrawingTool::pen;
    EraserType m_eraserType = EraserType::standard;
    double m_eraserSize = kStartEraserSize;
    std::optional<QPointF> m_eraserPosition;
    bool m_eraseSnapshotTaken = false;
    QList<EraseRipple> m_ripples;
    quint32 m_color;
    double m_width = kStartWidth;
    bool m_drawMode = true;
    double m_height;
    PaperStyle m_paper = PaperStyle::ruled;
};
