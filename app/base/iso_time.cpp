/*
 * Turns ISO-8601 text into date-times and back, making local conversions through one cached time
 * zone. The cache is a single static object guarded by its own mutex: localZone() fills it on
 * first use or when TZ differs from the value kept, while refreshLocalZone() also compares a stamp
 * of the zone file. parseAsWritten() tries a fixed-position scanner, then a regular expression,
 * and checks the date and time before building a result. parse() then moves a UTC result into the
 * local zone.
 */
#include "base/iso_time.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace isodate {

namespace {

const QString kZoneInfo = QStringLiteral("/usr/share/zoneinfo/");

// The file the system's zone is read from: the one TZ names (":/path" or
// "/path"), else /etc/localtime; empty when TZ names a zone (or a rule).
QString zoneFileOf(const QByteArray& tz) {
    if (tz.isEmpty()) return QStringLiteral("/etc/localtime");
    // ":/etc/localtime" loses its colon and is a path; "Europe/Paris" has no leading slash, so it
    // gives an empty path and is left to Qt by name.
    const QByteArray value = tz.startsWith(':') ? tz.mid(1) : tz;
    if (value.startsWith('/')) return QFile::decodeName(value);
    return {};
}

// What changes when the zone file is replaced or re-pointed: the link's
// target and the file's identity, size and time.
QByteArray fileStamp(const QString& path) {
    if (path.isEmpty()) return {};
    // stat() below follows links and so describes the target; the link's own text is added so that
    // re-pointing it shows as well.
    QByteArray stamp = QFile::encodeName(QFile::symLinkTarget(path));
#ifdef Q_OS_UNIX
    struct stat st {};
    // A missing file has a stamp of its own, so its later appearance counts as a change.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return stamp + "|none";
    for (const qint64 n : {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec),
                           qint64(st.st_mtim.tv_nsec), qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)}) {
        stamp += '|' + QByteArray::number(n);
    }
#else
    const QFileInfo info(path);
    stamp += '|' + QByteArray::number(info.size()) + '|' +
             QByteArray::number(info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch());
#endif
    return stamp;
}

// The zone a zone file holds: the name of the zoneinfo file it is (or links
// to), else the zone whose zoneinfo file reads the same (a copy); empty when
// none does.
QByteArray zoneOfFile(const QString& path) {
    QString at = path;
    // The limit on hops ends the walk when links form a loop.
    for (int hops = 0; hops < 40 && !at.isEmpty(); ++hops) {
        const qsizetype folder = at.indexOf(QLatin1String("/zoneinfo/"));
        if (folder >= 0) {
            // "/zoneinfo/" is 10 characters long, so "/usr/share/zoneinfo/Europe/Paris" gives
            // "Europe/Paris". A name Qt does not know does not end the search: the next link is
            // followed.
            const QByteArray id = at.mid(folder + 10).toUtf8();
            if (QTimeZone(id).isValid()) return id;
        }
        at = QFile::symLinkTarget(at);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray content = file.read(1 << 20);
    if (content.isEmpty()) return {};
    QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
    // Several zone names can share identical file contents; with the system's own id in front, it
    // wins over an alias that matches too.
    ids.prepend(QTimeZone::systemTimeZoneId());
    for (const QByteArray& id : std::as_const(ids)) {
        const QString candidate = kZoneInfo + QString::fromUtf8(id);
        // Comparing sizes first avoids opening nearly every zone file. A candidate that does not
        // exist has size 0 and cannot match, as the content is not empty here.
        if (QFileInfo(candidate).size() != content.size()) continue;
        QFile zone(candidate);
        if (zone.open(QIODevice::ReadOnly) && zone.readAll() == content) return id;
    }
    return {};
}

// The kept system zone, with the TZ value and zone file it was read from.
struct ZoneCache {
    QMutex mutex;
    // Tells a cache never filled from one whose TZ and stamp are both truly empty.
    bool read = false;
    QByteArray tz;
    QByteArray stamp;
    QByteArray id;
    QTimeZone zone;
};

ZoneCache& zoneCache() {
    static ZoneCache cache;
    return cache;
}

// Reads the system zone into `cache` (its mutex held) when TZ or the zone
// file changed since; true when the zone changed.
bool readZone(ZoneCache& cache, const QByteArray& tz) {
    const QString file = zoneFileOf(tz);
    // Taken before the file is read: if the file is replaced in between, the older stamp is kept
    // and the next refresh notices the difference.
    const QByteArray stamp = fileStamp(file);
    if (cache.read && tz == cache.tz && stamp == cache.stamp) return false;
    QByteArray id = file.isEmpty() ? QByteArray() : zoneOfFile(file);
    // A file that names no zone Qt knows: the system's own answer (a zone
    // name in TZ, /etc/timezone …).
    if (id.isEmpty()) id = QTimeZone::systemTimeZoneId();
    // Zones are compared by id, so a touched file or a new TZ spelling that leads to the same id
    // reports no change. The first read counts as a change.
    const bool changed = !cache.read || id != cache.id;
    if (changed) {
        QTimeZone zone(id);
        if (!zone.isValid()) zone = QTimeZone::systemTimeZone();
        cache.zone = zone;
        cache.id = id;
    }
    // Stored even when the zone stayed the same; otherwise each later refresh would search the
    // zone files again.
    cache.tz = tz;
    cache.stamp = stamp;
    cache.read = true;
    return changed;
}

struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    // 'L' local (no zone), 'Z' UTC, else an offset in seconds.
    char zone = 'L';
    // Signed seconds east of UTC, read only when `zone` is 'O': "-05:30" gives -19800.
    int offsetSeconds = 0;
};

