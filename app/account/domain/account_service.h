#pragma once
// The student's account on the server, for the profile page: the beta
// programme, the exam presets the add-exam sheet offers, the password change,
// and the saves of the personal information and of the exam list.
//
// The saves are changes of the student's record and follow the one write
// policy (SyncService::sendOrQueue): one the server cannot take now waits in
// the outbox under its own id, so that a later save of the same kind replaces
// it; a refusal comes back with the server's message and nothing is queued.
// The password change and the beta request are answered at once and never
// wait in the outbox (a password is never stored on this device).

#include "account/domain/profile_logic.h"
#include "base/json.h"
#include "core/sync_service.h"
#include "core/user_profile.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class AccountService {
public:
    // The outbox ids of a queued save of the form and of the exam list.
    static constexpr const char* kProfilePatchId = "user_profile_patch";
    static constexpr const char* kExamsPatchId = "user_profile_preparing_exams";
    // What the profile page keeps on this device between visits.
    static constexpr const char* kCachedIsBeta = "vlr_cached_is_beta";
    static constexpr const char* kCachedExamPresets = "vlr_cached_exam_presets";

    // The page's kept state: whether the student is a beta tester (false
    // when nothing is kept) and the exam presets last fetched (empty when
    // none). Throws before the store is opened.
    struct Kept {
        bool isBetaTester = false;
        QStringList examPresets;
    };
    static Kept kept();
    // Keeps the beta status; keeps a fetched presets list only when it is not
    // empty. Throws when the store cannot be written.
    static void keepBetaTester(bool isTester);
    static void keepExamPresets(const QStringList& presets);
    // Stores `profile` as the signed-in student's (a failed write is logged)
    // and makes it the signed-in profile.
    static void publishProfile(const UserProfile& profile);

    // How a request that is answered at once ended.
    struct Answer {
        bool done = false;
        // The server's message when it refused; nullopt when no answer came.
        std::optional<QString> refusal;
    };

    // GET /beta/me. nullopt when the call failed or the reply is not an
    // object or holds a value of the wrong kind (logged as "Load Beta Status
    // Info").
    static QCoro::Task<std::optional<profile::BetaStatus>> betaStatus();
    // GET /user/exam-presets (profile::readExamPresets). nullopt when the call
    // failed or the reply is not an object (logged).
    static QCoro::Task<std::optional<QStringList>> examPresets();

    // POST /auth/change-password {currentPassword, newPassword}; a failure is
    // logged as "Change Password Error" (without the passwords).
    static QCoro::Task<Answer> changePassword(QString currentPassword, QString newPassword);
    // POST /beta/request {}; a failure is logged as "Join Beta Error".
    static QCoro::Task<Answer> requestBeta();

    // PATCH /user/profile with the whole form (`body`: name, bio, city,
    // preparingExams). Older queued saves and exam lists are withdrawn before
    // the call (its reply may itself start a pass that would send them after
    // this one) and are put back when the save is refused.
    static QCoro::Task<WriteResult> saveProfile(Json body);
    // PATCH /user/profile {preparingExams}. An older queued exam list is
    // withdrawn and a queued save of the form keeps its other fields only,
    // before the call.
    static QCoro::Task<WriteResult> savePreparingExams(QStringList exams);

    // The change a save sends (and queues under `customId`).
    static ServerChange profileChange(const Json& body, const QString& customId, const QString& failureTag);
};
