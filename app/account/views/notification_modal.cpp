/*
 * Shows the notification list in a sheet and leads from one item through a detail dialog to a web
 * page or a screen of the app. Items arrive through setItems from the service's cache, then a
 * fetch, then its live list; rebuildList redraws the badge and rows from m_items and the selected
 * filter. setItems doesn't redraw, so its callers follow it with rebuildList. A row click carries
 * the item's id into openNotificationDetail, which marks the item read, waits for the dialog and
 * passes a copy to handleNotificationAction.
 */
#include "account/views/notification_modal.h"

#include "ui/divider.h"
#include "ui/app_colors.h"
#include "ui/badge.h"
#include "ui/sheet_widgets.h"
#include "base/clock.h"
#include "base/log.h"
#include "core/notifications_service.h"
#include "core/url_launcher.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/text_styles.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/mounted.h"
#include "ui/snack_bar.h"
#include "ui/style.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Up to `maxLines` lines of `text` at `width`; the last one cut with an ellipsis.
QStringList wrapLines(const QString& text, const QFont& font, qreal width, int maxLines) {
    // Line breaks become spaces, so only the width decides where a line ends. lastStart remembers
    // where the latest line began, because the ellipsis is made from all the text after that
    // point, not from the line already cut to fit.
    QStringList out;
    QString plain = text;
    plain.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(plain, font);
    layout.beginLayout();
    int lastStart = 0;
    while (out.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        lastStart = line.textStart();
        out << plain.mid(line.textStart(), line.textLength()).trimmed();
    }
    // One more line after the loop means that text is left over. With maxLines 2 and a text that
    // needs three lines, the third is created only for this test and the second is replaced by an
    // elided one.
    const bool more = layout.createLine().isValid();
    layout.endLayout();
    if (more && !out.isEmpty()) {
        out.last() = QFontMetricsF(font).elidedText(plain.mid(lastStart).trimmed(), Qt::ElideRight, width);
    }
    return out;
}