// The common form "yyyy-MM-ddTHH:mm:ss[.fff…][Z|±HH:mm]" without a regular expression.
bool parseCommon(const QString& t, Fields& f) {
    // Reads exactly `count` ASCII digits and writes `out` only on success; running past the end of
    // the text is a failure, not an out-of-range read.
    auto digits = [&](int from, int count, int& out) {
        if (from + count > t.size()) return false;
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const QChar c = t.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
            v = v * 10 + (c.unicode() - '0');
        }
        out = v;
        return true;
    };
    // 19 is the length of "yyyy-MM-ddTHH:mm:ss"; testing it first keeps the at() calls after it
    // within the text.
    if (t.size() < 19 || t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-') ||
        (t.at(10) != QLatin1Char('T') && t.at(10) != QLatin1Char(' ')) || t.at(13) != QLatin1Char(':') ||
        t.at(16) != QLatin1Char(':')) {
        return false;
    }
    if (!digits(0, 4, f.year) || !digits(5, 2, f.month) || !digits(8, 2, f.day) || !digits(11, 2, f.hour) ||
        !digits(14, 2, f.minute) || !digits(17, 2, f.second)) {
        return false;
    }
    int i = 19;
    if (i < t.size() && (t.at(i) == QLatin1Char('.') || t.at(i) == QLatin1Char(','))) {
        ++i;
        int count = 0;
        int ms = 0;
        while (i < t.size() && t.at(i).isDigit()) {
            // Digits past the third are dropped, not rounded: ".123456" gives 123. Shorter
            // fractions are scaled up below, so ".5" becomes 500.
            if (count < 3) ms = ms * 10 + (t.at(i).unicode() - '0');
            ++count;
            ++i;
        }
        if (count == 0) return false;
        for (int k = count; k < 3; ++k) ms *= 10;
        f.ms = ms;
    }
    if (i == t.size()) return true;
    if ((t.at(i) == QLatin1Char('Z') || t.at(i) == QLatin1Char('z')) && i + 1 == t.size()) {
        f.zone = 'Z';
        return true;
    }
    if (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')) {
        const int sign = t.at(i) == QLatin1Char('-') ? -1 : 1;
        int h = 0, m = 0, s = 0;
        if (t.size() == i + 6 && t.at(i + 3) == QLatin1Char(':') && digits(i + 1, 2, h) && digits(i + 4, 2, m)) {
            f.zone = 'O';
            f.offsetSeconds = sign * (h * 3600 + m * 60);
            return h <= 23 && m <= 59;
        }
        // With seconds ("+00:53:28"): a zone's local mean time of old.
        if (t.size() == i + 9 && t.at(i + 3) == QLatin1Char(':') && t.at(i + 6) == QLatin1Char(':') &&
            digits(i + 1, 2, h) && digits(i + 4, 2, m) && digits(i + 7, 2, s)) {
            f.zone = 'O';
            f.offsetSeconds = sign * (h * 3600 + m * 60 + s);
            return h <= 23 && m <= 59 && s <= 59;
        }
    }
    // Other zone forms, such as "+0530" or "+05", end here and are left to parseAny().
    return false;
}

