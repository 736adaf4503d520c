/*
 * Builds fonts at a pixel size through the kit's fitFont; withSize starts from a new font and
 * copies over the source's family, slant, strike-out and spacing.
 */
#include "notes/views/notes_text.h"

#include "ui/text_styles.h"

namespace notesui {

QFont noteFont(qreal px, int weight) { return ui::fitFont(px, weight); }

QFont withSize(const QFont& font, qreal px, int weight) {
    QFont out = ui::fitFont(px, weight > 0 ? weight : font.weight());
    out.setFamilies(font.families());
    out.setItalic(font.italic());
    out.setStrikeOut(font.strikeOut());
    out.setLetterSpacing(font.letterSpacingType(), font.letterSpacing());
    return out;
}

}  // namespace notesui
