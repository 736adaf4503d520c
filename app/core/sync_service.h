#pragma once
// The offline outbox and its replay, and the pull of server data after it.
//
// Features change their local cache first, then call the server; a change
// that cannot be sent goes to the outbox with recordMutation(). A pass sends
// the queued changes in order, each as it stands in the outbox when its turn
// comes, puts the server's ids in place of the local ones of records created
// offline (the kinds features register, see local_id_kinds.h) in the stores
// and in the queued changes that follow, throws away calls the server will never
// accept (400, 404, 422), stops at 401 and 403, keeps everything else for a
// later pass, and ends with a pull of server data.
//
// A queued "POST /study-sessions" becomes the create and the completion
// ("PATCH /study-sessions/<id>/complete"); when only the completion fails,
// only the completion stays queued; a session created under a local id takes
// the server's id like any other registered kind. Passes run after every recording, every 180 s while
// changes wait, whenever the server becomes reachable again, and when a
// session starts with changes waiting (as soon as the server answers).
//
// Each queued change belongs to the student who made it (see data_owner.h);
// a pass sends only the signed-in student's changes, and the status values
// count only that student's changes.

#include "base/json.h"
#include "base/singleton.h"
#include "core/sync_action.h"
#include "base/value_notifier.h"

struct LocalIdKind;

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <qcoro/qcorotask.h>

// A change for the server, and how it is logged and queued when the server
// cannot take it now (see SyncService::sendOrQueue).
struct ServerChange {
    QString method;  // "POST", "PUT", "PATCH" or "DELETE"
    QString endpoint;
    std::optional<Json> payload;      // the body, sent now or from the outbox
    std::optional<QString> localId;   // a record created offline under this id
    std::optional<QString> customId;  // replaces a queued change with this id
    QString failureTag;               // the failed call: "[failureTag]: <error>" (none when empty)
    QString outboxErrorTag;           // the outbox could not take it either
    // Asked when the change could not be sent, before it is queued: false
    // when a newer change has replaced it meanwhile (nothing is queued then).
    std::function<bool()> stillWanted;
};

// What became of a change given to SyncService::sendOrQueue: sent (with the
// server's reply), queued for a later pass (with the note that says so),
// refused (with the server's message; nothing queued), or dropped unsent
// because a newer change replaced it (nothing queued).
struct WriteResult {
    enum class Outcome { Sent, Queued, Refused, Superseded };
    Outcome outcome = Outcome::Queued;
    Json reply;
    QString message;  // what the student is told: the queued note or the server's refusal
    QString failure;  // the error of a call that was not sent
    int status = 0;   // the HTTP status of a refusal or failed reply (0: none)
    bool sent() const { return outcome == Outcome::Sent; }
    explicit operator bool() const { return sent(); }
};

class SyncService : public QObject, public Singleton<SyncService> {
    Q_OBJECT
    friend class Singleton<SyncService>;

public:
    ValueNotifier<bool> isSyncing{false};
    ValueNotifier<int> pendingCount{0};
    ValueNotifier<std::optional<QDateTime>> lastSyncTime;

    // Start-up, not awaited: purges, loads the status, registers the
    // reconnect listener and starts the 180-second replay timer.
    void init();

    // Queues one change. Synchronous: when it returns the action is stored
    // durably; then the status is refreshed and a pass is started without
    // waiting for it. Safe to call from inside a catch block. An action with
    // the same id (customId) is replaced and moves to the end of the queue.
    void recordMutation(const QString& endpoint, const QString& method,
                        const std::optional<Json>& payload = std::nullopt,
                        const std::optional<QString>& localId = std::nullopt,
                        const std::optional<QString>& customId = std::nullopt);

    // One of several changes queued at once (recordMutations).
    struct Mutation {
        QString endpoint;
        QString method;
        std::optional<Json> payload = std::nullopt;
        std::optional<QString> localId = std::nullopt;
        std::optional<QString> customId = std::nullopt;
    };
    // Queues the changes in order as recordMutation would each, with one
    // write of the outbox, one status refresh and one pass: for a feature
    // that makes many at once (a to-do repeated on every day of a year).
    // Either all are stored or, when the store fails, none (it throws).
    void recordMutations(const std::vector<Mutation>& mutations);

