/*
 * Lists the notifications as tiles that open on a tap and are deleted by a swipe to the left.
 * Cache, fetch and live list all pass through setList, which stores the entries and calls rebuild
 * to make the tiles anew and choose between skeleton, empty view and content. SwipeToDelete
 * filters the mouse events of its tile and turns them into tapped or dismissed; the screen answers
 * by notification id. Coroutines check that the screen still exists after a wait before they touch
 * its members.
 */
#include "account/views/notifications_screen.h"

#include "ui/app_colors.h"
#include "ui/badge.h"
#include "base/clock.h"
#include "base/log.h"
#include "core/navigation_service.h"
#include "core/notifications_service.h"
#include "core/url_launcher.h"
#include "core/link_targets.h"
#include "account/domain/notification_links.h"
#include "ui/pull_to_refresh.h"
#include "ui/screen_scaffold.h"
#include "ui/shared_views.h"
#include "ui/skeletons.h"
#include "ui/animation.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/lines_label.h"
#include "ui/layouts.h"
#include "ui/mounted.h"
#include "ui/style.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace notifications {

// The type is compared without regard to case, and an unknown or empty one gets the bell. Tiles
// and the detail dialog share this choice.
QString iconFor(const QString& type) {
    const QString t = type.toUpper();
    if (t == QLatin1String("STREAK")) return QStringLiteral("local_fire_department");
    if (t == QLatin1String("BADGE") || t == QLatin1String("ACHIEVEMENT")) return QStringLiteral("military_tech");
    if (t == QLatin1String("REMINDER")) return QStringLiteral("alarm");
    if (t == QLatin1String("EXAM") || t == QLatin1String("MOCK")) return QStringLiteral("assignment");
    if (t == QLatin1String("REVISION")) return QStringLiteral("refresh");
    return QStringLiteral("notifications");
}

}  // namespace notifications

namespace {

constexpr QRgb kAccent = AppColors::accent;
// The share of the width a tile must be dragged past to be deleted on release: for a tile 400
// wide, more than 140 px.
constexpr qreal kDeleteShare = 0.35;

// The tile of one notification; a tap is reported by its swipe container.
class Tile : public QWidget {
public:
    // The read state and the relative time are fixed here, so a change to either shows only once
    // rebuild() has made a new tile.
    Tile(const AppNotification& n, QWidget* parent) : QWidget(parent), m_unread(!n.isRead) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 14, 14, 12);
        row->setSpacing(12);
        auto* square = new ui::IconDisc(notifications::iconFor(n.type), 40, 20, this);
        square->setColors(AppColors::withOpacity(kAccent, 0.14), QColor::fromRgba(kAccent));
        row->addWidget(square, 0, Qt::AlignTop);
        auto* column = new QVBoxLayout;
        column->setSpacing(5);
        auto* titleRow = new QHBoxLayout;
        titleRow->setSpacing(8);
        auto* title = new ui::LinesLabel(n.title, ui::TextStyles::Heading, 2, this);
        title->setTextStyle(ui::TextStyles::Heading, m_unread ? 800 : 600);
        // The weight is changed after the label was constructed, so it is fitted again with the
        // final font.
        title->refit();
        title->setObjectName(QStringLiteral("notificationTitle"));
        titleRow->addWidget(title, 1);
        if (m_unread) {
            auto* dot = ui::Badge::dot(AppColors::Role::Accent, 8, this);
            dot->setObjectName(QStringLiteral("notificationUnreadDot"));
            titleRow->addWidget(dot, 0, Qt::AlignTop);
        }
        column->addLayout(titleRow);
        if (!n.body.isEmpty()) {
            auto* body = new ui::Label(n.body, ui::TextStyles::Body, AppColors::Role::TextSecondary, this);
            body->setObjectName(QStringLiteral("notificationBody"));
            body->setWordWrap(true);
            body->setLineHeight(1.35);
            column->addWidget(body);
        }
        auto* bottom = new QHBoxLayout;
        auto* time = new ui::Label(account::relativeTime(n.createdAt, Clock::current().now()), ui::TextStyles::Caption,
                                   AppColors::Role::TextMuted, this);
        time->setObjectName(QStringLiteral("notificationTime"));
        bottom->addWidget(time);
        bottom->addStretch();
        // Trimmed as in handleNotificationTap(), so "View" appears just on those tiles whose tap
        // tries a link first. A link of blanks counts as none.
        if (n.link && !n.link->trimmed().isEmpty()) {
            auto* view = new ui::Label(QObject::tr("View"), ui::TextStyles::Caption, 700, AppColors::Role::TextPrimary, this);
            view->setObjectName(QStringLiteral("notificationView"));
            view->setColor(QColor::fromRgba(kAccent));
            bottom->addWidget(view);
            auto* arrow = new ui::Icon(QStringLiteral("arrow_forward"), 14, this);
            arrow->setColor(QColor::fromRgba(kAccent));
            bottom->addWidget(arrow);
        }
        column->addLayout(bottom);
        row->addLayout(column, 1);
        setCursor(Qt::PointingHandCursor);
        ui::onThemeChange(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        BoxDecoration d;
        d.radius = CornerRadii::all(16);
        d.borderWidth = 1;
        if (m_unread) {
            // Drawn over the page colour, so the swipe's red band never shows through.
            d.color = ui::lerp(AppColors::getCardSurface(this), QColor::fromRgba(kAccent), 0.08);
            d.borderColor = AppColors::withOpacity(kAccent, 0.35);
        } else {
            d.color = AppColors::getCardSurface(this);
            d.borderColor = AppColors::getCardBorder(this);
        }
        ui::paintBoxBody(p, QRectF(rect()), d);
    }

private:
    bool m_unread;
};

}  // namespace