// One row of the sheet, painted by hand instead of built from labels. heightForWidth and
// paintEvent repeat the same numbers (12 above, 4 between title and body, 12 below, at most two
// body lines), so a change in one has to be made in the other too, or the text no longer fits the
// row.
class NotificationRow : public ui::PaintedButton {
public:
    NotificationRow(const NotificationItem& item, QWidget* parent = nullptr) : ui::PaintedButton(parent), m_item(item) {
        setObjectName(QStringLiteral("notificationRow_%1").arg(item.id));
        setAccessibleName(item.title);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The icon square needs 12 + 36 + 12 = 60 px, so this minimum leaves room for it even when
        // the text is lower.
        setMinimumHeight(64);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override {
        // At least one body line is counted, so an empty body gives the same height as a body of
        // one line. The sum is rounded up, so the whole-pixel height is not less than the text
        // needs.
        const int lines = std::max<int>(1, int(wrapLines(m_item.body, bodyFont(), textWidth(w), 2).size()));
        const QFontMetricsF title(titleFont()), body(bodyFont());
        return int(std::ceil(12 + title.height() + 4 + lines * body.lineSpacing() + 12));
    }
    QSize sizeHint() const override { return {360, heightForWidth(360)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool unread = !m_item.isRead;
        BoxDecoration d;
        d.color = AppColors::withOpacity(AppColors::getCardSurfaceLight(this), unread ? 1.0 : 0.4);
        // Hovering replaces the fill of read and unread rows alike; the border still tells them
        // apart.
        if (underMouse()) d.color = AppColors::withOpacity(AppColors::get(m_item.tint), 0.08);
        d.borderColor = unread ? AppColors::withOpacity(AppColors::get(m_item.tint), 0.35) : AppColors::getCardBorder(this);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(14);
        ui::paintBoxBody(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), d);

        const QRectF square(12, 12, 36, 36);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withOpacity(AppColors::get(m_item.tint), 0.15));
        p.drawRoundedRect(square, 10, 10);
        ui::Icon::paint(p, square, m_item.icon, 20, AppColors::get(m_item.tint));

        // The text starts at 12 + 36 + 12 = 60, the same 60 that textWidth() subtracts. On the
        // right an unread row gives up 28 px instead of 14, because its dot covers the pixels from
        // width - 20 to width - 12.
        const qreal x = square.right() + 12;
        const qreal right = width() - (unread ? 28 : 14);
        const QFont timeFont = ui::TextStyles::font(ui::TextStyles::Caption, 500);
        const qreal timeW = QFontMetricsF(timeFont).horizontalAdvance(m_item.timeAgo);
        const QFont title = titleFont();
        const QFontMetricsF tm(title);
        p.setFont(title);
        p.setPen(AppColors::getTextPrimary(this));
        // The time keeps its full width and the title takes the rest. In an unread row 360 wide
        // with a time 40 wide, right is 332 and the title gets 332 - 60 - 40 - 8 = 224 px before
        // it is elided.
        p.drawText(QRectF(x, 12, right - x - timeW - 8, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   tm.elidedText(m_item.title, Qt::ElideRight, right - x - timeW - 8));
        p.setFont(timeFont);
        p.setPen(AppColors::getTextMuted(this));
        p.drawText(QRectF(right - timeW, 12, timeW, tm.height()), Qt::AlignRight | Qt::AlignVCenter, m_item.timeAgo);

        const QFont body = bodyFont();
        const QFontMetricsF bm(body);
        p.setFont(body);
        p.setPen(AppColors::getTextSecondary(this));
        qreal y = 12 + tm.height() + 4;
        for (const QString& line : wrapLines(m_item.body, body, textWidth(width()), 2)) {
            // Drawing at a point sets the baseline, not the top, so the ascent is added to the
            // line's upper edge.
            p.drawText(QPointF(x, y + bm.ascent()), line);
            y += bm.lineSpacing();
        }
        if (unread) {
            const QRectF dot(width() - 20, height() / 2.0 - 4, 8, 8);
            ui::paintShadow(p, dot, CornerRadii::all(4), BoxShadow{AppColors::withOpacity(AppColors::get(m_item.tint), 0.6), QPointF(0, 0), 6, 0});
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::get(m_item.tint));
            p.drawEllipse(dot);
        }
    }

private:
    QFont titleFont() const { return ui::TextStyles::font(ui::TextStyles::Heading, m_item.isRead ? 600 : 800); }
    static QFont bodyFont() { return ui::TextStyles::font(ui::TextStyles::Caption, 400); }
    // A row 360 wide leaves 272 px of text when unread and 286 when read. The floor of 40 keeps
    // wrapLines from getting a zero or negative width while the row is still very narrow.
    qreal textWidth(int w) const { return std::max<qreal>(40, w - 60 - (m_item.isRead ? 14 : 28)); }
    // The row's own copy, so it doesn't follow later changes in m_items; rebuildList makes new
    // rows instead.
    NotificationItem m_item;
};

