#include "notes/views/notes_text.h"

#include "ui/fonts.h"

namespace notesui {

QFont noteFont(qreal px, int weight) { return ui::font(px, weight); }

QFont withSize(const QFont& font, qreal px, int weight) {
    QFont out = ui::font(px, weight > 0 ? weight : font.weight());
    out.setFamilies(font.families());
    out.setItalic(font.italic());
    out.setStrikeOut(font.strikeOut());
    out.setLetterSpacing(font.letterSpacingType(), font.letterSpacing());
    return out;
}

}  // namespace notesui
