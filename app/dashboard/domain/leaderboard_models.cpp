/*
 * Turns ranking entries, from the server or from the cache, into LeaderboardUser and
 * LeaderboardResult records and back into JSON. An entry may carry its profile in a nested object,
 * so texts are looked up in the profile first and then in the entry, while figures are looked up
 * in the entry first. Seconds, hours and minutes are settled in that order, because each can be
 * derived from those before it. toJson writes keys that fromJson reads, so a cached record comes
 * back with its figures.
 */
#include "dashboard/domain/leaderboard_models.h"

#include "dashboard/domain/read_values.h"

#include <cmath>

namespace {

// Without a nested profile the entry serves as its own profile, so callers can search both without
// a special case. The result refers into entry, which must outlive it.
const Json& profileOf(const Json& entry) {
    for (auto key : {"user", "student", "account"}) {
        if (const Json* v = dashread::object(entry, key)) return *v;
    }
    return entry;
}

// The first present of keys in the profile, then in the entry.
std::optional<QString> textFrom(const Json& profile, std::initializer_list<std::string_view> profileKeys,
                                const Json& entry, std::initializer_list<std::string_view> entryKeys) {
    if (auto t = dashread::text(profile, profileKeys)) return t;
    return dashread::text(entry, entryKeys);
}

Json optionalText(const std::optional<QString>& text) { return text ? Json(text->toStdString()) : Json(); }

}  // namespace

// The value passes through its decimal text, so a figure already rounded, such as 2.3 read back
// from the cache, stays the same. NaN and infinity give 0.
double oneDecimal(double hours) {
    if (!std::isfinite(hours)) return 0.0;
    return QString::number(hours, 'f', 1).toDouble();
}

LeaderboardUser LeaderboardUser::fromJson(const Json& e, const std::optional<QString>& currentUserId,
                                          std::optional<int> rankIndex) {
    const Json& p = profileOf(e);
    LeaderboardUser u;

    u.userId = textFrom(p, {"userId", "id", "_id"}, e, {"userId", "id", "_id"}).value_or(QString());
    // A match on a non-empty id settles it; otherwise the entry's own flags decide, so a row can
    // be marked even when no student is signed in.
    if (currentUserId && !currentUserId->isEmpty() && *currentUserId == u.userId) {
        u.isCurrentUser = true;
    } else {
        u.isCurrentUser =
            dashread::isTrue(e, "isCurrentUser") || dashread::isTrue(p, "isCurrentUser") || dashread::isTrue(e, "isMe");
    }

    // The hours given, before their rounding; both seconds and minutes may
    // fall back on them.
    double givenHours = 0.0;
    // Minutes count here only when no hours are given. An entry with just "minutes": 90 gives 1.5
    // hours, hence 5400 seconds, from which the steps below get 1.5 hours and 90 minutes again.
    if (auto h = dashread::replyNumber(e, {"hours", "studyHours"})) {
        givenHours = *h;
    } else if (auto m = dashread::replyNumber(e, {"minutes"})) {
        givenHours = *m / 60.0;
    }
    if (auto s = dashread::replyWhole(e, {"totalStudySeconds", "studySeconds", "totalSeconds"})) {
        u.studySeconds = *s;
    } else if (auto s2 = dashread::replyWhole(p, {"totalStudySeconds", "studySeconds", "totalSeconds"})) {
        u.studySeconds = *s2;
    } else {
        u.studySeconds = dashread::rounded(givenHours * 3600.0).value_or(0);
    }

    double hours = 0.0;
    // "totalHours" is read here but not for the seconds above: an entry with only "totalHours": 2
    // keeps 0 seconds and gets 120 minutes from the last branch below.
    if (auto h = dashread::replyNumber(e, {"hours", "studyHours", "totalHours"})) {
        hours = *h;
    } else if (auto h2 = dashread::replyNumber(p, {"hours"})) {
        hours = *h2;
    } else if (u.studySeconds > 0) {
        hours = u.studySeconds / 3600.0;
    }

    if (auto m = dashread::replyWhole(e, {"minutes", "studyMinutes", "totalMinutes", "durationMinutes"})) {
        u.studyMinutes = *m;
    } else if (u.studySeconds > 0) {
        u.studyMinutes = dashread::rounded(u.studySeconds / 60.0).value_or(0);
    } else {
        u.studyMinutes = dashread::rounded(hours * 60.0).value_or(0);
    }
    u.studyHours = oneDecimal(hours);

    const int index = rankIndex.value_or(1);
    // An empty name still counts as present and is kept. The substitute is for an entry with no
    // name at all, for example "Scholar 3" for the third place.
    if (auto name = textFrom(p, {"name", "fullName", "username"}, e, {"name", "fullName", "username"})) {
        u.name = *name;
    } else {
        u.name = u.isCurrentUser ? QStringLiteral("You") : QStringLiteral("Scholar %1").arg(index);
    }
    u.avatarUrl = textFrom(p, {"avatarUrl", "avatar", "profileImage"}, e, {"avatarUrl", "avatar"});
    u.targetExam = textFrom(p, {"targetExam", "exam"}, e, {"targetExam", "exam"});
    if (!u.targetExam) {
        if (const Json* exams = dashread::array(p, "preparingExams"); exams && !exams->empty()) {
            u.targetExam = dashread::scalarText(exams->front());
        }
    }
    u.streak = dashread::replyWhole(e, {"streak", "currentStreak"}).value_or(dashread::replyWhole(p, {"streak"}).value_or(0));
    u.rank = dashread::replyWhole(e, {"rank", "position"}).value_or(index);
    // A list of badges is counted and wins over a badgesCount; the cap keeps its size within int.
    if (const Json* badges = dashread::array(e, "badges")) {
        u.badgesCount = static_cast<int>(std::min<size_t>(badges->size(), 1'000'000));
    } else {
        u.badgesCount = dashread::replyWhole(e, {"badgesCount"}).value_or(dashread::replyWhole(p, {"badgesCount"}).value_or(0));
    }
    return u;
}

