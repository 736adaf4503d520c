#pragma once
// Collects the app's log lines while it lives (one at a time).

#include "base/log.h"

#include <QStringList>

namespace testsupport {

class LogCapture {
public:
    LogCapture() {
        lines().clear();
        vlog::setSink([](const QString& line) { lines().append(line); });
    }
    ~LogCapture() { vlog::setSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static QStringList& lines() {
        static QStringList list;
        return list;
    }
    // Whether a line holds `text` anywhere.
    bool contains(const QString& text) const {
        for (const auto& line : lines()) {
            if (line.contains(text)) return true;
        }
        return false;
    }
    // How many lines start with `prefix`; whether one does.
    int count(const QString& prefix) const {
        int n = 0;
        for (const auto& line : lines()) n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }
    bool has(const QString& prefix) const { return count(prefix) > 0; }
    QString all() const { return lines().join(QLatin1Char('\n')); }
    void clear() { lines().clear(); }
};

}  // namespace testsupport
