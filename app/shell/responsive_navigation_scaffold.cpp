/*
 * Lays out the signed-in frame in one of two forms: a side rail with a top bar when wide, a top
 * bar with an optional bottom bar when narrow. A pick in the rail, bars, drawer or notifications
 * goes out through tap() to the owner, which answers with setCurrentIndex(). That call and every
 * resize, show or reparenting end in relayout(), which measures the window, rebuilds the top bar
 * and the screen where needed, and then places everything. The screen lives in m_body and is
 * replaced, not reused, when the selection is set or the layout crosses between wide and narrow.
 */
#include "shell/responsive_navigation_scaffold.h"

#include "ui/app_colors.h"
#include "core/notifications_service.h"
#include "core/screen_catalogue.h"
#include "core/theme_controller.h"
#include "shell/app_drawer.h"
#include "shell/bottom_nav_bar.h"
#include "shell/brand_logo.h"
#include "account/views/notification_modal.h"
#include "account/views/user_avatar_widget.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/focus_ring.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/mounted.h"
#include "ui/root_navigator.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/text_styles.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A rail item's label, shrunk to fit the rail from this size.
constexpr qreal kRailLabelPx = 10;


// One row of the rail's table. The index is the screen reported on a click, and it also forms the
// item's object name, by which the selection is later found.
struct RailEntry {
    const char* label;
    const char* icon;
    int index;
};

// The order here is the order on screen, from top to bottom.
constexpr RailEntry kRailEntries[] = {
    {"Hub", "grid_view", navigation::kHome},          {"Timer", "timer", navigation::kTimer},
    {"Schedule", "today", navigation::kTimetable},    {"AI Chat", "auto_awesome", navigation::kAiCoach},
    {"Syllabus", "checklist", navigation::kSyllabus}, {"Revision", "autorenew", navigation::kRevision},
    {"Analytics", "bar_chart", navigation::kStatistics},
};

// One rail destination: icon over a one-line caption.
class RailItem : public ui::PaintedButton {
public:
    RailItem(const RailEntry& entry, QWidget* parent = nullptr) : ui::PaintedButton(parent), m_icon(QString::fromLatin1(entry.icon)) {
        setObjectName(QStringLiteral("railItem%1").arg(entry.index));
        setLabel(QString::fromUtf8(entry.label));
        setFixedWidth(68);
        // Must match the boxes in paintEvent: 8 above, a 22 icon, a gap of 4, a caption of 11 + 2,
        // and 8 below, 55 in all.
        setFixedHeight(8 + 22 + 4 + int(std::ceil(10 * 1.1)) + 2 + 8);
    }
    void setSelected(bool selected) {
        m_selected = selected;
        setProperty("selected", selected);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = QColor::fromRgba(AppColors::accent);
        const QRectF box(rect());
        // Selection wins over hover and press, so a selected item doesn't change its fill under
        // the mouse. Otherwise a press is drawn twice as strong as a hover, 0.14 against 0.07.
        if (m_selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::withOpacity(accent, 0.14));
            p.drawRoundedRect(box, 14, 14);
        } else if (underMouse() || isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::withOpacity(AppColors::getTextSecondary(this), isDown() ? 0.14 : 0.07));
            p.drawRoundedRect(box, 14, 14);
        }
        const QColor color = m_selected ? accent : AppColors::getTextSecondary(this);
        ui::Icon::paint(p, QRectF((width() - 22) / 2.0, 8, 22, 22), m_icon, 22, color);
        // One line, shrunk to fit, never wrapped.
        p.setFont(ui::fittedTo(ui::fitFont(kRailLabelPx, m_selected ? 800 : 500), text(), width() - 4));
        p.setPen(color);
        p.drawText(QRectF(0, 8 + 22 + 4, width(), std::ceil(kRailLabelPx * 1.1) + 2), Qt::AlignHCenter | Qt::AlignVCenter,
                   text());
        // The window attribute is set when focus last moved by keyboard, so a mouse click leaves
        // no ring.
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            ui::paintFocusRing(p, box, 14, this);
        }
    }

private:
    QString m_icon;
    bool m_selected = false;
};

