#pragma once
// Brand settings the server can change without a release: the application
// name, a logo for light and one for dark themes, the launcher-icon preset and
// a version number of these settings. Kept in the local store under the
// app_branding_* keys.

#include "base/json.h"
#include "base/singleton.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class BrandingService : public QObject, public Singleton<BrandingService> {
    Q_OBJECT
    friend class Singleton<BrandingService>;

public:
    QString appName() const { return m_appName; }
    QString logoLightUrl() const { return m_logoLight; }
    QString logoDarkUrl() const { return m_logoDark; }
    QString activeLauncherPreset() const { return m_preset; }
    qint64 version() const { return m_version; }
    bool isLoaded() const { return m_loaded; }

    // Start-up, not awaited: the stored settings, then a fetch. A second call
    // after a successful one does nothing.
    QCoro::Task<void> initialize();
    // GET /branding; failures are logged and change nothing.
    QCoro::Task<void> fetchAndSync();
    // The branding object of the server pull. Throws json::TypeError when a
    // value has the wrong type (nothing changes then).
    void updateFromSyncPull(const Json& branding);

    // The dark logo for a dark theme when there is one, else the light logo
    // (possibly empty: the built-in logo is shown then).
    QString getEffectiveLogoUrl(bool isDark) const;

Q_SIGNALS:
    void changed();

private:
    BrandingService() = default;
    void apply(const Json& branding);

    QString m_appName = QStringLiteral("Velorane");
    QString m_logoLight;
    QString m_logoDark;
    QString m_preset = QStringLiteral("default");
    qint64 m_version = 1;
    bool m_loaded = false;
};
