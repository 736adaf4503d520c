#pragma once
// Painting the drawing pad: the paper, the strokes, the stroke being drawn,
// the erase ripples and the eraser cursor.
//
// The paper and the committed strokes are kept as one picture and painted
// again only when they change (the strokes, the size, the paper or the
// look); a frame during a stroke draws that picture, the live stroke, the
// ripples and the cursor. Coordinates that are no number, or far beyond
// any pad, and widths below 0 or beyond any pen are left out or held in.
// One picture spends at most an ink budget (covering the surface fifty
// times over, a million points): a broken or hostile drawing of endless
// long strokes paints its first part at once instead of holding the app
// for minutes, and the drawing itself is kept whole.

#include "notes/domain/handwriting_pad.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace notesui {

QColor eraserColor(EraserType type);

// The single parts, each on its own (painter probes test them one by one).
void paintPaper(QPainter& p, const QSizeF& size, PaperStyle paper, bool dark);
struct InkBudget {
    double area = 0;       // stroke length × width, in square points
    qsizetype points = 0;
    static InkBudget forSurface(const QSizeF& size);
};
void paintStroke(QPainter& p, const DrawingStroke& stroke, InkBudget& budget);
// With a budget of its own for the painter's surface.
void paintStroke(QPainter& p, const DrawingStroke& stroke);
// A ripple `ageMs` old; nothing once it is 350 ms or older.
void paintRipple(QPainter& p, const EraseRipple& ripple, qint64 ageMs);
void paintEraserCursor(QPainter& p, QPointF at, double radius, EraserType type);
// The ease-out cubic curve of the ripples at `t` (0..1).
double rippleEase(double t);

class PadPainter {
public:
    struct Frame {
        const HandwritingPad* pad = nullptr;
        bool live = true;  // with the stroke being drawn and the eraser cursor
        bool dark = true;
        qint64 nowMs = 0;  // monotonic, for the ripples
    };
    void paint(QPainter& p, const QSize& size, qreal devicePixelRatio, const Frame& frame);
    // How often the picture of the paper and the strokes was made again.
    int layerBuilds() const { return m_builds; }

private:
    QImage m_layer;
    quint64 m_revision = 0;
    PaperStyle m_paper = PaperStyle::ruled;
    bool m_dark = true;
    int m_builds = 0;
};

}  // namespace notesui
