#pragma once
// The application's look from one place: AppTheme and AppColors turned into
// the Qt palette, the application font and the kit's style (scroll bars,
// tooltips; see kit_style.h), re-applied whenever the brightness in force
// changes. No application-wide style sheet: components paint from the palette.

#include "ui/app_colors.h"
#include "ui/app_theme.h"

#include <QObject>
#include <QPalette>
#include <functional>

namespace ui {

class Theme {
public:
    // Loads the fonts, sets the kit's style and applies the look of the
    // brightness in force, now and on every change. Call once at start-up,
    // after the QApplication exists.
    static void install();
    // Applies the look of `dark` at once (install() calls it on changes).
    static void apply(bool dark);
    static QPalette palette(bool dark);
};

// Runs `fn` whenever the application's brightness changes, while `context` lives.
void onThemeChange(QObject* context, std::function<void()> fn);

}  // namespace ui
