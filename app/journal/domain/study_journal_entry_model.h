#pragma once
// One day's study reflection and its mood.

#include "base/json.h"

#include <QDateTime>
#include <QString>
#include <array>

// The five moods, in this order, each with its server key, label and emoji.
class JournalMood {
public:
    enum Value { great, good, okay, bad, terrible };

    constexpr JournalMood(Value value = great) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    QString key() const;    // "GREAT" …
    QString label() const;  // "Great" …
    QString emoji() const;  // "😃" …
    // "JournalMood.okay".
    QString toString() const;

    static const std::array<JournalMood, 5>& values();
    // The mood named by a key or a label (trimmed, any case) or by an emoji
    // (exactly as given); great when none matches.
    static JournalMood fromString(const QString& text);

    constexpr bool operator==(const JournalMood&) const = default;

private:
    Value m_value;
};

struct StudyJournalEntryModel {
    // The server's id, or "j_" and the epoch milliseconds of the entry's date.
    QString id;
    // The day the entry belongs to; only its day key counts. A date read with
    // a zone (UTC or an offset) keeps its UTC calendar day.
    QDateTime date;
    JournalMood mood;
    QString learned;
    QString wentWell;
    QString toImprove;
    QString reflection;
    QString gratitude;
    int energyLevel = 4;
    int productivityScore = 8;
    double studyHours = 0.0;

    // Reads a server reply or a cached element, leniently: a missing value
    // takes its default and an unreadable date is now. A number field
    // (energyLevel, productivityScore, studiedHours, studyHours,
    // durationMinutes) holding anything but a number fails the read
    // (json::TypeError); one too large for its field reads as absent.
    static StudyJournalEntryModel fromJson(const Json& json);
    // The cache form: id, date (the day key), mood, content, learned,
    // wentWell, toImprove, gratitude, improvement, reflection, energyLevel,
    // productivityScore, studyHours.
    Json toJson() const;
    // The body of PUT /journal, texts trimmed: date (the day key), content
    // (never empty), mood, gratitude and improvement (only when not empty),
    // reflection, energyLevel, productivityScore. No id, no hours.
    Json toApiPayload() const;

    // "yyyy-MM-dd" from the date's own calendar fields.
    QString dayKey() const;

    bool operator==(const StudyJournalEntryModel&) const = default;
};

// The day key of a moment from its own calendar fields (a local moment: its
// local day).
QString journalDayKey(const QDateTime& moment);
