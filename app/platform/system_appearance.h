#pragma once
// The desktop's preference for a dark look from the `color-scheme` setting of
// the freedesktop desktop portal: read once, then followed. Without a session
// bus or a portal nothing is reported.

#include "core/system_appearance.h"

#include <QDBusVariant>
#include <QObject>
#include <QPointer>

class PortalAppearance final : public QObject, public AppearanceSource {
    Q_OBJECT
public:
    using QObject::QObject;
    void start(SystemAppearance& appearance) override;

private Q_SLOTS:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void applyPortalValue(const QVariant& value);
    QPointer<SystemAppearance> m_appearance;
    bool m_following = false;
};
