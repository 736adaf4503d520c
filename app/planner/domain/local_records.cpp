/*
 * Hands out local ids, follows them to the server ids that replace them and settles deletions made
 * in between. SyncService's localIdReplaced signal drives onReplaced, which records each rename
 * for resolve and renamedSince.
 */
#include "planner/domain/local_records.h"

#include "base/clock.h"
#include "base/log.h"
#include "core/sync_service.h"

LocalRecords::LocalRecords(QString kind, QString prefix, std::function<void(const QString&)> deleteOnServer,
                           QObject* parent)
    : QObject(parent), m_kind(std::move(kind)), m_prefix(std::move(prefix)), m_deleteOnServer(std::move(deleteOnServer)) {
    connect(&SyncService::instance(), &SyncService::localIdReplaced, this, &LocalRecords::onReplaced);
}

QString LocalRecords::newId() {
    // Two calls at millisecond 1000 give 1000 and 1001, and a clock set back cannot repeat an id.
    m_lastMs = std::max(Clock::current().nowMs(), m_lastMs + 1);
    return m_prefix + QString::number(m_lastMs);
}

QString LocalRecords::resolve(const QString& id) const {
    QString current = id;
    // A chain of renames ends within a few steps; the bound guards a loop.
    for (int step = 0; step < 8; ++step) {
        const auto it = m_renamed.constFind(current);
        if (it == m_renamed.constEnd() || *it == current) break;
        current = *it;
    }
    return current;
}

QSet<QString> LocalRecords::renamedSince(int mark) const {
    QSet<QString> ids;
    // The log grows by one entry per rename, so an earlier renameCount is the index of the first
    // newer one.
    for (qsizetype i = std::max(0, mark); i < m_log.size(); ++i) ids.insert(m_log.at(i).second);
    return ids;
}

bool LocalRecords::withdraw(const QString& localId) {
    if (!isLocal(localId)) return false;
    // Marked before the queue is cleared and kept if that throws, because onReplaced needs the
    // mark when the create was already on its way.
    m_withdrawn.insert(localId);
    try {
        SyncService::instance().removeQueuedByLocalId(localId);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Withdraw queued create"), e);
    }
    return true;
}

void LocalRecords::onReplaced(const QString& kind, const QString& oldId, const QString& newId) {
    if (kind != m_kind || oldId.isEmpty() || newId.isEmpty() || oldId == newId) return;
    m_renamed.insert(oldId, newId);
    m_log.append({oldId, newId});
    if (m_withdrawn.remove(oldId) && m_deleteOnServer) m_deleteOnServer(newId);
    emit replaced(oldId, newId);
}