// Builds the dialog's content without a parent; openNotificationDetail hands it to showDialog. The
// buttons look up the route when clicked, since the content isn't inside one yet while it is being
// built. Close dismisses the route, while the action button completes it with true, the one answer
// that leads on to handleNotificationAction.
QWidget* detailContent(const NotificationItem& item) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("notificationDetail"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(20, 20, 20, 18);
    col->setSpacing(0);
    auto* top = new QHBoxLayout;
    auto* category = ui::Badge::tag(item.category.toUpper(), AppColors::get(item.tint), item.icon);
    category->setObjectName(QStringLiteral("notificationDetailCategory"));
    top->addWidget(category, 0, Qt::AlignVCenter);
    top->addStretch(1);
    auto* when = new ui::Label(item.timeAgo, ui::TextStyles::Caption, AppColors::Role::TextMuted);
    top->addWidget(when, 0, Qt::AlignVCenter);
    col->addLayout(top);
    col->addSpacing(14);
    auto* title = new ui::Label(item.title, ui::TextStyles::Title, AppColors::Role::TextPrimary);
    title->setObjectName(QStringLiteral("notificationDetailTitle"));
    title->setWordWrap(true);
    title->setLineHeight(1.25);
    col->addWidget(title);
    col->addSpacing(12);
    struct Frame : QWidget {
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            ui::paintBoxBody(p, QRectF(rect()), ui::insetDecoration(this, 12));
        }
    };
    auto* frame = new Frame;
    auto* f = new QVBoxLayout(frame);
    f->setContentsMargins(14, 12, 14, 12);
    auto* body = new ui::Label(item.body, ui::TextStyles::Body, AppColors::Role::TextSecondary);
    body->setObjectName(QStringLiteral("notificationDetailBody"));
    body->setWordWrap(true);
    body->setLineHeight(1.45);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    f->addWidget(body);
    col->addWidget(frame);
    col->addSpacing(18);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* close = new ui::Button(QStringLiteral("Close"), ui::Button::Variant::Secondary);
    close->setObjectName(QStringLiteral("notificationDetailClose"));
    auto* action = new ui::Button(item.actionLabel, ui::Button::Variant::Primary);
    action->setObjectName(QStringLiteral("notificationDetailAction"));
    action->setColors(AppColors::get(item.tint), ui::readableInkOn(AppColors::get(item.tint)));
    buttons->addWidget(close, 1);
    buttons->addWidget(action, 2);
    col->addLayout(buttons);
    QObject::connect(close, &QAbstractButton::clicked, content, [content] {
        if (auto* route = ui::Route::of(content)) route->dismiss();
    });
    QObject::connect(action, &QAbstractButton::clicked, content, [content] {
        if (auto* route = ui::Route::of(content)) route->complete(true);
    });
    return content;
}

}  // namespace

// These strings are the chip labels, a part of the chips' object names and the values
// filteredItems() compares with, so renaming one only here leaves its chip filtering nothing.
// "All" also has to equal the initial m_selectedFilter, or no chip starts out checked.
const QStringList& NotificationModal::filters() {
    static const QStringList list = {QStringLiteral("All"), QStringLiteral("Unread"), QStringLiteral("Exams"),
                                     QStringLiteral("Streaks")};
    return list;
}

