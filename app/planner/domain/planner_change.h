#pragma once
// A change of the planner's records for the server, as the outbox's one rule
// (SyncService::sendOrQueue) takes it: logged under `failureTag` when it
// cannot be sent now.

#include "core/sync_service.h"

namespace planner {

inline ServerChange change(const QString& method, const QString& endpoint, const QString& failureTag) {
    ServerChange c;
    c.method = method;
    c.endpoint = endpoint;
    c.failureTag = failureTag;
    c.outboxErrorTag = QStringLiteral("Planner outbox unavailable");
    return c;
}

}  // namespace planner
