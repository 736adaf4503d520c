/*
 * Stored brand settings are read first and the server is asked afterwards, so the last known brand
 * is in place before any network answer. Both server routes, the fetch and the sync pull, end in
 * apply(), which compares, assigns, stores and then emits changed(). Settings equal to the ones
 * already held stop at the comparison, with no write and no signal.
 */
#include "core/branding_service.h"

#include "core/api_client.h"
#include "core/local_storage_service.h"
#include "base/log.h"

#include <QPointer>

namespace {
const QString kName = QStringLiteral("app_branding_app_name");
const QString kLight = QStringLiteral("app_branding_logo_light");
const QString kDark = QStringLiteral("app_branding_logo_dark");
const QString kPreset = QStringLiteral("app_branding_active_preset");
const QString kVersion = QStringLiteral("app_branding_version");

// An integer as it is; anything else through its text, 1 when that is no integer.
qint64 readVersion(const Json& branding) {
    const Json* v = json::member(branding, "version");
    if (v && v->is_number_integer()) return json::asInteger(*v).value_or(1);
    // A missing version becomes the text "null", which fails to parse and gives 1; text such as "
    // 12 " is trimmed and gives 12.
    bool ok = false;
    const qint64 parsed = (v ? json::toText(*v) : QStringLiteral("null")).trimmed().toLongLong(&ok);
    return ok ? parsed : 1;
}
}  // namespace

QCoro::Task<void> BrandingService::initialize() {
    if (m_loaded) co_return;
    try {
        const auto& prefs = LocalStorageService::instance().prefs();
        m_appName = prefs.getString(kName).value_or(QStringLiteral("Velorane"));
        m_logoLight = prefs.getString(kLight).value_or(QString());
        m_logoDark = prefs.getString(kDark).value_or(QString());
        m_preset = prefs.getString(kPreset).value_or(QStringLiteral("default"));
        m_version = prefs.getInt(kVersion).value_or(1);
        // Set only after every read has succeeded, so a read that throws leaves the flag false and
        // a later initialize() tries again.
        m_loaded = true;
        Q_EMIT changed();
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("BrandingService init error"), e);
    }
    try {
        co_await fetchAndSync();
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("BrandingService background sync error"), e);
    }
}

QCoro::Task<void> BrandingService::fetchAndSync() {
    // The service may be destroyed while the request is pending; the guard is tested after the
    // await, before any member is touched.
    QPointer<BrandingService> self(this);
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/branding"));
        if (!self) co_return;
        if (const Json* branding = json::member(reply, "branding"); branding && branding->is_object()) {
            // A type error thrown from here is caught below and logged, whereas
            // updateFromSyncPull() lets it reach its caller.
            apply(*branding);
        }
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("BrandingService fetchAndSync non-fatal"), e);
    }
}

void BrandingService::updateFromSyncPull(const Json& branding) { apply(branding); }

void BrandingService::apply(const Json& branding) {
    // All values are read into locals before the first assignment, so a wrong type throws while
    // the held settings are still whole. An absent field takes its default, not the held value: a
    // reply without logoDarkUrl clears the dark logo.
    const qint64 version = readVersion(branding);
    const QString name = json::strictStr(branding, "appName").value_or(QStringLiteral("Velorane"));
    const QString light = json::strictStr(branding, "logoLightUrl").value_or(QString());
    const QString dark = json::strictStr(branding, "logoDarkUrl").value_or(QString());
    const QString preset = json::strictStr(branding, "activeLauncherPreset").value_or(QStringLiteral("default"));
    // The version is compared like the other fields, not as an order: a new name under the same
    // version is applied, and so is a lower version.
    if (version == m_version && light == m_logoLight && dark == m_logoDark && preset == m_preset &&
        name == m_appName) {
        return;
    }
    m_version = version;
    m_logoLight = light;
    m_logoDark = dark;
    m_preset = preset;
    m_appName = name;
    // A failed write is only logged; the new settings stay in memory and changed() is still
    // emitted.
    try {
        auto& prefs = LocalStorageService::instance().prefs();
        prefs.setString(kName, name);
        prefs.setString(kLight, light);
        prefs.setString(kDark, dark);
        prefs.setString(kPreset, preset);
        prefs.setInt(kVersion, version);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("BrandingService persist error"), e);
    }
    Q_EMIT changed();
}

QString BrandingService::getEffectiveLogoUrl(bool isDark) const {
    if (isDark && !m_logoDark.isEmpty()) return m_logoDark;
    return m_logoLight;
}
