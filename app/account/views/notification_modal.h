#pragma once
// The bell sheet: the student's in-app notifications with filters, an unread
// badge and "Mark all as read"; a notification opens in a detail dialog whose
// main button leads to the screen it is about (or opens its web link). It
// follows the service's live list, so a notification that arrives while the
// sheet is open shows up at once.

#include "account/domain/notification_links.h"
#include "ui/mounted.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace ui {
class Badge;
class Route;
}

class NotificationModal : public QWidget {
    Q_OBJECT
public:
    explicit NotificationModal(std::function<void(int)> onNavigate, QWidget* parent = nullptr);
    ~NotificationModal() override;

    // Shows the sheet over the root navigator that holds `context`.
    static ui::Route* show(const QWidget* context, std::function<void(int)> onNavigate);

    static const QStringList& filters();  // "All", "Unread", "Exams", "Streaks"

    QString selectedFilter() const { return m_selectedFilter; }
    void setFilter(const QString& filter);
    bool isLoading() const { return m_isLoading; }
    const QList<NotificationItem>& items() const { return m_items; }
    // The items the selected filter keeps.
    QList<NotificationItem> filteredItems() const;
    int unreadCount() const;

    // Marks the item read (telling the service when it was unread) and shows
    // its details; the main button then leads on.
    ui::ViewTask openNotificationDetail(QString id);
    // Closes the sheet, then opens the web link or the item's screen.
    void handleNotificationAction(const NotificationItem& item);
    void markAllAsRead();

private:
    ui::ViewTask load();
    void onLiveNotificationsChanged();
    void setItems(const QList<AppNotification>& list);
    void rebuildList();

    std::function<void(int)> m_onNavigate;
    QString m_selectedFilter = QStringLiteral("All");
    bool m_isLoading = true;
    QList<NotificationItem> m_items;
    ui::Badge* m_badge = nullptr;
    QList<QWidget*> m_chips;
    QVBoxLayout* m_list = nullptr;
};
