/*
 * Draws the bottom navigation as three cooperating widgets: the bar, a raised round hub button and
 * a glow layer behind it. The hub and the layer are children of the bar's parent, because drawing
 * above the bar's top edge would be clipped inside the bar itself, so placeOverlays has to move,
 * stack and show them whenever the bar changes. The item buttons only take input, while the bar
 * paints them from their selection animations. Clicks go out through the callbacks and change
 * nothing here; the selection moves when setCurrentIndex is called. The hub's ticks repaint the
 * glow layer, which asks the hub to paint its glows there.
 */
#include "shell/bottom_nav_bar.h"

#include "core/screen_catalogue.h"
#include "shell/shell_palette.h"
#include "ui/app_colors.h"
#include "ui/animation.h"
#include "ui/box_painter.h"
#include "ui/focus_ring.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/style.h"
#include "ui/text_styles.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

namespace {

// The hub icon's small dark shadow.
constexpr qreal kIconShadow = 0.27;


// A shadow whose strength changes every frame: drawn with a solid colour
// under the painter's opacity, so the blurred image is built only once.
void glow(QPainter& p, const QRectF& rect, qreal radius, QRgb rgb, qreal opacity, qreal spread, qreal blur) {
    if (opacity <= 0) return;
    p.save();
    // Multiplies into the painter's current opacity instead of replacing it, so a glow drawn
    // inside a faded painter fades with it. The cap at 1 keeps a strong glow from brightening past
    // that outer opacity.
    p.setOpacity(p.opacity() * std::min<qreal>(1, opacity));
    ui::paintShadow(p, rect, CornerRadii::all(radius), BoxShadow{QColor::fromRgba(rgb), QPointF(0, 0), blur, spread});
    p.restore();
}

// The transparent tap target of one destination; the bar draws it.
class NavItemButton : public QAbstractButton {
public:
    NavItemButton(const NavItemData& data, QWidget* parent) : QAbstractButton(parent), m_data(data) {
        setObjectName(QStringLiteral("bottomNavItem%1").arg(data.index));
        setAccessibleName(data.label);
        setText(data.label);
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the item, but a mouse click leaves the keyboard focus where it was.
        setFocusPolicy(Qt::TabFocus);
        // Without this attribute Qt sends no HoverEnter and HoverLeave to the button, and event()
        // relies on them to refresh the tint.
        setAttribute(Qt::WA_Hover);
    }
    const NavItemData& data() const { return m_data; }

protected:
    // Left empty on purpose: QAbstractButton requires a paintEvent, and the picture comes from
    // CustomBottomNavBar::paintEvent.
    void paintEvent(QPaintEvent*) override {}
    bool event(QEvent* e) override {
        // The hover tint is painted by the bar, so the parent has to be repainted, not this
        // button. The press and release handlers do the same for the pressed tint.
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) parentWidget()->update();
        return QAbstractButton::event(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        QAbstractButton::mousePressEvent(e);
        parentWidget()->update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QAbstractButton::mouseReleaseEvent(e);
        parentWidget()->update();
    }

private:
    NavItemData m_data;
};

}  // namespace

