#include "exams/domain/exams_service.h"

#include "base/clock.h"
#include "base/hex_color.h"
#include "base/log.h"
#include "core/api_client.h"
#include "core/local_storage_service.h"
#include "core/sync_service.h"

#include <QPointer>

namespace {

const QString kCache = QString::fromLatin1(ExamsService::kCacheKey);

LocalStorageService& examStore() { return LocalStorageService::instance(); }

}  // namespace

QString ExamsService::colorToHex(quint32 color) { return hexcolor::toText(color); }

QList<ExamCountdown> ExamsService::getCached() const {
    QList<ExamCountdown> out;
    for (const Json& element : examStore().getEntityList(kCache)) {
        if (!element.is_object()) continue;
        try {
            out.append(ExamCountdown::fromJson(element));
        } catch (const std::exception& e) {
            // Only toJson writes the cache; a damaged element is left out.
            vlog::debug(QStringLiteral("Exams cache read"), e);
        }
    }
    return out;
}

QCoro::Task<QList<ExamCountdown>> ExamsService::fetch() {
    QPointer<ExamsService> self(this);
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/exams"));
        if (!self) co_return {};
        if (reply.is_array()) {
            QList<ExamCountdown> exams;
            Json cached = Json::array();
            for (const Json& element : reply) {
                if (!element.is_object()) continue;
                exams.append(ExamCountdown::fromJson(element));
                cached.push_back(exams.last().toJson());
            }
            examStore().saveEntityList(kCache, cached);
            co_return exams;
        }
    } catch (...) {
        if (!self) co_return {};
        vlog::debug(QStringLiteral("Exams fetch offline fallback"), vlog::describeCurrent());
    }
    co_return getCached();
}

QCoro::Task<std::optional<ExamCountdown>> ExamsService::create(QString title, QDateTime examDate, quint32 color,
                                                               bool isPrimary, QStringList subjects) {
    QPointer<ExamsService> self(this);
    Json body = Json::object();
    body["title"] = json::ss(title.trimmed());
    body["examDate"] = json::ss(examdate::toText(examDate.toUTC()));
    body["color"] = json::ss(colorToHex(color));
    body["isPrimary"] = isPrimary;
    if (!subjects.isEmpty()) body["subjects"] = json::of(subjects);

    const QString localId = QString::fromLatin1(kLocalIdPrefix) + QString::number(Clock::current().nowMs());
    ServerChange change;
    change.method = QStringLiteral("POST");
    change.endpoint = QStringLiteral("/exams");
    change.payload = body;
    change.localId = localId;
    change.outboxErrorTag = QStringLiteral("Create exam outbox unavailable");
    const WriteResult result = co_await SyncService::instance().sendOrQueue(change);
    if (!self) co_return std::nullopt;

    switch (result.outcome) {
    case WriteResult::Outcome::Sent:
        if (!result.reply.is_object()) co_return std::nullopt;
        try {
            const ExamCountdown exam = ExamCountdown::fromJson(result.reply);
            cacheUpsert(exam);
            co_return exam;
        } catch (const std::exception& e) {
            // The server has made it: the next fetch brings it; nothing local.
            vlog::debug(QStringLiteral("Create exam reply unreadable"), e);
            co_return std::nullopt;
        }
    case WriteResult::Outcome::Refused:
        vlog::debug(QStringLiteral("Create exam rejected %1").arg(result.status), result.message);
        co_return std::nullopt;
    case WriteResult::Outcome::Queued:
    case WriteResult::Outcome::Superseded:
        break;
    }
    vlog::debug(QStringLiteral("Create exam offline fallback"), result.failure);
    ExamCountdown local;
    local.id = localId;
    local.title = title.trimmed();
    local.examDate = examDate;
    local.isPrimary = isPrimary;
    local.subjects = subjects;
    local.colorHex = colorToHex(color);
    cacheUpsert(local);
    co_return local;
}

void ExamsService::cacheUpsert(const ExamCountdown& exam) { examStore().saveEntity(kCache, exam.toJson(), true); }
