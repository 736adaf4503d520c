// What the timer keeps for its student: the running timer's snapshot never
// reaches the next student who signs in on the device; what belongs to the
// device (a pressed notification button, the launch address) stays.
#include "core/data_owner.h"
#include "core/local_storage_service.h"
#include "support/sandbox.h"
#include "timer/domain/background_timer_service.h"
#include "timer/domain/focus_timer_service.h"

#include <gtest/gtest.h>

namespace {

TEST(TimerDomain, TheRunningTimersSnapshotIsTheStudentsAndTheDevicesKeysStay) {
    testsupport::AppSandbox sandbox;
    using Engine = BackgroundTimerService;
    auto& prefs = LocalStorageService::instance().prefs();
    ASSERT_FALSE(DataOwner::claim("u1"));
    const QStringList students{Engine::kIsRunningKey,     Engine::kIsPausedKey,        Engine::kIsBreakKey,
                               Engine::kSubjectKey,       Engine::kModeKey,            Engine::kTotalSecondsKey,
                               Engine::kRemainingSecondsKey, Engine::kStopwatchSecondsKey, Engine::kTargetEndMsKey,
                               Engine::kStopwatchStartMsKey, Engine::kActivityIdKey,   FocusTimerService::kSessionsKey,
                               FocusTimerService::kTodaySummaryKey, FocusTimerService::kSubjectsKey};
    const QStringList device{Engine::kPendingActionKey, Engine::kPendingActionAtKey, Engine::kLaunchUrlKey,
                             Engine::kLaunchUrlAtKey};
    for (const QString& key : students + device) prefs.setString(key, "u1's");

    EXPECT_TRUE(DataOwner::claim("u2"));
    for (const QString& key : students) EXPECT_FALSE(prefs.containsKey(key)) << key.toStdString();
    for (const QString& key : device) EXPECT_TRUE(prefs.containsKey(key)) << key.toStdString();
}

}  // namespace
