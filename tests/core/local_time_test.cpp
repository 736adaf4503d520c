// Local time through the kept system zone: it follows a change of the zone
// while the app runs.

#include "base/iso_time.h"
#include "base/us_date_format.h"
#include "support/time_zone.h"

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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

// The zone file the system names is replaced while the app runs: re-pointed
// as a link, or overwritten with another zone's rules. The kept zone answers
// as before until the check the app runs once a minute and on resume.
TEST(LocalTime, AReplacedZoneFileMovesTheShownTimesAtTheNextCheck) {
    const QString zoneinfo = QStringLiteral("/usr/share/zoneinfo/");
    if (!QFile::exists(zoneinfo + QStringLiteral("Asia/Kolkata"))) GTEST_SKIP() << "no zoneinfo files";
    enum class Kind { Link, Copy };
    for (const Kind kind : {Kind::Link, Kind::Copy}) {
        SCOPED_TRACE(kind == Kind::Link ? "link" : "copy");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString zone = dir.filePath(QStringLiteral("localtime"));
        // Put in place as the system does it: written beside, then renamed over.
        const auto install = [&](const char* name) {
            const QString source = zoneinfo + QLatin1String(name);
            const QString next = dir.filePath(QStringLiteral("localtime.next"));
            QFile::remove(next);
            const bool made = kind == Kind::Link ? QFile::link(source, next) : QFile::copy(source, next);
            return made && std::rename(QFile::encodeName(next).constData(), QFile::encodeName(zone).constData()) == 0;
        };
        ASSERT_TRUE(install("Asia/Kolkata"));
        const QByteArray tz = ":" + QFile::encodeName(zone);
        testsupport::TimeZoneScope scope(tz.constData());
        EXPECT_EQ(isodate::toLocalText(kInstant), "2026-01-05T10:30:00.000");

        ASSERT_TRUE(install("America/New_York"));
        EXPECT_EQ(isodate::toLocalText(kInstant), "2026-01-05T10:30:00.000") << "read again before the check";
        EXPECT_TRUE(isodate::refreshLocalZone());
        EXPECT_EQ(isodate::toLocalText(kInstant), "2026-01-05T00:00:00.000");
        EXPECT_EQ(usdate::format(kInstant, QStringLiteral("MMM d, h:mm a")), "Jan 5, 12:00 AM");
        EXPECT_EQ(isodate::dayKey(kInstant.addSecs(19 * 3600)), "2026-01-05");
        EXPECT_FALSE(isodate::refreshLocalZone()) << "nothing changed since";
    }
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