// Paints what sticks out above the bar and lets every click through: the
// bar's upward shadow, the halo behind the hub and the hub's glows.
class HubGlowLayer : public QWidget {
public:
    explicit HubGlowLayer(CustomBottomNavBar* bar, QWidget* parent) : QWidget(parent), m_bar(bar) {
        setObjectName(QStringLiteral("hubGlowLayer"));
        // The layer lies above the bar, so without this it would swallow the clicks meant for the
        // item buttons.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    static constexpr int kOverhang = 90;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_bar) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The layer starts kOverhang above the bar, so the bar's top edge is at y = 90 here. Bar
        // coordinates become layer coordinates by adding kOverhang to y.
        const QRectF barRect(QPointF(0, kOverhang), QSizeF(m_bar->size()));
        const bool dark = AppColors::isDark(m_bar);
        // The bar's soft shadow falls upwards, only above its top edge.
        p.save();
        // The layer is stacked over the bar, so an unclipped shadow would darken the bar's own
        // surface. The save and restore around it let the halo below extend past that edge.
        p.setClipRect(QRectF(0, 0, width(), kOverhang));
        p.setOpacity(dark ? 0.45 : 0.08);
        ui::paintShadow(p, barRect, {}, BoxShadow{AppColors::shade(1), QPointF(0, -4), 16, 0});
        p.restore();
        // The halo: a radial accent glow from the middle of its top edge.
        const QRectF halo = m_bar->haloRect().translated(0, kOverhang);
        AnimatedHubFab* hub = m_bar->hub();
        const bool active = hub && hub->isActive();
        // The circle is centred on the halo's top edge, so only its lower half falls inside the
        // filled rectangle. Its radius follows the shorter side: a halo of 200 by 100 would give
        // 85.
        QRadialGradient g(QPointF(halo.center().x(), halo.top()), 0.85 * std::min(halo.width(), halo.height()));
        g.setColorAt(0, AppColors::withOpacity(AppColors::accent, active ? 0.35 : 0.18));
        g.setColorAt(1, AppColors::withOpacity(AppColors::accent, 0));
        p.fillRect(halo, g);
        if (hub && hub->isVisible()) {
            // Hub and layer are siblings with different origins, so the centre goes through global
            // coordinates. It then stays right wherever placeOverlays has put the two.
            const QPointF centre = mapFromGlobal(hub->mapToGlobal(QPointF(hub->width() / 2.0, hub->height() / 2.0)));
            hub->paintGlows(p, centre);
        }
    }

private:
    QPointer<CustomBottomNavBar> m_bar;
};

// ---------------------------------------------------------------------------
// Destinations

const std::vector<NavItemData>& bottomNavItems() {
    // Built on the first call and shared afterwards, so references to it stay valid. The order is
    // the order on the bar: the first three of the six go left of the hub and the rest go right,
    // so adding an entry also moves that split. kHome has no entry because the hub stands for it.
    static const std::vector<NavItemData> items = {
        {navigation::kTimer, QStringLiteral("timer"), QStringLiteral("timer"), QStringLiteral("Timer"), shellui::kNavTimer.dark, shellui::kNavTimer.light},
        {navigation::kTimetable, QStringLiteral("calendar_month"), QStringLiteral("calendar_today"), QStringLiteral("Timetable"), AppColors::warningInk.dark, AppColors::warningInk.light},
        {navigation::kAiCoach, QStringLiteral("auto_awesome"), QStringLiteral("auto_awesome"), QStringLiteral("AI Chat"), shellui::kNavCoach.dark, shellui::kNavCoach.light},
        {navigation::kSyllabus, QStringLiteral("checklist"), QStringLiteral("checklist_rtl"), QStringLiteral("Syllabus"), AppColors::successInk.dark, AppColors::successInk.light},
        {navigation::kRevision, QStringLiteral("autorenew"), QStringLiteral("sync"), QStringLiteral("Revision"), AppColors::accentInk.dark, AppColors::accentInk.light},
        {navigation::kStatistics, QStringLiteral("show_chart"), QStringLiteral("bar_chart"), QStringLiteral("Analytics"), shellui::kNavAnalytics.dark, shellui::kNavAnalytics.light},
    };
    return items;
}

// ---------------------------------------------------------------------------
// AnimatedHubFab

AnimatedHubFab::AnimatedHubFab(bool isActive, bool isCompact, bool isLandscape, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), m_active(isActive), m_compact(isCompact), m_landscape(isLandscape), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("hubButton"));
    setAccessibleName(QStringLiteral("Hub"));
    setToolTip(QStringLiteral("Hub"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    m_controller = new ui::AnimationController(2000, this);
    connect(m_controller, &ui::AnimationController::valueChanged, this, [this] {
        update();
        // update() repaints just the button. The glows are painted on another widget, which
        // placeOverlays connects to this signal so that both show the same moment of the
        // animation.
        Q_EMIT ticked();
    });
    // Breathes for as long as the button exists, active or not.
    m_controller->repeat(/*reverse=*/true);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap) m_onTap();
    });
    resize(sizeHint());
}

