#pragma once
// The exam notices: the last list shown, kept in the store
// (vlr_store_exam_notifications), and the server's current list.

#include "base/singleton.h"
#include "exams/domain/exam_alert_item.h"

#include <QList>
#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>

class ExamNoticesService : public QObject, public Singleton<ExamNoticesService> {
    Q_OBJECT
    friend class Singleton<ExamNoticesService>;

public:
    // The stored notices; empty when none can be read.
    QList<ExamAlertItem> stored() const;
    // Replaces the stored notices (a failed write is logged).
    void store(const QList<ExamAlertItem>& items);
    // GET /exam-notifications read by notices::fromReply; none when the
    // request or the reading fails (logged).
    QCoro::Task<std::optional<QList<ExamAlertItem>>> fetch();

private:
    ExamNoticesService() = default;
};
