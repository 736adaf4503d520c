/*
 * Builds the side navigation panel and the route that slides it in from the left over a darkening
 * scrim. AppDrawer::rebuild() asks shell::drawerModel what the feature flags and the current mode
 * allow, throws the old widget tree away and builds a new one; changes of flags, account, mode or
 * compactness all lead there. What must outlive a rebuild (mode, open sections, scroll offset) is
 * therefore kept in AppDrawer and not in the widgets. A tap on a tile, a report entry or "Log out"
 * first dismisses the surrounding ui::Route and then hands over to a callback, the report opener
 * or the logout dialog.
 */
#include "shell/app_drawer.h"

#include "ui/badge.h"
#include "ui/divider.h"
#include "ui/app_colors.h"
#include "core/auth_service.h"
#include "core/feature_flag_service.h"
#include "core/local_storage_service.h"
#include "core/screen_catalogue.h"
#include "shell/brand_logo.h"
#include "shell/frame_layout.h"
#include "account/views/user_avatar_widget.h"
#include "ui/animation.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/focus_ring.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/mounted.h"
#include "ui/style.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// One opener shared by all drawers, created on first use. Being static inside a function, it can
// be set before any drawer exists, and it stays empty until setReportOpener() fills it.
AppDrawer::ReportOpener& reportOpener() {
    static AppDrawer::ReportOpener opener;
    return opener;
}

// The student's current streak from the day's cached summary; 0 when unknown.
int cachedStreak() {
    // Each doubt ends in 0: a store that isn't ready, a list that is empty or of the wrong shape,
    // a missing number or one that doesn't fit an int. A negative number is raised to 0 as well,
    // so -3 gives 0, and buildHeader() then leaves the streak line out.
    auto& store = LocalStorageService::instance();
    if (!store.isInitialized()) return 0;
    const Json list = store.getEntityList(QStringLiteral("vlr_cached_today_summary"));
    if (!list.is_array() || list.empty() || !list.front().is_object()) return 0;
    return std::max(0, json::fitInt(json::optInteger(list.front(), {"currentStreak"})).value_or(0));
}

// ---------------------------------------------------------------------------

// One screen tile: an icon in a tinted rounded square, the label, a badge.
class DrawerTile : public ui::PaintedButton {
public:
    // Icon and label are painted by hand in paintEvent(); the layout holds just a stretch and,
    // after it, the badge that addBadge() may append. The label is also given to the button
    // itself, because paintEvent() reads it back through text().
    DrawerTile(const shell::DrawerTileSpec& item, bool selected, bool compact, QWidget* parent = nullptr)
        : ui::PaintedButton(parent), m_spec(item), m_selected(selected), m_compact(compact) {
        setObjectName(QStringLiteral("drawerTile%1").arg(item.index));
        setLabel(item.label);
        setFixedHeight(compact ? 40 : 46);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The highlight starts at 0 and runs to 1 on a selected tile, so it fades in again each
        // time a rebuild makes new tiles. On the others it stays at 0.
        m_select = paintedAnimation(180, 0);
        if (selected) m_select->forward();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 10, 0);
        row->addStretch(1);
        m_row = row;
    }
    // The badge must be the first widget added after the stretch, since paintEvent() looks for it
    // at layout position 1 to keep the label clear of it.
    void addBadge(ui::Badge* badge) { m_row->addWidget(badge, 0, Qt::AlignVCenter); }
    bool isSelectedTile() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = AppColors::isDark(this);
        const qreal t = m_select->value();
        // Half a pixel inwards on each side, so that the 1 px border falls on whole pixels and
        // isn't cut off at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor blue = QColor::fromRgba(AppColors::blue);
        // The selected look replaces the hover and pressed tint rather than adding to it: once the
        // animation has left 0, the pointer no longer changes the background.
        if (t > 0) {
            BoxDecoration d;
            d.color = AppColors::withOpacity(blue, (dark ? 0.14 : 0.08) * t);
            d.borderColor = AppColors::withOpacity(blue, (dark ? 0.55 : 0.45) * t);
            d.borderWidth = 1;
            d.radius = CornerRadii::all(12);
            ui::paintBoxBody(p, box, d);
        } else if (underMouse() || isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::withOpacity(AppColors::get(m_spec.tint), isDown() ? 0.14 : 0.07));
            p.drawRoundedRect(box, 12, 12);
        }
        const qreal square = m_compact ? 28 : 32;
        const QRectF icon(10, (height() - square) / 2, square, square);
        const QColor accent = AppColors::get(m_spec.tint);
        p.setPen(Qt::NoPen);
        // Everything here blends by t: the square goes from a faint tint of the tile's own colour
        // to solid blue while the icon goes from that colour to the on-colour, so the two keep
        // their contrast on the way.
        p.setBrush(ui::lerp(AppColors::withOpacity(accent, dark ? 0.16 : 0.12), blue, t));
        p.drawRoundedRect(icon, 9, 9);
        ui::Icon::paint(p, icon, m_spec.icon, m_compact ? 16 : 18, ui::lerp(accent, AppColors::getOnColor(), t));
        const QColor sky = dark ? QColor::fromRgba(AppColors::accent) : QColor::fromRgba(AppColors::accentInk.light);
        // A font weight can't be blended like a colour, so the label jumps from 500 to 700 halfway
        // through the fade. The width is measured with this same font below.
        p.setFont(ui::TextStyles::font(m_compact ? ui::TextStyles::Label : ui::TextStyles::Body, t >= 0.5 ? 700 : 500));
        // "Log out" (no screen of its own) is drawn in red.
        const QColor idle = m_spec.index < 0 ? QColor::fromRgba(AppColors::failure) : AppColors::getTextPrimary(this);
        p.setPen(ui::lerp(idle, sky, t));
        const qreal x = icon.right() + 12;
        // Where the label must end: 12 px from the edge, or a further 6 px before the badge. On a
        // full tile 280 wide the icon ends at 42, so the text starts at 54 and ends at 268, which
        // leaves 214 px; a badge 40 px wide moves the end to 222 and leaves 168. Longer labels are
        // elided to that width.
        const qreal right = width() - 12 - (m_row->count() > 1 ? m_row->itemAt(1)->sizeHint().width() + 6 : 0);
        const QString label = QFontMetricsF(p.font()).elidedText(text(), Qt::ElideRight, right - x);
        p.drawText(QRectF(x, 0, right - x, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
        // Qt sets this attribute on the window when focus was moved by keyboard, so a tile that
        // got its focus from a mouse click shows no ring.
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            ui::paintFocusRing(p, box, 12, this);
        }
    }

