/*
 * Converts between colour text and packed ARGB numbers without any state: reading sets the alpha
 * byte to 0xFF and writing masks it off.
 */
#include "base/hex_color.h"

namespace hexcolor {

std::optional<quint32> parse(const QString& text) {
    QString digits = text;
    digits.remove(QLatin1Char('#'));
    if (digits.size() != 6) return std::nullopt;
    // toUInt() in base 16 would also take "0x12AB", so each character is checked first.
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        const bool hex = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!hex) return std::nullopt;
    }
    bool ok = false;
    const uint rgb = digits.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return 0xFF000000u | rgb;
}

QString toText(quint32 argb) {
    return QLatin1Char('#') + QString::number(argb & 0xFFFFFFu, 16).rightJustified(6, QLatin1Char('0')).toUpper();
}

}  // namespace hexcolor
