#pragma once
// A study session queued in the outbox ("POST /study-sessions" with the
// finished session as its payload) is sent as the server takes it: the
// create, then its completion ("PATCH /study-sessions/<id>/complete"). The
// timer registers it with SyncService::registerReplay.

#include "core/sync_action.h"

#include <qcoro/qcorotask.h>

namespace timer {

// The create (subject "General Study", type "POMODORO" and the start now
// when the payload has none; the session's clientRequestId, or its local
// id), then the completion when the session has a server id and a length
// (pomodoroCount 1 for a Pomodoro). The session takes the server's id in its
// stores before the completion goes. When only the completion fails, it
// throws PartlySent with the completion alone left to send.
QCoro::Task<void> replayQueuedSession(SyncAction action);

}  // namespace timer
