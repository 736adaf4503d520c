/*
 * Formats a time with ICU through a cache of one formatter per pattern in each thread. A call
 * finds its entry, builds the formatter if there is none, gives it a new zone when the UTC offset
 * differs from the last one used, and then formats the instant. A pattern that ICU refuses gives
 * Qt's ISO text instead.
 */
#include "base/us_date_format.h"
#include "base/iso_time.h"

#include <QHash>
#include <limits>
#include <memory>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace usdate {

QString format(const QDateTime& time, const QString& pattern) {
    // Formatters are costly to build; one per pattern and thread.
    struct Entry {
        std::shared_ptr<icu::SimpleDateFormat> formatter;
        // No real offset has this value, so a new formatter gets its zone on the first call.
        int offsetSeconds = std::numeric_limits<int>::min();
    };
    // Per thread: rows of long lists are formatted on the thread pool.
    thread_local QHash<QString, Entry> formatters;
    Entry& entry = formatters[pattern];
    auto& formatter = entry.formatter;
    if (!formatter) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString icuPattern(reinterpret_cast<const UChar*>(pattern.utf16()),
                                            static_cast<int32_t>(pattern.size()));
        formatter = std::make_shared<icu::SimpleDateFormat>(icuPattern, icu::Locale::getUS(), status);
        if (U_FAILURE(status)) {
            // Leaves the entry empty, so a refused formatter is never used and the next call with
            // this pattern tries again.
            formatter.reset();
            return time.toLocalTime().toString(Qt::ISODate);
        }
    }
    // The zone of the process may change (tests set TZ); follow the local one.
    const QDateTime local = isodate::toLocal(time);
    const int offsetSeconds = local.offsetFromUtc();
    if (offsetSeconds != entry.offsetSeconds) {
        entry.offsetSeconds = offsetSeconds;
        // The formatter takes ownership of the zone. An offset of 19800 seconds gives 5 hours and
        // 1800 / 60 = 30 minutes, so "GMT+05:30".
        formatter->adoptTimeZone(icu::TimeZone::createTimeZone(
            icu::UnicodeString::fromUTF8(QStringLiteral("GMT%1%2:%3")
                                             .arg(offsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                             .arg(std::abs(offsetSeconds) / 3600, 2, 10, QLatin1Char('0'))
                                             .arg(std::abs(offsetSeconds) % 3600 / 60, 2, 10, QLatin1Char('0'))
                                             .toStdString())));
    }
    icu::UnicodeString out;
    formatter->format(static_cast<UDate>(time.toMSecsSinceEpoch()), out);
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

}  // namespace usdate