private:
    shell::DrawerTileSpec m_spec;
    bool m_selected;
    bool m_compact;
    ui::AnimationController* m_select;
    QHBoxLayout* m_row;
};

// The header of a collapsible section.
class SectionHeaderRow : public ui::PaintedButton {
public:
    // Keeps its own copy of the section, from which it paints title, icon and tile count. The
    // chevron starts at its end position (1 expanded, 0 collapsed), so building a header shows no
    // turning; that comes from setExpanded().
    SectionHeaderRow(const shell::DrawerSectionSpec& item, bool expanded, bool compact, QWidget* parent = nullptr)
        : ui::PaintedButton(parent), m_spec(item), m_compact(compact) {
        setObjectName(QStringLiteral("drawerSection_%1").arg(item.key));
        setLabel(item.title);
        setFixedHeight(compact ? 30 : 34);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_turn = paintedAnimation(200, expanded ? 1 : 0);
    }
    // Moves just the chevron. Hiding or showing the tiles is the work of
    // AppDrawer::toggleSection(), which calls this on the existing header.
    void setExpanded(bool expanded) {
        m_turn->runTowards(expanded);
    }
    QString countText() const { return QString::number(m_spec.tiles.size()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = AppColors::get(m_spec.iconTint);
        // x walks from left to right as the parts are drawn. At normal size with an icon the title
        // starts at 12 + 17 + 8 = 37, and a title 80 px wide puts the count at 37 + 80 + 8 = 125.
        // Without an icon the title starts at 12 and the count at 100.
        qreal x = 12;
        const qreal icon = m_compact ? 15 : 17;
        if (!m_spec.icon.isEmpty()) {
            ui::Icon::paint(p, QRectF(x, (height() - icon) / 2, icon, icon), m_spec.icon, icon, color);
            x += icon + 8;
        }
        const QFont title = ui::TextStyles::font(ui::TextStyles::Caption, 800, 1.0);
        p.setFont(title);
        p.setPen(AppColors::getTextSecondary(this));
        const qreal titleW = QFontMetricsF(title).horizontalAdvance(m_spec.title);
        p.drawText(QRectF(x, 0, titleW + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, m_spec.title);
        x += titleW + 8;
        // The number of enabled tiles in a small rounded badge.
        const QFont countFont = ui::TextStyles::font(ui::TextStyles::Caption, 800);
        // At least 18 px, so that a single digit still gets a rounded pill; wider text grows it by
        // 5 px on each side. A text 12 px wide makes it 22.
        const qreal countW = std::max<qreal>(18, QFontMetricsF(countFont).horizontalAdvance(countText()) + 10);
        const QRectF count(x, (height() - 16) / 2, countW, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withOpacity(color, 0.16));
        p.drawRoundedRect(count, 8, 8);
        p.setFont(countFont);
        p.setPen(color);
        p.drawText(count, Qt::AlignCenter, countText());
        // The chevron: down while expanded, a quarter turn counter-clockwise while collapsed.
        const qreal chevron = 20;
        p.save();
        // The origin is moved to the middle of the chevron first, because QPainter rotates about
        // the origin. The angle is -90 degrees at value 0, -45 at 0.5 and 0 at 1.
        p.translate(width() - 12 - chevron / 2, height() / 2.0);
        p.rotate(-90.0 * (1.0 - m_turn->value()));
        ui::Icon::paint(p, QRectF(-chevron / 2, -chevron / 2, chevron, chevron), QStringLiteral("expand_more"), chevron,
                        AppColors::getTextSecondary(this));
        p.restore();
    }

private:
    shell::DrawerSectionSpec m_spec;
    bool m_compact;
    ui::AnimationController* m_turn;
};

QString themeTip(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::Light: return QStringLiteral("Light theme");
    case ThemeMode::Dark: return QStringLiteral("Dark theme");
    case ThemeMode::System: return QStringLiteral("Follow the system theme");
    }
    // Reached just for a value outside the three modes. The switch has no default, which lets a
    // compiler warn when a mode is added without a tip.
    return {};
}

// The card with the student in the full header.
class StudentCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Paints the inset band alone and knows nothing of its content, which is why the theme row in
    // buildUtilityCard() can use it too.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        ui::paintBoxBody(p, QRectF(rect()), ui::insetDecoration(this, 14));
    }
};

