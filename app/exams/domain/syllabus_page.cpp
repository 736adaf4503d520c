/*
 * Turns syllabus records into the page's working state and answers what the page should show from
 * it. applySubjects rebuilds the subjects and exam options and then settles the exam and subject
 * choices. filteredSubjects is the base for the subject choice, the metrics and the hub, and it
 * returns positions in state.subjects, which are valid only until that list is rebuilt. The search
 * and the chip work on topics through topicShown, on which shownTopics and subjectCardShown build.
 * toRecord leads back from a page subject to a record that can be saved.
 */
#include "exams/domain/syllabus_page.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace syllabuspage {

const QStringList& filters() {
    static const QStringList list = {QString::fromLatin1(kFilterAll), QString::fromLatin1(kFilterHighYield),
                                     QString::fromLatin1(kFilterPending), QString::fromLatin1(kFilterCompleted)};
    return list;
}

const QStringList& yieldLabels() {
    // The order matters: highYield and standardYield read this list by position. The first label
    // must also keep the word "High", which the High Yield filter looks for in topicShown.
    static const QStringList list = {QStringLiteral("\U0001F525 High Yield"), QString::fromUtf8(SyllabusTopic::kStandard),
                                     QStringLiteral("\U0001F4D8 Foundation")};
    return list;
}
QString highYield() { return yieldLabels().at(0); }
QString standardYield() { return yieldLabels().at(1); }

void applySubjects(PageState& state, const QList<SyllabusSubject>& records) {
    // The open or closed state is collected before the subjects are cleared, since the records do
    // not carry it.
    QHash<QString, bool> expanded;
    for (const auto& s : state.subjects) expanded.insert(s.id, s.isExpanded);
    state.subjects.clear();
    state.subjects.reserve(records.size());
    QStringList exams;
    QSet<QString> seen;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const SyllabusSubject& r = records.at(i);
        SubjectView view;
        view.id = r.id;
        view.title = r.subject;
        view.exam = r.exam;
        view.parentSubject = r.parentSubject;
        // The six colours repeat by position, so the seventh subject (i = 6) gets colour 0 again.
        view.colorIndex = static_cast<int>(i % 6);
        // A known id keeps its state even when that is closed, hence the test with contains and
        // not just the value.
        view.isExpanded = expanded.contains(r.id) ? expanded.value(r.id) : i == 0;
        view.topics.reserve(r.topics.size());
        // The name fills both id and title. The values follow the field order of TopicView, so a
        // field added or moved there must be matched here and in newTopic.
        for (const auto& t : r.topics) view.topics.append({t.name, t.name, t.yieldLabel, t.isCompleted, t.notes, t.extra});
        state.subjects.append(std::move(view));
        const QString exam = r.exam.trimmed();
        // Names are trimmed before comparing, so "GATE" and "GATE " give one option, and subjects
        // with a blank exam give none.
        if (!exam.isEmpty() && !seen.contains(exam)) {
            seen.insert(exam);
            exams << exam;
        }
    }
    // Code-unit order: capitals before small letters.
    std::sort(exams.begin(), exams.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    state.examOptions = QStringList{QString::fromLatin1(kAllExams)} + exams;
    if (!state.examOptions.contains(state.selectedExam)) {
        // Without any named exam the choice falls back to all exams, so that subjects with a blank
        // exam still show.
        state.selectedExam = exams.isEmpty() ? QString::fromLatin1(kAllExams) : exams.first();
    }
    // Has to come last, because it filters the new subjects by the exam choice settled just above.
    keepSubjectSelection(state);
}

void selectExam(PageState& state, const QString& exam) {
    state.selectedExam = exam;
    keepSubjectSelection(state);
}

void keepSubjectSelection(PageState& state) {
    const QList<qsizetype> shown = filteredSubjects(state);
    // An exam without subjects leaves the old choice in place, so it can still hold when the
    // student switches back.
    if (shown.isEmpty()) return;
    for (qsizetype i : shown) {
        if (state.selectedSubjectId && state.subjects.at(i).id == *state.selectedSubjectId) return;
    }
    state.selectedSubjectId = state.subjects.at(shown.first()).id;
}

bool isAllExams(const QString& selectedExam) {
    const QString s = selectedExam.trimmed().toLower();
    return s == QLatin1String("all") || s == QLatin1String("all exams");
}

