#include "timer/domain/timer_domain.h"

#include "core/data_owner.h"
#include "core/local_id_kinds.h"
#include "core/sync_service.h"
#include "timer/domain/background_timer_service.h"
#include "timer/domain/focus_timer_service.h"
#include "timer/domain/session_replay.h"

namespace timer {

void registerDomain() {
    // A session replayed from the outbox takes the server's id in the cache,
    // so that deleting it later reaches the server.
    LocalIdKind session;
    session.name = QStringLiteral("study-session");
    session.prefix = QString::fromLatin1(FocusTimerService::kLocalIdPrefix);
    session.createEndpoint = QStringLiteral("/study-sessions");
    session.listKeys = {QString::fromLatin1(FocusTimerService::kSessionsKey)};
    session.replyMembers = {"data", "session"};
    session.noun = QStringLiteral("Study session");
    session.labelFields = {"subject"};
    localid::registerKind(std::move(session));
    // A queued session is its create, then its completion.
    SyncService::registerReplay(QStringLiteral("POST"), QStringLiteral("/study-sessions"), replayQueuedSession);

    // The running timer's snapshot names its student's subject; the next
    // student never sees it. (The pending notification action and the launch
    // address belong to the device.)
    using Engine = BackgroundTimerService;
    for (const char* key : {Engine::kIsRunningKey, Engine::kIsPausedKey, Engine::kIsBreakKey, Engine::kSubjectKey,
                            Engine::kModeKey, Engine::kTotalSecondsKey, Engine::kRemainingSecondsKey,
                            Engine::kStopwatchSecondsKey, Engine::kTargetEndMsKey, Engine::kStopwatchStartMsKey,
                            Engine::kActivityIdKey}) {
        DataOwner::registerStudentKey(QString::fromLatin1(key));
    }
}

}  // namespace timer
