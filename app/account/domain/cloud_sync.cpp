/*
 * Wraps SyncService for the cloud-sync card, copying its observable values into plain structs and
 * passing on its change signals.
 */
#include "account/domain/cloud_sync.h"

#include "core/sync_service.h"

namespace account {

CloudSyncState cloudSyncState() {
    const SyncService& sync = SyncService::instance();
    return {sync.isSyncing.value(), sync.pendingCount.value(), sync.lastSyncTime.value()};
}

void onCloudSyncChange(const QObject* context, std::function<void()> changed) {
    SyncService& sync = SyncService::instance();
    // Each of the three values triggers the callback by itself, so one pass can run it several
    // times; the callback reads the state afresh through cloudSyncState.
    sync.isSyncing.listen(context, [changed](bool) { changed(); });
    sync.pendingCount.listen(context, [changed](int) { changed(); });
    sync.lastSyncTime.listen(context, [changed](const std::optional<QDateTime>&) { changed(); });
}

QCoro::Task<std::optional<CloudSyncOutcome>> syncNow() {
    SyncService& sync = SyncService::instance();
    if (sync.isSyncing.value()) co_return std::nullopt;
    const SyncResult result = co_await sync.syncNow();
    co_return CloudSyncOutcome{result.success, result.message};
}

QString savedForLaterText() { return SyncService::savedForLaterText(); }

}  // namespace account
