/*
 * Builds the cards, chips, badges and text that the list screens are put together from, and
 * empties their layouts before a rebuild. A screen puts a cardColumn on its page, fills it with
 * listCard cards, and calls clearLayout on that column before filling it again. No state is kept
 * here, so the caller holds on to the pointers it needs later.
 */
#include "content/views/content_widgets.h"

#include "content/views/content_palette.h"
#include "ui/app_theme.h"
#include "ui/badge.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/screen_scaffold.h"
#include "ui/screen_slots.h"
#include "ui/shared_views.h"
#include "ui/surface.h"
#include "ui/tokens.h"

#include <QBoxLayout>
#include <QLayout>

namespace content {

QVBoxLayout* cardColumn(ui::PageColumn* page) {
    auto* cards = new QWidget;
    auto* column = new QVBoxLayout(cards);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(content::palette::kCardGap);
    page->addWidget(cards);
    return column;
}

CategoryPillBar* categoryChips(const QStringList& categories, const QString& selected,
                               std::function<void(const QString&)> onSelected) {
    auto* bar = new CategoryPillBar(categories, selected, std::move(onSelected));
    bar->setObjectName(QStringLiteral("contentCategories"));
    return bar;
}

ui::ScreenScaffold* listScaffold(QWidget* screen, const QString& title, int slot, std::function<void()> onBack) {
    auto* scaffold = new ui::ScreenScaffold(title, screen);
    if (onBack) scaffold->setOnBack(std::move(onBack));
    scaffold->setSkeleton(navigation::slot(slot).skeleton);
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    return scaffold;
}

ui::Card* listCard(const QString& objectName) {
    auto* card = new ui::Card;
    card->setObjectName(objectName);
    card->setDecoration([](const QWidget* w) {
        BoxDecoration d = AppTheme::cardDecoration(w);
        d.radius = CornerRadii::all(ui::Radius::tile);
        return d;
    });
    return card;
}

// The ink is worked out here for the look in force, not when the badge paints, so a screen builds
// its badges again when the theme changes.
ui::Badge* accentBadge(const QString& text, const QColor& color, const QWidget* context) {
    return ui::Badge::tinted(text, palette::ink(color, context));
}

ui::Label* paragraph(const QString& text, const QString& objectName) {
    auto* label = new ui::Label(text, ui::TextStyles::Body);
    label->setRole(AppColors::Role::TextSecondary);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (!objectName.isEmpty()) label->setObjectName(objectName);
    return label;
}

void clearLayout(QLayout* layout) {
    // takeAt hands over the item but not its widget, so both are released here. The widget goes by
    // deleteLater because a tap on it may be what started the rebuild, and it is hidden meanwhile
    // so that it does not show beside its replacement. An inner layout is its own item: it is
    // emptied first, then deleted.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

}  // namespace content