// The controller is a child object, deleted by the QObject base after this class's part is gone.
// Stopping it first keeps it from ticking during that time.
AnimatedHubFab::~AnimatedHubFab() { m_controller->stop(); }

void AnimatedHubFab::setState(bool isActive, bool isCompact, bool isLandscape) {
    if (isActive == m_active && isCompact == m_compact && isLandscape == m_landscape) return;
    m_active = isActive;
    m_compact = isCompact;
    m_landscape = isLandscape;
    // This announces a new size hint but does not resize the button. When the window class
    // changes, setWindowClass follows with placeOverlays, which applies the new size.
    updateGeometry();
    update();
    Q_EMIT ticked();
}

// Landscape wins over compact, so a compact landscape window gets 44. The outer ring is 10 wider
// than this diameter wherever it is drawn, hit-tested or placed.
qreal AnimatedHubFab::diameter() const { return m_landscape ? 44 : m_compact ? 48 : 54; }
qreal AnimatedHubFab::iconSize() const { return m_landscape ? 20 : m_compact ? 22 : 25; }

qreal AnimatedHubFab::scaleValue() const {
    return ui::lerp(0.98, 1.06, ui::transform(ui::Curve::EaseInOut, m_controller->value()));
}

// Uses the same curve and controller value as scaleValue, so the glow is strongest when that scale
// is largest.
qreal AnimatedHubFab::glowValue() const {
    return ui::lerp(0.45, 0.95, ui::transform(ui::Curve::EaseInOut, m_controller->value()));
}

QSize AnimatedHubFab::sizeHint() const {
    // Leaves room for the ring at 1.06, the upper end of scaleValue, plus 4 spare pixels. For the
    // 54 button: 64 * 1.06 = 67.84, rounded up to 68, giving a side of 72. Raising the scale range
    // means raising the factor here too.
    const int side = int(std::ceil((diameter() + 10) * 1.06)) + 4;
    return {side, side};
}

