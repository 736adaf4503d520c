#pragma once
// Colours stored as text: "#" and six hexadecimal digits of red, green and
// blue ("#38BDF8"), always shown opaque.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace hexcolor {

// The opaque colour (0xFFRRGGBB) of a text that is, once every "#" is
// removed, exactly six hexadecimal digits; nullopt for anything else
// ("#GG00AA", five or seven digits, an empty text).
std::optional<quint32> parse(const QString& text);

// "#" and the low 24 bits (red, green, blue) in six upper-case hexadecimal
// digits; the alpha byte is dropped (0x8010B981 gives "#10B981").
QString toText(quint32 argb);

}  // namespace hexcolor