// ---------------------------------------------------------------------------
// SwipeToDelete

SwipeToDelete::SwipeToDelete(QWidget* tile, QWidget* parent) : QWidget(parent), m_tile(tile) {
    // The container takes over the tile as its child, so buildTile() can create it without a
    // parent.
    tile->setParent(this);
    tile->installEventFilter(this);
    // Mouse events go to the innermost widget under the pointer, often a label or the icon, so the
    // tile's descendants are watched too. Only those that exist now are covered; a child added to
    // the tile later would need its own filter.
    for (QWidget* child : tile->findChildren<QWidget*>()) child->installEventFilter(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

int SwipeToDelete::heightForWidth(int width) const {
    // Falls back to the size hint when the tile has no height for a width or reports none above
    // zero.
    const int h = m_tile->hasHeightForWidth() ? m_tile->heightForWidth(width) : -1;
    return h > 0 ? h : m_tile->sizeHint().height();
}

QSize SwipeToDelete::sizeHint() const { return m_tile->sizeHint(); }
// The zero width lets the list become narrower than the tile's own minimum.
QSize SwipeToDelete::minimumSizeHint() const { return {0, m_tile->minimumSizeHint().height()}; }

void SwipeToDelete::resizeEvent(QResizeEvent*) { place(); }

// The tile keeps the container's full size and is only shifted, so a negative m_offset uncovers a
// strip of the container at the right.
void SwipeToDelete::place() { m_tile->setGeometry(QRect(int(std::round(m_offset)), 0, width(), height())); }

void SwipeToDelete::dragTo(qreal dx) {
    // Once the tile is on its way out, the slide animation alone sets m_offset.
    if (m_gone) return;
    m_offset = std::min<qreal>(0, dx);  // only from the trailing edge towards the leading one
    place();
    update();
}

void SwipeToDelete::release(qreal velocity) {
    if (m_gone) return;
    // Either distance or speed is enough. At a width of 400, an offset of -150 deletes at any
    // speed, and an offset of -30 deletes only when the last movement was faster than 900 px per
    // second to the left.
    if (-m_offset > width() * kDeleteShare || velocity < -900) {
        // Never reset, so later drags and releases are ignored and dismissed() isn't started a
        // second time.
        m_gone = true;
        QPointer<SwipeToDelete> self(this);
        auto* slide = new ui::AnimationController(180, this);
        const qreal from = m_offset;
        connect(slide, &ui::AnimationController::valueChanged, this, [this, slide, from](qreal t) {
            // Runs from where the finger let go to fully outside: from -150 to -400 at a width of
            // 400. The width is read at each step, so a resize on the way still ends with the tile
            // out of sight.
            m_offset = ui::lerp(from, -width(), ui::transform(ui::Curve::EaseOut, t));
            place();
            update();
            (void)slide;
        });
        connect(slide, &ui::AnimationController::completed, this, [this] { Q_EMIT dismissed(); });
        // Started only after both connections are made, because the controller may finish inside
        // this call and dismissed() would then be lost.
        slide->forward();
        // Without motion the controller ends at once and has already reported.
        return;
    }
    // Not far or fast enough: the tile goes straight back to its place.
    m_offset = 0;
    place();
    update();
}

void SwipeToDelete::paintEvent(QPaintEvent*) {
    // The band fills the whole container and the tile covers all but the uncovered strip, so at
    // rest there is nothing to paint. The icon's box ends 20 px from the right edge (56 - 36).
    if (m_offset >= 0) return;
    QPainter p(this);
    BoxDecoration d;
    d.color = QColor::fromRgba(AppColors::failure);
    d.radius = CornerRadii::all(16);
    ui::paintBoxBody(p, QRectF(rect()), d);
    ui::Icon::paint(p, QRectF(width() - 56, 0, 36, height()), QStringLiteral("delete"), 24, AppColors::getOnColor());
}

// Handles the left button's press, move and release for the tile and its children and consumes
// them by returning true, so the widgets below don't react as well. Other events pass through.
bool SwipeToDelete::eventFilter(QObject* watched, QEvent* event) {
    Q_UNUSED(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton) break;
        m_pressed = true;
        m_dragging = false;
        // Global positions are needed because the watched widget moves along with the drag; a
        // local position would shift with it and falsify the distance.
        m_pressPos = e->globalPosition();
        m_lastX = m_pressPos.x();
        m_lastMs = Clock::current().monotonicMs();
        m_velocity = 0;
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_pressed) break;
        auto* e = static_cast<QMouseEvent*>(event);
        const qreal dx = e->globalPosition().x() - m_pressPos.x();
        // A press becomes a drag at more than 8 px to the left: -8 is still a tap, -9 is not. Once
        // started it stays a drag, so moving back to the start and letting go there doesn't open
        // the notification.
        if (!m_dragging && dx < -8) m_dragging = true;
        if (m_dragging) {
            const qint64 now = Clock::current().monotonicMs();
            // Pixels per second between the last two moves: 10 px to the left in 8 ms give -1250.
            // Two moves in the same millisecond keep the earlier value, which avoids a division by
            // zero.
            if (now > m_lastMs) m_velocity = (e->globalPosition().x() - m_lastX) * 1000.0 / double(now - m_lastMs);
            m_lastX = e->globalPosition().x();
            m_lastMs = now;
            dragTo(dx);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_pressed) break;
        // Cleared before the signals go out, since their handlers may rebuild the list and
        // schedule this container for deletion.
        m_pressed = false;
        if (m_dragging) {
            m_dragging = false;
            release(m_velocity);
        } else {
            Q_EMIT tapped();
        }
        return true;
    }
    default:
        break;
    }
    return false;
}

