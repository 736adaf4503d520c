#pragma once
// The syllabus tracker's dialogs: adding a topic to a subject, editing a
// topic (with its deletion, confirmed over the dialog), and adding a subject
// through the exam catalogue cascade. Each yields what the student chose and
// leaves the page's own changes to the page.

#include "exams/domain/add_subject_cascade.h"
#include "exams/domain/syllabus_page.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace syllabusdialogs {

struct TopicDraft {
    QString title;  // trimmed, never empty
    QString notes;  // trimmed
    QString yield;
};

// "Add Topic to <subject>": none when cancelled.
QCoro::Task<std::optional<TopicDraft>> askNewTopic(const QWidget* context, QString subjectTitle);

struct TopicEdit {
    enum class Choice { Cancel, Save, Delete };
    Choice choice = Choice::Cancel;
    TopicDraft draft;  // Save: what was typed
};
// "Edit Topic" for `topic`; Delete only after the student confirmed it.
QCoro::Task<TopicEdit> askTopicEdit(const QWidget* context, syllabuspage::TopicView topic);

// "Add a Subject": the cascade's result, or none when closed without one.
QCoro::Task<std::optional<AddSubjectCascade::Created>> askNewSubject(const QWidget* context, QString screenExam);

}  // namespace syllabusdialogs
