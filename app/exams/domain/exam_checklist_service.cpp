/*
 * Keeps a checklist in step between the device and the server, with the unsent list deciding which
 * copy wins. Storing a change also marks it unsent, and a successful save clears that mark only if
 * the device still holds what was posted. Refreshing looks at the mark first, so a change that has
 * not been sent is posted rather than replaced. Failed requests are logged and come back as none
 * or false.
 */
#include "exams/domain/exam_checklist_service.h"

#include "base/log.h"
#include "core/api_client.h"
#include "core/local_storage_service.h"

#include <QPointer>

namespace {

const QString kUnsent = QString::fromLatin1(ExamChecklistService::kUnsentKey);

LocalStorageService& kv() { return LocalStorageService::instance(); }

}  // namespace

Checklist ExamChecklistService::stored(const QString& examTitle) const {
    try {
        return checklist::fromJsonList(kv().getEntityList(checklist::storeKey(examTitle)));
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("ExamChecklist store read"), e);
        return {};
    }
}

void ExamChecklistService::store(const QString& examTitle, const Checklist& topics, bool changed) {
    try {
        kv().saveEntityList(checklist::storeKey(examTitle), checklist::toJsonList(topics));
        // Reached only after the copy is written: a write that throws leaves the unsent list as it
        // was.
        if (changed) setUnsent(examTitle, true);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("ExamChecklist store write"), e);
    }
}

bool ExamChecklistService::isUnsent(const QString& examTitle) const {
    const QString key = checklist::storeKey(examTitle);
    for (const Json& entry : kv().getEntityList(kUnsent)) {
        // Compared by store key, not by title, so spellings that share a checklist also share its
        // mark.
        if (json::str(entry, {"key"}) == key) return true;
    }
    return false;
}

void ExamChecklistService::setUnsent(const QString& examTitle, bool unsent) {
    const QString key = checklist::storeKey(examTitle);
    const Json before = kv().getEntityList(kUnsent);
    Json after = Json::array();
    for (const Json& entry : before) {
        // Dropping the old entry before adding the new one keeps a checklist from being listed
        // twice.
        if (json::str(entry, {"key"}) != key) after.push_back(entry);
    }
    if (unsent) after.push_back(Json{{"key", json::ss(key)}, {"exam", json::ss(examTitle)}});
    // Skips the write when nothing changed, such as clearing a mark that was not set.
    if (after != before) kv().saveEntityList(kUnsent, after);
}

QCoro::Task<std::optional<Checklist>> ExamChecklistService::fetch(QString examTitle) {
    Json query = Json::object();
    query["exam"] = json::ss(examTitle);
    std::optional<Checklist> found;
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/syllabus-tracker"), std::move(query));
        found = checklist::fromReply(reply);
    } catch (...) {
        vlog::debug(QStringLiteral("ExamChecklist fetch error"), vlog::describeCurrent());
    }
    co_return found;
}

QCoro::Task<std::optional<Checklist>> ExamChecklistService::refresh(QString examTitle) {
    if (isUnsent(examTitle)) {
        // The result can be ignored: a failed save leaves the mark in place, so the next refresh
        // sends the checklist again.
        co_await save(examTitle, stored(examTitle));
        co_return std::nullopt;
    }
    std::optional<Checklist> server = co_await fetch(examTitle);
    co_return server;
}

QCoro::Task<bool> ExamChecklistService::save(QString examTitle, Checklist topics) {
    // The service may be destroyed while the request is pending, so it is checked before any
    // member is used again. The arguments are taken by value for the same reason: they must
    // outlive the caller's.
    QPointer<ExamChecklistService> self(this);
    try {
        co_await ApiClient::instance().post(QStringLiteral("/syllabus-tracker"), checklist::saveBody(examTitle, topics));
    } catch (...) {
        vlog::debug(QStringLiteral("ExamChecklist save error"), vlog::describeCurrent());
        co_return false;
    }
    // The server has already taken the list, so this still counts as a success.
    if (!self) co_return true;
    // A change made while this save was on its way is still to be sent.
    try {
        if (stored(examTitle) == topics) setUnsent(examTitle, false);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("ExamChecklist store write"), e);
    }
    co_return true;
}
