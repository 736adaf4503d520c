/*
 * Turns a style name into a size, weight and letter spacing from AppTheme, and those into a font.
 * The scale is read on each call and not cached. The free functions serve painted text: they
 * shrink it to a width, set digits in equal cells and pick a readable colour for a fill.
 */
#include "ui/text_styles.h"

#include "ui/fonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace ui {

TextStyle TextStyles::get(Name name) {
    const TextTheme& s = AppTheme::textScale();
    switch (name) {
    case Hero: return s.hero;
    case Display: return s.display;
    case Headline: return s.headline;
    case Title: return s.title;
    case Heading: return s.heading;
    case Body: return s.body;
    case Label: return s.label;
    case Caption: return s.caption;
    case Small: return s.small;
    case Numeric: return s.numeric;
    }
    // Reached only by a value outside the enum, which then reads as Body.
    return s.body;
}

AppColors::Role TextStyles::role(Name name) {
    return name == Caption || name == Small ? AppColors::Role::TextSecondary : AppColors::Role::TextPrimary;
}

QFont TextStyles::font(Name name, int weight) {
    const TextStyle s = get(name);
    return ui::font(s.size, weight > 0 ? weight : s.weight, s.letterSpacing);
}

// The given spacing replaces the style's own, even when it is 0.
QFont TextStyles::font(Name name, int weight, qreal letterSpacing) {
    const TextStyle s = get(name);
    return ui::font(s.size, weight > 0 ? weight : s.weight, letterSpacing);
}

QFont fitFont(qreal px, int weight, qreal letterSpacing) { return ui::font(px, weight, letterSpacing); }

QFont fittedTo(QFont font, const QString& text, qreal width, qreal minPx) {
    const qreal textW = QFontMetricsF(font).horizontalAdvance(text);
    // Empty text and a width of zero or less keep the font too, so the division below has a
    // positive divisor.
    if (textW <= width || textW <= 0 || width <= 0) return font;
    // The size in pixels now, from whichever of the two sizes the font carries.
    const qreal px = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    // Width grows roughly in step with size: 20 px text that measures 200 gets 20 * 150 / 200 = 15
    // px for a width of 150. At minPx the text may still be too wide.
    QFont fitted = ui::font(std::max(minPx, px * width / textW), font.weight(), font.letterSpacing());
    fitted.setItalic(font.italic());
    return fitted;
}

void paintTabularText(QPainter& p, const QRectF& rect, const QString& text, QFont font, const QColor& color) {
    // Returns the total width and, through cell, the width of the widest digit; other characters
    // keep their own advance.
    auto measure = [&](const QFont& f, qreal* cell) {
        const QFontMetricsF m(f);
        qreal widest = 0;
        for (QChar d = QLatin1Char('0'); d <= QLatin1Char('9'); d = QChar(d.unicode() + 1)) {
            widest = std::max(widest, m.horizontalAdvance(d));
        }
        *cell = widest;
        qreal total = 0;
        for (QChar c : text) total += c.isDigit() ? widest : m.horizontalAdvance(c);
        return total;
    };
    qreal cell = 0;
    qreal total = measure(font, &cell);
    if (total > rect.width() && total > 0) {
        // Smaller by the share that fits, whichever size the font carries.
        const qreal share = rect.width() / total;
        // pixelSize() is -1 for a font sized in points, so the setter has to match the unit in
        // use.
        if (font.pixelSize() > 0) font.setPixelSize(std::max(8, int(font.pixelSize() * share)));
        else font.setPointSizeF(std::max<qreal>(6, font.pointSizeF() * share));
        total = measure(font, &cell);
    }
    p.save();
    p.setFont(font);
    p.setPen(color);
    const QFontMetricsF m(font);
    // Starts half the total left of the centre: a total of 120 in a rect from 0 to 200 starts at
    // 40.
    qreal x = rect.center().x() - total / 2;
    for (QChar c : text) {
        const qreal w = c.isDigit() ? cell : m.horizontalAdvance(c);
        p.drawText(QRectF(x, rect.top(), w, rect.height()), Qt::AlignCenter, QString(c));
        x += w;
    }
    p.restore();
}

namespace {
// Undoes the sRGB transfer curve, since the weights in luminance apply to linear light.
qreal channel(qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
qreal luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
qreal contrast(qreal a, qreal b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }
}  // namespace

// White has luminance 1.0, so it is chosen up to a fill luminance of about 0.30: 1.05 / 0.35 = 3.
QColor readableInkOn(const QColor& fill) {
    // White where it reaches the 3:1 of large text and marks, else near-black.
    return contrast(luminance(fill), 1.0) >= 3.0 ? QColor(Qt::white) : QColor::fromRgba(0xFF0F172A);
}

}  // namespace ui
