#pragma once
// Whether the desktop prefers a dark look. The platform layer brings the
// source that reads the desktop's preference (on a freedesktop session the
// desktop portal), installed by the app at start-up; without one it stays
// light unless set.

#include "base/singleton.h"
#include "base/value_notifier.h"

#include <QObject>

class SystemAppearance;

// Reads the desktop's preference once, then follows its changes, reporting
// them through SystemAppearance::setPrefersDark.
class AppearanceSource {
public:
    virtual ~AppearanceSource() = default;
    virtual void start(SystemAppearance& appearance) = 0;
};

class SystemAppearance : public QObject, public Singleton<SystemAppearance> {
    Q_OBJECT
    friend class Singleton<SystemAppearance>;

public:
    ValueNotifier<bool> prefersDark{false};

    // Starts the installed source (once; nothing while none is installed).
    void start();
    void setPrefersDark(bool dark) { prefersDark = dark; }

    // Installs `source` (not owned; it outlives the services); nullptr: none.
    static void setSource(AppearanceSource* source);

private:
    SystemAppearance() = default;
    bool m_started = false;
};
