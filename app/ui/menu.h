#pragma once
// A menu of choices that opens on the root navigator next to the control
// that asked for it: a card of rows under the control (above it when there
// is no room below), kept inside the window and, when given, inside a box of
// the page (the card the control sits in). A row may lead with an icon, the
// chosen one reads in the accent with a check mark, and a row may carry a
// small close button that asks to remove it; a row that deletes reads in the
// danger colour. A tap outside or Escape closes it without a choice. The rows
// are reached with Tab and the arrow keys and chosen with Space or Enter.
//
//   const ui::ViewGuard alive(this);
//   ui::MenuRoute* menu = ui::showMenu(button, {{"high", tr("High"), {}, true},
//                                               {"custom", tr("Custom Priority"), "add", false, false, true}});
//   const std::optional<QVariant> picked = co_await menu->result();
//   if (!alive || !picked) co_return;   // "high", or "remove:<id>" from a close button

#include "ui/root_navigator.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

namespace ui {

struct MenuItem {
    QString id;
    QString text;
    QString icon;             // a Material icon before the text; none when empty
    bool checked = false;     // the current choice: accent, bold, a check mark
    bool removable = false;   // a small close button: the menu yields "remove:" + id
    bool separatorBefore = false;
    QString objectName;       // default: "menuItem_" + id; the close button adds "Remove"
    bool destructive = false; // a choice that removes something: text and icon in the danger colour
    QColor iconColor = {};    // the icon's own colour; invalid: the secondary text colour

    // A plain choice; set the other members on the result.
    static MenuItem of(const QString& id, const QString& text, const QString& icon = {}) {
        MenuItem item;
        item.id = id;
        item.text = text;
        item.icon = icon;
        return item;
    }
};

struct MenuOptions {
    // The menu stays inside this widget's width when it fits there (the card
    // the control sits in); the window's otherwise.
    QPointer<QWidget> within;
    int minWidth = 180;
    QString objectName = QStringLiteral("menuRoute");
};

class MenuRoute : public Route {
    Q_OBJECT
public:
    MenuRoute(QWidget* anchor, const QList<MenuItem>& items, MenuOptions options);
    // Where the card stands in the navigator.
    QRect boxRect() const { return m_box; }
    QList<MenuItem> items() const { return m_items; }
    // The row of an item (a button), or nullptr.
    QAbstractButton* row(const QString& id) const;

protected:
    void layoutContent() override;
    void applyProgress(qreal t) override;
    bool escapeDismisses() const override { return true; }
    int transitionMs() const override { return 120; }
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect anchorRect() const;
    QPointer<QWidget> m_anchor;
    QList<MenuItem> m_items;
    MenuOptions m_options;
    QScrollArea* m_scroll;
    QList<QAbstractButton*> m_rows;
    QRect m_box;
};

// Opens a menu next to `anchor` on its root navigator; nullptr without one.
MenuRoute* showMenu(QWidget* anchor, const QList<MenuItem>& items, MenuOptions options = {});

}  // namespace ui