// The rail's logo: a circle ringed in the accent colour with a soft glow.
class RailLogo : public QAbstractButton {
public:
    explicit RailLogo(QWidget* parent = nullptr) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("railLogo"));
        setAccessibleName(QStringLiteral("Home"));
        setToolTip(QStringLiteral("Home"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // The 46 picture sits at 8, 8, which leaves 8 free on each side (8 + 46 + 8 = 62) for the
        // glow, as a widget can't paint outside its own bounds.
        setFixedSize(62, 62);
        auto* logo = new DynamicBrandLogo(46, 46, this);
        // Without this the picture would receive the mouse itself and the button's hover and click
        // would depend on it.
        logo->setAttribute(Qt::WA_TransparentForMouseEvents);
        logo->move(8, 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(8, 8, 46, 46);
        // Just the glow is painted here; the picture and the ring are child widgets, drawn over
        // it. The radius 23 is half of 46, which makes the shadow round.
        ui::paintShadow(p, circle, CornerRadii::all(23), BoxShadow{AppColors::withOpacity(AppColors::accent, 0.25), QPointF(0, 0), 12, 0});
    }
};

// The 1.5-wide accent ring over the rail logo (a child drawn above the logo).
class LogoRing : public QWidget {
public:
    explicit LogoRing(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The same box as the picture in RailLogo, so a change of size or position there has to be
        // made here too.
        setGeometry(8, 8, 46, 46);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppColors::withOpacity(AppColors::accent, 0.5), 1.5));
        p.setBrush(Qt::NoBrush);
        // Inset by half the pen's width: the 1.5 stroke is centred on the path and so runs from 0
        // to 1.5, wholly inside the widget instead of clipped at its edge.
        p.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
    }
};

// The side rail of the wide layout: logo, destinations and theme toggle in a column that scrolls
// when the window is too low. It keeps no index of its own; clicks go to onTap, and the highlight
// changes when setCurrentIndex() is called.
class NavigationRail : public QWidget {
public:
    NavigationRail(std::function<void(int)> onTap, QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("navigationRail"));
        auto* outer = new QVBoxLayout(this);
        // The free pixel on the right is where paintEvent draws the border line; without it the
        // scroll area would cover that line.
        outer->setContentsMargins(0, 0, 1, 0);
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("railScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Hiding both bars keeps the narrow column clear, while the wheel still scrolls it.
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        auto* column = new QWidget;
        auto* col = new QVBoxLayout(column);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        col->addSpacing(12);
        auto* logo = new RailLogo;
        // Made after the logo's own picture, so it stacks above it as the later sibling. The
        // parent owns it.
        new LogoRing(logo);
        QObject::connect(logo, &QAbstractButton::clicked, this, [onTap] { onTap(navigation::kHome); });
        col->addWidget(logo, 0, Qt::AlignHCenter);
        col->addSpacing(12);
        for (const RailEntry& entry : kRailEntries) {
            auto* item = new RailItem(entry);
            const int index = entry.index;
            // "Hub" selects the home dashboard like any other item (not the hub action).
            QObject::connect(item, &QAbstractButton::clicked, this, [onTap, index] { onTap(index); });
            m_items.append(item);
            col->addWidget(item, 0, Qt::AlignHCenter);
            col->addSpacing(10);
        }
        col->addSpacing(10);
        m_theme = new ui::IconButton(QStringLiteral("dark_mode"), 20);
        m_theme->setObjectName(QStringLiteral("railThemeToggle"));
        m_theme->setRole(AppColors::Role::TextSecondary);
        m_theme->setDiameter(40);
        QObject::connect(m_theme, &QAbstractButton::clicked, this, [] {
            auto& theme = ThemeController::instance();
            theme.setThemeMode(theme.themeMode.value() == ThemeMode::Dark ? ThemeMode::Light : ThemeMode::Dark);
        });
        col->addWidget(m_theme, 0, Qt::AlignHCenter);
        col->addSpacing(16);
        scroll->setWidget(column);
        // Has to follow setWidget(), which switches the background fill of its widget on; the card
        // surface painted by the rail would otherwise be covered.
        column->setAutoFillBackground(false);
        outer->addWidget(scroll);
        ui::onThemeChange(this, [this] { refreshTheme(); });
        QObject::connect(&ThemeController::instance().themeMode, &ValueNotifierBase::changed, this, [this] { refreshTheme(); });
        // Gives the toggle its first icon and texts, so it runs after m_theme exists.
        refreshTheme();
    }
    // Selects the item whose name carries the index and deselects the others. A screen that is not
    // in the rail's table, such as the profile, leaves no item highlighted.
    void setCurrentIndex(int index) {
        for (RailItem* item : std::as_const(m_items)) {
            item->setSelected(item->objectName() == QStringLiteral("railItem%1").arg(index));
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), AppColors::getCardSurface(this));
        p.fillRect(QRect(width() - 1, 0, 1, height()), AppColors::getCardBorder(this));
    }

