/*
 * Supplies version and machine details, taking the version from an installed provider if there is
 * one and otherwise from the values compiled into the build.
 */
#include "core/app_version.h"

#include <QSysInfo>
#include <stdexcept>

namespace {
AppVersionInfo::Provider& provider() {
    // Created on first use, so it is ready even for a call made during static initialisation.
    static AppVersionInfo::Provider p;
    return p;
}
}  // namespace

AppVersion AppVersionInfo::read() {
    if (provider()) return provider()();
#if defined(VELORANE_VERSION) && defined(VELORANE_BUILD_NUMBER)
    return AppVersion{QStringLiteral(VELORANE_VERSION), QStringLiteral(VELORANE_BUILD_NUMBER)};
#else
    throw std::runtime_error("the build recorded no version");
#endif
}

QString AppVersionInfo::osVersion() { return QSysInfo::prettyProductName(); }

QString AppVersionInfo::hostName() { return QSysInfo::machineHostName(); }

void AppVersionInfo::setProviderForTesting(Provider p) { provider() = std::move(p); }