QList<qsizetype> filteredSubjects(const PageState& state) {
    QList<qsizetype> out;
    out.reserve(state.subjects.size());
    const bool all = isAllExams(state.selectedExam);
    // Subjects match without regard to case or outer spaces, so the choice "GATE" also takes a
    // subject whose exam is " gate".
    const QString wanted = state.selectedExam.trimmed().toLower();
    for (qsizetype i = 0; i < state.subjects.size(); ++i) {
        if (all || state.subjects.at(i).exam.trimmed().toLower() == wanted) out.append(i);
    }
    return out;
}

int doneCount(const SubjectView& subject) {
    return static_cast<int>(std::count_if(subject.topics.cbegin(), subject.topics.cend(), [](const auto& t) { return t.completed; }));
}

Metrics metrics(const PageState& state) {
    Metrics m;
    // Counts the subjects of the chosen exam; the search and the chip do not change these figures.
    for (qsizetype i : filteredSubjects(state)) {
        const SubjectView& s = state.subjects.at(i);
        ++m.subjects;
        m.total += static_cast<int>(s.topics.size());
        m.done += doneCount(s);
    }
    return m;
}

int percent(int done, int total) {
    if (total <= 0) return 0;
    // Multiplying first keeps the fraction that dividing first would lose: 2 of 3 gives 200 / 3 =
    // 66. The 64-bit step keeps done * 100 from overflowing an int.
    return static_cast<int>(static_cast<qint64>(done) * 100 / total);
}

bool topicShown(const TopicView& topic, const QString& query, const QString& filter, const QString& subjectTitle) {
    if (!query.isEmpty()) {
        // Only the topic's and subject's texts are lowered here, so the query must already be
        // lower case or it will miss.
        const bool hit = topic.title.toLower().contains(query) || topic.notes.toLower().contains(query) ||
                         (!subjectTitle.isEmpty() && subjectTitle.toLower().contains(query));
        if (!hit) return false;
    }
    // The search and the chip must both agree: a topic reaches this point only when the query is
    // empty or has matched.
    if (filter == QLatin1String(kFilterHighYield)) return topic.yield.contains(QLatin1String("High"), Qt::CaseSensitive);
    if (filter == QLatin1String(kFilterPending)) return !topic.completed;
    if (filter == QLatin1String(kFilterCompleted)) return topic.completed;
    // The "All" chip ends here, as does a filter value not known above.
    return true;
}

QList<qsizetype> shownTopics(const SubjectView& subject, const QString& query, const QString& filter, bool narrow) {
    QList<qsizetype> out;
    // In the narrow layout a query that matches the subject's title matches all its topics, which
    // leaves only the chip to narrow them.
    const QString title = narrow ? subject.title : QString();
    for (qsizetype i = 0; i < subject.topics.size(); ++i) {
        if (topicShown(subject.topics.at(i), query, filter, title)) out.append(i);
    }
    return out;
}

bool subjectCardShown(const SubjectView& subject, const QString& query, const QString& filter) {
    // With no query, or one that matches the title, the card stays even when the chip leaves none
    // of its topics.
    if (query.isEmpty() || subject.title.toLower().contains(query)) return true;
    return !shownTopics(subject, query, filter, true).isEmpty();
}

qsizetype hubSubject(const PageState& state) {
    const QList<qsizetype> shown = filteredSubjects(state);
    if (shown.isEmpty()) return -1;
    // Finds the subject as keepSubjectSelection does but leaves the state alone, so an outdated
    // choice yields the first filtered subject without being replaced.
    for (qsizetype i : shown) {
        if (state.selectedSubjectId && state.subjects.at(i).id == *state.selectedSubjectId) return i;
    }
    return shown.first();
}

TopicView newTopic(const QString& title, const QString& yield, const QString& notes) {
    const QString name = title.trimmed();
    const QString text = notes.trimmed();
    return {name, name, yield, false, text.isEmpty() ? QString::fromLatin1(kDefaultNotes) : text, Json::object()};
}

SyllabusSubject toRecord(const SubjectView& subject) {
    // Colour, expansion and the topics' page ids are left behind; each topic's extra fields go
    // along.
    SyllabusSubject out;
    out.id = subject.id;
    out.exam = subject.exam;
    out.subject = subject.title;
    out.parentSubject = subject.parentSubject;
    out.progress = 0;
    out.topics.reserve(subject.topics.size());
    for (const auto& t : subject.topics) {
        SyllabusTopic topic;
        topic.name = t.title;
        topic.isCompleted = t.completed;
        topic.yieldLabel = t.yield;
        topic.notes = t.notes;
        topic.extra = t.extra;
        out.topics.append(std::move(topic));
    }
    return out;
}

QStringList topicLines(const QString& text) {
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return that a Windows line end leaves after the
        // split.
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) out << trimmed;
    }
    return out;
}

}  // namespace syllabuspage
