/*
 * Reads the desktop's colour-scheme setting from the portal and passes it on as a yes or no for
 * dark. start() subscribes to changes and then asks for the current value; both answers meet in
 * applyPortalValue(), which unwraps and interprets them. The target is held by a guarded pointer,
 * so an answer that comes after its destruction is dropped.
 */
#include "platform/system_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
}  // namespace

void PortalAppearance::start(SystemAppearance& appearance) {
    m_appearance = &appearance;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // A repeated start() does not subscribe twice, but it does read the value again. Subscribing
    // before the read leaves no gap in which a change could go unnoticed.
    if (!m_following) {
        m_following = bus.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), this,
                                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("Read"));
    call << kGroup << kKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isError()) return;  // no portal: keep the default
        applyPortalValue(reply.value().variant());
    });
}

void PortalAppearance::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    // The portal announces changes of other settings through the same signal.
    if (group == kGroup && key == kKey) applyPortalValue(value.variant());
}

void PortalAppearance::applyPortalValue(const QVariant& value) {
    QVariant v = value;
    // Read() wraps the value in one more variant.
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    // A value that is no number leaves the current look alone, whereas an unlisted number such as
    // 3 counts as not dark.
    if (!ok) return;
    // 1: prefer dark; 2: prefer light; 0: no preference (light).
    if (m_appearance) m_appearance->setPrefersDark(scheme == 1);
}