Json LeaderboardUser::toJson() const {
    Json out = Json::object();
    out["rank"] = rank;
    out["userId"] = userId.toStdString();
    out["name"] = name.toStdString();
    out["avatarUrl"] = optionalText(avatarUrl);
    out["studyHours"] = studyHours;
    out["studyMinutes"] = studyMinutes;
    out["studySeconds"] = studySeconds;
    out["streak"] = streak;
    out["targetExam"] = optionalText(targetExam);
    out["badgesCount"] = badgesCount;
    out["isCurrentUser"] = isCurrentUser;
    return out;
}

QString LeaderboardUser::durationFormatted() const {
    qint64 total = 0;
    // The finest unit above zero wins. The minutes are widened before the multiplication, since
    // minutes × 60 can pass the range of int.
    if (studySeconds > 0) total = studySeconds;
    else if (studyMinutes > 0) total = static_cast<qint64>(studyMinutes) * 60;
    else total = dashread::rounded(studyHours * 3600.0).value_or(0);
    if (total <= 0) return QStringLiteral("0h 0m");
    const qint64 h = total / 3600;
    const qint64 m = total % 3600 / 60;
    const qint64 s = total % 60;
    // Seconds are dropped from five minutes up: 250 gives "4m 10s", 310 gives "5m" and 3605 gives
    // "1h 0m".
    if (h > 0) return QStringLiteral("%1h %2m").arg(h).arg(m);
    if (m > 0 && s > 0 && m < 5) return QStringLiteral("%1m %2s").arg(m).arg(s);
    if (m > 0) return QStringLiteral("%1m").arg(m);
    return QStringLiteral("%1s").arg(s);
}

LeaderboardResult LeaderboardResult::fromJson(const Json& json, const std::optional<QString>& currentUserId) {
    LeaderboardResult r;
    if (const Json* users = json::member(json, "users")) {
        if (!users->is_array()) throw json::TypeError("users is not a list");
        for (const Json& element : *users) {
            // Elements that are not objects are passed over without failing the read. No place is
            // handed on, so an entry stored without a rank reads as rank 1.
            if (element.is_object()) r.users.append(LeaderboardUser::fromJson(element, currentUserId));
        }
    }
    if (const Json* own = json::member(json, "currentUser")) {
        if (!own->is_object()) throw json::TypeError("currentUser is not an object");
        r.currentUser = LeaderboardUser::fromJson(*own, currentUserId);
    }
    r.period = dashread::text(json, {"period"}).value_or(QStringLiteral("THIS_WEEK"));
    r.exam = dashread::text(json, {"exam"});
    r.totalParticipants = dashread::replyWhole(json, {"totalParticipants"}).value_or(static_cast<int>(r.users.size()));
    return r;
}

Json LeaderboardResult::toJson() const {
    Json list = Json::array();
    for (const auto& u : users) list.push_back(u.toJson());
    Json out = Json::object();
    out["users"] = list;
    out["currentUser"] = currentUser ? currentUser->toJson() : Json();
    out["period"] = period.toStdString();
    out["exam"] = optionalText(exam);
    out["totalParticipants"] = totalParticipants;
    return out;
}
