/*
 * Builds a menu as a route over the page, places its card next to the anchor and ends with the id
 * of the chosen row. showMenu() pushes the route; the constructor makes one button per item and
 * wraps the column in a scroll area; layoutContent() computes m_box, which paintEvent() draws as
 * the card and mousePressEvent() uses to tell a press outside. A row's click completes the route
 * with its id, a close button's with "remove:" before the id. m_items and m_rows run in parallel,
 * one row per item in the same order.
 */
#include "ui/menu.h"

#include "ui/app_colors.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/divider.h"
#include "ui/focus_ring.h"
#include "ui/icon.h"
#include "ui/style.h"
#include "ui/text_styles.h"
#include "ui/tokens.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

namespace {

// The card's room around its rows, the gap to the control, the space kept
// from the window's edges, and a row's look.
constexpr int kPadding = 6;
// Also the space above and below a separator line.
constexpr int kMenuGap = 4;
constexpr int kEdge = 8;
constexpr int kRowHeight = 36;
constexpr int kIconPx = 16;
constexpr int kRemovePx = 14;
constexpr int kRemoveDiameter = 22;

// One choice: its icon, its text, the check of the current choice and a
// close button that asks to remove it.
class MenuRow : public PaintedButton {
public:
    MenuRow(const MenuItem& item, QWidget* parent) : PaintedButton(parent), m_item(item) {
        setLabel(item.text);
        setObjectName(item.objectName.isEmpty() ? QStringLiteral("menuItem_") + item.id : item.objectName);
        setMinimumHeight(kRowHeight);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Space::block, 0, Space::md, 0);
        row->setSpacing(Space::md);
        // The icon, text and check mark are painted, not laid out; the stretch only pushes the
        // close button to the right end.
        row->addStretch(1);
        if (item.removable) {
            m_remove = new IconButton(QStringLiteral("close"), QStringLiteral("Remove ") + item.text, kRemovePx, this);
            m_remove->setObjectName(objectName() + QStringLiteral("Remove"));
            m_remove->setDiameter(kRemoveDiameter);
            row->addWidget(m_remove, 0, Qt::AlignVCenter);
        }
    }
    QAbstractButton* removeButton() const { return m_remove; }
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        int w = Space::block + fm.horizontalAdvance(m_item.text) + Space::md;
        if (!m_item.icon.isEmpty()) w += kIconPx + Space::md;
        if (m_item.checked) w += kIconPx + Space::md;
        if (m_remove) w += kRemoveDiameter + Space::md;
        return {w, kRowHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0, 1, 0, -1);
        if (underMouse() || isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::withOpacity(AppColors::primary(this), isDown() ? 0.12 : 0.07));
            p.drawRoundedRect(box, Radius::sm, Radius::sm);
        }
        const QColor accent = AppColors::getAccentInk(this);
        const QColor danger = AppColors::getDanger(this);
        // Destructive wins over checked for the text, though the check mark itself stays in the
        // accent.
        const QColor ink = m_item.destructive ? danger : m_item.checked ? accent : AppColors::getTextPrimary(this);
        qreal x = Space::block;
        if (!m_item.icon.isEmpty()) {
            Icon::paint(p, QRectF(x, (height() - kIconPx) / 2.0, kIconPx, kIconPx), m_item.icon, kIconPx,
                        m_item.destructive          ? danger
                        : m_item.iconColor.isValid() ? m_item.iconColor
                                                     : AppColors::getTextSecondary(this));
            x += kIconPx + Space::md;
        }
        // The right limit moves inwards past the close button, then past the check mark, and the
        // text is elided to what remains between it and x.
        qreal right = width() - Space::md;
        if (m_remove) right = m_remove->geometry().left() - Space::md;
        if (m_item.checked) {
            right -= kIconPx;
            Icon::paint(p, QRectF(right, (height() - kIconPx) / 2.0, kIconPx, kIconPx), QStringLiteral("check"), kIconPx,
                        accent);
            right -= Space::md;
        }
        const QFont f = TextStyles::font(TextStyles::Label, m_item.checked ? 800 : 500);
        p.setFont(f);
        p.setPen(ink);
        const QString shown = QFontMetricsF(f).elidedText(m_item.text, Qt::ElideRight, std::max<qreal>(0, right - x));
        p.drawText(QRectF(x, 0, right - x, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
        if (ringVisible()) paintFocusRing(p, box, Radius::sm, this);
    }

private:
    MenuItem m_item;
    IconButton* m_remove = nullptr;
};

}  // namespace

