/*
 * Sends notices to the desktop's notification service over D-Bus without blocking. The first
 * notice on a connected bus triggers a query of the service's capabilities; until it is answered,
 * notices collect in m_waiting and then go out in the order they came. Later notices are sent
 * directly. The answer to a send arrives on the event loop and becomes either delivered() or
 * failed().
 */
#include "platform/desktop_notifications.h"

#include "base/log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <memory>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kCallTimeoutMs = 5000;

// The ampersand has to be replaced first: done last, it would hit the entities just made and turn
// "<" into "&amp;lt;". In this order "a<b & c" becomes "a&lt;b &amp; c".
QString escapeMarkup(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return out;
}

}  // namespace

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {}

void FreedesktopNotifications::show(const LocalNotice& notice) {
    if (!m_bus.isConnected()) return;
    if (m_caps == Caps::Known) {
        send(notice);
        return;
    }
    // The first notices wait for the service's capabilities (markup).
    m_waiting.append(notice);
    askCapabilities();
}

void FreedesktopNotifications::askCapabilities() {
    // One query is enough: while it is under way, further notices just join m_waiting.
    if (m_caps != Caps::Unknown) return;
    m_caps = Caps::Asking;
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> reply = *w;
        // No answer: send the notices as plain text anyway.
        m_bodyMarkup = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
        m_caps = Caps::Known;
        // The member is left empty, so a waiting notice goes out once.
        const QList<LocalNotice> waiting = std::exchange(m_waiting, {});
        for (const auto& notice : waiting) send(notice);
    });
}

void FreedesktopNotifications::send(const LocalNotice& notice) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // D-Bus derives the call's signature from these C++ types, so the uint and int casts matter.
    // The 0 replaces no earlier notice, and -1 leaves the display time to the service.
    call << QStringLiteral("Velorane") << uint(0) << QString() << notice.title
         << (m_bodyMarkup ? escapeMarkup(notice.body) : notice.body) << QStringList() << QVariantMap() << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            const QString error = reply.error().message();
            vlog::debug(QStringLiteral("Desktop notification not shown"), error);
            Q_EMIT failed(error);
            return;
        }
        Q_EMIT delivered(reply.value());
    });
}
