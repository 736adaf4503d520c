#pragma once
// The exam countdown page's dialogs: adding an exam (its name, date, primary
// mark and subjects) and editing one (its title, date and primary mark, or
// deleting it, confirmed over the dialog). Each yields what the student chose
// and leaves the page's own changes to the page.

#include "exams/domain/exam_rules.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace examdialogs {

struct NewExam {
    QString title;  // trimmed, never empty
    QDateTime date;
    bool isPrimary = false;
    QStringList subjects;
};

// "Add Exam Countdown": none when cancelled.
QCoro::Task<std::optional<NewExam>> askNewExam(const QWidget* context);

struct ExamEdit {
    enum class Choice { Cancel, Save, Delete };
    Choice choice = Choice::Cancel;
    QString title;  // Save: trimmed, never empty
    QDateTime date;
    bool isPrimary = false;
};

// "Edit Exam Countdown" for `row`; Delete only after the student confirmed it.
QCoro::Task<ExamEdit> askExamEdit(const QWidget* context, examrules::ExamRow row);

// The day the date box shows and the picker opens on: `date` in local time.
QString dateText(const QDateTime& date);

}  // namespace examdialogs
