#pragma once
// The notebook's fonts at the sizes its markdown and pad are measured in
// (named in notes_palette.h, or given by the markdown's styling), built on
// the kit's text family. The editor's text is measured against its own body
// size, which no named text style holds.

#include <QFont>

namespace notesui {

// The kit's text family at `px` pixels.
QFont noteFont(qreal px, int weight = 400);
// `font` (family, style, spacing) at `px` pixels; at `weight` when given (> 0).
QFont withSize(const QFont& font, qreal px, int weight = 0);

}  // namespace notesui
