#pragma once
// One study goal, as the server sends it and as the goals cache
// (vlr_store_goals) keeps it. The home dashboard reads that cache too: it
// takes the first object whose "type" or "frequency" is "DAILY" and its
// "targetValue" (a JSON number), so the keys and the number stay as they are.

#include "base/json.h"

#include <QString>
#include <optional>

struct StudyGoal {
    QString id;  // the server's id, or "gl_<epoch ms>" for one made offline
    QString title;
    QString type = QStringLiteral("DAILY_HOURS");
    double targetValue = 1;
    double currentValue = 0;  // from the server (0 for a goal made offline)
    QString unit = QStringLiteral("hours");
    QString frequency = QStringLiteral("DAILY");
    QString status = QStringLiteral("ACTIVE");
    std::optional<QString> subject;

    // Reads a JSON object; "targetValue" or "currentValue" that is no number
    // (or none a double holds) fails the read (json::TypeError).
    static StudyGoal fromJson(const Json& map);
    // The nine keys in their order; the two numbers always as floating point
    // (2 is written 2.0), the subject as text or null.
    Json toJson() const;

    // currentValue ÷ targetValue within 0 … 1; 0 for a target of 0 or less.
    double progress() const;
    bool isCompleted() const { return status == QLatin1String("COMPLETED"); }

    bool operator==(const StudyGoal&) const = default;
};

namespace goals {

// The goal types and frequencies the add sheet offers, in order.
const QStringList& types();
const QStringList& frequencies();

// A value as the student reads it: split at "_", each piece's first
// character kept and the rest lower-cased, joined by blanks ("SESSIONS_COUNT"
// reads "Sessions Count").
QString labelFor(const QString& value);

// A target as typed, trimmed: a finite number above 0, else nullopt ("0",
// "-1", "abc", "nan", "inf", "1e400").
std::optional<double> parseTarget(const QString& text);

// "0.0 / 2.0 hours".
QString amountText(const StudyGoal& goal);

}  // namespace goals
