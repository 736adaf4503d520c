#pragma once
// The light and dark themes as data, the standard card decoration, and the
// brightness in force for the whole application. The UI kit (ui/style.h)
// turns these into Qt palettes, fonts and painted boxes.

#include "base/brightness.h"
#include "base/value_notifier.h"

#include <QColor>
#include <QGradientStops>
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

class QWidget;

// A text style: pixel size, weight (100..900), letter spacing in pixels,
// line height as a multiple of the size (0: the font's own), and colour.
struct TextStyle {
    qreal size = 14;
    int weight = 400;
    qreal letterSpacing = 0;
    qreal height = 0;
    QColor color;
};

// A shadow or glow under a box: offset, blur radius and spread in pixels.
struct BoxShadow {
    QColor color;
    QPointF offset;
    qreal blur = 0;
    qreal spread = 0;
    bool operator==(const BoxShadow&) const = default;
};

// A linear gradient between two points given in the box's own alignment
// coordinates (-1 is the left/top edge, 1 the right/bottom edge).
struct LinearGradientSpec {
    QPointF begin{-1, 0};
    QPointF end{1, 0};
    QGradientStops stops;
};

struct CornerRadii {
    qreal topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
    static CornerRadii all(qreal r) { return {r, r, r, r}; }
    static CornerRadii top(qreal r) { return {r, r, 0, 0}; }
    bool operator==(const CornerRadii&) const = default;
};

// A painted box: fill (colour or gradient), corners, a border drawn inside
// the edge, and shadows painted under it.
struct BoxDecoration {
    QColor color;
    std::optional<LinearGradientSpec> gradient;
    CornerRadii radius;
    QColor borderColor;
    qreal borderWidth = 0;
    QList<BoxShadow> shadows;
};

struct ColorSchemeSpec {
    Brightness brightness = Brightness::Light;
    QColor primary, onPrimary;
    QColor secondary, onSecondary;
    QColor error, onError;
    QColor surface, onSurface;
    QColor background, onBackground;
};

// The named text styles, from the largest down. Every label of the
// application takes one of them by name (ui::TextStyles, ui/text_styles.h);
// the theme gives each its colour: the primary text colour, the caption the
// secondary one.
struct TextTheme {
    TextStyle hero;     // 40 px, 900, -0.5 spacing: the one figure a screen is about (a balance)
    TextStyle display;  // 26 px, 800, -0.5 spacing: a screen's greeting or hero figure
    TextStyle headline; // 22 px, 800, -0.3 spacing: the greeting of a narrow window
    TextStyle title;    // 18 px, 800: screen, sheet and dialog titles
    TextStyle heading;  // 15 px, 700: card and section headings
    TextStyle body;     // 14 px, 500: running text and what is typed into fields
    TextStyle label;    // 13 px, 600: field labels, list titles, chips
    TextStyle caption;  // 12 px, 500: hints, timestamps, secondary lines, field messages
    TextStyle small;    // 11 px, 500: dense secondary lines, chart footers, small tags
    TextStyle numeric;  // 20 px, 800: figures on tiles and counters
};

struct CardThemeSpec {
    QColor color;
    qreal elevation = 0;
    qreal radius = 20;
    QColor borderColor;
    qreal borderWidth = 1;
};

struct SnackBarThemeSpec {
    bool floating = true;
    QColor background;
    QColor actionText;
    TextStyle content;
    qreal elevation = 4;
    qreal radius = 14;
    QColor borderColor;
    qreal borderWidth = 1;
};

struct ThemeData {
    Brightness brightness = Brightness::Light;
    QColor scaffoldBackground;
    QColor primaryColor;
    ColorSchemeSpec colorScheme;
    QString fontFamily = QStringLiteral("Outfit");
    TextTheme textTheme;
    CardThemeSpec card;
    SnackBarThemeSpec snackBar;
    bool isDark() const { return brightness == Brightness::Dark; }
};

class AppTheme {
public:
    // Built on each read.
    static ThemeData lightTheme();
    static ThemeData darkTheme();

    // The theme in force at `context` (see AppColors::isDark).
    static ThemeData of(const QWidget* context = nullptr);

    // The named text styles without colours: sizes, weights and spacing only.
    static const TextTheme& textScale();

    // The standard card box by the brightness at `context`.
    static BoxDecoration cardDecoration(const QWidget* context = nullptr);
    static BoxDecoration cardDecoration(bool dark);

    // The application's brightness in force (appBrightness()); the theme
    // controller sets it from the theme mode and the platform's preference.
    static ValueNotifier<Brightness>& brightness();
};
