#pragma once
// The rules of the exam countdowns: the days and hours left, the urgency of
// an exam and the colour a new exam is given, the picker's range, and the
// rows the countdown page shows.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace examrules {

// The colours an exam is created with, by urgency (kept by the exam).
inline constexpr quint32 kNearColor = 0xFFEF4444;  // fewer than 15 days
inline constexpr quint32 kSoonColor = 0xFFF97316;  // 15 to 60 days
inline constexpr quint32 kFarColor = 0xFF38BDF8;   // more than 60 days

struct Countdown {
    qint64 days = 0;
    int hours = 0;
    bool operator==(const Countdown&) const = default;
};
// Whole days and the hours beyond them from `now` to `date`; nothing left
// once the date has passed.
Countdown countdown(const QDateTime& date, const QDateTime& now);

enum class Urgency { Near, Soon, Far };
Urgency urgency(qint64 days);
quint32 colorOf(Urgency urgency);

// The colour a new exam dated `date` gets: by the whole days to it,
// truncated toward zero (a past date is near).
quint32 creationColor(const QDateTime& date, const QDateTime& now);

// The date the add dialog starts with: 30 days from now.
QDateTime defaultNewDate(const QDateTime& now);

// The days the date picker offers, and a day kept inside them.
inline const QDate kFirstDay{2020, 1, 1};
inline const QDate kLastDay{2035, 1, 1};
QDate clampToPicker(const QDate& day);

// A subject typed into the add dialog: trimmed, appended unless blank or
// already listed (exactly). Whether it was added.
bool addSubject(QStringList& subjects, const QString& text);

// A progress of 0 … 1 in whole percent, truncated (0.29 shows 29, not 28).
int progressPercent(double progress);

// One exam as the countdown page shows it.
struct ExamRow {
    QString id;
    QString title;
    bool isPrimary = false;
    QDateTime date;
    QStringList subjects;
    double progress = 0.0;  // 0 … 1
    bool operator==(const ExamRow&) const = default;
};

// A new exam on the page: a primary one takes the mark from the others; the
// rows are then in date order, earliest first.
void addRow(QList<ExamRow>& rows, const ExamRow& row);
// Marks `id` primary (or not); a primary row takes the mark from the others.
void setPrimary(QList<ExamRow>& rows, const QString& id, bool primary);
// Removes every row with `id`; how many went.
qsizetype removeRows(QList<ExamRow>& rows, const QString& id);

}  // namespace examrules
