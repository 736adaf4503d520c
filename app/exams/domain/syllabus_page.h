#pragma once
// The syllabus tracker page's working copy of its subjects and the rules it
// shows them by: the exam choice, the subject chosen in the wide layout, the
// coverage figures, and which topics and subject cards the search and the
// filter chip leave. Plain data and functions; the page holds one PageState.

#include "base/json.h"
#include "exams/domain/syllabus_subject.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace syllabuspage {

inline constexpr const char* kAllExams = "All Exams";
// The filter chips, in order.
const QStringList& filters();
inline constexpr const char* kFilterAll = "All";
inline constexpr const char* kFilterHighYield = "High Yield";
inline constexpr const char* kFilterPending = "Pending";
inline constexpr const char* kFilterCompleted = "Completed";

// The three yield labels, in the order the dialogs offer them.
const QStringList& yieldLabels();
QString highYield();
QString standardYield();
// The notes of a topic added without any.
inline constexpr const char* kDefaultNotes = "Key concepts to practice";

// One topic; it is identified by its title.
struct TopicView {
    QString id;
    QString title;
    QString yield;
    bool completed = false;
    QString notes;
    Json extra = Json::object();  // the server's other fields, sent back unchanged
    bool operator==(const TopicView&) const = default;
};

// One subject of the page.
struct SubjectView {
    QString id;
    QString title;
    QString exam;
    QString parentSubject;
    int colorIndex = 0;  // into the subject palette (its six chart colours)
    bool isExpanded = false;
    QList<TopicView> topics;
    bool operator==(const SubjectView&) const = default;
};

struct PageState {
    QList<SubjectView> subjects;
    QStringList examOptions{QString::fromLatin1(kAllExams)};
    QString selectedExam = QString::fromLatin1(kAllExams);
    std::optional<QString> selectedSubjectId;
    QString searchQuery;  // lower case, untrimmed
    QString filter = QString::fromLatin1(kFilterAll);
};

// Rebuilds the subjects from records in service order, keeping expansion by
// id (a new subject is open only at position 0), the exam choice while it is
// offered (else the first exam in order) and the chosen subject while it is
// among the filtered ones (else the first of those).
void applySubjects(PageState& state, const QList<SyllabusSubject>& records);
// A choice in the exam selector; the chosen subject follows.
void selectExam(PageState& state, const QString& exam);
// The chosen subject: kept while among the filtered subjects, else the first
// of those; unchanged when there are none.
void keepSubjectSelection(PageState& state);

bool isAllExams(const QString& selectedExam);
// Positions in state.subjects of the subjects of the chosen exam.
QList<qsizetype> filteredSubjects(const PageState& state);

struct Metrics {
    int subjects = 0;
    int done = 0;
    int total = 0;
    bool operator==(const Metrics&) const = default;
};
Metrics metrics(const PageState& state);
// done / total in whole percent, truncated; 0 for nothing.
int percent(int done, int total);
int doneCount(const SubjectView& subject);

// Whether the search and the chip show `topic`; `subjectTitle` matches the
// search too in the narrow layout (pass an empty one in the wide layout).
bool topicShown(const TopicView& topic, const QString& query, const QString& filter, const QString& subjectTitle = {});
QList<qsizetype> shownTopics(const SubjectView& subject, const QString& query, const QString& filter, bool narrow);
// Narrow layout: whether the subject has a card at all.
bool subjectCardShown(const SubjectView& subject, const QString& query, const QString& filter);
// The wide layout's topics hub: the chosen filtered subject, else the first
// filtered one; -1 when there is none.
qsizetype hubSubject(const PageState& state);

// A topic added with the add-topic dialog.
TopicView newTopic(const QString& title, const QString& yield, const QString& notes);
// The record a subject is saved as (progress 0: the server computes it).
SyllabusSubject toRecord(const SubjectView& subject);

// Topic lines typed into the add-subject dialog: trimmed, blanks dropped.
QStringList topicLines(const QString& text);

}  // namespace syllabuspage
