#pragma once
// Shared bits of the analytics tests: readable records in failures and a
// local time zone set for one test.

#include "dashboard/domain/analytics_data.h"
#include "support/qt_print.h"

#include <QByteArray>
#include <ctime>
#include <ostream>

inline void PrintTo(const AnalyticsData& a, std::ostream* os) { *os << a.toJson().dump(); }
inline void PrintTo(const TrendData& t, std::ostream* os) { *os << t.toJson().dump(); }
inline void PrintTo(const SubjectSlice& s, std::ostream* os) { *os << s.toJson().dump(); }
inline void PrintTo(const WeeklyDay& d, std::ostream* os) { *os << d.toJson().dump(); }

namespace analyticstest {

// Sets the process's local time zone (TZ) while it lives; local times read
// through Qt follow it at once.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope() {
        if (m_had) qputenv("TZ", m_old);
        else qunsetenv("TZ");
        tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

inline std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

}  // namespace analyticstest
