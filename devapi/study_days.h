#pragma once
// Local calendar days of completed study, shared by the dashboard, analytics
// and leaderboard routes.
//
// The stand-in runs on the student's own machine, so its local time zone is
// the student's: a session belongs to the local day of its completion, and
// weeks start on the local Monday. Days are stepped with calendar arithmetic
// (QDate), never in 86,400-second steps, so a daylight-saving change never
// moves a session to another day.

#include "base/json.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace days {

// A completed session counts at most one day of study.
constexpr qint64 kMaxSessionSeconds = 24 * 60 * 60;

// The local day of a moment (milliseconds since the epoch).
QDate localDay(qint64 ms);
// "yyyy-MM-dd".
QString key(QDate day);
// A strict "yyyy-MM-dd" day, or nullopt (also for an impossible date such as
// 2026-02-30).
std::optional<QDate> parseKey(const QString& text);
// The Monday of the week holding `day`.
QDate weekStart(QDate day);
// English weekday name ("Monday") and a short date label in English.
QString dayName(QDate day);
QString label(QDate day, const char* pattern);

// A number of seconds read from a stored value, held within 0 … 86,400: a
// wrong type, a negative or fractional amount and anything out of range can
// never overflow a sum.
qint64 boundedSeconds(const Json& value);
// The moment (milliseconds since the epoch) of an ISO-8601 date and time, or
// nullopt.
std::optional<qint64> parseMoment(const QString& text);
// The moment in an ISO-8601 text member, or nullopt when it is absent or not
// a date and time.
std::optional<qint64> momentOf(const Json& record, const char* key);

struct Study {
    QDate day;
    qint64 seconds = 0;
    QString subject;
};

// The completed sessions among `sessions`, each on the local day it was
// completed. Sessions without a readable completion time are left out.
std::vector<Study> completed(const std::vector<Json>& sessions);

// Days with study (more than 0 seconds).
QSet<QDate> activeDays(const std::vector<Study>& study);

struct Streak {
    qint64 current = 0;  // days in a row ending today, or yesterday while today is empty
    qint64 longest = 0;
    qint64 activeDays = 0;
};
Streak streakOf(const QSet<QDate>& active, QDate today);

}  // namespace days