// The logo in a circle with a soft sky-blue glow.
class GlowingLogo : public QWidget {
public:
    GlowingLogo(int size, QWidget* parent = nullptr) : QWidget(parent), m_size(size) {
        // The widget is 6 px larger than the logo on each side, because a widget can't paint
        // outside its own rectangle and the glow needs that room. A size of 26 gives a widget of
        // 38 by 38 with the logo at (6, 6).
        setFixedSize(size + 12, size + 12);
        auto* logo = new DynamicBrandLogo(size, size, this);
        logo->move(6, 6);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        ui::paintShadow(p, QRectF(6, 6, m_size, m_size), CornerRadii::all(m_size / 2.0),
                        BoxShadow{AppColors::withOpacity(AppColors::accent, 0.35), QPointF(0, 0), 10, 0});
    }

private:
    int m_size;
};

// The context is taken by value, so the coroutine holds its own QPointer after the caller has
// returned. It becomes null if the navigator is destroyed.
QCoro::Task<void> confirmLogout(QPointer<QWidget> context) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("logoutDialog"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(22, 22, 22, 18);
    col->setSpacing(0);
    auto* title = new ui::Label(QStringLiteral("Log out?"), ui::TextStyles::Title, AppColors::Role::TextPrimary);
    title->setObjectName(QStringLiteral("logoutDialogTitle"));
    col->addWidget(title);
    col->addSpacing(10);
    auto* text = new ui::Label(QStringLiteral("Are you sure you want to log out of Velorane on this device?"), ui::TextStyles::Body,
                               AppColors::Role::TextSecondary);
    text->setWordWrap(true);
    text->setLineHeight(1.4);
    col->addWidget(text);
    col->addSpacing(20);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    auto* cancel = new ui::Button(QStringLiteral("Cancel"), ui::Button::Variant::Text);
    cancel->setObjectName(QStringLiteral("logoutCancelButton"));
    auto* confirm = new ui::Button(QStringLiteral("Log out"), ui::Button::Variant::Destructive);
    confirm->setObjectName(QStringLiteral("logoutConfirmButton"));
    row->addWidget(cancel);
    row->addWidget(confirm);
    col->addLayout(row);
    // Cancel closes the dialog without an answer, while the other button completes it with true.
    // The result is thus optional, and a missing answer counts as "no" below.
    QObject::connect(cancel, &QAbstractButton::clicked, content, [content] {
        if (auto* route = ui::Route::of(content)) route->dismiss();
    });
    QObject::connect(confirm, &QAbstractButton::clicked, content, [content] {
        if (auto* route = ui::Route::of(content)) route->complete(true);
    });
    ui::DialogOptions options;
    options.maxWidth = 400;
    options.objectName = QStringLiteral("logoutDialogRoute");
    options.decoration = [](const QWidget* w) {
        BoxDecoration d = AppTheme::cardDecoration(w);
        d.radius = CornerRadii::all(18);
        d.color = AppColors::getCardSurface(w);
        return d;
    };
    const std::optional<bool> yes = co_await ui::showDialog<bool>(context.data(), content, options);
    if (yes.value_or(false)) {
        // Runs on after the dialog has closed; the session ends even offline.
        AuthService::instance().logout();
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// AppDrawer

AppDrawer::AppDrawer(int currentIndex, std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent), m_currentIndex(currentIndex), m_onTap(std::move(onTap)),
      m_isMockMode(shell::drawerStartsInMockMode(currentIndex)) {
    // The starting mode follows from the screen that is open, so the drawer begins with the tiles
    // of the mode that drawerStartsInMockMode() picks for it. After that the mode changes through
    // setMockMode().
    setObjectName(QStringLiteral("appDrawer"));
    // Flags decide which tiles, sections, modes and badges exist, and the account fills the
    // header, so either change needs a full rebuild. A drawer that is no longer mounted ignores
    // them.
    connect(&FeatureFlagService::instance(), &FeatureFlagService::flagsChanged, this, [this] {
        if (ui::isMounted(this)) rebuild();
    });
    connect(&AuthService::instance(), &AuthService::changed, this, [this] {
        if (ui::isMounted(this)) rebuild();
    });
    // A repaint is enough for the drawer's own background here, as its colours are looked up while
    // painting.
    ui::onThemeChange(this, [this] { update(); });
    // A drawer made by open() has no parent yet, so window() is the drawer itself and the
    // compactness is judged by its own size. resizeEvent() judges again once the drawer has been
    // laid out in the real window.
    rebuild();
}

AppDrawer::~AppDrawer() = default;

// An empty opener is allowed and turns the two report entries off again, as openReport() checks
// before it closes the drawer.
void AppDrawer::setReportOpener(ReportOpener opener) { reportOpener() = std::move(opener); }

ui::Route* AppDrawer::open(const QWidget* context, int currentIndex, std::function<void(int)> onTap) {
    // The navigator is looked up before anything is created, so without one nothing is built and
    // the caller gets null. Otherwise the new drawer is handed to its route, which becomes its
    // parent, and the route to the navigator.
    ui::RootNavigator* navigator = ui::RootNavigator::of(context);
    if (!navigator) return nullptr;
    return navigator->push(new DrawerRoute(new AppDrawer(currentIndex, std::move(onTap))));
}

QAbstractButton* AppDrawer::tile(int index) const {
    // Finds a tile by its object name, also inside a collapsed section, because those tiles are
    // built but hidden. The result is null for a screen that the current mode or flags leave out,
    // and the pointer is good until the next rebuild.
    return findChild<QAbstractButton*>(QStringLiteral("drawerTile%1").arg(index));
}

void AppDrawer::setMockMode(bool mock) {
    // Choosing the mode already in force costs no rebuild, and so keeps the highlight from fading
    // in again.
    if (mock == m_isMockMode) return;
    m_isMockMode = mock;
    rebuild();
}

void AppDrawer::selectTile(int index) {
    // Close the drawer, then ask the frame for the screen.
    const auto onTap = m_onTap;
    // The callback was copied to a local before this line because dismissing the route may end the
    // drawer, and with it m_onTap. After the dismissal no member is touched.
    if (auto* route = ui::Route::of(this)) route->dismiss();
    if (onTap) onTap(index);
}

void AppDrawer::toggleSection(const QString& key) {
    // The new state is kept by section key, since a rebuild discards the widgets. Header and tiles
    // are then changed in place rather than rebuilt, or there would be nothing left to animate.
    const bool expanded = !sectionExpanded(key);
    m_expanded.insert(key, expanded);
    auto* header = findChild<QAbstractButton*>(QStringLiteral("drawerSection_%1").arg(key));
    auto* tiles = findChild<QWidget*>(QStringLiteral("drawerSectionTiles_%1").arg(key));
    // The cast relies on the naming rule that "drawerSection_" followed by a key belongs to a
    // SectionHeaderRow. The tiles and the box around them use other prefixes, and findChild()
    // compares the whole name.
    if (header) static_cast<SectionHeaderRow*>(header)->setExpanded(expanded);
    if (!tiles) return;
    // The tiles cross-fade in or out; collapsed, the section takes no height.
    auto* fade = new ui::AnimationController(200, tiles);
    auto* effect = new QGraphicsOpacityEffect(tiles);
    tiles->setGraphicsEffect(effect);
    effect->setOpacity(expanded ? 0 : 1);
    // When opening, the tiles are shown at opacity 0 and then fade in. When closing they keep
    // their place until the fade has completed and are hidden then, so the rows below move up at
    // the end.
    if (expanded) tiles->show();
    QPointer<QWidget> guard(tiles);
    connect(fade, &ui::AnimationController::valueChanged, tiles, [effect, expanded](qreal t) {
        effect->setOpacity(expanded ? t : 1 - t);
    });
    connect(fade, &ui::AnimationController::completed, tiles, [guard, expanded, fade] {
        if (!guard) return;
        guard->setGraphicsEffect(nullptr);
        guard->setVisible(expanded);
        fade->deleteLater();
    });
    fade->forward();
}

void AppDrawer::openReport(const QString& type) {
    // Until the report sheet exists the entries do nothing visible.
    if (!reportOpener()) return;
    // Navigator and opener are both fetched before the drawer is dismissed, because afterwards the
    // drawer may no longer be part of the navigator's tree. The report sheet opens over the
    // navigator, not over the closing drawer.
    QWidget* context = ui::RootNavigator::of(this);
    const auto opener = reportOpener();
    if (auto* route = ui::Route::of(this)) route->dismiss();
    opener(context, type);
}

void AppDrawer::resizeEvent(QResizeEvent*) {
    const QWidget* w = window();
    const bool compact = shell::drawerIsCompact(w->width(), w->height());
    // Rebuilds just when the window crosses the limit between the two layouts. rebuild() stores
    // the new value in m_compact, so the resizes it causes itself compare equal and the chain
    // ends.
    if (compact != m_compact) rebuild();
}

void AppDrawer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    BoxDecoration d;
    d.color = AppColors::getCardSurface(this);
    d.radius = CornerRadii{0, 24, 24, 0};
    ui::paintBoxBody(p, QRectF(rect()), d);
    // A hairline along the open edge.
    QPainterPath edge = ui::roundedPath(QRectF(rect()).adjusted(-30, 0.5, -0.5, -0.5), d.radius);
    // The outline begins 30 px left of the widget, so its left side is clipped away and the line
    // shows along the top, right and bottom.
    p.setPen(QPen(AppColors::getCardBorder(this), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(edge);
}

QWidget* AppDrawer::buildHeader() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("drawerHeader"));
    auto* col = new QVBoxLayout(header);
    col->setSpacing(0);
    // Without a user, or with a name or role that is blank after trimming, the placeholders stand
    // in. They are used in the full header; the compact one shows neither name, role nor streak.
    const auto& user = AuthService::instance().currentUser.value();
    const QString name = user && !user->name.trimmed().isEmpty() ? user->name.trimmed() : QStringLiteral("Aspirant");
    const QString role = user && !user->role.trimmed().isEmpty() ? user->role.trimmed() : QStringLiteral("STUDENT");
    auto* close = new ui::IconButton(QStringLiteral("close"), m_compact ? 18 : 20);
    close->setObjectName(QStringLiteral("drawerCloseButton"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close"));
    close->setRole(AppColors::Role::TextSecondary);
    close->setDiameter(m_compact ? 30 : 34);
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (auto* route = ui::Route::of(this)) route->dismiss();
    });

    // The compact header is a single row and returns early. As it has no student card, its avatar
    // is the short way to the profile; the avatar in the full header gets no tap action.
    if (m_compact) {
        col->setContentsMargins(14, 10, 8, 8);
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(new GlowingLogo(26), 0, Qt::AlignVCenter);
        row->addSpacing(4);
        row->addWidget(new Wordmark(16), 0, Qt::AlignVCenter);
        row->addStretch(1);
        UserAvatarWidget::Options avatar;
        avatar.size = 24;
        avatar.fontSize = 10;
        avatar.onTap = [this] { selectTile(navigation::kProfile); };
        auto* a = new UserAvatarWidget(avatar);
        a->setObjectName(QStringLiteral("drawerAvatar"));
        a->setToolTip(QStringLiteral("Profile"));
        row->addWidget(a, 0, Qt::AlignVCenter);
        row->addSpacing(6);
        row->addWidget(close, 0, Qt::AlignVCenter);
        col->addLayout(row);
        return header;
    }

    col->setContentsMargins(16, 16, 10, 10);
    auto* brand = new QHBoxLayout;
    brand->setSpacing(0);
    brand->addWidget(new GlowingLogo(36), 0, Qt::AlignVCenter);
    brand->addSpacing(6);
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    names->addWidget(new Wordmark(19));
    auto* motto = new ui::Label(QStringLiteral("PRESS ON UNTIL YOU WIN"));
    motto->setObjectName(QStringLiteral("drawerMotto"));
    motto->setTextStyle(ui::TextStyles::Caption, 700, 1.2);
    motto->setRole(AppColors::Role::TextMuted);
    names->addWidget(motto);
    brand->addLayout(names, 1);
    brand->addWidget(close, 0, Qt::AlignTop);
    col->addLayout(brand);
    col->addSpacing(14);

    auto* card = new StudentCard;
    card->setObjectName(QStringLiteral("drawerStudentCard"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(10, 10, 12, 10);
    row->setSpacing(10);
    UserAvatarWidget::Options avatar;
    avatar.size = 36;
    avatar.fontSize = 13;
    avatar.showCometRing = true;
    auto* a = new UserAvatarWidget(avatar);
    a->setObjectName(QStringLiteral("drawerAvatar"));
    row->addWidget(a, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    auto* nameLabel = new ui::Label(name, ui::TextStyles::Heading, AppColors::Role::TextPrimary);
    nameLabel->setObjectName(QStringLiteral("drawerStudentName"));
    // A long name takes a second line rather than losing its end.
    nameLabel->setWordWrap(true);
    // Lets the layout squeeze the label below its natural width, so that a long name wraps beside
    // the role chip instead of pushing the chip out.
    nameLabel->setMinimumWidth(0);
    nameRow->addWidget(nameLabel, 1);
    auto* roleChip = ui::Badge::label(role, QColor::fromRgba(AppColors::accent));
    roleChip->setTinted(true);
    roleChip->setObjectName(QStringLiteral("drawerStudentRole"));
    roleChip->setAccessibleName(role);
    nameRow->addWidget(roleChip, 0, Qt::AlignTop);
    texts->addLayout(nameRow);
    // The streak as the day's cached summary knows it; no line without one.
    const int streak = cachedStreak();
    if (streak > 0) {
        auto* streakLabel = new ui::Label(QStringLiteral("🔥 %1-day streak").arg(streak), ui::TextStyles::Caption, AppColors::Role::TextSecondary);
        streakLabel->setObjectName(QStringLiteral("drawerStreak"));
        texts->addWidget(streakLabel);
    }
    row->addLayout(texts, 1);
    col->addWidget(card);
    return header;
}

QWidget* AppDrawer::buildModeSwitcher() {
    // Null means that there is no switch to show, and both callers in rebuild() then leave out the
    // spacing below it too.
    if (!m_model.showModeSwitcher) return nullptr;
    auto* holder = new QWidget;
    auto* outer = new QHBoxLayout(holder);
    outer->setContentsMargins(m_compact ? 0 : 14, 0, m_compact ? 0 : 14, 0);
    // The modes the flags allow, as the segments of a raised switch.
    QList<ui::TabItem> items;
    // items, mockOf and names are filled in step, so a segment's position leads to its mode and
    // name. With both modes allowed, mockOf is {false, true}; with mock analysis alone it is
    // {true}, and position 0 then means mock mode.
    QList<bool> mockOf;
    QStringList names;
    if (m_model.studyToolsEnabled) {
        items << ui::TabItem{QStringLiteral("Study Tools"), QStringLiteral("build"), {}, AppColors::getAccent()};
        mockOf << false;
        names << QStringLiteral("drawerModeStudy");
    }
    if (m_model.mockAnalysisEnabled) {
        items << ui::TabItem{QStringLiteral("Mock Analysis"), QStringLiteral("bar_chart"), {}, QColor::fromRgba(AppColors::warning)};
        mockOf << true;
        names << QStringLiteral("drawerModeMock");
    }
    auto* switcher = new ui::SegmentedTabs(items);
    switcher->QWidget::setObjectName(QStringLiteral("drawerModeSwitcher"));
    for (int i = 0; i < names.size(); ++i) switcher->segment(i)->setObjectName(names[i]);
    switcher->setLook(ui::SegmentedTabs::Look::Raised);
    switcher->setTextStyle(m_compact ? ui::TextStyles::Caption : ui::TextStyles::Label);
    switcher->setFixedHeight(m_compact ? 38 : 44);
    // indexOf() gives -1 when the current mode is not among the allowed ones, which can last until
    // the queued correction in rebuild() has run. The first segment is marked meanwhile.
    switcher->setCurrentIndex(std::max<int>(0, mockOf.indexOf(m_isMockMode)));
    connect(switcher, &ui::SegmentedTabs::activated, this, [this, mockOf](int index) {
        if (index >= 0 && index < mockOf.size()) setMockMode(mockOf[index]);
    });
    outer->addWidget(switcher);
    return holder;
}

// The tile has no parent yet; the layout the caller adds it to gives it one. Badges need both
// withBadge and a flag name, and rebuild() passes false for the first tile and the profile.
QWidget* AppDrawer::buildTile(const shell::DrawerTileSpec& item, bool withBadge) {
    auto* tile = new DrawerTile(item, item.index == m_currentIndex, m_compact);
    if (withBadge && !item.flag.isEmpty()) {
        auto& flags = FeatureFlagService::instance();
        if (const auto badge = flags.getBadge(item.flag)) {
            // A glowing pill that swells and shrinks ("BETA", "NEW").
            auto* b = ui::Badge::label(*badge, QColor::fromRgba(flags.getBadgeColor(item.flag)));
            b->setPulsing(true);
            b->setObjectName(QStringLiteral("drawerBadge_%1").arg(item.flag));
            tile->addBadge(b);
        }
    }
    // Copied because the click handler lives longer than the reference to item.
    const int index = item.index;
    connect(tile, &QAbstractButton::clicked, this, [this, index] { selectTile(index); });
    return tile;
}

QWidget* AppDrawer::buildSection(const shell::DrawerSectionSpec& section) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("drawerSectionBox_%1").arg(section.key));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addSpacing(12);
    const QString key = section.key;
    auto* header = new SectionHeaderRow(section, sectionExpanded(key), m_compact);
    connect(header, &QAbstractButton::clicked, this, [this, key] { toggleSection(key); });
    col->addWidget(header);
    auto* tiles = new QWidget;
    tiles->setObjectName(QStringLiteral("drawerSectionTiles_%1").arg(key));
    auto* list = new QVBoxLayout(tiles);
    list->setContentsMargins(0, 2, 0, 0);
    list->setSpacing(2);
    // The tiles are built even when the section is collapsed, so that toggleSection() can find and
    // show them without a rebuild.
    for (const auto& item : section.tiles) list->addWidget(buildTile(item, true));
    tiles->setVisible(sectionExpanded(key));
    col->addWidget(tiles);
    return box;
}

QWidget* AppDrawer::buildThemeChoice() {
    // The three modes as icons; the one in force sits on the blue pill.
    const ThemeMode modes[] = {ThemeMode::System, ThemeMode::Dark, ThemeMode::Light};
    auto* choice = new ui::SegmentedTabs(QList<ui::TabItem>{{{}, QStringLiteral("brightness_auto"), {}, {}},
                                                            {{}, QStringLiteral("dark_mode"), {}, {}},
                                                            {{}, QStringLiteral("light_mode"), {}, {}}});
    choice->QWidget::setObjectName(QStringLiteral("drawerThemeChoice"));
    for (int i = 0; i < 3; ++i) {
        QAbstractButton* segment = choice->segment(i);
        segment->setObjectName(QStringLiteral("drawerTheme_%1").arg(ThemeController::toText(modes[i])));
        segment->setAccessibleName(ThemeController::toText(modes[i]));
        segment->setToolTip(themeTip(modes[i]));
    }
    choice->setSelectedColors(QColor::fromRgba(AppColors::blue), AppColors::getOnColor());
    const int box = m_compact ? 28 : 32;
    // Three square segments with 8 px added in each direction: 104 by 40 normally, 92 by 36 when
    // compact.
    choice->setFixedSize(3 * box + 8, box + 8);
    auto& theme = ThemeController::instance();
    // Marks the segment of the mode in force. It is called once now and again on each change, so a
    // theme changed elsewhere shows here as well.
    const auto show = [choice, modes] {
        const ThemeMode now = ThemeController::instance().themeMode.value();
        for (int i = 0; i < 3; ++i) {
            if (modes[i] == now) choice->setCurrentIndex(i);
        }
    };
    show();
    // The control is the context of this connection, not the drawer. Each rebuild makes a new
    // control while ThemeController lives on, and Qt drops the connection together with the old
    // control.
    connect(&theme.themeMode, &ValueNotifierBase::changed, choice, show);
    connect(choice, &ui::SegmentedTabs::activated, this,
            [modes](int index) { ThemeController::instance().setThemeMode(modes[index]); });
    return choice;
}

// In the full layout (fixed) the card stays below the list and is set off by a line at its top. In
// the compact layout it scrolls with the list and is drawn as a bordered card, with smaller
// margins.
QWidget* AppDrawer::buildUtilityCard(bool fixed) {
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("drawerUtilityCard"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(fixed ? 14 : 10, fixed ? 12 : 10, fixed ? 14 : 10, fixed ? 14 : 10);
    col->setSpacing(8);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // The report entries: an emoji and a label in a bordered pill.
    const auto actionChip = [this](const QString& emoji, const QString& label) {
        auto* chip = new ui::Chip(label, ui::Chip::Variant::Choice);
        // The chip serves as a plain button: a tap opens the report and must not leave the chip
        // switched on.
        chip->setCheckable(false);
        chip->setEmoji(emoji);
        chip->setRadius(10);
        chip->setTextStyle(m_compact ? ui::TextStyles::Caption : ui::TextStyles::Label, 600, 600);
        chip->setSelectedTextRole(AppColors::Role::TextPrimary);
        chip->setFixedHeight(m_compact ? 32 : 36);
        chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // With no minimum width and equal stretch, the two chips share the row evenly even in a
        // narrow drawer.
        chip->setMinimumWidth(0);
        return chip;
    };
    auto* bug = actionChip(QStringLiteral("🐞"), QStringLiteral("Report Bug"));
    bug->setObjectName(QStringLiteral("drawerReportBug"));
    auto* idea = actionChip(QStringLiteral("💡"), QStringLiteral("Suggest Feature"));
    idea->setObjectName(QStringLiteral("drawerSuggestFeature"));
    connect(bug, &QAbstractButton::clicked, this, [this] { openReport(QStringLiteral("BUG")); });
    connect(idea, &QAbstractButton::clicked, this, [this] { openReport(QStringLiteral("SUGGESTION")); });
    chips->addWidget(bug, 1);
    chips->addWidget(idea, 1);
    col->addLayout(chips);

    auto* themeRow = new StudentCard;  // the same rounded band
    themeRow->setObjectName(QStringLiteral("drawerThemeRow"));
    auto* row = new QHBoxLayout(themeRow);
    row->setContentsMargins(12, 0, 0, 0);
    row->setSpacing(4);
    auto* label = new ui::Label(QStringLiteral("Theme"), m_compact ? ui::TextStyles::Caption : ui::TextStyles::Label,
                                AppColors::Role::TextPrimary);
    row->addWidget(label, 1, Qt::AlignVCenter);
    row->addWidget(buildThemeChoice(), 0, Qt::AlignVCenter);
    col->addWidget(themeRow);

    struct CardFrame : QWidget {
        bool fixed;
        explicit CardFrame(bool f) : fixed(f) {}
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            if (fixed) {
                p.fillRect(QRectF(0, 0, width(), 1), AppColors::getCardBorder(this));
                return;
            }
            // The theme's bordered card, in either look.
            BoxDecoration d = AppTheme::cardDecoration(this);
            d.radius = CornerRadii::all(14);
            ui::paintBoxBody(p, QRectF(rect()), d);
        }
    };
    auto* frame = new CardFrame(fixed);
    auto* l = new QVBoxLayout(frame);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(card);
    return frame;
}

void AppDrawer::rebuild() {
    const QWidget* w = window();
    m_compact = shell::drawerIsCompact(w->width(), w->height());
    // Read from the old list before it is replaced further down. On the first build there is no
    // list, and m_scrollValue keeps its initial value.
    if (m_scroll) m_scrollValue = m_scroll->verticalScrollBar()->value();
    auto& flags = FeatureFlagService::instance();
    // The model is worked out for the mode as it stands, even one the flags no longer allow. In
    // that case it also carries the mode to turn to.
    m_model = shell::drawerModel([&flags](const QString& name) { return flags.isEnabled(name); }, m_isMockMode);

    // After this frame, turn to the mode the flags allow.
    if (m_model.correctedMockMode && !m_correctionQueued) {
        // The correction can't be made right here, since setMockMode() would call rebuild() again
        // in the middle of this one. The flag keeps further rebuilds from queuing a second
        // correction, and the timer reads the model afresh, as the flags may have changed by then.
        m_correctionQueued = true;
        const QPointer<AppDrawer> self(this);
        QTimer::singleShot(0, this, [self] {
            if (!self || !ui::isMounted(self)) return;
            self->m_correctionQueued = false;
            if (self->m_model.correctedMockMode) self->setMockMode(*self->m_model.correctedMockMode);
        });
    }

    if (m_body) {
        // Taken out at once (lookups no longer find it), deleted once the
        // click that may have led here has returned.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    // The outer layout is made once and kept; later rebuilds swap just m_body inside it.
    if (!layout()) {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
    }
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("drawerBody"));
    layout()->addWidget(m_body);
    auto* col = new QVBoxLayout(m_body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildHeader());
    if (!m_compact) {
        if (QWidget* switcher = buildModeSwitcher()) {
            col->addWidget(switcher);
            col->addSpacing(4);
        }
    }

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("drawerList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* items = new QVBoxLayout(list);
    items->setContentsMargins(10, 6, 10, 6);
    items->setSpacing(2);
    // In the compact layout the mode switch and the utility card go into the scrolling list,
    // leaving the low window's height to the tiles. In the full layout both stay fixed, above and
    // below the list.
    if (m_compact) {
        if (QWidget* switcher = buildModeSwitcher()) {
            items->addWidget(switcher);
            items->addSpacing(4);
        }
    }
    items->addWidget(buildTile(m_model.firstTile, false));
    for (const auto& item : m_model.modeTiles) items->addWidget(buildTile(item, true));
    for (const auto& section : m_model.sections) items->addWidget(buildSection(section));
    items->addSpacing(10);
    items->addWidget(new ui::Divider);
    items->addSpacing(8);
    items->addWidget(buildTile(shell::profileTile(), false));

    // Not made by buildTile(), because its click must not ask the frame for a screen. The index -1
    // stands for "no screen" and gives the label its red colour.
    auto* logoutTile = new DrawerTile({QStringLiteral("Log out"), QString(), -1, QStringLiteral("logout"), ColorRole::Red},
                                      false, m_compact);
    // Replaces the name "drawerTile-1" from the constructor, so tile(-1) does not find this
    // button.
    logoutTile->setObjectName(QStringLiteral("drawerLogout"));
    connect(logoutTile, &QAbstractButton::clicked, this, [this] {
        // Taken while the drawer is still inside the navigator. The question is then shown over
        // the navigator, so it doesn't depend on the drawer that is closing.
        QPointer<QWidget> context = ui::RootNavigator::of(this);
        if (auto* route = ui::Route::of(this)) route->dismiss();
        confirmLogout(context);
    });
    items->addWidget(logoutTile);
    if (m_compact) {
        items->addSpacing(6);
        items->addWidget(buildUtilityCard(false));
        items->addSpacing(6);
    }
    items->addStretch(1);
    m_scroll->setWidget(list);
    // Needed a second time, because QScrollArea::setWidget() turns autoFillBackground on. Without
    // this line the list would paint over the drawer's card surface.
    list->setAutoFillBackground(false);
    col->addWidget(m_scroll, 1);
    if (!m_compact) col->addWidget(buildUtilityCard(true));
    // Qt doesn't show a child added to a parent that is already visible until it is told to, which
    // is the case on each rebuild of an open drawer.
    m_body->show();
    // Comes last, when the new list is in place. The scroll bar limits the value to its range, so
    // an offset of 400 in a list that can scroll by 250 ends at 250.
    m_scroll->verticalScrollBar()->setValue(m_scrollValue);
}

// ---------------------------------------------------------------------------
// DrawerRoute

DrawerRoute::DrawerRoute(AppDrawer* drawer) : ui::Route(Kind::Dialog, drawer) {
    setObjectName(QStringLiteral("drawerRoute"));
    // Makes the drawer a child of the route, so it is painted above the scrim and deleted with the
    // route, and ui::Route::of() has a route to find from inside it.
    if (drawer) drawer->setParent(this);
}

void DrawerRoute::layoutContent() {
    const QWidget* w = window();
    const int panelW = int(std::round(shell::drawerWidth(w->width(), w->height())));
    // The eased progress moves the panel: with a width of 300 it stands at x = -300 for t = 0, at
    // -150 for t = 0.5 and at 0 for t = 1. Easing out covers most of the way early and slows
    // towards the end.
    const qreal t = ui::transform(ui::Curve::EaseOutCubic, progress());
    const int x = int(std::round(-panelW * (1.0 - t)));
    // Kept as a member because painting the shadow and telling presses outside the panel apart
    // both need the place where the panel stands at this moment.
    m_panel = QRect(x, 0, panelW, height());
    if (content()) content()->setGeometry(m_panel);
    update();
}

// Each animation step runs the whole layout again, which moves the drawer and repaints scrim and
// shadow.
void DrawerRoute::applyProgress(qreal) { layoutContent(); }

void DrawerRoute::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor scrim(0, 0, 0, 138);
    // The scrim follows the plain progress, not the eased one: its alpha of 138 is about 69
    // halfway through. The shadow fades in by the same measure.
    scrim.setAlphaF(scrim.alphaF() * progress());
    p.fillRect(rect(), scrim);
    // The panel's raised shadow.
    p.setOpacity(progress());
    ui::paintShadow(p, QRectF(m_panel), CornerRadii{0, 24, 24, 0}, BoxShadow{AppColors::shade(0.35), QPointF(4, 0), 24, 0});
}

void DrawerRoute::mousePressEvent(QMouseEvent* event) {
    // Accepted in every case, so that no press goes on to the parent widget. Presses on empty
    // parts of the drawer arrive here too, as Qt passes unhandled ones up to the parent; the test
    // against m_panel keeps those from closing it.
    event->accept();
    if (!m_panel.contains(event->position().toPoint()) && isActive()) dismiss();
}