// `options` is moved into m_options before the body runs, so the body must read m_options only.
MenuRoute::MenuRoute(QWidget* anchor, const QList<MenuItem>& items, MenuOptions options)
    : Route(Kind::Menu, new QWidget), m_anchor(anchor), m_items(items), m_options(std::move(options)) {
    setObjectName(m_options.objectName);
    QWidget* panel = content();
    panel->setObjectName(m_options.objectName + QStringLiteral("Panel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);
    for (const MenuItem& item : items) {
        if (item.separatorBefore) {
            column->addSpacing(kMenuGap);
            column->addWidget(new Divider(panel));
            column->addSpacing(kMenuGap);
        }
        auto* row = new MenuRow(item, panel);
        // The route sees a row's keys before the row does, which lets eventFilter() turn Up and
        // Down into moves between rows.
        row->installEventFilter(this);
        // Copied because the click comes after the loop, when a reference into the caller's list
        // may no longer hold.
        const QString id = item.id;
        connect(row, &QAbstractButton::clicked, this, [this, id] { complete(QVariant(id)); });
        if (QAbstractButton* remove = row->removeButton()) {
            // For the id "high" this yields "remove:high", where the row itself yields "high". The
            // caller tells them apart by the prefix, so ids should not begin with it.
            connect(remove, &QAbstractButton::clicked, this,
                    [this, id] { complete(QVariant(QStringLiteral("remove:") + id)); });
        }
        column->addWidget(row);
        m_rows.append(row);
    }
    m_scroll = wrapInScrollArea(this);
    // Colours are looked up while painting, so a repaint is enough to follow the theme.
    onThemeChange(this, [this] { update(); });
}

QAbstractButton* MenuRoute::row(const QString& id) const {
    for (int i = 0; i < m_items.size() && i < m_rows.size(); ++i) {
        if (m_items[i].id == id) return m_rows[i];
    }
    return nullptr;
}

// In the route's own coordinates. When the anchor has been destroyed, an empty rect in the middle
// stands in, and the menu is placed from there.
QRect MenuRoute::anchorRect() const {
    if (!m_anchor) return QRect(width() / 2, height() / 2, 0, 0);
    return QRect(mapFromGlobal(m_anchor->mapToGlobal(QPoint(0, 0))), m_anchor->size());
}

void MenuRoute::layoutContent() {
    const QRect area = rect().adjusted(kEdge, kEdge, -kEdge, -kEdge);
    const QRect anchor = anchorRect();
    // Across: as wide as the rows want, at least the control and the minimum;
    // inside the given box when it fits there, inside the window always.
    QRect across = area;
    if (m_options.within) {
        const QRect within(mapFromGlobal(m_options.within->mapToGlobal(QPoint(0, 0))), m_options.within->size());
        const QRect inside = within.intersected(area);
        // A box that leaves less than the minimum width is ignored, and the window's area counts
        // instead.
        if (inside.width() >= m_options.minWidth) across = inside;
    }
    int wanted = std::max(m_options.minWidth, anchor.width());
    // A row's hint leaves out the card's padding, so both sides are added: a hint of 200 asks for
    // a card of 212.
    for (QAbstractButton* r : m_rows) wanted = std::max(wanted, r->sizeHint().width() + 2 * kPadding);
    const int w = std::min(wanted, across.width());
    // Lined up with the control's left edge, or with its right edge when it
    // would run past the box.
    int x = anchor.left();
    // QRect::right() is the last pixel inside, hence the + 1. In a window 400 wide the area ends
    // at 392; a control from 300 to 380 with a menu of 180 would reach 480, so x becomes 380 - 180
    // = 200.
    if (x + w > across.right() + 1) x = anchor.right() + 1 - w;
    // std::clamp needs its lower bound to be no greater than its upper one, which the inner max
    // ensures.
    x = std::clamp(x, across.left(), std::max(across.left(), across.right() + 1 - w));
    // Down: under the control, above it when the room below is short.
    const int natural = contentHeightFor(w);
    const int below = area.bottom() + 1 - (anchor.bottom() + 1 + kMenuGap);
    const int above = anchor.top() - kMenuGap - area.top();
    int h = natural;
    int y = anchor.bottom() + 1 + kMenuGap;
    // Goes above only when the menu does not fit below and there is more room above. With an area
    // from 8 to 592 and a control from 500 to 540, 48 is left below and 488 above; a menu of 228
    // then starts at 500 - 4 - 228 = 268. If neither side is enough, the roomier one is used and
    // the height is cut to it.
    if (natural > below && above > below) {
        h = std::min(natural, above);
        y = anchor.top() - kMenuGap - h;
    } else {
        // `below` is negative when the control reaches past the area's lower edge.
        h = std::min(natural, std::max(below, 0));
    }
    m_box = QRect(x, y, w, std::max(h, 0));
    m_scroll->setGeometry(m_box);
    update();
}

// The rows fade through their own opacity, while the card behind them is painted by the route and
// needs the repaint to fade along.
void MenuRoute::applyProgress(qreal t) {
    setContentOpacity(m_scroll, t);
    update();
}

void MenuRoute::paintEvent(QPaintEvent*) {
    if (m_box.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(progress());
    BoxDecoration box = AppTheme::cardDecoration(this);
    box.radius = CornerRadii::all(Radius::inner);
    box.shadows = {BoxShadow{AppColors::shade(AppColors::isDark(this) ? 0.45 : 0.14), QPointF(0, 8), 24, 0}};
    paintBox(p, QRectF(m_box), box);
}

void MenuRoute::mousePressEvent(QMouseEvent* event) {
    // Accepted wherever it lands, so the press does not travel on to the parent widget. A press on
    // the card's padding does nothing more.
    event->accept();
    if (!m_box.contains(event->position().toPoint()) && isActive()) dismiss();
}

void MenuRoute::keyPressEvent(QKeyEvent* event) {
    // The arrows bring the keyboard into the rows.
    if (!m_rows.isEmpty() && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        (event->key() == Qt::Key_Down ? m_rows.first() : m_rows.last())->setFocus(Qt::TabFocusReason);
        event->accept();
        return;
    }
    Route::keyPressEvent(event);
}

bool MenuRoute::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Anything that is not one of the rows gives -1 here and falls through to the base filter.
        const int index = m_rows.indexOf(qobject_cast<QAbstractButton*>(watched));
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (index >= 0 && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            // Clamped, so the move stops at the ends instead of wrapping; the key is consumed
            // there too.
            const int to = std::clamp(index + (key == Qt::Key_Down ? 1 : -1), 0, int(m_rows.size()) - 1);
            m_rows[to]->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return Route::eventFilter(watched, event);
}

MenuRoute* showMenu(QWidget* anchor, const QList<MenuItem>& items, MenuOptions options) {
    // Looked up before the route is built, so that without a navigator no route is created and
    // left without an owner.
    RootNavigator* navigator = RootNavigator::of(anchor);
    if (!navigator) return nullptr;
    return static_cast<MenuRoute*>(navigator->push(new MenuRoute(anchor, items, std::move(options))));
}

}  // namespace ui
