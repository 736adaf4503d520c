/*
 * Translates the theme's colours into a Qt palette and applies it to the whole application, at
 * start-up and again on each brightness change. install() runs once: it loads fonts, sets style
 * and font, applies the current look, then connects apply() to the brightness notifier. Other code
 * hooks into the same notifier through onThemeChange().
 */
#include "ui/style.h"

#include "ui/fonts.h"
#include "ui/kit_style.h"

#include <QApplication>
#include <QToolTip>
#include <QWidget>

namespace ui {

QPalette Theme::palette(bool dark) {
    const ThemeData t = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
    auto c = [dark](const ColorPair& pair) { return pair.pick(dark); };
    QPalette p;
    p.setColor(QPalette::Window, t.scaffoldBackground);
    p.setColor(QPalette::WindowText, c(AppColors::textPrimary));
    p.setColor(QPalette::Base, c(AppColors::cardSurfaceLight));
    p.setColor(QPalette::AlternateBase, c(AppColors::cardSurface));
    p.setColor(QPalette::Text, c(AppColors::textPrimary));
    p.setColor(QPalette::PlaceholderText, c(AppColors::textMuted));
    p.setColor(QPalette::Button, c(AppColors::cardSurface));
    p.setColor(QPalette::ButtonText, c(AppColors::textPrimary));
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, t.primaryColor);
    p.setColor(QPalette::HighlightedText, dark ? QColor(Qt::black) : QColor(Qt::white));
    p.setColor(QPalette::Link, QColor::fromRgba(AppColors::accent));
    p.setColor(QPalette::LinkVisited, QColor::fromRgba(AppColors::accent));
    p.setColor(QPalette::ToolTipBase, c(AppColors::cardSurfaceLight));
    p.setColor(QPalette::ToolTipText, c(AppColors::textPrimary));
    p.setColor(QPalette::Light, c(AppColors::cardSurfaceLight));
    p.setColor(QPalette::Midlight, c(AppColors::cardSurfaceLight));
    p.setColor(QPalette::Mid, c(AppColors::cardBorder));
    p.setColor(QPalette::Dark, c(AppColors::cardBorder));
    p.setColor(QPalette::Shadow, Qt::black);
    // Has to follow the calls above: setColor() without a group writes all groups, so it would
    // overwrite these disabled colours.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c(AppColors::textMuted));
    return p;
}

void Theme::apply(bool dark) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a QApplication, or with only a core one, nothing is applied.
    if (!app) return;
    QApplication::setPalette(palette(dark));
    // Tooltips keep a palette of their own, which the application's palette does not replace.
    QToolTip::setPalette(palette(dark));
    // Widgets that read theme colours while painting must be repainted even if their own palette
    // stays the same.
    for (QWidget* w : QApplication::allWidgets()) w->update();
}

void Theme::install() {
    static bool installed = false;
    // A second run would connect apply() again and do the work twice on every change.
    if (installed) return;
    installed = true;
    Fonts::load();
    // Scroll bars and tooltips are drawn by the kit's style from the palette;
    // there is no application-wide style sheet.
    QApplication::setStyle(new KitStyle);
    QApplication::setFont(font(14, 400));
    // The notifier reports only changes, so the starting look is applied by hand.
    apply(AppTheme::brightness().value() == Brightness::Dark);
    QObject::connect(&AppTheme::brightness(), &ValueNotifierBase::changed, qApp,
                     [] { apply(AppTheme::brightness().value() == Brightness::Dark); });
}

void onThemeChange(QObject* context, std::function<void()> fn) {
    // `fn` is not called at registration, only on later changes. Qt runs slots in order of
    // connection, so callbacks registered after install() find the new palette already in place.
    QObject::connect(&AppTheme::brightness(), &ValueNotifierBase::changed, context, [fn = std::move(fn)] { fn(); });
}

}  // namespace ui
