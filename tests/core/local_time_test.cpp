// Local time through the kept system zone: it follows a change of the zone
// while the app runs.

#include "base/iso_time.h"
#include "base/us_date_format.h"
#include "support/time_zone.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

const QDateTime kInstant = QDateTime(QDate(2026, 1, 5), QTime(5, 0), Qt::UTC);

TEST(LocalTime, AChangeOfTheSystemZoneMovesTheShownTimes) {
    testsupport::TimeZoneScope india("Asia/Kolkata");
    EXPECT_EQ(isodate::toLocalText(kInstant), "2026-01-05T10:30:00.000");
    EXPECT_EQ(usdate::format(kInstant, QStringLiteral("MMM d, h:mm a")), "Jan 5, 10:30 AM");
    EXPECT_EQ(isodate::dayKey(kInstant.addSecs(19 * 3600)), "2026-01-06");
    {
        testsupport::TimeZoneScope newYork("America/New_York");
        EXPECT_EQ(isodate::toLocalText(kInstant), "2026-01-05T00:00:00.000");
        EXPECT_EQ(usdate::format(kInstant, QStringLiteral("MMM d, h:mm a")), "Jan 5, 12:00 AM");
        EXPECT_EQ(isodate::dayKey(kInstant.addSecs(19 * 3600)), "2026-01-05");
        // A local text is read in the zone in force.
        EXPECT_EQ(isodate::parse("2026-01-05T00:00:00")->toMSecsSinceEpoch(), kInstant.toMSecsSinceEpoch());
    }
    EXPECT_EQ(isodate::toLocalText(kInstant), "2026-01-05T10:30:00.000");
    EXPECT_FALSE(isodate::refreshLocalZone()) << "nothing changed since";
    EXPECT_EQ(isodate::localZone().id(), "Asia/Kolkata");
}

TEST(LocalTime, LocalDaysAndWallTimesAcrossAClockChange) {
    testsupport::TimeZoneScope berlin("Europe/Berlin");
    // 29 March 2026: the clocks go from 02:00 to 03:00.
    const QDateTime start = isodate::startOfDay(QDate(2026, 3, 29));
    EXPECT_EQ(start.toUTC(), QDateTime(QDate(2026, 3, 28), QTime(23, 0), Qt::UTC));
    EXPECT_EQ(isodate::startOfDay(QDate(2026, 3, 30)).toMSecsSinceEpoch() - start.toMSecsSinceEpoch(),
              qint64(23) * 3600 * 1000);
    EXPECT_EQ(isodate::localDateTime(QDate(2026, 3, 29), QTime(12, 0)).offsetFromUtc(), 2 * 3600);
    EXPECT_EQ(isodate::fromMsecs(start.toMSecsSinceEpoch()).date(), QDate(2026, 3, 29));
}

}  // namespace
