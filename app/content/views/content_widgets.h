#pragma once
// Small pieces the learning-content screens share: the category chips of a
// list, an accent badge, a list card, and emptying a layout.

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>

class CategoryPillBar;
class QLayout;
class QVBoxLayout;
class QWidget;
namespace ui {
class Badge;
class Card;
class Label;
class PageColumn;
class ScreenScaffold;
}  // namespace ui

namespace content {

// The scaffold a learning-content list fills `screen` with: its title, the
// slot's loading placeholder and, when given, the back arrow.
ui::ScreenScaffold* listScaffold(QWidget* screen, const QString& title, int slot, std::function<void()> onBack);
// A row of choice chips, one per category; a tap on another chip calls
// `onSelected` (the screen passes the new selection back with setSelected()).
CategoryPillBar* categoryChips(const QStringList& categories, const QString& selected,
                               std::function<void(const QString&)> onSelected);
// The column a content list's cards go into, added to `page`: cards one under
// another, a card gap apart.
QVBoxLayout* cardColumn(ui::PageColumn* page);
// A card of a content list (radius of a tile, the card look).
ui::Card* listCard(const QString& objectName);
// A small tinted badge in `color` (its text darkened on the light look).
ui::Badge* accentBadge(const QString& text, const QColor& color, const QWidget* context);
// A label of running text that wraps and can be selected.
ui::Label* paragraph(const QString& text, const QString& objectName = {});
// Removes and deletes every item of `layout` (their widgets too).
void clearLayout(QLayout* layout);

}  // namespace content
