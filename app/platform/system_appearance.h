#pragma once
// Whether the desktop prefers a dark look. On a freedesktop session it is the
// `color-scheme` setting of the desktop portal (read once, then followed);
// elsewhere, and under test runs, it stays light unless set.

#include "core/singleton.h"
#include "core/value_notifier.h"

#include <QDBusVariant>
#include <QObject>

class SystemAppearance : public QObject, public Singleton<SystemAppearance> {
    Q_OBJECT
    friend class Singleton<SystemAppearance>;

public:
    ValueNotifier<bool> prefersDark{false};

    // Reads the desktop's preference and follows its changes (once).
    void start();
    void setPrefersDark(bool dark) { prefersDark = dark; }

private Q_SLOTS:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    SystemAppearance() = default;
    void applyPortalValue(const QVariant& value);
    bool m_started = false;
};
