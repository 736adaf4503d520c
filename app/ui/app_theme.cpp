/*
 * Assembles the two themes and the card box from literal colours and one shared text scale. The
 * brightness at a widget comes from AppColors::isDark, which in turn reads the application's
 * brightness from here. Many literals repeat pairs of AppColors, such as the card surface and
 * border, so a palette change has to be made in both places.
 */
#include "ui/app_theme.h"

#include "ui/app_colors.h"

namespace {

// Keeps the alpha byte, which QColor's own constructor from a QRgb ignores.
QColor rgba(QRgb v) { return QColor::fromRgba(v); }

TextTheme textTheme(QColor primary, QColor secondary) {
    // A copy, so colouring it leaves the shared scale colourless.
    TextTheme t = AppTheme::textScale();
    // The styles are listed by hand; one added to TextTheme but not here or below would keep an
    // invalid colour.
    for (TextStyle* style : {&t.hero, &t.display, &t.headline, &t.title, &t.heading, &t.body, &t.label, &t.numeric}) {
        style->color = primary;
    }
    t.caption.color = secondary;
    t.small.color = secondary;
    return t;
}

}  // namespace

ThemeData AppTheme::darkTheme() {
    ThemeData d;
    d.brightness = Brightness::Dark;
    d.scaffoldBackground = rgba(0xFF0A0D14);
    d.primaryColor = rgba(0xFF38BDF8);
    // Filled by position: each colour is followed by the one drawn on it, for primary, secondary,
    // error, surface and background.
    d.colorScheme = {Brightness::Dark,
                     rgba(0xFF38BDF8), Qt::black,
                     rgba(0xFFF97316), Qt::black,
                     rgba(0xFFCF6679), Qt::black,
                     rgba(0xFF131826), Qt::white,
                     rgba(0xFF121212), Qt::white};
    d.textTheme = textTheme(Qt::white, rgba(0xFF94A3B8));
    // Surface, radius 20 and the 1 px border match cardDecoration(true), so change them together.
    d.card = {rgba(0xFF131826), 0, 20, rgba(0xFF1E293B), 1};
    d.snackBar = {true, rgba(0xFF1A2234), rgba(0xFF38BDF8), TextStyle{13, 600, 0, 0, Qt::white},
                  4, 14, rgba(0xFF1E293B), 1};
    return d;
}

ThemeData AppTheme::lightTheme() {
    ThemeData d;
    d.brightness = Brightness::Light;
    d.scaffoldBackground = rgba(0xFFF1F5F9);
    d.primaryColor = rgba(0xFF3B82F6);
    d.colorScheme = {Brightness::Light,
                     rgba(0xFF3B82F6), Qt::white,
                     rgba(0xFFF97316), Qt::black,
                     rgba(0xFFB00020), Qt::white,
                     Qt::white, Qt::black,
                     Qt::white, Qt::black};
    // The same values as the light halves of textPrimary and textSecondary.
    d.textTheme = textTheme(rgba(0xFF0F172A), rgba(0xFF475569));
    d.card = {Qt::white, 0, 20, rgba(0xFFCBD5E1), 1};
    d.snackBar = {true, Qt::white, rgba(0xFF3B82F6), TextStyle{13, 600, 0, 0, rgba(0xFF0F172A)},
                  4, 14, rgba(0xFFCBD5E1), 1};
    return d;
}

// Built once on first use, so the reference stays valid. Designated initialisers must keep the
// order of the fields in TextTheme.
const TextTheme& AppTheme::textScale() {
    static const TextTheme scale{
        .hero = {40, 900, -0.5, 0, {}},
        .display = {26, 800, -0.5, 0, {}},
        .headline = {22, 800, -0.3, 0, {}},
        .title = {18, 800, 0, 0, {}},
        .heading = {15, 700, 0, 0, {}},
        .body = {14, 500, 0, 0, {}},
        .label = {13, 600, 0, 0, {}},
        .caption = {12, 500, 0, 0, {}},
        .small = {11, 500, 0, 0, {}},
        .numeric = {20, 800, 0, 0, {}},
    };
    return scale;
}

ThemeData AppTheme::of(const QWidget* context) {
    return AppColors::isDark(context) ? darkTheme() : lightTheme();
}

BoxDecoration AppTheme::cardDecoration(const QWidget* context) { return cardDecoration(AppColors::isDark(context)); }

BoxDecoration AppTheme::cardDecoration(bool dark) {
    BoxDecoration b;
    b.color = dark ? rgba(0xFF131826) : QColor(Qt::white);
    b.radius = CornerRadii::all(20);
    b.borderColor = dark ? rgba(0xFF1E293B) : rgba(0xFFCBD5E1);
    b.borderWidth = 1;
    if (dark) {
        // The QColor wrapper matters: a bare Qt::black would convert to a number and pick the QRgb
        // overload. The second shadow is a faint accent glow, with alpha about 6 of 255.
        b.shadows << BoxShadow{AppColors::withOpacity(QColor(Qt::black), 0.40), {0, 6}, 16, 0}
                  << BoxShadow{AppColors::withOpacity(AppColors::accent, 0.025), {0, 2}, 24, 1};
    } else {
        b.shadows << BoxShadow{AppColors::withOpacity(0xFF0F172A, 0.06), {0, 6}, 12, 0};
    }
    return b;
}

// Hands out the notifier itself, so a value set through it shows in the next isDark call.
ValueNotifier<Brightness>& AppTheme::brightness() { return appBrightness(); }