// ---------------------------------------------------------------------------
// NotificationsScreen

NotificationsScreen::NotificationsScreen(std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_onBack(std::move(onBack)) {
    setObjectName(QStringLiteral("notificationsScreen"));
    auto& service = NotificationsService::instance();
    const QList<AppNotification> cached = service.getCached();
    // Has to come before setList() and rebuild(), which use the subtitle, the button, the tile
    // layout and the scaffold created here.
    build();
    // With an empty cache the loading flag stays as it is, so the empty view doesn't appear before
    // the fetch has answered.
    if (!cached.isEmpty()) setList(cached, true);
    else rebuild();
    load();
    service.notifications.listen(this, [this](const QList<AppNotification>&) { onLiveNotificationsChanged(); });
}

void NotificationsScreen::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_scaffold = new ui::ScreenScaffold(tr("Notifications"), this);
    m_scaffold->setObjectName(QStringLiteral("notificationsScaffold"));
    m_scaffold->setOnBack([this] {
        if (m_onBack) m_onBack();
    });
    m_scaffold->backButton()->setObjectName(QStringLiteral("notificationsBack"));
    m_subtitle = m_scaffold->subtitleLabel();
    m_subtitle->setObjectName(QStringLiteral("notificationsSubtitle"));
    m_markAll = new ui::Button(tr("Mark all read"), ui::Button::Variant::Text);
    m_markAll->setObjectName(QStringLiteral("notificationsMarkAll"));
    m_markAll->setColors(Qt::transparent, QColor::fromRgba(kAccent));
    connect(m_markAll, &QAbstractButton::clicked, this, [this] { markAllRead(); });
    m_scaffold->addAction(m_markAll);

    // Room at the end to scroll the last tile above the narrow layout's bottom bar.
    m_page = new ui::PageColumn(720, QMargins(16, 8, 16, 96));
    m_page->setObjectName(QStringLiteral("notificationsPage"));
    auto* list = new QWidget;
    m_tiles = new QVBoxLayout(list);
    m_tiles->setContentsMargins(0, 0, 0, 0);
    m_tiles->setSpacing(10);
    m_page->addWidget(list);
    m_page->addStretch();
    m_scaffold->setContent(m_page);
    m_pull = m_scaffold->pullToRefresh();
    m_scaffold->setEmpty(QStringLiteral("notifications_off"), tr("No notifications yet"),
                         tr("Streak reminders, badges and study nudges will show up here."));
    m_scaffold->emptyView()->setObjectName(QStringLiteral("notificationsEmpty"));
    SkeletonSpec skeleton = skeleton::list(4);
    skeleton.name = QStringLiteral("notificationsSkeleton");
    m_scaffold->setSkeleton(skeleton);
    // A refresh runs the same load() as the start. It doesn't set the loading flag again, so tiles
    // already shown stay until the new list arrives.
    m_scaffold->setOnRefresh([this]() -> QCoro::Task<void> { return load(); });
    column->addWidget(m_scaffold, 1);
}

