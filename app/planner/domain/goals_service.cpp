/*
 * Keeps the cached goals and the server in step. A fetch replaces the whole cached list, so the
 * server's goals first pass through goalChanges, which lays the outbox's waiting creates,
 * completions and deletes over them; without that step an offline change would disappear at the
 * next fetch. Writes go through SyncService::sendOrQueue, and the local cache is changed around
 * them. Goals made offline carry a local id, so completing or deleting resolves the id before it
 * is used in the cache or a path.
 */
#include "planner/domain/goals_service.h"

#include "base/clock.h"
#include "base/log.h"
#include "core/api_client.h"
#include "core/local_storage_service.h"
#include "core/pending_overlay.h"
#include "core/sync_service.h"
#include "planner/domain/json_text.h"
#include "planner/domain/planner_change.h"

#include <QPointer>

namespace {

const QString kGoals = QString::fromLatin1(GoalsService::kGoalsKey);

LocalStorageService& goalStore() { return LocalStorageService::instance(); }

QString goalPath(const QString& id) { return QStringLiteral("/study-goals/") + ApiClient::segment(id); }

// The student's queued goal changes, as a fetch lays them over the server's.
const PendingOverlay& goalChanges() {
    // Built once, on the first call. The rules match on method and path, so they must change
    // together with the requests made in create, markComplete and deleteOnServer.
    static const PendingOverlay overlay =
        PendingOverlay()
            .creates(
                QStringLiteral("POST"), QStringLiteral("/study-goals"),
                [](const Json& body, const QString& localId) -> std::optional<Json> {
                    if (!body.is_object()) return std::nullopt;
                    StudyGoal goal = StudyGoal::fromJson(body);
                    // The body create sends has no id, progress or status, so they are filled in
                    // here to make a full record in the same form as a cached goal.
                    goal.id = localId;
                    goal.currentValue = 0;
                    goal.status = QStringLiteral("ACTIVE");
                    return goal.toJson();
                },
                PendingOverlay::Placement::Last)
            .edits(QStringLiteral("POST"), QStringLiteral("/study-goals/{id}/manual-complete"),
                   [](Json& record, const Json&) { record["status"] = "COMPLETED"; })
            .deletes(QStringLiteral("DELETE"), QStringLiteral("/study-goals/{id}"));
    return overlay;
}

}  // namespace

// The callback drops the task it gets: a QCoro task starts at once and runs on without being
// awaited.
GoalsService::GoalsService()
    : m_local(QString::fromLatin1(kGoalKind), QString::fromLatin1(kLocalIdPrefix),
              [this](const QString& serverId) { deleteOnServer(serverId); }) {}

QList<StudyGoal> GoalsService::getCached() const {
    QList<StudyGoal> out;
    for (const Json& record : goalStore().getEntityList(kGoals)) {
        if (!record.is_object()) continue;
        // The try sits inside the loop so that one unreadable record costs only itself and the
        // remaining goals still load.
        try {
            out.append(StudyGoal::fromJson(record));
        } catch (const std::exception& e) {
            // Only toJson writes the cache; a damaged element is left out.
            vlog::debug(QStringLiteral("Goals cache read"), e);
        }
    }
    return out;
}

QCoro::Task<QList<StudyGoal>> GoalsService::fetch() {
    // The service may be destroyed while the request is out, so self is checked after the await,
    // on the failure path too, before getCached touches the object.
    QPointer<GoalsService> self(this);
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/study-goals"));
        if (!self) co_return {};
        const Json* list = reply.is_array() ? &reply : json::member(reply, "goals");
        if (list && list->is_array()) {
            Json fetched = Json::array();
            for (const Json& element : *list) {
                if (element.is_object()) fetched.push_back(element);
            }
            const QList<StudyGoal> goals = plannerjson::recordsOf<StudyGoal>(goalChanges().apply(std::move(fetched)));
            // The cache gets the merged goals, not the raw reply, so a later getCached shows the
            // queued changes as well.
            Json cached = Json::array();
            for (const StudyGoal& goal : goals) cached.push_back(goal.toJson());
            goalStore().saveEntityList(kGoals, cached);
            co_return goals;
        }
    } catch (...) {
        if (!self) co_return {};
        vlog::debug(QStringLiteral("Goals fetch offline fallback"), vlog::describeCurrent());
    }
    // Reached when the reply holds no list and also when something above threw, a failed cache
    // write included.
    co_return getCached();
}

