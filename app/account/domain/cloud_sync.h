#pragma once
// The profile's cloud-sync card: the state of this device's pending changes
// and a pass of them on request, read from the outbox here so that the page
// never names it.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace account {

struct CloudSyncState {
    bool syncing = false;  // a pass is running
    int pending = 0;       // changes waiting for the server
    std::optional<QDateTime> lastSync;
};

CloudSyncState cloudSyncState();
// Runs `changed` on every change of that state while `context` lives.
void onCloudSyncChange(const QObject* context, std::function<void()> changed);

struct CloudSyncOutcome {
    bool success = false;
    QString message;  // what the pass reports, for the student
};
// One pass of the pending changes; nullopt when a pass is running already.
QCoro::Task<std::optional<CloudSyncOutcome>> syncNow();

// The note for a change kept on this device until the server can be reached.
QString savedForLaterText();

}  // namespace account
