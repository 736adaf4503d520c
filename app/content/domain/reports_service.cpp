/*
 * Files and reads support reports over the REST client and keeps a local copy of the student's
 * list. getMyReports replaces that copy with a non-empty server list and otherwise answers from
 * it, while the detail and message calls let failures reach the caller. submitReport tries to put
 * an entry at the front of the copy whether or not the post succeeds. uploadReportImage runs
 * presign, PUT and, given a key, confirm in that order, and returns an address that can be passed
 * to submitReport as imageUrl.
 */
#include "content/domain/reports_service.h"

#include "base/clock.h"
#include "base/log.h"
#include "content/domain/content_error.h"
#include "content/domain/content_store.h"
#include "core/api_client.h"
#include "core/http.h"

#include <QNetworkRequest>
#include <QUrl>

namespace {

QString reportPath(const QString& id) { return QStringLiteral("/reports/") + ApiClient::segment(id); }

QString fileUrl(const QString& key) { return reports::fileUrl(ApiClient::instance().baseUrl(), key); }

std::optional<QString> textOf(const Json& obj, std::initializer_list<std::string_view> keys) {
    const Json* v = json::firstOf(obj, keys);
    if (!v) return std::nullopt;
    return json::toText(*v);
}

// A one-member object (built outside the coroutines: GCC 12 rejects a
// braced list of pairs there).
Json single(const char* name, Json value) {
    Json out = Json::object();
    out[name] = std::move(value);
    return out;
}

// The report as filed, before the server has said more about it.
ReportItem filedReport(const QString& id, const Json& body, const std::optional<QString>& imageUrl,
                       const QString& status) {
    // Takes the texts from the request body, so the cached entry matches what was sent, trimmed.
    // The conversation fields keep their defaults: "NONE" and no messages.
    ReportItem r;
    r.id = id;
    r.type = json::str(body, {"type"});
    r.title = json::str(body, {"title"});
    r.description = json::str(body, {"description"});
    r.pageUrl = json::str(body, {"pageUrl"});
    r.imageUrl = imageUrl;
    r.status = status;
    r.createdAt = Clock::current().now();
    return r;
}

}  // namespace

QList<ReportItem> ReportsService::getCachedReports() const {
    QList<ReportItem> out;
    for (const Json& element : ContentStore::getMyReports()) out.append(ReportItem::fromJson(element));
    return out;
}

void ReportsService::cacheFirst(const ReportItem& report) {
    // Reads, prepends and writes the whole list with no check for an equal id. A failed write
    // throws, so both calls in submitReport sit in a try.
    Json list = ContentStore::getMyReports();
    list.insert(list.begin(), report.toJson());
    ContentStore::saveMyReports(list);
}

QCoro::Task<QList<ReportItem>> ReportsService::getMyReports() {
    // Read before the request, so this snapshot is what the fallbacks below return.
    const QList<ReportItem> cached = getCachedReports();
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/reports/mine"));
        QList<ReportItem> fresh;
        if (reply.is_array()) {
            for (const Json& element : reply) {
                if (element.is_object()) fresh.append(ReportItem::fromJson(element));
            }
        }
        // An empty list, a non-array reply and an array without objects end here alike: the stored
        // list is kept and returned.
        if (fresh.isEmpty()) co_return cached;
        Json list = Json::array();
        for (const ReportItem& r : fresh) list.push_back(r.toJson());
        // Replaces the stored list as a whole, so "rep_local_" placeholders disappear once the
        // server has sent a non-empty list.
        ContentStore::saveMyReports(list);
        co_return fresh;
    } catch (...) {
        vlog::line(QStringLiteral("[ReportsService getMyReports offline fallback]: ") + content::currentErrorText());
    }
    co_return cached;
}

// The id is taken by value because the coroutine may suspend, and a reference could outlive the
// string it points to. There is no cached fallback: a failed request or a non-object reply throws.
QCoro::Task<ReportItem> ReportsService::getReportDetail(QString id) {
    const Json reply = co_await ApiClient::instance().get(reportPath(id));
    if (!reply.is_object()) throw content::ContentError(QStringLiteral("Failed to load report"));
    co_return ReportItem::fromJson(reply);
}

QCoro::Task<QList<ReportMessage>> ReportsService::getReportMessages(QString id) {
    const Json reply = co_await ApiClient::instance().get(reportPath(id) + QStringLiteral("/messages"));
    QList<ReportMessage> out;
    if (reply.is_array()) {
        for (const Json& element : reply) {
            if (element.is_object()) out.append(ReportMessage::fromJson(element));
        }
    }
    co_return out;
}

