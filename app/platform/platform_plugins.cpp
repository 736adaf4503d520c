#include "platform/platform_plugins.h"

#include "base/singleton.h"

#include <QSet>

namespace {
QSet<QString>& connected() {
    static QSet<QString> names;
    return names;
}
}  // namespace

void PlatformPlugins::connect(const QString& pluginName) {
    // Tests start every case without connections, like every other service.
    if (connected().isEmpty()) Singletons::registerReset([] { connected().clear(); });
    connected().insert(pluginName);
}

bool PlatformPlugins::isConnected(const QString& pluginName) { return connected().contains(pluginName); }

void PlatformPlugins::reset() { connected().clear(); }
