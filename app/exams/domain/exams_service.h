#pragma once
// The student's target exams: read from the server and kept in the local
// cache vlr_cached_exams (a list of ExamCountdown::toJson objects, in the
// order of the last fetch, exams created since at the end). Reads fall back
// to the cache and never fail.

#include "base/json.h"
#include "base/singleton.h"
#include "exams/domain/exam_countdown.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class ExamsService : public QObject, public Singleton<ExamsService> {
    Q_OBJECT
    friend class Singleton<ExamsService>;

public:
    static constexpr const char* kCacheKey = "vlr_cached_exams";
    // Exams created offline carry this prefix until the server knows them.
    static constexpr const char* kLocalIdPrefix = "ex_";

    // GET /exams: the exams of a JSON array (other elements skipped), which
    // replace the cache; anything else, or any failure, the cached list.
    QCoro::Task<QList<ExamCountdown>> fetch();
    // The cached exams, in stored order.
    QList<ExamCountdown> getCached() const;

    // POST /exams. The created exam (cached), or a local "ex_" exam (cached,
    // the create queued) when the server cannot be reached now; nothing when
    // the server refused it or answered with no exam.
    QCoro::Task<std::optional<ExamCountdown>> create(QString title, QDateTime examDate, quint32 color,
                                                     bool isPrimary, QStringList subjects);

    // PATCH /exams/<id>: the cached exam takes the trimmed title, the date
    // as held and the primary mark at once (an id the cache does not hold
    // adds nothing), then the change is sent, or queued when the server
    // cannot be reached. An exam still waiting for its create has its change
    // queued behind it; an empty id changes the cache only.
    QCoro::Task<void> update(QString id, QString title, QDateTime examDate, bool isPrimary);
    // DELETE /exams/<id>: the exam leaves the cache at once, then the call is
    // sent or queued. An exam whose create never reached the server takes its
    // create and queued changes out of the outbox and sends nothing; an empty
    // id changes the cache only.
    QCoro::Task<void> remove(QString id);

    // "#RRGGBB" of a colour (alpha dropped).
    static QString colorToHex(quint32 color);

Q_SIGNALS:
    // An exam made on this device reached the server and has its id now.
    void examIdChanged(const QString& oldId, const QString& newId);

private:
    ExamsService();
    // Puts the exam in the cache in place of the one with its id, else last.
    void cacheUpsert(const ExamCountdown& exam);
};
