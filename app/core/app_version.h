#pragma once
// The application's version information: the version text and the build
// number the build recorded, the operating system's version and the
// computer's host name.

#include <QString>
#include <functional>

struct AppVersion {
    QString version;      // for example "1.0.8"
    QString buildNumber;  // for example "17"
};

class AppVersionInfo {
public:
    // The recorded version; throws std::runtime_error when it cannot be read.
    static AppVersion read();
    static QString osVersion();
    static QString hostName();

    // Tests replace what read() yields (a provider may throw); an empty
    // function restores the build's own.
    using Provider = std::function<AppVersion()>;
    static void setProviderForTesting(Provider provider);
};