QCoro::Task<ReportMessage> ReportsService::sendReportMessage(QString id, QString text) {
    const Json reply = co_await ApiClient::instance().post(reportPath(id) + QStringLiteral("/messages"),
                                                           single("body", json::ss(text.trimmed())));
    if (!reply.is_object()) throw content::ContentError(QStringLiteral("Failed to send message"));
    co_return ReportMessage::fromJson(reply);
}

QCoro::Task<Json> ReportsService::submitReport(QString type, QString title, QString description,
                                               std::optional<QString> imageUrl) {
    Json body = Json::object();
    body["type"] = json::ss(reports::typeOf(type));
    body["title"] = json::ss(title.trimmed());
    body["description"] = json::ss(description.trimmed());
    body["pageUrl"] = "Mobile App";
    if (imageUrl && !imageUrl->trimmed().isEmpty()) body["imageUrl"] = json::ss(imageUrl->trimmed());

    Json reply;
    try {
        reply = co_await ApiClient::instance().post(QStringLiteral("/reports"), body);
    } catch (...) {
        // Not sent: kept as a placeholder in the list, and the sheet says why.
        const auto failure = std::current_exception();
        // The exception is saved first so that the request's failure, not a cache failure, is what
        // the caller gets.
        try {
            cacheFirst(filedReport(QStringLiteral("rep_local_%1").arg(Clock::current().nowMs()), body, imageUrl,
                                   QStringLiteral("OPEN")));
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("ReportsService placeholder cache"), e);
        }
        std::rethrow_exception(failure);
    }
    // A reply that is no object is treated as empty: the id becomes "rep_<ms>" and the status
    // "OPEN".
    const Json answer = reply.is_object() ? reply : Json::object();
    const QString id = textOf(answer, {"id"}).value_or(QStringLiteral("rep_%1").arg(Clock::current().nowMs()));
    const QString status = textOf(answer, {"status"}).value_or(QStringLiteral("OPEN"));
    try {
        cacheFirst(filedReport(id, body, imageUrl, status));
    } catch (const std::exception& e) {
        // The server has the report: the student is told it went through.
        vlog::debug(QStringLiteral("ReportsService submit cache"), e);
    }
    if (answer.empty()) co_return single("message", "Report submitted successfully");
    co_return answer;
}

QCoro::Task<QString> ReportsService::uploadReportImage(QByteArray bytes, QString fileName) {
    Json presign = Json::object();
    presign["purpose"] = "bug_report_image";
    presign["filename"] = json::ss(fileName);
    presign["contentType"] = "image/jpeg";
    presign["size"] = static_cast<qint64>(bytes.size());
    const Json reply = co_await ApiClient::instance().post(QStringLiteral("/uploads/presign"), presign);
    if (!reply.is_object()) throw content::ContentError(QStringLiteral("Invalid server response for image upload"));

    const reports::UploadTarget where = reports::UploadTarget::fromJson(reply);
    // Checked before any image bytes are sent, since the address comes from the reply and is used
    // as it stands.
    if (!where.uploadUrl || !reports::isUploadAddress(*where.uploadUrl)) {
        throw content::ContentError(QStringLiteral("Could not obtain upload URL from server"));
    }

    QNetworkRequest put{QUrl(*where.uploadUrl)};
    // Repeats the type announced in the presign request, so the two belong together.
    put.setRawHeader("Content-Type", "image/jpeg");
    const HttpReply stored = co_await Http::send(put, "PUT", bytes, kUploadTimeoutMs);
    if (stored.status < 200 || stored.status > 299) {
        throw content::ContentError(QStringLiteral("Failed to upload image data to storage (%1)").arg(stored.status));
    }

    // A key takes precedence over a returned address. By now the bytes are stored, so a failed
    // confirm is only logged and the address built from the key is still returned.
    if (where.key && !where.key->isEmpty()) {
        try {
            co_await ApiClient::instance().post(QStringLiteral("/uploads/confirm"), single("key", json::ss(*where.key)));
        } catch (...) {
            vlog::line(QStringLiteral("[ReportsService] Upload confirm non-fatal: ") + content::currentErrorText());
        }
        co_return fileUrl(*where.key);
    }
    // Without a key there is nothing to confirm; a non-empty address is returned as given, and
    // with neither the call fails although the PUT succeeded.
    if (where.fileUrl && !where.fileUrl->isEmpty()) co_return *where.fileUrl;
    throw content::ContentError(QStringLiteral("Uploaded image key was not returned by server"));
}

QString ReportsService::resolveImageUrl(const std::optional<QString>& reference) {
    // Uses the base address at the time of the call, so stored references follow a changed base.
    return reports::resolveImageUrl(reference, ApiClient::instance().baseUrl());
}
