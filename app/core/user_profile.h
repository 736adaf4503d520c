#pragma once
// The signed-in student's record, as kept under vlr_user_data.

#include "base/json.h"

#include <QString>
#include <QStringList>
#include <optional>

struct UserProfile {
    QString id;
    QString name;
    QString email;
    QString targetExam;
    QStringList preparingExams;
    QString avatarUrl;
    QString role = QStringLiteral("STUDENT");
    QString phone;
    QString bio;
    QString city;

    // Lenient reader of server replies and of the stored record (the id from
    // `id`, else `_id`). A text field that holds a value of another type fails
    // the whole read (json::TypeError).
    static UserProfile fromJson(const Json& object);
    // The stored form: ten keys in a fixed order.
    Json toJson() const;

    struct Changes {
        std::optional<QString> name = std::nullopt;
        std::optional<QString> targetExam = std::nullopt;
        std::optional<QStringList> preparingExams = std::nullopt;
        std::optional<QString> avatarUrl = std::nullopt;
        std::optional<QString> bio = std::nullopt;
        std::optional<QString> city = std::nullopt;
    };
    // A copy with the given fields replaced; id, email, role and phone stay.
    UserProfile copyWith(const Changes& changes) const;

    // Whether the record says which student it is: an id or an e-mail.
    bool namesStudent() const { return !id.isEmpty() || !email.trimmed().isEmpty(); }
    // A profile the server sent while `current` is signed in, as the session
    // takes it: nothing when it names no student (an empty reply, another
    // envelope); without an id of its own it keeps the signed-in one, so the
    // stored record never loses the student's identity.
    static std::optional<UserProfile> forSession(UserProfile fetched, const std::optional<UserProfile>& current);

    // Up to two upper-case letters for the avatar ("A" without a name).
    QString initials() const;
    // The first word of the name, for greetings ("Aspirant" without a name).
    QString firstName() const;

    bool operator==(const UserProfile&) const = default;
};