bool AnimatedHubFab::hitButton(const QPoint& pos) const {
    const QPointF c(width() / 2.0, height() / 2.0);
    // Accepts clicks within the ring's circle rather than the whole square, so the corners do not
    // react. The radius breathes with the drawing: 32 times drawnScale for the 54 button.
    const qreal r = (diameter() + 10) / 2.0 * drawnScale();
    const QPointF d = QPointF(pos) - c;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

// Called by the glow layer with the hub's centre in that layer's coordinates, since the blur
// reaches far outside the button's own widget. After the ring's glow, the button's three go from
// widest to tightest, so the tight one ends on top. At a glowValue of 0.95 the tightest has an
// opacity of about 0.81 when active and 0.52 when idle.
void AnimatedHubFab::paintGlows(QPainter& p, QPointF centre) const {
    const qreal g = glowValue();
    const qreal s = drawnScale();
    const qreal d = diameter() * s;
    const qreal ring = (diameter() + 10) * s;
    const QRectF ringRect(centre.x() - ring / 2, centre.y() - ring / 2, ring, ring);
    const QRectF button(centre.x() - d / 2, centre.y() - d / 2, d, d);
    if (m_active) {
        glow(p, ringRect, ring / 2, AppColors::accent, g * 0.35, 3, 20);
        glow(p, button, d / 2, shellui::kHubCyan, g * 0.45, 7, 38);
        glow(p, button, d / 2, AppColors::blue, g * 0.75, 5, 26);
        glow(p, button, d / 2, AppColors::infoInk.dark, g * 0.85, 2, 14);
    } else {
        glow(p, ringRect, ring / 2, AppColors::accent, g * 0.18, 1, 12);
        glow(p, button, d / 2, shellui::kHubCyan, g * 0.22, 3, 22);
        glow(p, button, d / 2, AppColors::blue, g * 0.45, 2, 16);
        glow(p, button, d / 2, AppColors::infoInk.dark, g * 0.55, 1, 8);
    }
}

void AnimatedHubFab::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal g = glowValue();
    const QPointF c(width() / 2.0, height() / 2.0);
    p.translate(c);
    // From here the origin is the centre and lengths are unscaled, so the shapes below use the
    // plain diameter and grow together.
    p.scale(drawnScale(), drawnScale());
    const qreal d = diameter();
    const qreal ring = d + 10;
    // The outer ring.
    const QColor ringColor = m_active ? AppColors::withOpacity(AppColors::accent, g * 0.5) : AppColors::withOpacity(AppColors::infoInk.dark, g * 0.22);
    p.setPen(QPen(ringColor, 1.5));
    p.setBrush(Qt::NoBrush);
    // A pen straddles its outline, so the ellipse is inset by half of the 1.5 stroke to keep the
    // stroke within the ring's diameter. The white border below is inset by half its width for the
    // same reason.
    p.drawEllipse(QRectF(-ring / 2 + 0.75, -ring / 2 + 0.75, ring - 1.5, ring - 1.5));
    // The button: a diagonal blue gradient ringed in white.
    const QRectF button(-d / 2, -d / 2, d, d);
    QLinearGradient fill(button.topLeft(), button.bottomRight());
    fill.setColorAt(0, QColor::fromRgba(AppColors::infoInk.dark));
    fill.setColorAt(0.5, QColor::fromRgba(AppColors::infoInk.light));
    fill.setColorAt(1, QColor::fromRgba(AppColors::blueDeep));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(button);
    const qreal border = m_active ? 2.4 : 1.6;
    p.setPen(QPen(m_active ? AppColors::getOnColor() : AppColors::light(0.5), border));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(button.adjusted(border / 2, border / 2, -border / 2, -border / 2));
    // The grid icon with a small dark shadow.
    const qreal icon = iconSize();
    const QRectF iconRect(-icon / 2, -icon / 2, icon, icon);
    ui::Icon::paint(p, iconRect.translated(0, 1.5), QStringLiteral("grid_view"), icon, AppColors::shade(kIconShadow));
    ui::Icon::paint(p, iconRect, QStringLiteral("grid_view"), icon, AppColors::getOnColor());
    // Qt sets this window attribute when focus is moved by keyboard, so the ring does not appear
    // for focus gained in other ways.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        const QRectF around(-ring / 2 - 3, -ring / 2 - 3, ring + 6, ring + 6);
        ui::paintFocusRing(p, around, around.width() / 2, this);
    }
}

// ---------------------------------------------------------------------------
// CustomBottomNavBar

