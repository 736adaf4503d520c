#pragma once
// The desktop's notification service: on a freedesktop session notices go to
// org.freedesktop.Notifications over the session bus; without a session bus
// nothing is shown and nothing fails.

#include "core/desktop_notifications.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The freedesktop notification service. Titles and bodies are plain text:
// where the service reads markup in bodies, the body is escaped first.
class FreedesktopNotifications final : public QObject, public DesktopNotifications {
    Q_OBJECT
public:
    explicit FreedesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    bool isAvailable() const { return m_bus.isConnected(); }
    void show(const LocalNotice& notice) override;

Q_SIGNALS:
    // The service accepted a notice and gave it this identifier.
    void delivered(uint serverId);
    // The service refused a notice or was not there.
    void failed(const QString& error);

private:
    void askCapabilities();
    void send(const LocalNotice& notice);

    QDBusConnection m_bus;
    enum class Caps { Unknown, Asking, Known } m_caps = Caps::Unknown;
    bool m_bodyMarkup = false;
    QList<LocalNotice> m_waiting;
};
