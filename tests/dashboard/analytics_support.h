#pragma once
// Shared bits of the analytics tests: readable records in failures and a
// local time zone set for one test.

#include "dashboard/domain/analytics_data.h"
#include "support/qt_print.h"
#include "support/time_zone.h"

#include <ostream>

inline void PrintTo(const AnalyticsData& a, std::ostream* os) { *os << a.toJson().dump(); }
inline void PrintTo(const TrendData& t, std::ostream* os) { *os << t.toJson().dump(); }
inline void PrintTo(const SubjectSlice& s, std::ostream* os) { *os << s.toJson().dump(); }
inline void PrintTo(const WeeklyDay& d, std::ostream* os) { *os << d.toJson().dump(); }

namespace analyticstest {

// A local time zone set for one test.
using testsupport::TimeZoneScope;

// The analytics endpoints.
inline const QString kWeekly = QStringLiteral("/analytics/weekly");
inline const QString kSubjects = QStringLiteral("/analytics/subjects");
inline const QString kStreak = QStringLiteral("/analytics/streak");
inline const QString kHeatmap = QStringLiteral("/analytics/heatmap");
inline const QString kTrends = QStringLiteral("/analytics/trends");

inline std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

}  // namespace analyticstest