private:
    void refreshTheme() {
        // A sun while the look is dark, a moon otherwise.
        const bool dark = AppColors::isDark(this);
        m_theme->setIconName(dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"));
        m_theme->setAccessibleName(dark ? QStringLiteral("Switch to light theme") : QStringLiteral("Switch to dark theme"));
        m_theme->setToolTip(m_theme->accessibleName());
        update();
    }
    QList<RailItem*> m_items;
    ui::IconButton* m_theme;
};

// The bell: a red dot over its upper right corner while anything is unread.
class BellButton : public QAbstractButton {
public:
    explicit BellButton(qreal px, QWidget* parent = nullptr) : QAbstractButton(parent), m_px(px) {
        setObjectName(QStringLiteral("bellButton"));
        setAccessibleName(QStringLiteral("Notifications"));
        setToolTip(QStringLiteral("Notifications"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // Leaves 4 around the icon on each side, so the dot, which overhangs the icon's corner,
        // stays inside the widget.
        setFixedSize(int(px) + 8, int(px) + 8);
    }
    // The count is given as a description to assistive technology, while the picture shows just
    // whether there is anything unread.
    void setUnread(int count) {
        m_unread = count;
        setAccessibleDescription(count > 0 ? QStringLiteral("%1 unread").arg(count) : QString());
        update();
    }
    bool showsDot() const { return m_unread >= 1; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF icon((width() - m_px) / 2, (height() - m_px) / 2, m_px, m_px);
        ui::Icon::paint(p, icon, QStringLiteral("notifications_none"), m_px, AppColors::getTextPrimary(this));
        if (showsDot()) {
            // The dot ends 1 past the icon's right edge and starts 2 above its top. With a 24 icon
            // in a 32 widget the icon spans 4 to 28, so the dot spans 21 to 29 across and 2 to 10
            // down.
            const QRectF dot(icon.right() + 1 - 8, icon.top() - 2, 8, 8);
            ui::paintShadow(p, dot, CornerRadii::all(4), BoxShadow{AppColors::withOpacity(AppColors::danger, 0.5), QPointF(0, 0), 6, 0});
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(AppColors::danger));
            p.drawEllipse(dot);
        }
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            ui::paintFocusRing(p, QRectF(rect()), width() / 2.0, this);
        }
    }

private:
    qreal m_px;
    int m_unread = 0;
};

