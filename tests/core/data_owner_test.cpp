// Whose data the device holds: what a change of student clears (the core's
// caches and stores and every key a feature registered as the student's) and
// what stays with the device.
#include "core/data_owner.h"
#include "core/local_storage_service.h"
#include "core/theme_controller.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace {

TEST(DataOwner, RegisteredKeysNeverReachTheNextStudentAndTheDevicesKeysStay) {
    testsupport::AppSandbox sandbox;
    DataOwner::registerStudentKey("vlr_active_timetable_id");
    DataOwner::registerStudentKeyPrefix("vlr_exam_checklist_");
    DataOwner::registerStudentKey("");  // nothing: an empty key would name no key
    DataOwner::registerStudentKeyPrefix("");
    auto& prefs = LocalStorageService::instance().prefs();
    ASSERT_FALSE(DataOwner::claim("u1"));

    const QStringList students{
        "vlr_active_timetable_id", "vlr_exam_checklist_ssc cgl", "vlr_exam_checklist_", "vlr_cached_notes",
        "vlr_store_todos",         LocalStorageService::kLastSync,
    };
    const QStringList device{
        ThemeController::kThemeMode,          ThemeController::kAppThemeMode,
        LocalStorageService::kFeatureFlags,   LocalStorageService::kFlagsUpdatedAt,
        "vlr_active_timetable_id_hint",       "vlr_exam_checklis",
        "has_seen_onboarding",
    };
    for (const QString& key : students + device) prefs.setString(key, "u1's");

    // The same student again: nothing goes.
    EXPECT_FALSE(DataOwner::claim("u1"));
    for (const QString& key : students + device) EXPECT_TRUE(prefs.containsKey(key)) << key.toStdString();

    EXPECT_TRUE(DataOwner::claim("u2"));
    for (const QString& key : students) {
        EXPECT_TRUE(DataOwner::isStudentDataKey(key)) << key.toStdString();
        EXPECT_FALSE(prefs.containsKey(key)) << key.toStdString();
    }
    for (const QString& key : device) {
        EXPECT_FALSE(DataOwner::isStudentDataKey(key)) << key.toStdString();
        EXPECT_EQ(prefs.getString(key), QString("u1's")) << key.toStdString();
    }
    EXPECT_EQ(DataOwner::current(), "u2");
}

}  // namespace
