#pragma once
// The rules of the profile page that need no view: which exams the page
// starts with, what the add-exam sheet offers, how the server's beta status
// and exam presets are read, and the checks of a password change.

#include "base/json.h"
#include "core/user_profile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace profile {

// The target exam of the stand-in profile built when a sign-in reply carries
// no student: it counts as no exam chosen.
inline const QString kPlaceholderExam = QStringLiteral("SBI PO & SSC CGL 2026");
// Shown for the e-mail when nobody is signed in.
inline const QString kPlaceholderEmail = QStringLiteral("aspirant@velorane.app");

// A copy of the profile's preparingExams; when that is empty, a target exam
// that is set and is not the placeholder becomes the only entry.
QStringList seedPreparingExams(const std::optional<UserProfile>& user);

// The identity card's exam line: the exams joined with ", ", else the target
// exam (not the placeholder), else "No target exams selected".
QString examsLine(const std::optional<UserProfile>& user);

// The presets not yet chosen (exact comparison) whose lower-cased name holds
// the lower-cased query (the query as typed, untrimmed), in order.
QStringList availablePresets(const QStringList& presets, const QStringList& chosen, const QString& query);
// Whether the sheet offers "Add custom": a trimmed query that is not empty
// and equals no preset and no chosen exam, ignoring case.
bool offersCustom(const QString& query, const QStringList& presets, const QStringList& chosen);

// The names of an exam-presets reply: its `exams` list (each as text,
// trimmed), else its `presets` list (an object's `name`, any other element
// itself, as text, trimmed); empty names and later duplicates dropped.
// nullopt when the reply is not an object.
std::optional<QStringList> readExamPresets(const Json& reply);

struct BetaStatus {
    bool isTester = false;
    bool isPending = false;
};
// The beta reply: status from `status`, else `data.status`; tester from
// `isBetaTester`, else `isBeta`, else false, or true when the status is
// "APPROVED"; pending when the status is "PENDING". nullopt when the reply
// is not an object. Throws json::TypeError for a value of the wrong kind.
std::optional<BetaStatus> readBetaStatus(const Json& reply);

// The first problem of a password change, checked on the trimmed texts in
// this order (empty current password, new one shorter than 8, confirmation
// differs), or an empty text when the change may be sent.
QString passwordProblem(const QString& current, const QString& next, const QString& confirm);

// A profile for the signed-in student with `changes`, or a new one (role
// STUDENT, empty id, e-mail and phone, `fallbackName` as name) when nobody
// is signed in.
UserProfile localProfile(const std::optional<UserProfile>& user, const UserProfile::Changes& changes,
                         const QString& fallbackName = {});

// The student a save or exam-list reply gives for the session of `current`
// (the reply's `user` object, else the reply): nullopt when the reply is not
// an object or names no student. Throws json::TypeError like
// UserProfile::fromJson.
std::optional<UserProfile> profileOfReply(const Json& reply, const std::optional<UserProfile>& current);

// A queued save of the personal information once a newer exam list goes to
// the server: the same body without its older `preparingExams`, or nullopt
// when nothing else is left in it.
std::optional<Json> withoutExamList(const Json& saveBody);

// The cloud-sync card's lines: "Never synced", else "Last synced: " and the
// time as "hh:mm a, MMM d" (en_US); and n changes waiting.
QString lastSyncedLine(const std::optional<QDateTime>& time);
QString pendingLine(int count);

}  // namespace profile