// The logo circle and the wordmark: a tap goes home.
class BrandButton : public QAbstractButton {
public:
    BrandButton(qreal logo, qreal title, QWidget* parent = nullptr) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("topBarBrand"));
        setAccessibleName(QStringLiteral("Home"));
        setToolTip(QStringLiteral("Home"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto* l = new DynamicBrandLogo(logo, logo);
        // Both children let the mouse through, so a click on the logo or the wordmark lands on the
        // button.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(l, 0, Qt::AlignVCenter);
        m_mark = new Wordmark(title, 800, -0.3);
        m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(m_mark, 1, Qt::AlignVCenter);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // The button has no text or icon of its own, so its size comes from the row of children.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    // QAbstractButton leaves this pure virtual, so it must be defined; the children do the
    // drawing.
    void paintEvent(QPaintEvent*) override {}

private:
    Wordmark* m_mark;
};

// The bar above the screen, in both layouts. build() has to run before preferredHeight() means
// anything, as it stores the metrics the height is computed from. The unread count is held here
// and not just in the bell, because the bell is replaced with the row.
class TopNavBar : public QWidget {
public:
    TopNavBar(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("topNavBar"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        ui::onThemeChange(this, [this] { update(); });
    }
    // Builds the row for a window class (again when the class changes).
    void build(const shell::TopBarMetrics& m, std::function<void()> onMenu, std::function<void()> onBell,
               std::function<void(int)> onTap) {
        // relayout() calls build() on every pass, so an unchanged window class has to return early
        // to keep the buttons and their focus. The callbacks passed in such a call are dropped,
        // and the row keeps those it was built with.
        if (m_built && m.paddingH == m_metrics.paddingH && m.paddingV == m_metrics.paddingV && m.logo == m_metrics.logo &&
            m.menuIcon == m_metrics.menuIcon)
            return;
        m_built = true;
        m_metrics = m;
        // Focus inside the old row would pass to the next control as the row
        // goes, showing a ring nobody asked for: let it go instead.
        if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
        // A widget can hold one layout at a time, so the old one goes before the new row is made.
        // Deleting a layout doesn't delete its widgets, which are handled next.
        delete layout();
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            child->hide();
            // Deferred, so a button stays alive if the rebuild was set off from within one of its
            // own signals.
            child->deleteLater();
        }
        auto* row = new QHBoxLayout(this);
        // One extra pixel at the bottom for the line drawn in paintEvent.
        row->setContentsMargins(int(m.paddingH), int(m.paddingV), int(m.paddingH), int(m.paddingV) + 1);
        row->setSpacing(0);
        auto* menu = new ui::IconButton(QStringLiteral("menu"), m.menuIcon);
        menu->setObjectName(QStringLiteral("menuButton"));
        menu->setAccessibleName(QStringLiteral("Open menu"));
        menu->setToolTip(QStringLiteral("Open menu"));
        menu->setRole(AppColors::Role::TextPrimary);
        menu->setDiameter(int(m.menuIcon) + 8);
        QObject::connect(menu, &QAbstractButton::clicked, this, [onMenu] { onMenu(); });
        row->addWidget(menu, 0, Qt::AlignVCenter);
        row->addStretch(1);
        auto* brand = new BrandButton(m.logo, m.title);
        QObject::connect(brand, &QAbstractButton::clicked, this, [onTap] { onTap(navigation::kHome); });
        row->addWidget(brand, 0, Qt::AlignVCenter);
        row->addStretch(1);
        m_bell = new BellButton(m.bell);
        // A new bell knows nothing of earlier changes, so it takes over the count stored in the
        // bar.
        m_bell->setUnread(m_unread);
        QObject::connect(m_bell, &QAbstractButton::clicked, this, [onBell] { onBell(); });
        row->addWidget(m_bell, 0, Qt::AlignVCenter);
        // The bell's widget already has 4 of empty space right of its icon, so that much is taken
        // off to leave avatarGap between the icon and the avatar.
        row->addSpacing(int(m.avatarGap) - 4);
        UserAvatarWidget::Options avatar;
        avatar.size = m.avatar;
        avatar.showCometRing = true;
        avatar.onTap = [onTap] { onTap(navigation::kProfile); };
        auto* a = new UserAvatarWidget(avatar);
        a->setObjectName(QStringLiteral("topBarAvatar"));
        a->setToolTip(QStringLiteral("Profile"));
        row->addWidget(a, 0, Qt::AlignVCenter);
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->show();
    }
    // Stored even when there is no bell yet; build() passes it on later.
    void setUnread(int count) {
        m_unread = count;
        if (m_bell) m_bell->setUnread(count);
    }
    int preferredHeight() const {
        // The extra 1 is the bottom line. With paddingV 8, an avatar of 36 and a menu icon of 24
        // this gives 16 + 1 + max(44, 32) = 61.
        return int(2 * m_metrics.paddingV + 1 + std::max<qreal>(m_metrics.avatar + 8, m_metrics.menuIcon + 8));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), AppColors::getBg(this));
        p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::withOpacity(AppColors::getCardBorder(this), 0.7));
    }

private:
    bool m_built = false;
    shell::TopBarMetrics m_metrics;
    QPointer<BellButton> m_bell;
    int m_unread = 0;
};

}  // namespace

