#pragma once
// The full-page list of the student's in-app notifications (navigation index
// 14): the unread count, "Mark all read", swipe a notification to the left to
// delete it, and a tap to open it: a web link in the system browser, an
// in-app link on the screen it names, anything else in a small dialog. It
// shows the cached list at once and follows the list NotificationsService
// publishes; pull-to-refresh (a pull at the top, or F5) fetches again.

#include "core/app_notification.h"
#include "ui/mounted.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace ui {
class Button;
class Label;
class PageColumn;
class PullToRefresh;
class ScreenScaffold;
}  // namespace ui

namespace notifications {
// The tile's icon for a notification type (compared in capitals).
QString iconFor(const QString& type);
}  // namespace notifications

// One notification that can be swiped from the right towards the left to
// delete it; a red band with a dustbin shows behind it meanwhile.
class SwipeToDelete : public QWidget {
    Q_OBJECT
public:
    SwipeToDelete(QWidget* tile, QWidget* parent = nullptr);
    QWidget* tile() const { return m_tile; }
    qreal offset() const { return m_offset; }
    // Moves the tile `dx` pixels (negative: to the left), as a drag would.
    void dragTo(qreal dx);
    // The drag ended: past 35 % of the width the tile leaves and
    // `dismissed` follows; otherwise it springs back.
    void release(qreal velocity = 0);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void dismissed();
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QWidget* m_tile;
    qreal m_offset = 0;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_gone = false;
    QPointF m_pressPos;
    qint64 m_lastMs = 0;
    qreal m_lastX = 0;
    qreal m_velocity = 0;
};

class NotificationsScreen : public QWidget {
    Q_OBJECT
public:
    explicit NotificationsScreen(std::function<void()> onBack, QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    const QList<AppNotification>& list() const { return m_list; }
    int unreadCount() const { return AppNotification::unreadIn(m_list); }
    ui::PullToRefresh* pullToRefresh() const { return m_pull; }

    QCoro::Task<void> load();
    ui::ViewTask markAllRead();
    QCoro::Task<void> handleNotificationTap(QString id);
    // A tile was swiped away.
    void deleteNotification(const QString& id);

private:
    void build();
    void onLiveNotificationsChanged();
    void setList(const QList<AppNotification>& list, bool loaded);
    void rebuild();
    QWidget* buildTile(const AppNotification& n, int index);
    QCoro::Task<void> showDetail(AppNotification n);

    std::function<void()> m_onBack;
    bool m_loading = true;
    QList<AppNotification> m_list;

    ui::ScreenScaffold* m_scaffold = nullptr;
    ui::Label* m_subtitle = nullptr;
    ui::Button* m_markAll = nullptr;
    ui::PageColumn* m_page = nullptr;
    QVBoxLayout* m_tiles = nullptr;
    ui::PullToRefresh* m_pull = nullptr;
};