QCoro::Task<std::optional<StudyGoal>> GoalsService::create(QString title, QString type, double targetValue,
                                                           QString unit, QString frequency) {
    QPointer<GoalsService> self(this);
    title = title.trimmed();
    Json body = Json::object();
    body["title"] = json::ss(title);
    body["type"] = json::ss(type);
    body["targetValue"] = double(targetValue);
    body["unit"] = json::ss(unit);
    body["frequency"] = json::ss(frequency);

    StudyGoal local;
    // The local goal is made before sending because its id travels with the change; if the create
    // is queued, the cached goal and the queued request then share that id.
    local.id = m_local.newId();
    local.title = title;
    local.type = type;
    local.targetValue = targetValue;
    local.unit = unit;
    local.frequency = frequency;

    ServerChange change = planner::change(QStringLiteral("POST"), QStringLiteral("/study-goals"), QString());
    change.payload = body;
    change.localId = local.id;
    const WriteResult result = co_await SyncService::instance().sendOrQueue(change);
    if (!self) co_return std::nullopt;
    try {
        switch (result.outcome) {
        case WriteResult::Outcome::Sent: {
            if (!result.reply.is_object()) co_return std::nullopt;
            const StudyGoal goal = StudyGoal::fromJson(result.reply);
            // Once sent, the server's goal is cached and the local one dropped, so the cache holds
            // the server's id.
            cacheUpsert(goal);
            co_return goal;
        }
        case WriteResult::Outcome::Refused:
            vlog::debug(QStringLiteral("Create goal rejected %1").arg(result.status), result.message);
            co_return std::nullopt;
        case WriteResult::Outcome::Queued:
            vlog::debug(QStringLiteral("Create goal offline fallback"), result.failure);
            cacheUpsert(local);
            co_return local;
        case WriteResult::Outcome::Superseded:
            break;
        }
    } catch (const std::exception& e) {
        // A reply the record cannot read: the server made the goal, and the
        // next fetch brings it; nothing is made here.
        vlog::debug(QStringLiteral("Create goal reply unreadable"), e);
    }
    co_return std::nullopt;
}

QCoro::Task<void> GoalsService::markComplete(QString id) {
    // The caller may still hold a local id. Resolving it first makes the cache lookup, the path
    // and the customId below agree on one id.
    id = resolveId(id);
    try {
        Json list = goalStore().getEntityList(kGoals);
        for (Json& record : list) {
            if (json::idOf(record) == id) {
                record["status"] = "COMPLETED";
                goalStore().saveEntityList(kGoals, list);
                break;
            }
        }
    } catch (const std::exception& e) {
        // A cache failure is only logged, so the completion still goes to the server.
        vlog::debug(QStringLiteral("Goals cache write"), e);
    }
    ServerChange change = planner::change(QStringLiteral("POST"), goalPath(id) + QStringLiteral("/manual-complete"),
                                     QStringLiteral("Complete goal offline fallback"));
    // Derived from the goal alone, so completing goal "42" twice gives "goal_complete_42" both
    // times.
    change.customId = QStringLiteral("goal_complete_") + id;
    co_await SyncService::instance().sendOrQueue(change);
}

QCoro::Task<void> GoalsService::deleteGoal(QString id) {
    id = resolveId(id);
    // The cached goal goes first, so it leaves the list whether the delete is then withdrawn, sent
    // or queued.
    planner::cacheWrite(QStringLiteral("Goals cache write"), [&] { goalStore().deleteEntity(kGoals, id); });
    if (m_local.withdraw(id)) co_return;  // never sent: nothing to ask the server
    co_await deleteOnServer(id);
}

// The id is taken by value because the coroutine can outlive the string its caller passed.
QCoro::Task<void> GoalsService::deleteOnServer(QString id) {
    co_await SyncService::instance().sendOrQueue(
        planner::change(QStringLiteral("DELETE"), goalPath(id), QStringLiteral("Delete goal offline fallback")));
}

void GoalsService::cacheUpsert(const StudyGoal& goal) { goalStore().saveEntity(kGoals, goal.toJson(), true); }