// The child bars exist before relayout() runs, since it places them all. The callbacks and the
// builder may be empty functions; they are tested before each use.
ResponsiveNavigationScaffold::ResponsiveNavigationScaffold(int currentIndex, std::function<void(int)> onTap,
                                                           std::function<void()> onHubTap, ScreenBuilder screens,
                                                           QWidget* parent)
    : NavigationFrame(parent), m_index(shell::clampScreenIndex(currentIndex)), m_onTap(std::move(onTap)),
      m_onHubTap(std::move(onHubTap)), m_screens(std::move(screens)) {
    setObjectName(QStringLiteral("navigationScaffold"));
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("scaffoldBody"));
    m_rail = new NavigationRail([this](int i) { tap(i); }, this);
    m_topBar = new TopNavBar(this);
    m_bottomBar = new CustomBottomNavBar(
        m_index, [this](int i) { tap(i); },
        [this] {
            if (m_onHubTap) m_onHubTap();
        },
        this);
    // m_rail is declared without its file-local type, so the cast restores it; it holds for as
    // long as the rail is created as above. The rail needs the index set, while the bottom bar
    // received it in its constructor.
    static_cast<NavigationRail*>(m_rail)->setCurrentIndex(m_index);
    ui::onThemeChange(this, [this] { update(); });
    // Builds the first screen straight away, before the frame is shown, from a layout that may
    // still be a guess.
    relayout(true);
    // The bell's dot follows the unread count without rebuilding the frame.
    auto& notifications = NotificationsService::instance();
    auto* top = static_cast<TopNavBar*>(m_topBar);
    top->setUnread(notifications.unreadCount.value());
    // With this as the context object, the connection ends with the frame.
    connect(&notifications.unreadCount, &ValueNotifierBase::changed, this,
            [top] { top->setUnread(NotificationsService::instance().unreadCount.value()); });
}

NavigationFrame* createNavigationFrame(int currentIndex, std::function<void(int)> onTap, std::function<void()> onHubTap,
                                       NavigationFrame::ScreenBuilder screens, QWidget* parent) {
    return new ResponsiveNavigationScaffold(currentIndex, std::move(onTap), std::move(onHubTap), std::move(screens), parent);
}

ResponsiveNavigationScaffold::~ResponsiveNavigationScaffold() {
    // The message area belongs to the navigator and outlives this frame, so the room reserved for
    // the bottom bar is given back.
    if (auto* navigator = ui::RootNavigator::of(this)) navigator->messenger()->setBottomInset(0);
}

// Reports the pick and changes nothing here: highlight and screen follow when the owner calls
// setCurrentIndex().
void ResponsiveNavigationScaffold::tap(int index) {
    if (m_onTap) m_onTap(index);
}

// The index is clamped before it reaches the bars or the builder, so they agree on one valid
// value. The forced relayout builds a new screen even when the index is the current one.
void ResponsiveNavigationScaffold::setCurrentIndex(int index) {
    m_index = shell::clampScreenIndex(index);
    static_cast<NavigationRail*>(m_rail)->setCurrentIndex(m_index);
    m_bottomBar->setCurrentIndex(m_index);
    relayout(true);
}

ui::Route* ResponsiveNavigationScaffold::openDrawer() {
    return AppDrawer::open(this, m_index, [this](int i) { tap(i); });
}

ui::Route* ResponsiveNavigationScaffold::openNotifications() {
    return NotificationModal::show(this, [this](int i) { tap(i); });
}

// For index 3 this gives screen_wide_3 or screen_mobile_3, so the same screen has a different
// identity in each layout.
QString ResponsiveNavigationScaffold::keyFor(bool wide, int index) {
    return (wide ? QStringLiteral("screen_wide_") : QStringLiteral("screen_mobile_")) + QString::number(index);
}

void ResponsiveNavigationScaffold::buildScreen() {
    // Without a builder, or when it returns null, an empty widget stands in. That keeps m_screen
    // set, so relayout() doesn't try to build again on every resize.
    QWidget* screen = m_screens ? m_screens(m_index) : nullptr;
    setScreen(screen ? screen : new QWidget);
}

// Takes ownership of the screen and disposes of the one before. The key is made from m_layout and
// m_index, so both must already hold their new values.
void ResponsiveNavigationScaffold::setScreen(QWidget* screen) {
    if (m_screen && m_screen != screen) ui::dispose(m_screen);
    m_screenKey = keyFor(m_layout.wide, m_index);
    m_screen = screen;
    if (!screen) return;
    screen->setParent(m_body);
    screen->setProperty("screenKey", m_screenKey);
    // Placed before it is shown, so it doesn't first appear with a default geometry.
    placeScreen();
    screen->show();
}

