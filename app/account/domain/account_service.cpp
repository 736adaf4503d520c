/*
 * Connects the profile page to the server and keeps a few of its values in the preferences store.
 * Both reads turn a failure into nullopt, while the password change and the beta request share one
 * posting helper that turns an exception into an Answer. The two profile saves go through
 * SyncService under two outbox ids, and each first rewrites what is queued under those ids, so
 * that an older value is not sent after a newer one.
 */
#include "account/domain/account_service.h"

#include "base/log.h"
#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/local_storage_service.h"

namespace {

// Posts `body` to `path`; the failure is logged under `logTag`.
QCoro::Task<AccountService::Answer> postNow(QString path, Json body, QString logTag) {
    // The parameters are values because the caller's objects may be gone once the coroutine
    // suspends. The answer starts as not done and without a refusal, which is what a non-API
    // failure returns.
    AccountService::Answer answer;
    try {
        co_await ApiClient::instance().post(path, std::move(body));
        answer.done = true;
    } catch (const ApiException& e) {
        vlog::debug(logTag, e);
        // Filled for an ApiException whatever its status code; the handler below leaves it empty,
        // so the caller can tell the two failures apart.
        answer.refusal = e.message;
    } catch (const std::exception& e) {
        vlog::debug(logTag, e);
    }
    co_return answer;
}

}  // namespace

AccountService::Kept AccountService::kept() {
    PreferencesStore& prefs = LocalStorageService::instance().prefs();
    Kept k;
    k.isBetaTester = prefs.getBool(QString::fromLatin1(kCachedIsBeta)).value_or(false);
    k.examPresets = prefs.getStringList(QString::fromLatin1(kCachedExamPresets)).value_or(QStringList());
    return k;
}

void AccountService::keepBetaTester(bool isTester) {
    LocalStorageService::instance().prefs().setBool(QString::fromLatin1(kCachedIsBeta), isTester);
}

void AccountService::keepExamPresets(const QStringList& presets) {
    // An empty list leaves the list kept earlier in place, so this method cannot be used to clear
    // it.
    if (presets.isEmpty()) return;
    LocalStorageService::instance().prefs().setStringList(QString::fromLatin1(kCachedExamPresets), presets);
}

void AccountService::publishProfile(const UserProfile& profile) {
    try {
        LocalStorageService::instance().setUserData(profile.toJson());
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Profile Store Error"), e);
    }
    // Stands outside the try, so the running app gets the new profile even when the write above
    // failed.
    AuthService::instance().updateUserFromSync(profile);
}

QCoro::Task<std::optional<profile::BetaStatus>> AccountService::betaStatus() {
    std::optional<profile::BetaStatus> status;
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/beta/me"));
        // Read inside the try, so an exception from a malformed reply ends as nullopt just like a
        // failed call.
        status = profile::readBetaStatus(reply);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Load Beta Status Info"), e);
    }
    co_return status;
}

QCoro::Task<std::optional<QStringList>> AccountService::examPresets() {
    std::optional<QStringList> names;
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/user/exam-presets"));
        names = profile::readExamPresets(reply);
    } catch (const std::exception& e) {
        vlog::line(QStringLiteral("[Profile] Error loading exam presets: ") + vlog::describe(e));
    }
    co_return names;
}

QCoro::Task<AccountService::Answer> AccountService::changePassword(QString currentPassword, QString newPassword) {
    Json body = Json::object();
    body["currentPassword"] = json::ss(currentPassword);
    body["newPassword"] = json::ss(newPassword);
    co_return co_await postNow(QStringLiteral("/auth/change-password"), std::move(body),
                               QStringLiteral("Change Password Error"));
}

QCoro::Task<AccountService::Answer> AccountService::requestBeta() {
    co_return co_await postNow(QStringLiteral("/beta/request"), Json::object(), QStringLiteral("Join Beta Error"));
}

ServerChange AccountService::profileChange(const Json& body, const QString& customId, const QString& failureTag) {
    ServerChange change;
    change.method = QStringLiteral("PATCH");
    change.endpoint = QStringLiteral("/user/profile");
    change.payload = body;
    // Both saves share the method and the endpoint; only this id tells their queued actions apart.
    change.customId = customId;
    change.failureTag = failureTag;
    change.outboxErrorTag = QStringLiteral("Profile outbox unavailable");
    return change;
}

QCoro::Task<WriteResult> AccountService::saveProfile(Json body) {
    std::vector<SyncAction> older;  // in their queue order
    {
        auto& sync = SyncService::instance();
        // Matches are copied first and withdrawn in a second loop, so the queue is not changed
        // while it is walked. Both ids count because the form carries the exam list too.
        for (const SyncAction& a : sync.queuedForSession()) {
            if (a.id == QLatin1String(kProfilePatchId) || a.id == QLatin1String(kExamsPatchId)) older.push_back(a);
        }
        for (const SyncAction& a : older) sync.reviseQueuedAction(a, std::nullopt);
    }
    const WriteResult result = co_await SyncService::instance().sendOrQueue(
        profileChange(body, QString::fromLatin1(kProfilePatchId), QStringLiteral("Save Profile Error")));
    // With form A and exam list B queued, a refused save puts back A and then B. After any other
    // outcome they stay withdrawn, since the new body covers their fields.
    if (result.outcome == WriteResult::Outcome::Refused) {
        for (const SyncAction& a : older) SyncService::instance().restoreQueuedAction(a);
    }
    co_return result;
}

QCoro::Task<WriteResult> AccountService::savePreparingExams(QStringList exams) {
    {
        auto& sync = SyncService::instance();
        if (const auto olderExams = sync.queuedAction(QString::fromLatin1(kExamsPatchId))) {
            sync.reviseQueuedAction(*olderExams, std::nullopt);
        }
        if (const auto olderSave = sync.queuedAction(QString::fromLatin1(kProfilePatchId))) {
            // A queued {name, preparingExams} becomes {name} under the same id. When
            // withoutExamList returns nothing, cut stays nullopt and the whole queued save is
            // withdrawn.
            std::optional<SyncAction> cut;
            if (const auto rest = profile::withoutExamList(olderSave->payload.value_or(Json()))) {
                cut = *olderSave;
                cut->payload = *rest;
            }
            sync.reviseQueuedAction(*olderSave, cut);
        }
    }
    Json body = Json::object();
    body["preparingExams"] = json::of(exams);
    co_return co_await SyncService::instance().sendOrQueue(
        profileChange(body, QString::fromLatin1(kExamsPatchId), QString()));
}
