/*
 * Holds the profile page's decisions as free functions that keep no state: they take the profile,
 * the lists or a server reply and return a value for the page to show or send. Replies are read
 * into plain lists and structs, where nullopt stands for a reply that is not an object. The
 * add-exam sheet uses two of them together, one to filter the presets and one to decide whether
 * the typed text may be added as a new name.
 */
#include "account/domain/profile_logic.h"
#include "base/iso_time.h"

#include <QLocale>
#include <algorithm>

namespace profile {

QStringList seedPreparingExams(const std::optional<UserProfile>& user) {
    if (!user) return {};
    QStringList exams = user->preparingExams;
    const QString target = user->targetExam.trimmed();
    // The trimmed copy only tests for blank text; the entry added is the target exam exactly as
    // stored.
    if (exams.isEmpty() && !target.isEmpty() && user->targetExam != kPlaceholderExam) exams << user->targetExam;
    return exams;
}

QString examsLine(const std::optional<UserProfile>& user) {
    if (user && !user->preparingExams.isEmpty()) return user->preparingExams.join(QStringLiteral(", "));
    if (user && !user->targetExam.isEmpty() && user->targetExam != kPlaceholderExam) return user->targetExam;
    return QStringLiteral("No target exams selected");
}

QStringList availablePresets(const QStringList& presets, const QStringList& chosen, const QString& query) {
    const QString q = query.toLower();
    QStringList out;
    for (const QString& p : presets) {
        if (chosen.contains(p)) continue;
        // An empty query lets every unchosen preset through; otherwise "cgl" finds "SSC CGL"
        // because both sides are lower-cased.
        if (!q.isEmpty() && !p.toLower().contains(q)) continue;
        out << p;
    }
    return out;
}

bool offersCustom(const QString& query, const QStringList& presets, const QStringList& chosen) {
    const QString q = query.trimmed();
    if (q.isEmpty()) return false;
    const auto equal = [&q](const QString& s) { return s.compare(q, Qt::CaseInsensitive) == 0; };
    // Ignores case, unlike the exact match in availablePresets: with "SSC CGL" as a preset or
    // already chosen, typing " ssc cgl " offers no custom entry.
    return std::none_of(presets.begin(), presets.end(), equal) && std::none_of(chosen.begin(), chosen.end(), equal);
}

std::optional<QStringList> readExamPresets(const Json& reply) {
    if (!reply.is_object()) return std::nullopt;
    QStringList names;
    // An `exams` array wins even when it is empty; `presets` is read only when `exams` is missing
    // or not an array.
    if (const Json* exams = json::member(reply, "exams"); exams && exams->is_array()) {
        for (const Json& e : *exams) names << json::toText(e).trimmed();
    } else if (const Json* presets = json::member(reply, "presets"); presets && presets->is_array()) {
        for (const Json& p : *presets) {
            if (p.is_object()) {
                const Json* name = json::member(p, "name");
                // An object without a usable name adds an empty text, which the loop below drops.
                names << (name && !name->is_null() ? json::toText(*name).trimmed() : QString());
            } else {
                names << json::toText(p).trimmed();
            }
        }
    }
    QStringList out;
    for (const QString& n : names) {
        // The first occurrence keeps its place. The comparison is exact, so "SSC" and "ssc" both
        // stay.
        if (!n.isEmpty() && !out.contains(n)) out << n;
    }
    return out;
}

std::optional<BetaStatus> readBetaStatus(const Json& reply) {
    if (!reply.is_object()) return std::nullopt;
    std::optional<QString> status = json::strictStr(reply, "status");
    if (!status) {
        if (const Json* data = json::member(reply, "data"); data && data->is_object()) {
            status = json::strictStr(*data, "status");
        }
    }
    std::optional<bool> flag = json::strictBool(reply, "isBetaTester");
    if (!flag) flag = json::strictBool(reply, "isBeta");
    BetaStatus out;
    // An absent status equals neither text, so the flag alone decides then. The comparison is
    // case-sensitive, and a true flag with status "PENDING" sets both isTester and isPending.
    out.isTester = flag.value_or(false) || status == QStringLiteral("APPROVED");
    out.isPending = status == QStringLiteral("PENDING");
    return out;
}

QString passwordProblem(const QString& current, const QString& next, const QString& confirm) {
    if (current.trimmed().isEmpty()) return QStringLiteral("Please enter your current password.");
    // Counts the trimmed text, so seven characters with a space on each side are still too short.
    if (next.trimmed().size() < 8) return QStringLiteral("New password must be at least 8 characters long.");
    if (next.trimmed() != confirm.trimmed()) return QStringLiteral("New password and confirm password do not match.");
    return {};
}

UserProfile localProfile(const std::optional<UserProfile>& user, const UserProfile::Changes& changes,
                         const QString& fallbackName) {
    // For a signed-in student the changes go onto a copy of the profile and `fallbackName` is not
    // used.
    if (user) return user->copyWith(changes);
    UserProfile p;
    p.name = changes.name.value_or(fallbackName);
    p.targetExam = changes.targetExam.value_or(QString());
    p.preparingExams = changes.preparingExams.value_or(QStringList());
    p.avatarUrl = changes.avatarUrl.value_or(QString());
    p.bio = changes.bio.value_or(QString());
    p.city = changes.city.value_or(QString());
    return p;
}

std::optional<UserProfile> profileOfReply(const Json& reply, const std::optional<UserProfile>& current) {
    if (!reply.is_object()) return std::nullopt;
    return UserProfile::forSession(UserProfile::fromJson(json::unwrapObject(reply, {"user"})), current);
}

std::optional<Json> withoutExamList(const Json& saveBody) {
    if (!saveBody.is_object()) return std::nullopt;
    // Works on a copy, so the caller's queued body stays as it was. A body holding only
    // `preparingExams` ends up empty and gives nullopt, telling the caller that nothing is left to
    // send.
    Json rest = saveBody;
    rest.erase("preparingExams");
    if (rest.empty()) return std::nullopt;
    return rest;
}

QString lastSyncedLine(const std::optional<QDateTime>& time) {
    if (!time || !time->isValid()) return QStringLiteral("Never synced");
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("Last synced: ") + us.toString(isodate::toLocal(*time), QStringLiteral("hh:mm AP, MMM d"));
}

QString pendingLine(int count) {
    // Only a count of 1 takes the singular; 0 gives "0 changes".
    return QString::number(count) + QStringLiteral(" change") + (count == 1 ? QString() : QStringLiteral("s")) +
           QStringLiteral(" saved offline (ready to sync)");
}

}  // namespace profile