// Takes the forms parseCommon() refuses: a bare date, a time without seconds, text without
// separators. Groups that did not match leave their fields at zero, so "2026-01-05" means
// midnight.
bool parseAny(const QString& text, Fields& f) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?\s?(Z|z|[+-]\d\d(?::?\d\d)?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return false;
    f.year = m.captured(1).toInt();
    f.month = m.captured(2).toInt();
    f.day = m.captured(3).toInt();
    if (m.hasCaptured(4)) f.hour = m.captured(4).toInt();
    if (m.hasCaptured(5)) f.minute = m.captured(5).toInt();
    if (m.hasCaptured(6)) f.second = m.captured(6).toInt();
    if (m.hasCaptured(7)) f.ms = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QString zone = m.captured(8);
    if (zone.isEmpty()) return true;
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0) {
        f.zone = 'Z';
        return true;
    }
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    QString digits = zone.mid(1);
    // "+05:30" and "+0530" both become "0530" here; "+05" has two digits left and gets zero
    // minutes.
    digits.remove(QLatin1Char(':'));
    const int h = digits.left(2).toInt();
    const int mins = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
    if (h > 23 || mins > 59) return false;
    f.zone = 'O';
    f.offsetSeconds = sign * (h * 3600 + mins * 60);
    return true;
}

}  // namespace

QTimeZone localZone() {
    const QByteArray tz = qgetenv("TZ");
    ZoneCache& cache = zoneCache();
    const QMutexLocker lock(&cache.mutex);
    // Only TZ is compared here, so an ordinary conversion does not touch the file system. The zone
    // is returned by value and stays usable after the lock is released.
    if (!cache.read || tz != cache.tz) readZone(cache, tz);
    return cache.zone;
}

bool refreshLocalZone() {
    const QByteArray tz = qgetenv("TZ");
    ZoneCache& cache = zoneCache();
    const QMutexLocker lock(&cache.mutex);
    return readZone(cache, tz);
}

QDateTime toLocal(const QDateTime& time) {
    const QTimeZone zone = localZone();
    return zone.isValid() ? time.toTimeZone(zone) : time.toLocalTime();
}

QDateTime fromMsecs(qint64 msecsSinceEpoch) {
    const QTimeZone zone = localZone();
    return zone.isValid() ? QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, zone)
                          : QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch);
}

QDateTime localDateTime(QDate date, QTime time) {
    const QTimeZone zone = localZone();
    return zone.isValid() ? QDateTime(date, time, zone) : QDateTime(date, time, Qt::LocalTime);
}

// The result need not be 00:00: where a clock change skips midnight, the day begins at the first
// time that exists.
QDateTime startOfDay(QDate date) {
    const QTimeZone zone = localZone();
    return zone.isValid() ? date.startOfDay(zone) : date.startOfDay();
}

std::optional<QDateTime> parseAsWritten(const QString& input) {
    const QString text = input.trimmed();
    Fields f;
    if (!parseCommon(text, f)) {
        // parseCommon() may have set some fields, even the zone, before it failed, and parseAny()
        // relies on the defaults for whatever it does not capture.
        f = Fields{};
        if (!parseAny(text, f)) return std::nullopt;
    }
    const QDate date(f.year, f.month, f.day);
    const QTime time(f.hour, f.minute, f.second, f.ms);
    // The scanners check digits, not calendar ranges: month 13, 30 February and hour 24 are
    // refused here.
    if (!date.isValid() || !time.isValid()) return std::nullopt;

    QDateTime result;
    if (f.zone == 'L') {
        result = localDateTime(date, time);
    } else if (f.zone == 'Z') {
        result = QDateTime(date, time, Qt::UTC);
    } else {
        // Offsets are resolved to UTC at once, which is what parse() tests for:
        // "2026-01-05T10:30:00+05:30" becomes 05:00 UTC.
        result = QDateTime(date, time, Qt::OffsetFromUTC, f.offsetSeconds).toUTC();
    }
    if (!result.isValid()) return std::nullopt;
    return result;
}

std::optional<QDateTime> parse(const QString& input) {
    const auto written = parseAsWritten(input);
    if (!written) return std::nullopt;
    if (written->timeSpec() != Qt::UTC) return written;
    const QDateTime local = toLocal(*written);
    if (!local.isValid()) return std::nullopt;
    return local;
}

QString toLocalText(const QDateTime& time) {
    return toLocal(time).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString toUtcText(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QString dayKey(const QDateTime& time) {
    // The day is taken after conversion: in a zone at +05:30, 20:00 UTC on 4 January belongs to
    // "2026-01-05".
    return toLocal(time).date().toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace isodate