void ResponsiveNavigationScaffold::placeScreen() {
    if (!m_screen) return;
    const QRect area = m_body->rect();
    if (m_layout.wide) {
        // Centred and at most 1200 wide.
        const int bodyW = std::min(area.width(), int(m_layout.bodyMaxWidth));
        // In a body 1400 wide with a limit of 1200 the screen starts at x = 100; in a body of 1000
        // it starts at 0 and fills the width.
        m_screen->setGeometry((area.width() - bodyW) / 2, 0, bodyW, area.height());
    } else {
        m_screen->setGeometry(area);
    }
}

// The order matters: measure, store the layout, build the top bar, build the screen if needed, and
// then set the geometry, which uses the top bar's height. forceScreen asks for a new screen even
// when the layout stays the same.
void ResponsiveNavigationScaffold::relayout(bool forceScreen) {
    const shell::WindowMetrics window = shell::WindowMetrics::of(this);
    const shell::FrameLayout next = shell::frameLayout(window, m_index);
    // Only a layout the student has seen counts: the guess made before the
    // frame is first shown is not a crossing.
    const bool crossed = m_shownLayout && next.wide != m_layout.wide;
    // Read before m_shownLayout is set two lines below; it is true just for the first pass with
    // the frame visible.
    const bool firstShown = !m_shownLayout && isVisible();
    // Stored before buildScreen() can run, because the screen's key and placement read it.
    m_layout = next;
    if (isVisible()) m_shownLayout = true;
    auto* top = static_cast<TopNavBar*>(m_topBar);
    top->build(next.topBar, [this] { openDrawer(); }, [this] { openNotifications(); }, [this](int i) { tap(i); });
    // If the guess made before showing was on the wrong side, the screen is relabelled with the
    // right key instead of being built a second time.
    if (firstShown && m_screen) {
        m_screenKey = keyFor(next.wide, m_index);
        m_screen->setProperty("screenKey", m_screenKey);
    }
    // Crossing between the layouts gives the screen a new identity: a new instance.
    if (forceScreen || crossed || !m_screen) buildScreen();

    const int w = width(), h = height();
    const int topH = top->preferredHeight();
    if (next.wide) {
        const int railW = int(std::round(next.railWidth));
        m_rail->setGeometry(0, 0, railW, h);
        m_rail->show();
        m_topBar->setGeometry(railW, 0, w - railW, topH);
        // The body takes what the rail and the top bar leave, down to the bottom edge, as no
        // bottom bar is shown here.
        m_body->setGeometry(railW, topH, w - railW, h - topH);
        m_bottomBar->hide();
    } else {
        m_rail->hide();
        m_topBar->setGeometry(0, 0, w, topH);
        // With a height of 600, a top bar of 61 and a reserve of 80, the body gets 459. In a very
        // low window the difference would be negative, so it stops at 0.
        m_body->setGeometry(0, topH, w, std::max(0, h - topH - int(std::round(next.bottomReserve))));
        if (next.showBottomBar) {
            // Comes before barHeight() is read, so the height asked for is that of the current
            // window class.
            m_bottomBar->setWindowClass(next.compact, next.landscape, window.bottomInset);
            const int barH = m_bottomBar->barHeight();
            m_bottomBar->setGeometry(0, h - barH, w, barH);
            m_bottomBar->show();
        } else {
            m_bottomBar->hide();
        }
    }
    // Needed again after buildScreen(), which placed a new screen in the body's old rectangle, and
    // for a kept screen after a resize.
    placeScreen();
    m_topBar->raise();
    if (!next.wide && next.showBottomBar) m_bottomBar->show();
    if (auto* navigator = ui::RootNavigator::of(this)) {
        // Snack bars float above the bottom bar and its hub.
        navigator->messenger()->setBottomInset(!next.wide && next.showBottomBar ? m_bottomBar->barHeight() + 12 : 0);
    }
}

// A resize within one layout keeps the screen and its state; a new one is built only if the width
// class is crossed.
void ResponsiveNavigationScaffold::resizeEvent(QResizeEvent*) { relayout(false); }

bool ResponsiveNavigationScaffold::event(QEvent* event) {
    // Showing makes the layout count as seen. A change of parent can bring another window or
    // navigator, on which the metrics and the snack bar inset depend.
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) relayout(false);
    return NavigationFrame::event(event);
}

void ResponsiveNavigationScaffold::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Fills the strips beside a centred screen as well, which no child covers.
    p.fillRect(rect(), AppColors::getBg(this));
}
