#pragma once
// Whose data this device holds. The student's data (the keys and key
// prefixes registered as such: the core's caches and stores vlr_cached_*,
// vlr_store_* but not the feature flags, the last sync time, and whatever
// each feature registers) and the outbox belong to one student at a time:
// the one who signed in last. Every queued action carries its owner, and only
// the owner's session sends it. Everything else (theme, onboarding, the
// session's own keys) belongs to the device.
//
// A session start for another student clears the previous student's data;
// that student's queued changes stay in the outbox under their
// owner and are sent when they sign in again. A change of id within one
// session (a stand-in profile replaced by the server's) is a rename. The owner
// changes only when another student's identity is known: a profile that names
// nobody (no id, no e-mail) never makes a new owner.

#include <QString>

namespace DataOwner {

inline constexpr const char* kOwnerKey = "vlr_data_owner";

// The id of the student whose data the device holds; empty when none.
QString current();

// A session of `userId` starts. Returns true when the device held another
// student's data, which has now been cleared. Queued actions without an
// owner are adopted by the device's owner.
bool claim(const QString& userId);

// The signed-in student's id changed from `from` to `to` within a session.
void rename(const QString& from, const QString& to);

// Whether a key holds per-student data that a change of student clears.
bool isStudentDataKey(const QString& key);

// What a feature keeps for the signed-in student outside the core's
// prefixes: a key ("vlr_active_timetable_id"), or every key starting with a
// prefix ("vlr_exam_checklist_"). Registered once at start-up; registering
// the same again changes nothing.
void registerStudentKey(const QString& key);
void registerStudentKeyPrefix(const QString& prefix);

}  // namespace DataOwner