CustomBottomNavBar::CustomBottomNavBar(int currentIndex, std::function<void(int)> onTap, std::function<void()> onHubTap,
                                       QWidget* parent)
    : QWidget(parent), m_currentIndex(currentIndex), m_onTap(std::move(onTap)), m_onHubTap(std::move(onHubTap)),
      m_metrics(shell::bottomBarMetrics(false, false)) {
    setObjectName(QStringLiteral("bottomNavBar"));
    setAttribute(Qt::WA_Hover);
    for (const NavItemData& data : bottomNavItems()) {
        auto* item = new NavItemButton(data, this);
        auto* anim = new ui::AnimationController(220, item);
        // setCurrentIndex and paintEvent look the controller up by this name, so the three places
        // must agree.
        anim->setObjectName(QStringLiteral("selection"));
        // Set before the signal is connected: the initial item starts fully selected, without an
        // animation.
        anim->setValue(data.index == currentIndex ? 1 : 0);
        connect(anim, &ui::AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
        const int index = data.index;
        connect(item, &QAbstractButton::clicked, this, [this, index] {
            if (m_onTap) m_onTap(index);
        });
        m_items.append(item);
    }
    ui::onThemeChange(this, [this] {
        update();
        // The glow layer is a sibling and is not covered by the bar's own update, yet its shadow
        // strength depends on the theme.
        if (m_glow) m_glow->update();
    });
    // Without a parent there is nowhere to put the overlays; changeEvent creates them once the bar
    // is given one.
    if (parent) placeOverlays();
}

CustomBottomNavBar::~CustomBottomNavBar() {
    // The overlays belong to the host widget, so they would outlive the bar if it did not delete
    // them. If the host has already destroyed one, its pointer reads null and the delete does
    // nothing.
    delete m_hub.data();
    delete m_glow.data();
}

void CustomBottomNavBar::setCurrentIndex(int index) {
    if (index == m_currentIndex) return;
    m_currentIndex = index;
    for (QAbstractButton* item : std::as_const(m_items)) {
        auto* nav = static_cast<NavItemButton*>(item);
        auto* anim = item->findChild<ui::AnimationController*>(QStringLiteral("selection"));
        // Each item is driven towards selected or unselected from where it stands, so the old pill
        // fades out while the new one fades in. With kHome no item matches and the hub becomes
        // active instead.
        anim->runTowards(nav->data().index == index);
    }
    if (m_hub) m_hub->setState(index == navigation::kHome, m_compact, m_landscape);
    if (m_glow) m_glow->update();
    update();
}

void CustomBottomNavBar::setWindowClass(bool compact, bool landscape, qreal bottomInset) {
    m_compact = compact;
    m_landscape = landscape;
    m_bottomInset = bottomInset;
    m_metrics = shell::bottomBarMetrics(compact, landscape);
    // The hub must have its new state before placeOverlays runs, because that reads its diameter
    // and size hint. The metrics are replaced earlier for the same reason.
    if (m_hub) m_hub->setState(m_currentIndex == navigation::kHome, compact, landscape);
    updateGeometry();
    placeOverlays();
    update();
}

// The bottom inset adds height below the items, which placeOverlays sizes from the metrics alone.
// A bar of 64 with an inset of 20 is 84 high, with its items in the upper 64.
int CustomBottomNavBar::barHeight() const { return int(std::round(m_metrics.barHeight + m_bottomInset)); }

QAbstractButton* CustomBottomNavBar::itemButton(int position) const {
    // Takes a position from the left, not a navigation index. Outside the range it returns null.
    return position >= 0 && position < m_items.size() ? m_items.at(position) : nullptr;
}

QSize CustomBottomNavBar::sizeHint() const { return {360, barHeight()}; }

QRectF CustomBottomNavBar::haloRect() const {
    const QSizeF s = m_metrics.halo;
    // In the bar's coordinates, so a positive raise gives a negative top. A raise of 40 puts it at
    // -40, which is 50 in the glow layer; above kOverhang the halo would be cut off.
    return QRectF((width() - s.width()) / 2.0, -m_metrics.haloRaise, s.width(), s.height());
}

void CustomBottomNavBar::placeOverlays() {
    QWidget* host = parentWidget();
    if (!host) return;
    // The layer has to exist before the hub is created, because the hub's tick signal is connected
    // to it just below.
    if (!m_glow) m_glow = new HubGlowLayer(this, host);
    if (!m_hub) {
        m_hub = new AnimatedHubFab(m_currentIndex == navigation::kHome, m_compact, m_landscape, m_onHubTap, host);
        connect(m_hub, &AnimatedHubFab::ticked, m_glow, qOverload<>(&QWidget::update));
    }
    // Follows the bar to a new host. Qt hides a widget when its parent changes, so the setVisible
    // calls further down are also what brings it back.
    if (m_glow->parentWidget() != host) m_glow->setParent(host);
    if (m_hub->parentWidget() != host) m_hub->setParent(host);
    const QRect bar = geometry();
    const int overhang = HubGlowLayer::kOverhang;
    m_glow->setGeometry(bar.x(), bar.y() - overhang, bar.width(), bar.height() + overhang);
    const qreal ring = m_hub->diameter() + 10;
    // Places the ring's top edge hubRaise above the bar. With a ring of 64, a raise of 32 would
    // put the hub's centre exactly on the bar's top edge.
    const QPointF centre(bar.x() + bar.width() / 2.0, bar.y() - m_metrics.hubRaise + ring / 2);
    const QSize hs = m_hub->sizeHint();
    m_hub->setGeometry(QRect(int(std::round(centre.x() - hs.width() / 2.0)), int(std::round(centre.y() - hs.height() / 2.0)),
                             hs.width(), hs.height()));
    const bool shown = isVisible() || (!isHidden() && host->isVisible());
    m_glow->setVisible(shown);
    m_hub->setVisible(shown);
    // The order sets the stacking: the bar above its siblings, then the glow, then the hub, so the
    // glow falls behind the button but over the bar.
    raise();
    m_glow->raise();
    m_hub->raise();

    // The items share the width equally around the gap kept for the hub.
    const int n = int(m_items.size());
    // For a width of 360 and a gap of 60, each of the six items gets 50. The first three start at
    // 0, 50 and 100, and the fourth at 150 + 60 = 210.
    const qreal itemW = (width() - m_metrics.hubGap) / qreal(n);
    const int contentH = int(std::round(m_metrics.barHeight));
    for (int i = 0; i < n; ++i) {
        const qreal x = i < n / 2 ? i * itemW : i * itemW + m_metrics.hubGap;
        m_items.at(i)->setGeometry(QRect(int(std::round(x)), 0, int(std::round(itemW)), contentH));
    }
}

// Siblings do not follow the bar by themselves, so each resize or move has to place them again.
void CustomBottomNavBar::resizeEvent(QResizeEvent*) { placeOverlays(); }
void CustomBottomNavBar::moveEvent(QMoveEvent*) { placeOverlays(); }

void CustomBottomNavBar::showEvent(QShowEvent*) {
    placeOverlays();
    if (m_glow) m_glow->show();
    if (m_hub) m_hub->show();
}

void CustomBottomNavBar::hideEvent(QHideEvent*) {
    // Hiding the bar hides its children but not these siblings, which would otherwise stay on
    // screen alone.
    if (m_glow) m_glow->hide();
    if (m_hub) m_hub->hide();
}

void CustomBottomNavBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ParentChange) placeOverlays();
    QWidget::changeEvent(event);
}

void CustomBottomNavBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    const QRectF r(rect());
    if (dark) {
        QLinearGradient bg(r.topLeft(), r.bottomLeft());
        bg.setColorAt(0, QColor::fromRgba(shellui::kBarTopDark));
        bg.setColorAt(1, QColor::fromRgba(shellui::kBarBottomDark));
        p.fillRect(r, bg);
        p.fillRect(QRectF(0, 0, width(), 1), AppColors::withOpacity(shellui::kBarEdgeDark, 0.85));
    } else {
        p.fillRect(r, AppColors::getCardSurface(this));
        p.fillRect(QRectF(0, 0, width(), 1), AppColors::getCardBorder(this));
    }

    const shell::BottomBarMetrics& m = m_metrics;
    for (QAbstractButton* button : std::as_const(m_items)) {
        auto* item = static_cast<NavItemButton*>(button);
        const NavItemData& data = item->data();
        const QColor c = QColor::fromRgba(dark ? data.darkColor : data.lightColor);
        auto* anim = item->findChild<ui::AnimationController*>(QStringLiteral("selection"));
        const qreal t = anim ? anim->value() : 0;
        // The buttons are direct children, so their geometry is already in the bar's coordinates.
        const QRectF box = QRectF(item->geometry());

        // Touch feedback tinted with the item's colour.
        if (item->isDown() || item->underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::withOpacity(c, item->isDown() ? 0.15 : 0.08));
            p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 12, 12);
        }

        const qreal pillW = m.iconSize + 2 * m.pillPadding.width();
        const qreal pillH = m.iconSize + 2 * m.pillPadding.height();
        const qreal captionH = std::ceil(m.captionSize * 1.1) + 1;
        // Stacks the pill, a gap of 2, the caption, another gap of 2 and a dot slot of 4. With a
        // pill height of 30 and a caption size of 10.5, the caption takes 12 + 1 = 13 and the
        // total is 51.
        const qreal contentH = pillH + 2 + captionH + 2 + 4;
        // Centres that stack, but never starts it above the item padding. In a box of 64, a stack
        // of 51 starts 6.5 down if the padding is smaller than that.
        const qreal top = box.top() + std::max(m.itemPaddingV, (box.height() - contentH) / 2);
        const QRectF pill(box.center().x() - pillW / 2, top, pillW, pillH);

        // The pill: filled, bordered and glowing in the item's colour while selected.
        const qreal pillT = ui::transform(ui::Curve::EaseOutCubic, t);
        if (pillT > 0) {
            p.save();
            // One opacity fades the shadow, fill and border together; the restore keeps it off the
            // icon and caption.
            p.setOpacity(pillT);
            ui::paintShadow(p, pill, CornerRadii::all(10),
                            BoxShadow{AppColors::withOpacity(c, dark ? 0.28 : 0.16), QPointF(0, 0), 10, 0});
            BoxDecoration d;
            d.color = AppColors::withOpacity(c, dark ? 0.18 : 0.12);
            d.borderColor = AppColors::withOpacity(c, dark ? 0.38 : 0.28);
            d.borderWidth = 1.2;
            d.radius = CornerRadii::all(10);
            ui::paintBoxBody(p, pill, d);
            p.restore();
        }
        // The icon grows a little when selected (with a slight overshoot).
        const qreal scaleT = ui::interval(t, 0, 200.0 / 220.0, ui::Curve::EaseOutBack);
        const qreal iconScale = ui::lerp(1.0, 1.08, scaleT);
        const qreal icon = m.iconSize * iconScale;
        const QColor iconColor = t >= 0.5 ? c : AppColors::withOpacity(c, dark ? 0.82 : 0.85);
        ui::Icon::paint(p, QRectF(pill.center().x() - icon / 2, pill.center().y() - icon / 2, icon, icon),
                        t >= 0.5 ? data.activeIcon : data.icon, icon, iconColor);

        // The caption, shrunk to fit the item's width.
        const qreal captionT = ui::interval(t, 0, 200.0 / 220.0, ui::Curve::Linear);
        // Font weight cannot blend here, so it switches halfway through the caption's interval, at
        // t of about 0.45. The icon and its colour switch slightly later, at 0.5.
        const bool bold = captionT >= 0.5;
        // Fitted after the weight is chosen, since bold text is wider. The 4 keeps 2 pixels free
        // on both sides.
        const QFont f = ui::fittedTo(ui::fitFont(m.captionSize, bold ? 800 : 500, bold ? 0.15 : 0), data.label,
                                     box.width() - 4);
        const QColor idle = AppColors::getTextSecondary(this);
        p.setFont(f);
        p.setPen(ui::lerp(idle, c, captionT));
        const QRectF caption(box.left(), pill.bottom() + 2, box.width(), captionH);
        p.drawText(caption, Qt::AlignHCenter | Qt::AlignVCenter, data.label);

        // The selection dot.
        const qreal dotT = ui::transform(ui::Curve::EaseInOut, t);
        if (dotT > 0.01) {
            const qreal dot = 4 * dotT;
            // The dot grows from the middle of its 4-pixel slot: at a size of 2 it sits 1 lower,
            // so its centre stays still.
            const QRectF dotRect(box.center().x() - dot / 2, caption.bottom() + 2 + (4 - dot) / 2, dot, dot);
            p.save();
            p.setOpacity(dotT);
            ui::paintShadow(p, dotRect, CornerRadii::all(dot / 2), BoxShadow{AppColors::withOpacity(c, 0.8), QPointF(0, 0), 4, 0});
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(dotRect);
            p.restore();
        }
        // Painted by the bar because the button draws nothing itself, and under the same keyboard
        // condition as the hub's ring.
        if (item->hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            ui::paintFocusRing(p, box.adjusted(2, 2, -2, -2), 12, item);
        }
    }
}