// loaded is true for lists that come from the service and false for local edits, which leave the
// loading state alone.
void NotificationsScreen::setList(const QList<AppNotification>& list, bool loaded) {
    m_list = list;
    if (loaded) m_loading = false;
    rebuild();
}

void NotificationsScreen::onLiveNotificationsChanged() {
    if (!ui::isMounted(this)) return;
    setList(NotificationsService::instance().notifications.value(), true);
}

void NotificationsScreen::rebuild() {
    const int n = unreadCount();
    m_subtitle->setText(n == 0 ? tr("You're all caught up") : QString::number(n) + tr(" unread"));
    m_markAll->setVisible(n > 0);
    while (QLayoutItem* item = m_tiles->takeAt(0)) {
        // The old tiles live on until the event loop deletes them. Clearing their object names
        // keeps a lookup of "notificationTile0" from finding an old tile instead of the new one.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setObjectName(QString());
            w->deleteLater();  // a tile may be the one that asked for this
        }
        delete item;
    }
    for (int i = 0; i < m_list.size(); ++i) m_tiles->addWidget(buildTile(m_list.at(i), i));
    using State = ui::ScreenScaffold::State;
    // Loading comes before the check for an empty list, so the empty view needs both a finished
    // load and no entries.
    m_scaffold->setState(m_loading ? State::Loading : m_list.isEmpty() ? State::Empty : State::Content);
}

QWidget* NotificationsScreen::buildTile(const AppNotification& n, int index) {
    auto* swipe = new SwipeToDelete(new Tile(n, nullptr));
    swipe->setObjectName(QStringLiteral("notificationTile%1").arg(index));
    swipe->setProperty("notificationId", n.id);
    // The handlers capture a copy of the id, because n refers into m_list, which setList()
    // replaces. The index serves only for the object name and goes stale in the same way.
    const QString id = n.id;
    connect(swipe, &SwipeToDelete::tapped, this, [this, id] { handleNotificationTap(id); });
    connect(swipe, &SwipeToDelete::dismissed, this, [this, id] { deleteNotification(id); });
    return swipe;
}

QCoro::Task<void> NotificationsScreen::load() {
    const ui::ViewGuard alive(this);
    const QList<AppNotification> fetched = co_await NotificationsService::instance().fetch();
    // The screen may have been destroyed during the fetch; the guard is checked before any member
    // is used.
    if (!alive) co_return;
    setList(fetched, true);
}

