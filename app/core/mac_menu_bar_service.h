#pragma once
// The application's menu bar on platforms that have one of their own. Start-up
// makes sure the instance exists; on this platform it offers no operations.

#include "base/singleton.h"

#include <QObject>

class MacMenuBarService : public QObject, public Singleton<MacMenuBarService> {
    Q_OBJECT
    friend class Singleton<MacMenuBarService>;

public:
    bool isInitialized() const { return m_initialized; }

private:
    MacMenuBarService() = default;
    bool m_initialized = false;
};
