#pragma once
// Where an exam's checklist is kept: the device's copy under the exam's own
// key, the server's /syllabus-tracker entry, and the list of checklists whose
// latest change has not reached the server yet (a save that failed, or one
// that never left). A checklist on that list is the newer one: its next load
// sends it instead of taking the server's copy.

#include "base/singleton.h"
#include "exams/domain/exam_checklist.h"

#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class ExamChecklistService : public QObject, public Singleton<ExamChecklistService> {
    Q_OBJECT
    friend class Singleton<ExamChecklistService>;

public:
    // The checklists not yet on the server: a list of {"key", "exam"}.
    static constexpr const char* kUnsentKey = "vlr_exam_checklists_unsent";

    // The device's copy (empty when none can be read).
    Checklist stored(const QString& examTitle) const;
    // Writes the device's copy and, for a change of the student's
    // (`changed`), lists it as unsent until a save of it goes through.
    void store(const QString& examTitle, const Checklist& topics, bool changed = true);
    bool isUnsent(const QString& examTitle) const;

    // The server's checklist of the exam; none when the server holds none
    // or cannot be asked (logged).
    QCoro::Task<std::optional<Checklist>> fetch(QString examTitle);
    // What a checklist opened again should hold: the server's copy; or none
    // (the device's copy stays) when the server holds none or cannot be
    // asked, or when the device's copy has not reached the server yet, which
    // is then sent instead.
    QCoro::Task<std::optional<Checklist>> refresh(QString examTitle);
    // POSTs the whole list; true when the server took it. A save of what the
    // device holds takes the checklist off the unsent list. Never queued.
    QCoro::Task<bool> save(QString examTitle, Checklist topics);

private:
    ExamChecklistService() = default;
    void setUnsent(const QString& examTitle, bool unsent);
};
