#pragma once
// Sets the process's local time zone for a test's lifetime, then puts the old
// one back.

#include <QByteArray>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace testsupport {

class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = QByteArray(old);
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
