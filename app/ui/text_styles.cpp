#include "ui/text_styles.h"

#include "ui/fonts.h"

#include <cmath>

namespace ui {

TextStyle TextStyles::get(Name name) {
    const TextTheme& s = AppTheme::textScale();
    switch (name) {
    case Display: return s.display;
    case Title: return s.title;
    case Heading: return s.heading;
    case Body: return s.body;
    case Label: return s.label;
    case Caption: return s.caption;
    case Numeric: return s.numeric;
    }
    return s.body;
}

AppColors::Role TextStyles::role(Name name) {
    return name == Caption ? AppColors::Role::TextSecondary : AppColors::Role::TextPrimary;
}

QFont TextStyles::font(Name name, int weight) {
    const TextStyle s = get(name);
    return ui::font(s.size, weight > 0 ? weight : s.weight, s.letterSpacing);
}

QFont TextStyles::font(Name name, int weight, qreal letterSpacing) {
    const TextStyle s = get(name);
    return ui::font(s.size, weight > 0 ? weight : s.weight, letterSpacing);
}

namespace {
qreal channel(qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
qreal luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
qreal contrast(qreal a, qreal b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }
}  // namespace

QColor readableInkOn(const QColor& fill) {
    // White where it reaches the 3:1 of large text and marks, else near-black.
    return contrast(luminance(fill), 1.0) >= 3.0 ? QColor(Qt::white) : QColor::fromRgba(0xFF0F172A);
}

}  // namespace ui
