/*
 * Turns dates, clock times and minute counts into the timetable's fixed texts, and clock texts
 * back into minutes. The functions share only the two label lists, built on first use and then
 * just read. The week functions build on each other: weekRangeLabel takes its Monday and Sunday
 * from currentWeekDays, which moves the given moment with addCalendarDays.
 */
#include "planner/domain/timetable_texts.h"

#include <QRegularExpression>

namespace timetable {

const QStringList& weekdayLabels() {
    static const QStringList labels{QStringLiteral("MON"), QStringLiteral("TUE"), QStringLiteral("WED"),
                                    QStringLiteral("THU"), QStringLiteral("FRI"), QStringLiteral("SAT"),
                                    QStringLiteral("SUN")};
    return labels;
}

const QStringList& monthLabels() {
    static const QStringList labels{QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                    QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                    QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                    QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    return labels;
}

namespace {

QString twoDigits(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

// An integer of the text, or `fallback`; held to a range that cannot overflow.
int intOr(const QString& text, int fallback) {
    // The clamp keeps hours * 60 + minutes within int: "99999999999" becomes 1000000. Text too
    // long for 64 bits, like text that is no number, gives the fallback.
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok, 10);
    if (!ok) return fallback;
    return static_cast<int>(std::clamp<qlonglong>(n, -1'000'000, 1'000'000));
}

// The label lists start at 0 while QDate counts from 1. An invalid date returns 0 for its weekday
// and month, which would index -1, so both helpers give an empty text for it.
QString weekdayLabel(QDate date) { return date.isValid() ? weekdayLabels().at(date.dayOfWeek() - 1) : QString(); }
QString monthLabel(QDate date) { return date.isValid() ? monthLabels().at(date.month() - 1) : QString(); }

}  // namespace

QString to24Hour(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{2})\\s*([AaPp][Mm])?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch()) return text;
    int hour = m.captured(1).toInt();
    const QString suffix = m.captured(3).toUpper();
    // Only 12 breaks the plain rule: "9:05 pm" becomes 21:05, "12:10 PM" stays 12:10 and "12:30
    // AM" becomes 00:30. Without a suffix the hour is just padded, so "7:30" gives "07:30".
    if (suffix == QLatin1String("PM") && hour != 12) hour += 12;
    if (suffix == QLatin1String("AM") && hour == 12) hour = 0;
    return twoDigits(hour) + QLatin1Char(':') + m.captured(2);
}

QString to12Hour(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2) return text;
    const int hour = intOr(parts.at(0), 0);
    const QString minutes = parts.at(1).rightJustified(2, QLatin1Char('0'));
    // In C++ % keeps the sign, so the second modulo brings a negative hour into 0 to 11; 0 is then
    // written as 12. "14:5" gives "02:05 PM".
    int h12 = ((hour % 12) + 12) % 12;
    if (h12 == 0) h12 = 12;
    return twoDigits(h12) + QLatin1Char(':') + minutes + (hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

QString formatDuration(int startMinutes, int endMinutes) {
    // From 23:00 to 00:30 this is 30 - 1380 = -1350, and a day's 1440 on top gives 90, "1h 30m".
    // The subtraction runs in 64 bits so that far-apart ints cannot overflow.
    qint64 diff = qint64(endMinutes) - startMinutes;
    if (diff <= 0) diff += 1440;
    const qint64 h = diff / 60;
    const qint64 m = ((diff % 60) + 60) % 60;
    if (h == 0) return QString::number(m) + QLatin1Char('m');
    if (m == 0) return QString::number(h) + QLatin1Char('h');
    return QString::number(h) + QStringLiteral("h ") + twoDigits(int(m)) + QLatin1Char('m');
}

QString formatDateFull(QDate date) { return weekdayLabel(date) + QStringLiteral(", ") + formatDateShort(date); }

QString formatDateShort(QDate date) {
    if (!date.isValid()) return QString();
    return QString::number(date.day()) + QLatin1Char(' ') + monthLabel(date) + QLatin1Char(' ') +
           QString::number(date.year());
}

QString formatTimeOfDay(QTime time) {
    const int hour = time.hour();
    int h12 = hour % 12;
    if (h12 == 0) h12 = 12;
    return QString::number(h12) + QLatin1Char(':') + twoDigits(time.minute()) +
           (hour > 11 ? QStringLiteral(" PM") : QStringLiteral(" AM"));
}

QString formatMatrixHour(int hour) {
    int h12 = ((hour % 12) + 12) % 12;
    if (h12 == 0) h12 = 12;
    return twoDigits(h12) + QStringLiteral(":00 ") + (hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString calculateDuration(QTime start, QTime end) {
    const int s = start.hour() * 60 + start.minute();
    int e = end.hour() * 60 + end.minute();
    // Equal times count as a full day: 09:00 to 09:00 gives "24h 00m (Ends Tomorrow)". From 23:30
    // to 00:15 the end becomes 1455, and less 1410 that leaves 45 minutes.
    const bool overnight = s >= e;
    if (overnight) e += 1440;
    const int d = e - s;
    const int h = d / 60;
    const int m = d % 60;
    QString text;
    if (h > 0 && m > 0) text = QString::number(h) + QStringLiteral("h ") + QString::number(m) + QLatin1Char('m');
    else if (h > 0) text = QString::number(h) + QStringLiteral("h 00m");
    else text = QString::number(m) + QLatin1Char('m');
    if (overnight) text += QStringLiteral(" (Ends Tomorrow)");
    return text;
}

int parseTimeToMinutes(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char(' '));
    const QStringList clock = parts.at(0).split(QLatin1Char(':'));
    int hours = intOr(clock.at(0), 0);
    const int minutes = clock.size() > 1 ? intOr(clock.at(1), 0) : 0;
    const bool pm = parts.size() > 1 && parts.at(1).compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
    if (pm && hours != 12) hours += 12;
    // Without "PM" a 12 means midnight, so "12:15 AM" and a bare "12:15" both give 15. Other hours
    // pass through, which is why "14:00" gives 840.
    if (!pm && hours == 12) hours = 0;
    return hours * 60 + minutes;
}

QDateTime addCalendarDays(const QDateTime& date, int days) {
    // The same clock time on another day, in the same zone or offset: setDate
    // keeps the time and how it is read, where a QDateTime built anew from its
    // Qt::TimeSpec alone would drop a named zone for the C library's local time.
    QDateTime moved = date;
    moved.setDate(date.date().addDays(days));
    return moved;
}

QList<QDateTime> currentWeekDays(const QDateTime& date) {
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back two days and a
    // Monday none.
    const QDateTime monday = addCalendarDays(date, -(date.date().dayOfWeek() - 1));
    QList<QDateTime> days;
    for (int i = 0; i < 7; ++i) days.append(addCalendarDays(monday, i));
    return days;
}

// Each moment's date is read in its own zone; neither is converted first.
bool isSameDate(const QDateTime& a, const QDateTime& b) { return a.date() == b.date(); }

QString weekRangeLabel(const QDateTime& date) {
    const QList<QDateTime> week = currentWeekDays(date);
    const QDate monday = week.first().date();
    const QDate sunday = week.last().date();
    return monthLabel(monday) + QLatin1Char(' ') + QString::number(monday.day()) + QStringLiteral(" – ") +
           monthLabel(sunday) + QLatin1Char(' ') + QString::number(sunday.day()) + QStringLiteral(", ") +
           QString::number(sunday.year());
}

}  // namespace timetable
