#pragma once
// The revision tracker's records: a tracker (one exam and subject) with its
// topics, each topic (or, when it is broken down, each of its subtopics)
// taken through five review stages.
//
// The records read only their own keys, with no alternatives: a tick that is
// no boolean, a "progress" that is no number, or "topics"/"subtopics" that
// is no list fails the whole read (json::TypeError), and the caller keeps
// what it had. Records written by toJson always read back.

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// The five stages, in the order every view shows them.
enum class RevisionStage { r1, r2, r3, testDone, notesDone };

namespace revision {

inline constexpr std::array<RevisionStage, 5> kStages{RevisionStage::r1, RevisionStage::r2, RevisionStage::r3,
                                                      RevisionStage::testDone, RevisionStage::notesDone};

// "r1", "r2", "r3", "testDone", "notesDone": the tick field's name.
QString stageKey(RevisionStage stage);
// The stage named by a key; nullopt for any other text.
std::optional<RevisionStage> stageOf(const QString& key);

}  // namespace revision

// The ticks and their dates, shared by topics and subtopics. A date is the
// local time of the tick as ISO-8601 text without a zone ("2026-01-07T10:00:00.000");
// a date read from JSON stays the text received.
struct RevisionStages {
    bool r1 = false;
    std::optional<QString> r1Date;
    bool r2 = false;
    std::optional<QString> r2Date;
    bool r3 = false;
    std::optional<QString> r3Date;
    bool testDone = false;
    std::optional<QString> testDate;
    bool notesDone = false;
    std::optional<QString> notesDate;

    bool& tick(RevisionStage stage);
    bool tick(RevisionStage stage) const;
    std::optional<QString>& date(RevisionStage stage);
    const std::optional<QString>& date(RevisionStage stage) const;

    // How many of the five ticks are set (0 to 5).
    int ticksDone() const;
    // Whether all five are set.
    bool allDone() const { return ticksDone() == 5; }

    bool operator==(const RevisionStages&) const = default;

protected:
    void readStages(const Json& json);
    void writeStages(Json& out) const;
};

struct RevisionSubtopic : RevisionStages {
    QString name;

    static RevisionSubtopic fromJson(const Json& json);
    // name, then the ticks and dates (r1, r1Date, … notesDone, notesDate).
    Json toJson() const;

    bool operator==(const RevisionSubtopic&) const = default;
};

struct RevisionTopic : RevisionStages {
    QString name;
    // "low", "medium" or "high"; any other text is kept as it is.
    QString confidence = QStringLiteral("medium");
    QList<RevisionSubtopic> subtopics;

    static RevisionTopic fromJson(const Json& json);
    // name, the ticks and dates, confidence, subtopics.
    Json toJson() const;

    // The stages done: the subtopics' ticks when there are subtopics (the
    // topic's own are not counted then), else the topic's own.
    int stagesCompletedCount() const;
    // The stages possible: 5 a subtopic, or 5.
    int stagesPossibleCount() const;
    // The latest of the five dates that parses (r3, r2, r1, test, notes;
    // ticked or not), or none.
    std::optional<QDateTime> lastReviewed() const;

    bool operator==(const RevisionTopic&) const = default;
};

struct RevisionTracker {
    // The server's id, or "local_rev_<ms>" for one made on this device.
    QString id;
    QString exam;
    QString subject;
    QString parentSubject;
    // Whole percent of the stages done; a received value is kept as it came
    // until the topics are replaced.
    int progress = 0;
    QList<RevisionTopic> topics;

    static RevisionTracker fromJson(const Json& json);
    // id, exam, subject, parentSubject, progress, topics.
    Json toJson() const;

    // The same tracker with `topics` and the progress computed from them.
    RevisionTracker copyWith(QList<RevisionTopic> topics) const;

    // done / possible × 100, rounded half away from zero; 0 without topics.
    static int calcProgress(const QList<RevisionTopic>& topics);

    bool operator==(const RevisionTracker&) const = default;
};

// Reads a list of tracker objects (elements that are no object are skipped);
// throws json::TypeError when one of them cannot be read.
QList<RevisionTracker> readTrackers(const Json& list);
Json trackersToJson(const QList<RevisionTracker>& trackers);
Json topicsToJson(const QList<RevisionTopic>& topics);
