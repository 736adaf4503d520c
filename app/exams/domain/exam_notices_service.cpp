/*
 * Loads notices from the store or the server and writes the shown list back as JSON. Neither
 * source's failure reaches the caller as an exception: the store yields an empty list, the server
 * none.
 */
#include "exams/domain/exam_notices_service.h"

#include "base/log.h"
#include "core/api_client.h"
#include "exams/domain/exam_notice_store.h"

QList<ExamAlertItem> ExamNoticesService::stored() const {
    QList<ExamAlertItem> out;
    try {
        for (const Json& element : ExamNoticeStore::getExamNotifications()) {
            if (element.is_object()) out.append(ExamAlertItem::fromJson(element));
        }
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("ExamAlerts store read"), e);
        // One unreadable notice discards those already read, so a partial list is never returned.
        out.clear();
    }
    return out;
}

void ExamNoticesService::store(const QList<ExamAlertItem>& items) {
    Json list = Json::array();
    for (const auto& item : items) list.push_back(item.toJson());
    try {
        ExamNoticeStore::saveExamNotifications(list);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("ExamAlerts store write"), e);
    }
}

QCoro::Task<std::optional<QList<ExamAlertItem>>> ExamNoticesService::fetch() {
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/exam-notifications"));
        // Reading inside the try makes a malformed reply count as a failed request.
        co_return notices::fromReply(reply);
    } catch (...) {
        vlog::line(QStringLiteral("[ExamAlerts] API load error: ") + vlog::describeCurrent());
    }
    co_return std::nullopt;
}
