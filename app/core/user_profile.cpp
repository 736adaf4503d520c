/*
 * Turns the server's loosely shaped profile object into a UserProfile and back, trying several key
 * names for some fields and filling in defaults. The target exam and the list of exams are read
 * together, so that a non-empty list decides the target. The remaining methods derive changed
 * copies, the profile a session may take, and the short forms of the name.
 */
#include "core/user_profile.h"

namespace {

// The first of `keys` that is present: its text, or a TypeError when it holds
// anything else.
std::optional<QString> firstText(const Json& object, std::initializer_list<std::string_view> keys) {
    for (auto key : keys) {
        // The first key present settles it: a number under "name" raises the error even when
        // "fullName" holds text.
        if (json::member(object, key)) return json::strictStr(object, key);
    }
    return std::nullopt;
}

QStringList readPreparingExams(const Json& object, const QString& targetExam) {
    const Json* exams = json::member(object, "preparingExams");
    if (!exams || !exams->is_array()) {
        // Only a missing or non-array list falls back to the target; an empty array stays an empty
        // list.
        return targetExam.isEmpty() ? QStringList{} : QStringList{targetExam};
    }
    QStringList out;
    for (const auto& entry : *exams) {
        // Null and blank entries are dropped; text that is kept is not trimmed.
        const QString text = entry.is_null() ? QString() : json::toText(entry);
        if (!text.trimmed().isEmpty()) out << text;
    }
    return out;
}

QString readTargetExam(const Json& object) {
    const Json* exams = json::member(object, "preparingExams");
    if (exams && exams->is_array() && !exams->empty()) {
        // Only the first entry is considered here; when it is null or empty the single-exam keys
        // decide.
        const Json& first = exams->front();
        const QString text = first.is_null() ? QString() : json::toText(first);
        if (!text.isEmpty()) return text;
    }
    return firstText(object, {"targetExam", "exam"}).value_or(QString());
}

}  // namespace

UserProfile UserProfile::fromJson(const Json& object) {
    UserProfile p;
    if (const Json* id = json::firstOf(object, {"id", "_id"})) p.id = json::toText(*id);
    p.name = firstText(object, {"name", "fullName", "username"}).value_or(QStringLiteral("Aspirant"));
    p.email = firstText(object, {"email"}).value_or(QString());
    p.avatarUrl = firstText(object, {"avatar", "avatarUrl"}).value_or(QString());
    p.role = firstText(object, {"role"}).value_or(QStringLiteral("STUDENT"));
    p.phone = firstText(object, {"phone"}).value_or(QString());
    p.bio = firstText(object, {"bio"}).value_or(QString());
    p.city = firstText(object, {"city"}).value_or(QString());
    const QString target = readTargetExam(object);
    p.preparingExams = readPreparingExams(object, target);
    // The filtered list wins over the target read above: [null, "B"] with targetExam "A" reads "A"
    // first, then ends as "B".
    p.targetExam = p.preparingExams.isEmpty() ? target : p.preparingExams.first();
    return p;
}

Json UserProfile::toJson() const {
    QStringList exams = preparingExams;
    // Fills the written list from the target when the list is empty, working on a copy so the
    // profile itself is unchanged.
    if (exams.isEmpty() && !targetExam.isEmpty()) exams << targetExam;
    Json out = Json::object();
    out["id"] = id.toStdString();
    out["name"] = name.toStdString();
    out["email"] = email.toStdString();
    out["targetExam"] = targetExam.toStdString();
    out["preparingExams"] = json::of(exams);
    out["avatarUrl"] = avatarUrl.toStdString();
    out["role"] = role.toStdString();
    out["phone"] = phone.toStdString();
    out["bio"] = bio.toStdString();
    out["city"] = city.toStdString();
    return out;
}

UserProfile UserProfile::copyWith(const Changes& c) const {
    // Starts from a full copy, so id, email, role and phone carry over; a field set to an empty
    // string is cleared, an unset one kept.
    UserProfile p = *this;
    if (c.name) p.name = *c.name;
    if (c.targetExam) p.targetExam = *c.targetExam;
    if (c.preparingExams) p.preparingExams = *c.preparingExams;
    if (c.avatarUrl) p.avatarUrl = *c.avatarUrl;
    if (c.bio) p.bio = *c.bio;
    if (c.city) p.city = *c.city;
    return p;
}

std::optional<UserProfile> UserProfile::forSession(UserProfile fetched, const std::optional<UserProfile>& current) {
    if (!fetched.namesStudent()) return std::nullopt;
    // A reply without an id takes the current profile's; with no current profile the id stays
    // empty.
    if (fetched.id.isEmpty() && current) fetched.id = current->id;
    return fetched;
}

QString UserProfile::initials() const {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("A");
    // Skipping empty parts matters for doubled spaces: "ann  lee kim" gives "AL", where an empty
    // second word would leave just "A".
    const QStringList words = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString out = words.first().left(1);
    if (words.size() >= 2) out += words.at(1).left(1);
    return out.toUpper();
}

QString UserProfile::firstName() const {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("Aspirant");
    // Taken from the trimmed name, since a leading space would make the first section empty.
    return trimmed.section(QLatin1Char(' '), 0, 0);
}
