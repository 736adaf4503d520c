/*
 * Stores one owner id in the preferences and uses it to decide which keys and queued actions go
 * with which student. claim() belongs at the start of a session and clears the registered keys
 * when the owner changes; rename() moves ownership without clearing. Registrations live in one
 * process-wide list, so a feature must register before the claim() that should clear its data.
 */
#include "core/data_owner.h"

#include "core/local_storage_service.h"
#include "base/log.h"
#include "core/sync_action.h"

#include <QStringList>
#include <algorithm>

namespace DataOwner {

QString current() {
    return LocalStorageService::instance().prefs().getString(kOwnerKey).value_or(QString());
}

namespace {
struct StudentData {
    QStringList keys{QString::fromLatin1(LocalStorageService::kLastSync)};
    QStringList prefixes{QStringLiteral("vlr_cached_"), QStringLiteral("vlr_store_")};
};
StudentData& studentData() {
    // Built on first use, so the built-in key and prefixes are present before the first
    // registration or lookup.
    static StudentData data;
    return data;
}
}  // namespace

void registerStudentKey(const QString& key) {
    auto& keys = studentData().keys;
    if (!key.isEmpty() && !keys.contains(key)) keys << key;
}

void registerStudentKeyPrefix(const QString& prefix) {
    auto& prefixes = studentData().prefixes;
    if (!prefix.isEmpty() && !prefixes.contains(prefix)) prefixes << prefix;
}

bool isStudentDataKey(const QString& key) {
    if (key == QLatin1String(LocalStorageService::kFeatureFlags) ||
        key == QLatin1String(LocalStorageService::kFlagsUpdatedAt)) {
        return false;  // the switches are the same for every student
    }
    const StudentData& data = studentData();
    if (data.keys.contains(key)) return true;
    return std::any_of(data.prefixes.cbegin(), data.prefixes.cend(),
                       [&](const QString& prefix) { return key.startsWith(prefix); });
}

namespace {
// Gives actions recorded before anyone owned the device to `owner`.
void adoptUnowned(const QString& owner) {
    auto& store = LocalStorageService::instance();
    auto actions = store.getOutbox();
    bool changed = false;
    for (auto& a : actions) {
        // Actions that already name an owner are left alone, which keeps a previous student's
        // queue under that student.
        if (!a.ownerId || a.ownerId->isEmpty()) {
            a.ownerId = owner;
            changed = true;
        }
    }
    if (changed) store.writeOutbox(actions);
}
}  // namespace

bool claim(const QString& userId) {
    if (userId.isEmpty()) return false;
    auto& store = LocalStorageService::instance();
    auto& prefs = store.prefs();
    const QString previous = current();
    // Runs before the owner changes: if A holds the device and B signs in, unowned actions go to
    // A; on a device without an owner they go to B.
    adoptUnowned(previous.isEmpty() ? userId : previous);
    if (previous == userId) return false;
    bool switched = false;
    if (!previous.isEmpty()) {
        vlog::line(QStringLiteral("[DataOwner]: another student signed in; clearing the previous student's caches"));
        for (const QString& key : prefs.keys()) {
            if (isStudentDataKey(key)) prefs.remove(key);
        }
        switched = true;
    }
    // Written after the clearing, so if that is cut short the old owner is still recorded and the
    // next claim() clears again.
    prefs.setString(kOwnerKey, userId);
    return switched;
}

void rename(const QString& from, const QString& to) {
    if (from.isEmpty() || to.isEmpty() || from == to) return;
    auto& store = LocalStorageService::instance();
    auto actions = store.getOutbox();
    bool changed = false;
    for (auto& a : actions) {
        if (a.ownerId && *a.ownerId == from) {
            a.ownerId = to;
            changed = true;
        }
    }
    if (changed) store.writeOutbox(actions);
    // Queued actions are renamed in any case, but the device's owner moves only if it was `from`.
    if (current() == from) store.prefs().setString(kOwnerKey, to);
}

}  // namespace DataOwner