NotificationModal::NotificationModal(std::function<void(int)> onNavigate, QWidget* parent)
    : QWidget(parent), m_onNavigate(std::move(onNavigate)) {
    setObjectName(QStringLiteral("notificationModal"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 4, 16, 16);
    col->setSpacing(0);
    col->addWidget(ui::sheetHandle());
    col->addSpacing(6);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* bell = new ui::Icon(QStringLiteral("notifications"), 22);
    bell->setColor(QColor::fromRgba(AppColors::accent));
    header->addWidget(bell, 0, Qt::AlignVCenter);
    header->addWidget(new ui::Label(QStringLiteral("Notifications"), ui::TextStyles::Title, AppColors::Role::TextPrimary), 0, Qt::AlignVCenter);
    m_badge = ui::Badge::count(0);
    m_badge->setObjectName(QStringLiteral("notificationsUnreadBadge"));
    m_badge->setCountSuffix(QStringLiteral(" New"));
    header->addWidget(m_badge, 0, Qt::AlignVCenter);
    header->addStretch(1);
    auto* markAll = new ui::Button(QStringLiteral("Mark all as read"), ui::Button::Variant::Text);
    markAll->setObjectName(QStringLiteral("markAllReadButton"));
    markAll->setColors(Qt::transparent, QColor::fromRgba(AppColors::accent));
    markAll->setPadding({8, 6, 8, 6});
    markAll->setTextStyle(ui::TextStyles::Caption, 700);
    connect(markAll, &QAbstractButton::clicked, this, &NotificationModal::markAllAsRead);
    header->addWidget(markAll, 0, Qt::AlignVCenter);
    col->addLayout(header);
    col->addSpacing(12);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (const QString& filter : filters()) {
        auto* chip = new ui::Chip(filter);
        chip->setObjectName(QStringLiteral("notificationFilter%1").arg(filter));
        chip->setChecked(filter == m_selectedFilter);
        connect(chip, &QAbstractButton::clicked, this, [this, filter] { setFilter(filter); });
        m_chips.append(chip);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    col->addLayout(chips);
    col->addSpacing(12);
    col->addWidget(new ui::Divider);
    col->addSpacing(12);
    // m_badge and m_list have to exist before the first rebuildList(), which uses both without a
    // null check.
    m_list = new QVBoxLayout;
    m_list->setSpacing(8);
    col->addLayout(m_list);

    auto& service = NotificationsService::instance();
    // The cached list first, then the server's; the live list from then on.
    const QList<AppNotification> cached = service.getCached();
    // Skipped for an empty cache, because setItems() ends the loading state and the sheet would
    // then say that there are no notifications while the fetch is still running.
    if (!cached.isEmpty()) setItems(cached);
    rebuildList();
    load();
    connect(&service.notifications, &ValueNotifierBase::changed, this, &NotificationModal::onLiveNotificationsChanged);
    ui::onThemeChange(this, [this] { update(); });
}

NotificationModal::~NotificationModal() = default;

// Returns null when no root navigator is found for the context; no sheet is created then and the
// callback is dropped.
ui::Route* NotificationModal::show(const QWidget* context, std::function<void(int)> onNavigate) {
    ui::RootNavigator* navigator = ui::RootNavigator::of(context);
    if (!navigator) return nullptr;
    ui::SheetOptions options = ui::SheetOptions::scrollControlled();
    options.maxHeightFactor = 0.85;
    options.objectName = QStringLiteral("notificationSheet");
    return navigator->showSheet(new NotificationModal(std::move(onNavigate)), options);
}

// Replaces the whole list and ends the loading state. One time stamp serves all the items, so
// their relative times count from the same moment. Indexes and references into m_items must not be
// used after this call.
void NotificationModal::setItems(const QList<AppNotification>& list) {
    const QDateTime now = Clock::current().now();
    m_items.clear();
    for (const AppNotification& n : list) m_items.append(NotificationItem::fromApi(n, now));
    m_isLoading = false;
}

// An empty answer counts as well: it removes the cached rows and brings up the placeholder instead
// of the spinner.
ui::ViewTask NotificationModal::load() {
    const QList<AppNotification> list = co_await NotificationsService::instance().fetch();
    setItems(list);
    rebuildList();
}

void NotificationModal::onLiveNotificationsChanged() {
    if (!ui::isMounted(this)) return;
    setItems(NotificationsService::instance().notifications.value());
    rebuildList();
}

void NotificationModal::setFilter(const QString& filter) {
    // The chips are set before the early return, so a chip that its own click has switched off is
    // checked again even though the filter stays the same. They are matched by object name, which
    // must follow the pattern used in the constructor.
    for (QWidget* chip : std::as_const(m_chips)) {
        static_cast<QAbstractButton*>(chip)->setChecked(chip->objectName() == QStringLiteral("notificationFilter%1").arg(filter));
    }
    if (filter == m_selectedFilter) return;
    m_selectedFilter = filter;
    rebuildList();
}

// The category is compared exactly, in lower case; upper case is only for the tag in the dialog.
// "All" matches none of the tests and so keeps every item.
QList<NotificationItem> NotificationModal::filteredItems() const {
    QList<NotificationItem> out;
    for (const NotificationItem& item : m_items) {
        if (m_selectedFilter == QLatin1String("Unread") && item.isRead) continue;
        if (m_selectedFilter == QLatin1String("Exams") && item.category != QLatin1String("exam")) continue;
        if (m_selectedFilter == QLatin1String("Streaks") && item.category != QLatin1String("streak")) continue;
        out.append(item);
    }
    return out;
}

// Counts all items and not just the filtered ones, so the badge keeps its number when another chip
// is chosen.
int NotificationModal::unreadCount() const {
    int n = 0;
    for (const NotificationItem& item : m_items) n += item.isRead ? 0 : 1;
    return n;
}

void NotificationModal::rebuildList() {
    m_badge->setCount(unreadCount());
    while (QLayoutItem* old = m_list->takeAt(0)) {
        // The click that led here may come from one of these rows, so they are deleted later and
        // not during their own signal. Without a parent they leave the sheet at once, and a lookup
        // by object name finds only the new rows. takeAt() hands over the layout item, which
        // doesn't own the widget and is deleted on its own.
        if (QWidget* w = old->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete old;
    }
    const QList<NotificationItem> shown = filteredItems();
    // The spinner is for the time before the first setItems(). After that nothing to show, be it
    // an empty list or a filter without matches, leads to the placeholder in the last branch.
    if (m_isLoading && shown.isEmpty()) {
        auto* spinner = new ui::Spinner(26);
        spinner->setObjectName(QStringLiteral("notificationsSpinner"));
        auto* holder = new QWidget;
        auto* l = new QHBoxLayout(holder);
        l->setContentsMargins(0, 40, 0, 40);
        l->addWidget(spinner, 0, Qt::AlignCenter);
        m_list->addWidget(holder);
    } else if (!shown.isEmpty()) {
        for (const NotificationItem& item : shown) {
            auto* row = new NotificationRow(item);
            const QString id = item.id;
            connect(row, &QAbstractButton::clicked, this, [this, id] { openNotificationDetail(id); });
            m_list->addWidget(row);
        }
    } else {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("notificationsEmpty"));
        auto* l = new QVBoxLayout(empty);
        l->setContentsMargins(0, 36, 0, 36);
        l->setSpacing(10);
        auto* icon = new ui::Icon(QStringLiteral("notifications_off"), 40);
        icon->setRole(AppColors::Role::TextMuted);
        l->addWidget(icon, 0, Qt::AlignHCenter);
        auto* text = new ui::Label(QStringLiteral("No notifications found"), ui::TextStyles::Body, AppColors::Role::TextSecondary);
        text->setAlignment(Qt::AlignHCenter);
        l->addWidget(text);
        m_list->addWidget(empty);
    }
    updateGeometry();
}

// Takes the id by value, since the coroutine goes on after the click has returned and the clicked
// row has been replaced. An id that is no longer in the list ends it without a dialog.
ui::ViewTask NotificationModal::openNotificationDetail(QString id) {
    int index = -1;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).id == id) index = i;
    }
    if (index < 0) co_return;
    if (!m_items.at(index).isRead) {
        // The service marks its copy at once and may publish a new list.
        NotificationsService::instance().markRead(id);
        // A published list runs onLiveNotificationsChanged(), which replaces m_items, so the old
        // index may now mean another item or lie past the end. If one new notification was put in
        // front, for example, the item at 2 is now at 3.
        index = -1;
        for (int i = 0; i < m_items.size(); ++i) {
            if (m_items.at(i).id == id) index = i;
        }
        if (index < 0) co_return;
    }
    m_items[index].isRead = true;
    // Copied because a live update can replace m_items while the dialog is open; the action then
    // still works on the item that was shown.
    const NotificationItem item = m_items.at(index);
    rebuildList();

    ui::DialogOptions options;
    options.maxWidth = 480;
    options.objectName = QStringLiteral("notificationDetailRoute");
    const std::optional<bool> go = co_await ui::showDialog<bool>(this, detailContent(item), options);
    // A dialog that closes without a result gives an empty optional, which counts as false and
    // leaves the sheet open.
    if (!go.value_or(false)) co_return;
    handleNotificationAction(item);
}

void NotificationModal::handleNotificationAction(const NotificationItem& item) {
    // Dismissing the route can bring the end of this widget and its members, so the callback is
    // copied first. From there on only locals and the item are used.
    const auto onNavigate = m_onNavigate;
    if (auto* route = ui::Route::of(this)) route->dismiss();
    if (item.link) {
        // A link that gives no browser address, or one that fails to launch, falls through to the
        // item's screen. Only a launch without an exception ends here.
        if (const auto url = account::browserUrl(*item.link)) {
            bool opened = true;
            try {
                UrlLauncher::current().openExternal(*url);
            } catch (const std::exception& e) {
                opened = false;
                vlog::line(QStringLiteral("[NotificationModal] Failed to launch link: ") + vlog::describe(e));
            }
            if (opened) return;
        }
    }
    if (onNavigate) onNavigate(item.targetIndex);
}

void NotificationModal::markAllAsRead() {
    // The rows change first and the service is told afterwards, without waiting for its result.
    // Under the "Unread" filter the list is empty right after this.
    for (NotificationItem& item : m_items) item.isRead = true;
    rebuildList();
    NotificationsService::instance().markAllRead();
    ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("All notifications marked as read ✓✓")));
}
