/*
 * Pins down how a user profile is read from JSON, matched to the signed-in student, stored and
 * shown. Reading forgives missing keys but is strict about text fields of another type. A reply
 * that has been read goes through forSession(), which decides whether it may be taken and under
 * which id. The stored form has to survive being read again. The tests share no state.
 */
#include "core/user_profile.h"

#include <gtest/gtest.h>

namespace {

struct ReadCase {
    const char* json;
    QString id, name, targetExam;
    QStringList exams;
    QString avatar;
};

TEST(UserProfile, ReadsServerRepliesLeniently) {
    // The first usable key wins: a null "id" gives way to "_id", and a null name to "username". An
    // empty string counts as a value, so "name":"" stays empty and an empty "avatar" hides
    // "avatarUrl". Blank and null exams are dropped, and the first one left becomes the target if
    // none is given. A "preparingExams" that is missing or not a list is filled from the target,
    // while an empty list stays empty.
    const ReadCase cases[] = {
        {R"({"_id":"x","name":"Ravi"})", "x", "Ravi", "", {}, ""},
        {R"({"id":"u1","_id":"x"})", "u1", "Aspirant", "", {}, ""},
        {R"({"id":null,"_id":7})", "7", "Aspirant", "", {}, ""},
        {R"({"id":12,"fullName":"Asha K"})", "12", "Asha K", "", {}, ""},
        {R"({})", "", "Aspirant", "", {}, ""},
        {R"({"name":""})", "", "", "", {}, ""},
        {R"({"name":null,"username":"raj"})", "", "raj", "", {}, ""},
        {R"({"preparingExams":["  ","SSC CGL",null]})", "", "Aspirant", "SSC CGL", {"SSC CGL"}, ""},
        {R"({"targetExam":"NEET UG 2026"})", "", "Aspirant", "NEET UG 2026", {"NEET UG 2026"}, ""},
        {R"({"exam":"NEET UG 2026"})", "", "Aspirant", "NEET UG 2026", {"NEET UG 2026"}, ""},
        {R"({"preparingExams":"SSC","targetExam":"UPSC"})", "", "Aspirant", "UPSC", {"UPSC"}, ""},
        {R"({"preparingExams":[],"targetExam":"UPSC"})", "", "Aspirant", "UPSC", {}, ""},
        {R"({"avatar":"","avatarUrl":"https://x/a.png"})", "", "Aspirant", "", {}, ""},
        {R"({"avatarUrl":"https://x/a.png"})", "", "Aspirant", "", {}, "https://x/a.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const UserProfile p = UserProfile::fromJson(Json::parse(c.json));
        EXPECT_EQ(p.id, c.id);
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.targetExam, c.targetExam);
        EXPECT_EQ(p.preparingExams, c.exams);
        EXPECT_EQ(p.avatarUrl, c.avatar);
        EXPECT_EQ(p.role, "STUDENT");
    }
}

TEST(UserProfile, AReplyWithinASessionNeverLosesTheStudentsIdentity) {
    UserProfile signedIn;
    signedIn.id = "u1";
    signedIn.email = "meera@example.org";
    struct Case {
        const char* reply;
        std::optional<QString> id;  // nullopt: not taken at all
    };
    // A reply needs an id or an email that is not blank; a name alone is refused. With only the
    // email the signed-in id is kept, and an id in the reply replaces it, as "srv_9" does.
    const Case cases[] = {
        {R"({})", std::nullopt},
        {R"({"name":"Meera R"})", std::nullopt},
        {R"({"email":"  "})", std::nullopt},
        {R"({"email":"meera@example.org","name":"Meera R"})", "u1"},
        {R"({"_id":"u1"})", "u1"},
        {R"({"id":"srv_9","email":"meera@example.org"})", "srv_9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const auto taken = UserProfile::forSession(UserProfile::fromJson(Json::parse(c.reply)), signedIn);
        // Stops on a mismatch, because *c.id below must not be read when the row expects nothing.
        ASSERT_EQ(taken.has_value(), c.id.has_value());
        if (taken) {
            EXPECT_EQ(taken->id, *c.id);
        }
    }
    // Without a signed-in student a reply keeps what it says.
    EXPECT_EQ(UserProfile::forSession(UserProfile::fromJson(Json::parse(R"({"email":"a@b.c"})")), std::nullopt)->id, "");
    EXPECT_FALSE(UserProfile::forSession(UserProfile{}, std::nullopt));
}

TEST(UserProfile, ATextFieldOfAnotherTypeFailsTheRead) {
    // An id may be a number, so 12 reads as "12", but these fields throw instead of converting.
    for (const char* text : {R"({"name":5})", R"({"avatar":{}})", R"({"email":true})", R"({"targetExam":1})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(UserProfile::fromJson(Json::parse(text)), json::TypeError);
    }
}

TEST(UserProfile, StoredFormHasTenKeysInOrderAndRoundTrips) {
    // An empty preparingExams with a target exam comes back with that exam.
    const UserProfile p = UserProfile::fromJson(Json::parse(R"({"id":"u1","name":"Meera","preparingExams":[],"targetExam":"SSC CGL"})"));
    const Json stored = p.toJson();
    // Comparing the dumped text also fixes the key order. Reading left the exam list empty;
    // toJson() is what puts the target into it.
    EXPECT_EQ(json::dump(stored),
              R"({"id":"u1","name":"Meera","email":"","targetExam":"SSC CGL","preparingExams":["SSC CGL"],)"
              R"("avatarUrl":"","role":"STUDENT","phone":"","bio":"","city":""})");
    const UserProfile back = UserProfile::fromJson(stored);
    EXPECT_EQ(back.preparingExams, QStringList{"SSC CGL"});
    EXPECT_EQ(back.targetExam, "SSC CGL");
}

TEST(UserProfile, InitialsAndFirstName) {
    const struct {
        QString name, initials, first;
    } cases[] = {
        {"", "A", "Aspirant"},         {"   ", "A", "Aspirant"},
        {"meera", "M", "meera"},       {"meera  devi   rao", "MD", "meera"},
        {" Ravi Kumar ", "RK", "Ravi"},
    };
    for (const auto& c : cases) {
        // The name is set directly. Initials come from the first two words, in capitals, so "meera
        // devi   rao" gives "MD", while firstName() keeps the case as written.
        UserProfile p;
        p.name = c.name;
        EXPECT_EQ(p.initials(), c.initials) << c.name.toStdString();
        EXPECT_EQ(p.firstName(), c.first) << c.name.toStdString();
    }
}

TEST(UserProfile, CopyWithReplacesOnlyGivenFields) {
    UserProfile p = UserProfile::fromJson(Json::parse(R"({"id":"u1","name":"Meera","avatar":"https://x/a.png","city":"Pune"})"));
    // An empty string that is given clears the field; fields left out keep their values.
    const UserProfile q = p.copyWith({.avatarUrl = QString()});
    EXPECT_EQ(q.avatarUrl, "");
    EXPECT_EQ(q.name, "Meera");
    EXPECT_EQ(q.city, "Pune");
    EXPECT_EQ(q.id, "u1");
}

}  // namespace
