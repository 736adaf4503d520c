#pragma once
// The student's support reports on the server and in the cache
// (vlr_cached_my_reports): the list, one report with its conversation,
// replies, filing a report, and uploading its screenshot to storage.
//
// Reports are never queued: a report that cannot be sent is cached as a
// "rep_local_" placeholder and the failure is raised. The conversation works
// online only. Report ids go into paths as one escaped segment.
//
// The screenshot goes to the upload address the server hands out
// (POST /uploads/presign), as a plain PUT with only its content type (no
// token), over the app's network within 60 s, then POST /uploads/confirm.

#include "content/domain/report_records.h"
#include "base/singleton.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>

class ReportsService : public QObject, public Singleton<ReportsService> {
    Q_OBJECT
    friend class Singleton<ReportsService>;

public:
    static constexpr int kUploadTimeoutMs = 60'000;

    // The cached reports (empty when none can be read).
    QList<ReportItem> getCachedReports() const;
    // GET /reports/mine: a non-empty list replaces the cache and is
    // returned; an empty or unreadable answer, or a failure, gives the cache.
    QCoro::Task<QList<ReportItem>> getMyReports();
    // GET /reports/<id>; throws ContentError("Failed to load report") for a
    // reply that is no object, and what the client throws.
    QCoro::Task<ReportItem> getReportDetail(QString id);
    // GET /reports/<id>/messages: the object elements of a list; none for
    // any other reply. Throws what the client throws.
    QCoro::Task<QList<ReportMessage>> getReportMessages(QString id);
    // POST /reports/<id>/messages {body}; throws ContentError("Failed to send
    // message") for a reply that is no object.
    QCoro::Task<ReportMessage> sendReportMessage(QString id, QString text);
    // POST /reports: the reply ({"message": "Report submitted successfully"}
    // for an empty one); the report is cached first in the list. When the
    // request fails, a "rep_local_" placeholder is cached and the failure
    // raised; a cache that cannot be written after the server took the
    // report is only logged.
    QCoro::Task<Json> submitReport(QString type, QString title, QString description,
                                   std::optional<QString> imageUrl = std::nullopt);
    // The URL the screenshot is kept under. Throws ContentError with the
    // student's message, or what the presign request throws.
    QCoro::Task<QString> uploadReportImage(QByteArray bytes, QString fileName);

    // A screenshot reference made loadable against the REST base
    // (reports::resolveImageUrl).
    static QString resolveImageUrl(const std::optional<QString>& reference);
    // Whether the screens may load `url`: http(s) or a data: URL.
    static bool isLoadable(const QString& url) { return reports::isLoadable(url); }

private:
    ReportsService() = default;
    void cacheFirst(const ReportItem& report);
};
