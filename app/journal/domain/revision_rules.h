#pragma once
// The revision screen's rules, as plain functions: which trackers and topics
// are shown, the five metrics, the selectors' entries, the dialogs' starting
// values and the screen's texts.

#include "journal/domain/revision_models.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace revision {

inline const QString kAllExams = QStringLiteral("All Exams");
inline const QString kAllSubjects = QStringLiteral("All");
inline const QString kFilterAll = QStringLiteral("All");
inline const QString kFilterDue = QStringLiteral("Due for Review");
inline const QString kFilterMastered = QStringLiteral("Mastered");
inline const QString kFilterHighConfidence = QStringLiteral("High Confidence");
// The topic filter chips, in order.
QStringList topicFilters();

// --- Selection ---------------------------------------------------------------------

// "All Exams", then every exam (trimmed, empty left out) once, sorted by
// character code.
QStringList availableExams(const QList<RevisionTracker>& trackers);
// The subject selector's values: "All", then every subject once, in the order
// they first occur (as stored).
QStringList subjectOptions(const QList<RevisionTracker>& trackers);
// The trackers of the selected exam (exactly as stored; "All Exams": any)
// whose subject contains the selected subject, ignoring case ("All": any).
QList<RevisionTracker> filteredTrackers(const QList<RevisionTracker>& trackers, const QString& selectedExam,
                                        const QString& selectedSubject);
// What a reload keeps of the selections: an exam or a subject no longer
// offered falls back to all.
QString examAfterReload(const QString& selectedExam, const QList<RevisionTracker>& trackers);
QString subjectAfterReload(const QString& selectedSubject, const QList<RevisionTracker>& trackers);

// --- Topics --------------------------------------------------------------------------

// The positions of the tracker's topics that pass the search (already lower
// case; a topic passes when its name, the tracker's subject or parent, or a
// subtopic's name contains it) and the filter chip.
QList<int> filterTopics(const RevisionTracker& tracker, const QString& searchQuery, const QString& filter);

// --- Metrics -------------------------------------------------------------------------

struct RevisionMetrics {
    int subjects = 0;  // trackers
    int topics = 0;
    int stagesDone = 0;
    int stagesPossible = 0;
    int mastered = 0;  // topics with all five of their own ticks
    // stagesDone / stagesPossible, 0 when nothing is possible.
    double overallProgress() const;
    // "60%": the progress × 100, cut to a whole number.
    QString retentionText() const;
};
RevisionMetrics metricsOf(const QList<RevisionTracker>& trackers);

// --- Confidence ------------------------------------------------------------------------

enum class ConfidenceTone { High, Medium, Low };
// "high" and "medium" exactly; anything else is low.
ConfidenceTone confidenceTone(const QString& confidence);
// "⭐⭐⭐ High", "⭐⭐ Med", "⭐ Low".
QString confidenceLabel(const QString& confidence);
// The values offered, in order: "low", "medium", "high".
QStringList confidenceValues();
// "⭐ Low Confidence" … (the topic's menu).
QString confidenceMenuText(const QString& value);
// "⭐ Low", "⭐⭐ Med", "⭐⭐⭐ High" (the dialogs' chips).
QString confidenceChipText(const QString& value);

// --- Dialogs ----------------------------------------------------------------------------

// The new-tracker dialog's exam suggestions: every exam trimmed, empty left
// out, once, sorted by character code.
QStringList examSuggestions(const QList<RevisionTracker>& trackers);
// Its exam field's first text: the selected exam, else the first suggestion.
QString newTrackerExam(const QString& selectedExam, const QStringList& suggestions);
// One topic per non-blank line, trimmed, in order (repeats kept), nothing
// ticked, confidence "medium".
QList<RevisionTopic> topicsFromLines(const QString& text);
// The add-topic dialog's exam without a target tracker.
QString addTopicExam(const QString& selectedExam);

// --- Texts ------------------------------------------------------------------------------

// "Today", "Yesterday", "3d ago", or "Never" without a date (whole days of
// the time since, cut; a future date is today).
QString formatDate(const std::optional<QDateTime>& date, const QDateTime& now);
QString formatDate(const std::optional<QDateTime>& date);
// "1 topic", "0 topics", "12 topics".
QString topicCountText(int count);
// The topic key of the open-subtopics set: "<tracker id>_<topic name>".
QString topicKey(const QString& trackerId, const QString& topicName);

// The stage pills: label and second line.
QString stageLabel(RevisionStage stage);
QString stageSubLabel(RevisionStage stage);

}  // namespace revision
