#pragma once
// A change of the planner's records for the server, as the outbox's one rule
// (SyncService::sendOrQueue) takes it: logged under `failureTag` when it
// cannot be sent now; and a write of the planner's cache beside it.

#include "base/log.h"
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

// A write of the planner's cache that may fail without failing the change
// it mirrors: a failure is logged under `tag`.
template <class Write>
void cacheWrite(const QString& tag, Write&& write) {
    try {
        write();
    } catch (const std::exception& e) {
        vlog::debug(tag, e);
    }
}

}  // namespace planner
