#pragma once
// The timetable's date, clock-time and duration texts, in the fixed English
// forms every part of the timetable writes, and the reading of 12-hour clock
// texts back into minutes. Pure functions: no state, never fail.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

namespace timetable {

// "MON" … "SUN" (index weekday − 1) and "Jan" … "Dec" (index month − 1).
const QStringList& weekdayLabels();
const QStringList& monthLabels();

// A 12-hour text as the time pickers show it ("9:05 pm", "12:30 AM", "7:30")
// in the 24-hour "HH:mm" form; any other text comes back unchanged.
QString to24Hour(const QString& text);
// A 24-hour "HH:mm" text as "hh:mm AM/PM" ("00:30" gives "12:30 AM"); a text
// that is not two parts around ":" comes back unchanged.
QString to12Hour(const QString& text);
// The span between two minute counts, past midnight when the end is not
// after the start: "1h 30m", "1h", "45m", "1h 05m", "24h".
QString formatDuration(int startMinutes, int endMinutes);

// "MON, 5 Jan 2026", "5 Jan 2026".
QString formatDateFull(QDate date);
QString formatDateShort(QDate date);
// "9:05 AM", "12:00 PM", "12:30 AM".
QString formatTimeOfDay(QTime time);
// "12:00 AM", "09:00 AM", "11:00 PM" for hours 0 … 23.
QString formatMatrixHour(int hour);
// The span of a class between two clock times: "1h 5m", "1h 00m", "45m",
// with " (Ends Tomorrow)" when it ends the next day (also for equal times).
QString calculateDuration(QTime start, QTime end);
// Minutes of the day of a 12- or 24-hour clock text ("09:00 AM" 540,
// "12:15 AM" 15, "7:30 pm" 1170, "14:00" 840, "12:00" 0); 0 for text that
// is none.
int parseTimeToMinutes(const QString& text);

// Monday to Sunday of the week holding `date`, each at its time of day.
// Days are calendar days: a daylight-saving change never moves the time.
QList<QDateTime> currentWeekDays(const QDateTime& date);
// Whether two moments fall on the same calendar day.
bool isSameDate(const QDateTime& a, const QDateTime& b);
// The week of `date` as "Dec 29 – Jan 4, 2026" (the year of its Sunday).
QString weekRangeLabel(const QDateTime& date);
// `date` moved by whole calendar days, keeping its time of day.
QDateTime addCalendarDays(const QDateTime& date, int days);

}  // namespace timetable
