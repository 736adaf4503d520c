#pragma once
// Where the screen tests leave their PNG files for a look by eye:
// VELORANE_SCREENS_DIR, else <build>/screens.

#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace shelltest {

inline QString screensDir() {
    QString dir = qEnvironmentVariable("VELORANE_SCREENS_DIR");
    if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath() + "/../screens";
    QDir().mkpath(dir);
    return dir;
}

}  // namespace shelltest
