#pragma once
// The handwriting model: one stroke, its JSON record, and the text of a whole
// stroke list as a drawing keeps it (inside a note's drawing data document).
//
// Stroke record: {"points":[[x,y],…],"color":<0xAARRGGBB as an unsigned
// integer>,"strokeWidth":<real>,"isHighlighter":b,"isPencil":b,"isEraser":b}.
// Readers are lenient about points ([x,y] or {x|dx, y|dy}), colours (an
// integer, a number, or hex text) and widths ("width" for "strokeWidth"); a
// record whose coordinates have the wrong type is skipped on its own.
//
// Base layer only, like the note records.

#include "base/json.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

enum class DrawingTool { pen, pencil, highlighter, eraser };
enum class EraserType { precision, standard, stroke };
enum class PaperStyle { ruled, grid, dots, blank };

// "DrawingTool.pen", "EraserType.stroke", "PaperStyle.dots" …
QString toText(DrawingTool tool);
QString toText(EraserType type);
QString toText(PaperStyle style);

// A colour as strokes store it: 0xAARRGGBB.
constexpr quint32 strokeArgb(quint32 a, quint32 r, quint32 g, quint32 b) { return a << 24 | r << 16 | g << 8 | b; }

struct DrawingStroke {
    // The stored colour of a record that has none that reads.
    static constexpr quint32 kDefaultColor = strokeArgb(0xFF, 0x38, 0xBD, 0xF8);
    static constexpr double kDefaultWidth = 3.0;

    QList<QPointF> points;
    quint32 color = kDefaultColor;  // as painted, alpha included
    double strokeWidth = kDefaultWidth;
    bool isHighlighter = false;
    bool isPencil = false;
    bool isEraser = false;

    // Throws json::TypeError when a point's coordinate (or a point object's
    // member) is neither a number nor null.
    static DrawingStroke fromJson(const Json& record);
    Json toJson() const;
    // A stroke with its own copy of the points.
    DrawingStroke clone() const { return *this; }

    bool operator==(const DrawingStroke&) const = default;
};

namespace strokes {

// The stroke list text of `list`: "" for none, else the JSON array of records.
QString toJsonText(const QList<DrawingStroke>& list);

// Reads a stroke list text as a drawing pad takes it: the new list, or none
// when the pad should keep what it has (blank text, text that is no stroke
// list, a list none of whose records reads). Also takes text encoded several
// times over, a drawing data document (its first drawing), {"strokes": […]}
// and a single stroke record. Failures are logged; it never throws.
std::optional<QList<DrawingStroke>> read(const QString& text);

}  // namespace strokes
