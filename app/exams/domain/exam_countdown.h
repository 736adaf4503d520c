#pragma once
// One target exam the student counts down to, as the server sends it and as
// the exams cache (vlr_cached_exams) keeps it.

#include "base/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

struct ExamCountdown {
    QString id;     // the server's id, or "ex_<epoch ms>" for one made offline
    QString title;
    // The moment of the exam, held as written: UTC when its text carried a
    // zone, else local time.
    QDateTime examDate;
    bool isPrimary = false;
    QStringList subjects;
    QString colorHex;  // "#RRGGBB"; fromJson reads red (#EF4444) when the server sent none
    QString notes;
    int syllabusProgress = 0;  // percent, as the server keeps it

    // Reads a JSON object. "isPrimary" that is no boolean, "subjects" that is
    // no list and "syllabusProgress" that is no number fail the read
    // (json::TypeError); a missing or unreadable "examDate" is now.
    static ExamCountdown fromJson(const Json& map);
    // The eight keys in their order; "examDate" ends in "Z" when held in UTC.
    Json toJson() const;

    // The colour of colorHex, opaque; none when it is no "#RRGGBB" text
    // (shown as the exams' default, red).
    std::optional<quint32> color() const;
    // syllabusProgress ÷ 100, within 0 … 1.
    double progress() const;

    bool operator==(const ExamCountdown&) const = default;
};

namespace examdate {
// "yyyy-MM-ddTHH:mm:ss.zzz" (six fraction digits never occur: QDateTime
// holds milliseconds), with "Z" for a UTC value.
QString toText(const QDateTime& value);
}  // namespace examdate