    // Sends a change to the server now. The one write policy, for every
    // change a feature makes:
    //   2xx                                   sent
    //   no connection, time-out, 5xx, 408, 429 queued, savedForLaterText()
    //   401                                   the session's rule first (the
    //                                         client refreshes the token and
    //                                         sends again, or signs out); what
    //                                         still fails is queued for the
    //                                         student's next session
    //   any other 4xx                         refused: nothing queued, the
    //                                         server's message
    // A change that names a record still waiting for its create (a local id
    // of a registered kind, see local_id_kinds.h) is queued without a call:
    // it goes once the create has given the record the server's id.
    // A failure is logged under the change's failureTag. Never throws: an
    // outbox that cannot take the change is logged too.
    QCoro::Task<WriteResult> sendOrQueue(ServerChange change);
    // Whether a failed write with this HTTP status (0: no reply) is the
    // server's refusal rather than something a later pass may get through.
    static bool isRefusal(int status);
    // What a change queued for later tells the student.
    static QString savedForLaterText();
    // The fallback alone, for a change that never reached the call: logs
    // `failure` under the change's failureTag and queues it.
    void queueUnsent(const ServerChange& change, const QString& failure);

    // One replay pass. Refused with "Sync already in progress" while one
    // runs and with "Offline — changes will sync automatically once
    // reconnected" while the server is unreachable.
    QCoro::Task<SyncResult> syncNow();

    // Purges, then counts the signed-in student's queued actions and reads
    // the time of the last pass.
    void refreshStatus();
    // Removes the queued actions that can never succeed (see the .cpp).
    void purgeInvalidActions();

    // Drops queued actions: by action id (the device's student's, never
    // another student's under the same id), or everything queued for a record
    // deleted before it was ever sent: the action that creates it under this
    // local id and every change that addresses it (in its path or in a
    // payload field of its kind). Returns how many were removed; the status
    // is refreshed.
    int removeQueuedAction(const QString& actionId);
    int removeQueuedByLocalId(const QString& localId);
    // A record created on this device reached the server by a direct call
    // (not from the outbox) and got `serverId`: the stores and the queued
    // changes follow it as after a replayed create (localIdReplaced is
    // emitted). Nothing for an id of no registered kind, or an empty or
    // equal server id.
    void adoptServerId(const QString& localId, const QString& serverId);
    // The signed-in student's queued action with this id, when there is one.
    std::optional<SyncAction> queuedAction(const QString& actionId) const;
    // Replaces (`replacement`) or drops (nullopt) the queued action `expected`
    // only while it stands in the outbox as it was given: a newer change
    // queued under the same id meanwhile stays. True when something changed.
    bool reviseQueuedAction(const SyncAction& expected, const std::optional<SyncAction>& replacement);
    // Puts back at the end an action withdrawn with reviseQueuedAction, unless
    // its student has queued another under its id since. True when put back.
    bool restoreQueuedAction(const SyncAction& action);

    // The signed-in student's queued actions, oldest first (none while
    // signed out): what a fetched list has not seen yet.
    static std::vector<SyncAction> queuedForSession();

    // Fetches /sync/pull and writes it into the local stores; true when the
    // reply was an object and every step ran.
    QCoro::Task<bool> pullServerData();
    // A list of the pull's reply that a feature keeps: when the reply holds
    // an array under `member`, its records go to `apply` (in the order the
    // lists were registered, after the profile). An element that is no
    // object ends the pull before anything more is written. Registering a
    // member again replaces its handler.
    static void registerPulledList(const std::string& member, std::function<void(const Json& records)> apply);

    // The step of the 180-second timer and of the reconnect listener (only
    // while a session runs), and of a session's start: a student whose
    // changes wait gets one pass as soon as the server answers.
    void onReplayTick();
    void onReconnect();
    void onSessionStarted();
    int replayIntervalMs() const { return m_timer.interval(); }
    bool replayTimerActive() const { return m_timer.isActive(); }

    // Whether no pass and no pull is under way (tests wait for it).
    bool isIdle() const { return !isSyncing.value() && m_pullsRunning == 0; }

signals:
    // A record created on this device got the server's id (its create went
    // through in a pass): the stores and the queued changes already use
    // `newId`. `kind` is the name its feature registered ("todo").
    void localIdReplaced(const QString& kind, const QString& oldId, const QString& newId);

private:
    SyncService();
    struct ActionOutcome;
    QCoro::Task<void> send(const SyncAction& action);
    QCoro::Task<void> replayStudySession(const SyncAction& action);
    void reconcile(const LocalIdKind& kind, const QString& localId, const QString& serverId);
    QString makeActionId(const QString& endpoint);

    QTimer m_timer;
    qint64 m_lastIdMs = -1;
    int m_idSequence = 0;
    int m_pullsRunning = 0;
    // A change was recorded while a pass ran: that pass may have read the
    // outbox before it, so another pass follows.
    bool m_recordedDuringPass = false;
};
