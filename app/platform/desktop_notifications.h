#pragma once
// Notifications shown by the desktop while the application runs (a push
// message that arrives in the foreground).
//
// On a freedesktop session they go to the notification service
// org.freedesktop.Notifications over the session bus; without a session bus
// (and under test runs) nothing is shown and nothing fails.

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

struct LocalNotice {
    int id = 0;  // the application's own identifier of the notice
    QString title;
    QString body;
    std::optional<QString> payload;  // the link the notice points to
};

class DesktopNotifications {
public:
    virtual ~DesktopNotifications() = default;
    // Shows a notice; never throws.
    virtual void show(const LocalNotice& notice) = 0;

    // The backend in use: the freedesktop one on the session bus, or the
    // silent one under test runs, unless another was installed.
    static DesktopNotifications& current();
    // Installs `backend` (not owned); nullptr restores the default.
    static void setCurrent(DesktopNotifications* backend);
};

class SilentDesktopNotifications final : public DesktopNotifications {
public:
    void show(const LocalNotice&) override {}
};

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
