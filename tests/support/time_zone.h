#pragma once
// Sets the process's local time zone (TZ) for a scope, then puts the old one
// back: rules of local days tested in a zone with a change of clocks.

#include <QByteArray>
#include <QtGlobal>
#include <ctime>
#include <optional>

namespace testsupport {

class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone) {
        if (qEnvironmentVariableIsSet("TZ")) m_old = qgetenv("TZ");
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope() {
        if (m_old) qputenv("TZ", *m_old);
        else qunsetenv("TZ");
        tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    std::optional<QByteArray> m_old;
};

}  // namespace testsupport
