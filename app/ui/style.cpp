#include "ui/style.h"

#include "ui/fonts.h"

#include <QApplication>
#include <QStyleFactory>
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
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c(AppColors::textMuted));
    return p;
}

void Theme::apply(bool dark) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    QApplication::setPalette(palette(dark));
    const QString track = dark ? QStringLiteral("#1E263B") : QStringLiteral("#E2E8F0");
    const QString thumb = dark ? QStringLiteral("#334155") : QStringLiteral("#CBD5E1");
    app->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{background:transparent;width:8px;margin:2px;}"
        "QScrollBar:horizontal{background:transparent;height:8px;margin:2px;}"
        "QScrollBar::handle{background:%2;border-radius:2px;min-height:24px;min-width:24px;}"
        "QScrollBar::handle:hover{background:%1;}"
        "QScrollBar::add-line,QScrollBar::sub-line{width:0;height:0;}"
        "QScrollBar::add-page,QScrollBar::sub-page{background:transparent;}"
        "QToolTip{color:%3;background:%4;border:1px solid %5;border-radius:6px;padding:4px 8px;}")
                           .arg(thumb, track, AppColors::textPrimary.pick(dark).name(),
                                AppColors::cardSurfaceLight.pick(dark).name(), AppColors::cardBorder.pick(dark).name()));
    for (QWidget* w : QApplication::allWidgets()) w->update();
}

void Theme::install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Fonts::load();
    if (auto* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    QApplication::setFont(font(14, 400));
    apply(AppTheme::brightness().value() == Brightness::Dark);
    QObject::connect(&AppTheme::brightness(), &ValueNotifierBase::changed, qApp,
                     [] { apply(AppTheme::brightness().value() == Brightness::Dark); });
}

void onThemeChange(QObject* context, std::function<void()> fn) {
    QObject::connect(&AppTheme::brightness(), &ValueNotifierBase::changed, context, [fn = std::move(fn)] { fn(); });
}

}  // namespace ui