ui::ViewTask NotificationsScreen::markAllRead() {
    // Waits for the service first and then marks whatever m_list holds by that time, so a live
    // list that arrived in between is kept and not overwritten by an older one.
    co_await NotificationsService::instance().markAllRead();
    QList<AppNotification> read;
    for (const AppNotification& n : m_list) read << n.copyWith(true);
    setList(read, false);
}

// The tile goes at once, before the service is told. The id may be the string held by the swipe's
// own connection; it stays valid through del() because rebuild() deletes the old tiles later, not
// here.
void NotificationsScreen::deleteNotification(const QString& id) {
    QList<AppNotification> rest;
    for (const AppNotification& n : m_list) {
        if (n.id != id) rest << n;
    }
    setList(rest, false);
    NotificationsService::instance().del(id);
}

QCoro::Task<void> NotificationsScreen::handleNotificationTap(QString id) {
    const ui::ViewGuard alive(this);
    std::optional<AppNotification> entry;
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i).id != id) continue;
        // The entry is copied before the next line marks it, so entry->isRead still tells the
        // state before the tap. If an id occurs more than once, the first one is opened and all of
        // them are marked.
        if (!entry) entry = m_list.at(i);
        if (!m_list.at(i).isRead) m_list[i] = m_list.at(i).copyWith(true);
    }
    if (!entry) co_return;
    if (!entry->isRead) {
        // The tile loses its unread look before the service hears of it. An entry already read
        // skips both steps.
        rebuild();
        NotificationsService::instance().markRead(id);
        if (!alive) co_return;
    }
    const QString link = entry->link.value_or(QString()).trimmed();
    if (!link.isEmpty()) {
        // A link that isn't for the browser switches to a tab of the app and ends here, without a
        // dialog.
        if (!navigation::isBrowserLink(link)) {
            NavigationService::instance().openTab(navigation::linkTabIndex(link, navigation::LinkSource::Notification));
            co_return;
        }
        try {
            const auto url = account::browserUrl(link);
            // Throwing sends an unusable address down the same path as a failed launch: it is
            // logged, and the detail dialog opens instead.
            if (!url) throw std::runtime_error("not a web address");
            UrlLauncher::current().openExternal(*url);
            co_return;
        } catch (const std::exception& e) {
            vlog::line(QStringLiteral("[NotificationsScreen] Error launching link: ") + vlog::describe(e));
        }
    }
    if (!alive) co_return;
    co_await showDetail(*entry);
}

// Reached without a link or after a failed launch. Takes its own copy, since m_list can change
// while the dialog is open. The dialog only informs: its result isn't used, and the coroutine ends
// when it closes.
QCoro::Task<void> NotificationsScreen::showDetail(AppNotification n) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("notificationDetail"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 20, 22, 16);
    column->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* icon = new ui::Icon(notifications::iconFor(n.type), 22, content);
    icon->setColor(QColor::fromRgba(kAccent));
    head->addWidget(icon, 0, Qt::AlignTop);
    auto* title = new ui::Label(n.title, ui::TextStyles::Title, AppColors::Role::TextPrimary, content);
    title->setObjectName(QStringLiteral("notificationDetailTitle"));
    title->setWordWrap(true);
    head->addWidget(title, 1);
    column->addLayout(head);
    auto* body = new ui::Label(n.body.isEmpty() ? tr("No additional details provided.") : n.body, ui::TextStyles::Body,
                               AppColors::Role::TextSecondary, content);
    body->setObjectName(QStringLiteral("notificationDetailBody"));
    body->setWordWrap(true);
    body->setLineHeight(1.45);
    column->addWidget(body);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    auto* close = new ui::Button(tr("Close"), ui::Button::Variant::Text, content);
    close->setObjectName(QStringLiteral("notificationDetailClose"));
    QObject::connect(close, &QAbstractButton::clicked, content, [content] {
        if (auto* route = ui::Route::of(content)) route->dismiss();
    });
    actions->addWidget(close);
    column->addLayout(actions);

    ui::DialogOptions options;
    options.maxWidth = 440;
    options.objectName = QStringLiteral("notificationDetailRoute");
    options.decoration = [](const QWidget* w) {
        BoxDecoration d = AppTheme::cardDecoration(w);
        d.radius = CornerRadii::all(20);
        return d;
    };
    co_await ui::showDialog<QVariant>(this, content, options);
}
