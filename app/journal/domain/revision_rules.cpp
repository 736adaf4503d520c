/*
 * Decides what the revision screen shows, as free functions that keep no state and change none of
 * their arguments. A tracker list is first narrowed by exam and subject, then each tracker's
 * topics are narrowed by search text and chip, and metricsOf adds up whichever list it is handed.
 * The selector entries come from the same trackers, and the two reload functions check a selection
 * against those entries again. Nothing here reads or writes storage; the one outside input is the
 * clock behind the short formatDate.
 */
#include "journal/domain/revision_rules.h"

#include "base/clock.h"

#include <algorithm>

namespace revision {

namespace {

// Trimmed, non-empty, once each, sorted by character code.
QStringList sortedExams(const QList<RevisionTracker>& trackers) {
    QStringList out;
    for (const RevisionTracker& t : trackers) {
        // Trimming comes before the duplicate check, so "GATE" and " GATE " give one entry, and an
        // exam of blanks only gives none.
        const QString exam = t.exam.trimmed();
        if (!exam.isEmpty() && !out.contains(exam)) out << exam;
    }
    // QString's own ordering compares code units, so capitals come before small letters: "SSC"
    // sorts ahead of "gate".
    std::sort(out.begin(), out.end());
    return out;
}

// The chips look at the topic's own ticks and ignore those of its subtopics. Due and mastered are
// not opposites: a topic with R1 to R3 ticked but no test is neither. A filter that matches none
// of the three names, "All" included, lets the topic through.
bool passesChip(const RevisionTopic& topic, const QString& filter) {
    if (filter == kFilterDue) return !(topic.r1 && topic.r2 && topic.r3);
    if (filter == kFilterMastered) return topic.allDone();
    if (filter == kFilterHighConfidence) return topic.confidence == QLatin1String("high");
    return true;
}

// A hit on the tracker's subject or parent lets through every topic of that tracker, whatever the
// topic is called. The subtopics are searched last, once the cheaper comparisons have failed.
bool passesSearch(const RevisionTracker& tracker, const RevisionTopic& topic, const QString& query) {
    if (query.isEmpty()) return true;
    const QString q = query.toLower();
    if (topic.name.toLower().contains(q) || tracker.subject.toLower().contains(q) ||
        tracker.parentSubject.toLower().contains(q)) {
        return true;
    }
    return std::any_of(topic.subtopics.begin(), topic.subtopics.end(),
                       [&](const RevisionSubtopic& s) { return s.name.toLower().contains(q); });
}

}  // namespace

QStringList topicFilters() { return {kFilterAll, kFilterDue, kFilterMastered, kFilterHighConfidence}; }

// --- Selection ---------------------------------------------------------------------

QStringList availableExams(const QList<RevisionTracker>& trackers) {
    return QStringList{kAllExams} + sortedExams(trackers);
}

QStringList subjectOptions(const QList<RevisionTracker>& trackers) {
    QStringList out{kAllSubjects};
    // Kept apart from `out`, which already holds "All": a tracker whose subject is literally "All"
    // still gets its own entry. Subjects are compared exactly, so "Maths" and "maths" are two
    // entries.
    QStringList seen;
    for (const RevisionTracker& t : trackers) {
        if (!seen.contains(t.subject)) {
            seen << t.subject;
            out << t.subject;
        }
    }
    return out;
}

QList<RevisionTracker> filteredTrackers(const QList<RevisionTracker>& trackers, const QString& selectedExam,
                                        const QString& selectedSubject) {
    QList<RevisionTracker> out;
    // Lowered once, before the loop. The subject test is containment, not equality: selecting
    // "Math" also keeps a tracker for "Applied Mathematics".
    const QString subject = selectedSubject.toLower();
    for (const RevisionTracker& t : trackers) {
        if (selectedExam != kAllExams && t.exam != selectedExam) continue;
        if (selectedSubject != kAllSubjects && !t.subject.toLower().contains(subject)) continue;
        out.append(t);
    }
    return out;
}

QString examAfterReload(const QString& selectedExam, const QList<RevisionTracker>& trackers) {
    // Membership is tested against the selector's own entries, so "All Exams" itself passes and
    // what is returned can be found in the rebuilt list.
    return availableExams(trackers).contains(selectedExam) ? selectedExam : kAllExams;
}

QString subjectAfterReload(const QString& selectedSubject, const QList<RevisionTracker>& trackers) {
    return subjectOptions(trackers).contains(selectedSubject) ? selectedSubject : kAllSubjects;
}

// --- Topics --------------------------------------------------------------------------

QList<int> filterTopics(const RevisionTracker& tracker, const QString& searchQuery, const QString& filter) {
    // Positions rather than copies, so a caller can reach the original topic in tracker.topics.
    // They hold only as long as that list is neither reordered nor shortened.
    QList<int> out;
    for (int i = 0; i < tracker.topics.size(); ++i) {
        const RevisionTopic& topic = tracker.topics.at(i);
        if (passesSearch(tracker, topic, searchQuery) && passesChip(topic, filter)) out << i;
    }
    return out;
}

// --- Metrics -------------------------------------------------------------------------

double RevisionMetrics::overallProgress() const {
    // The cast comes before the division; two ints would give 0 for everything short of complete.
    // The zero test covers a list without topics.
    return stagesPossible == 0 ? 0.0 : static_cast<double>(stagesDone) / stagesPossible;
}

QString RevisionMetrics::retentionText() const {
    // The cast cuts where RevisionTracker::calcProgress rounds: 10 of 15 stages is 66.67, shown
    // here as "66%" but stored as 67 in a tracker's progress.
    return QString::number(static_cast<int>(overallProgress() * 100.0)) + QLatin1Char('%');
}

RevisionMetrics metricsOf(const QList<RevisionTracker>& trackers) {
    RevisionMetrics m;
    m.subjects = static_cast<int>(trackers.size());
    for (const RevisionTracker& t : trackers) {
        for (const RevisionTopic& topic : t.topics) {
            ++m.topics;
            m.stagesDone += topic.stagesCompletedCount();
            m.stagesPossible += topic.stagesPossibleCount();
            // Mastery is judged by the topic's own five ticks, while the stage counts above use
            // the subtopics when there are some. Two fully ticked subtopics add 10 of 10 stages,
            // yet the topic counts here only once its own ticks are set as well.
            if (topic.allDone()) ++m.mastered;
        }
    }
    return m;
}

// --- Confidence ------------------------------------------------------------------------

ConfidenceTone confidenceTone(const QString& confidence) {
    if (confidence == QLatin1String("high")) return ConfidenceTone::High;
    if (confidence == QLatin1String("medium")) return ConfidenceTone::Medium;
    return ConfidenceTone::Low;
}

QString confidenceLabel(const QString& confidence) {
    // Low leaves the switch for the return below, so each path returns a text and an unknown
    // confidence reads as low. confidenceMenuText is built the same way.
    switch (confidenceTone(confidence)) {
    case ConfidenceTone::High: return QStringLiteral("⭐⭐⭐ High");
    case ConfidenceTone::Medium: return QStringLiteral("⭐⭐ Med");
    case ConfidenceTone::Low: break;
    }
    return QStringLiteral("⭐ Low");
}

QStringList confidenceValues() { return {QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high")}; }

QString confidenceMenuText(const QString& value) {
    switch (confidenceTone(value)) {
    case ConfidenceTone::High: return QStringLiteral("⭐⭐⭐ High Confidence");
    case ConfidenceTone::Medium: return QStringLiteral("⭐⭐ Medium Confidence");
    case ConfidenceTone::Low: break;
    }
    return QStringLiteral("⭐ Low Confidence");
}

QString confidenceChipText(const QString& value) { return confidenceLabel(value); }

// --- Dialogs ----------------------------------------------------------------------------

QStringList examSuggestions(const QList<RevisionTracker>& trackers) { return sortedExams(trackers); }

QString newTrackerExam(const QString& selectedExam, const QStringList& suggestions) {
    if (selectedExam != kAllExams) return selectedExam;
    // value(0) yields an empty string when there are no suggestions, where at(0) would be out of
    // bounds.
    return suggestions.value(0);
}

QList<RevisionTopic> topicsFromLines(const QString& text) {
    QList<RevisionTopic> out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Trimming also drops the carriage return that text with Windows line ends leaves before
        // each newline.
        const QString name = line.trimmed();
        if (name.isEmpty()) continue;
        RevisionTopic topic;
        topic.name = name;
        out.append(topic);
    }
    return out;
}

QString addTopicExam(const QString& selectedExam) {
    return selectedExam == kAllExams ? QStringLiteral("General") : selectedExam;
}

// --- Texts ------------------------------------------------------------------------------

QString formatDate(const std::optional<QDateTime>& date, const QDateTime& now) {
    if (!date) return QStringLiteral("Never");
    // Elapsed periods of 24 hours are counted, not calendar days. Something 23 hours old gives 0
    // and reads "Today" even if midnight has passed; 47 hours gives 1, "Yesterday"; 48 hours gives
    // "2d ago".
    const qint64 days = date->msecsTo(now) / 86'400'000;
    if (days <= 0) return QStringLiteral("Today");
    if (days == 1) return QStringLiteral("Yesterday");
    return QString::number(days) + QStringLiteral("d ago");
}

QString formatDate(const std::optional<QDateTime>& date) { return formatDate(date, Clock::current().now()); }

QString topicCountText(int count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" topic") : QStringLiteral(" topics"));
}

QString topicKey(const QString& trackerId, const QString& topicName) {
    // The tracker id keeps topics of the same name in different trackers apart. The key changes
    // when a local id gives way to the server's, and two topics of one name in the same tracker
    // share it.
    return trackerId + QLatin1Char('_') + topicName;
}

QString stageLabel(RevisionStage stage) {
    switch (stage) {
    case RevisionStage::r1: return QStringLiteral("R1");
    case RevisionStage::r2: return QStringLiteral("R2");
    case RevisionStage::r3: return QStringLiteral("R3");
    case RevisionStage::testDone: return QStringLiteral("Test");
    case RevisionStage::notesDone: break;
    }
    return QStringLiteral("Notes");
}

QString stageSubLabel(RevisionStage stage) {
    switch (stage) {
    case RevisionStage::r1: return QStringLiteral("24h");
    case RevisionStage::r2: return QStringLiteral("7d");
    case RevisionStage::r3: return QStringLiteral("21d");
    case RevisionStage::testDone: return QStringLiteral("PYQ");
    case RevisionStage::notesDone: break;
    }
    return QStringLiteral("Done");
}

}  // namespace revision
