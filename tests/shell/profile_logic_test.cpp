// The profile's rules without a view: exam seeding, the add-exam sheet's
// filter, the server's presets and beta status, the password checks and the
// cloud-sync lines.
#include "account_fixture.h"
#include "account/domain/profile_logic.h"

namespace {

// Checks the profile's rules by calling the functions of the profile namespace directly, with
// plain values and parsed JSON texts, so no test depends on a screen, a server or another test.
// user() builds a profile with just the fields the exam rules need, and most expectations compare
// a returned list or line with a literal. The JSON readers answer in two ways that callers must
// keep apart: an unsuitable shape gives an empty optional, while a known field of the wrong type
// throws json::TypeError.
UserProfile user(const QString& target, const QStringList& exams) {
    UserProfile p;
    p.id = "u1";
    p.name = "Meera";
    p.targetExam = target;
    p.preparingExams = exams;
    return p;
}

TEST(ProfileLogic, PasswordChecksRunInOrderOnTrimmedTexts) {
    struct Case {
        QString current, next, confirm, problem;
    };
    // An empty problem means accepted. The second row breaks all three rules and gets the first
    // message, which fixes the order. "  1234567  " is 11 characters as typed but 7 once trimmed,
    // so it fails the minimum of 8. The fifth row differs only in outer blanks and passes.
    const Case cases[] = {
        {"", "Secret!234", "Secret!234", "Please enter your current password."},
        {"   ", "short", "other", "Please enter your current password."},
        {"old-pass", "  1234567  ", "  1234567  ", "New password must be at least 8 characters long."},
        {"old-pass", "Secret!234", "Secret!235", "New password and confirm password do not match."},
        {"old-pass", " Secret!234", "Secret!234 ", ""},
        {"old-pass", "12345678", "12345678", ""},  // no rule on the characters here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next.toStdString());
        EXPECT_EQ(profile::passwordProblem(c.current, c.next, c.confirm), c.problem);
    }
}

TEST(ProfileLogic, SeedsExamsAndIgnoresThePlaceholderTarget) {
    EXPECT_EQ(profile::seedPreparingExams(std::nullopt), QStringList());
    // The target exam is a fallback for an empty list. Once the list has entries it stands alone:
    // "UPSC" is not added to A and B below.
    EXPECT_EQ(profile::seedPreparingExams(user("SSC CGL", {})), QStringList({"SSC CGL"}));
    EXPECT_EQ(profile::seedPreparingExams(user(profile::kPlaceholderExam, {})), QStringList());
    EXPECT_EQ(profile::seedPreparingExams(user("UPSC", {"A", "B"})), QStringList({"A", "B"}));

    EXPECT_EQ(profile::examsLine(user("UPSC", {"A", "B"})), "A, B");
    EXPECT_EQ(profile::examsLine(user("UPSC", {})), "UPSC");
    EXPECT_EQ(profile::examsLine(user(profile::kPlaceholderExam, {})), "No target exams selected");
    EXPECT_EQ(profile::examsLine(std::nullopt), "No target exams selected");
}

TEST(ProfileLogic, SheetFiltersUnchosenPresetsAndOffersCustomNames) {
    const QStringList presets{"SSC CGL 2026", "SSC CHSL 2026", "SBI PO 2026"};
    EXPECT_EQ(profile::availablePresets(presets, {"SSC CHSL 2026"}, ""), QStringList({"SSC CGL 2026", "SBI PO 2026"}));
    // Matching ignores case and finds the query inside a name, and the presets keep their order.
    EXPECT_EQ(profile::availablePresets(presets, {}, "ssc c"), QStringList({"SSC CGL 2026", "SSC CHSL 2026"}));
    // The filter uses the query as typed: a trailing space narrows it.
    EXPECT_EQ(profile::availablePresets(presets, {}, "po "), QStringList({"SBI PO 2026"}));
    // In "SBI PO 2026" a space follows "PO", so "po " matched above; no name has anything after
    // "2026".
    EXPECT_EQ(profile::availablePresets(presets, {}, "2026 "), QStringList());

    // A custom name is offered only if, trimmed and ignoring case, it is neither blank, nor a
    // preset, nor already chosen. "SBI" is merely part of a preset, so it still counts as new.
    EXPECT_FALSE(profile::offersCustom("   ", presets, {}));
    EXPECT_FALSE(profile::offersCustom(" sbi po 2026 ", presets, {}));
    EXPECT_FALSE(profile::offersCustom("my exam", presets, {"My Exam"}));
    EXPECT_TRUE(profile::offersCustom("SBI", presets, {}));
}

TEST(ProfileLogic, ReadsPresetsFromEitherListShape) {
    // A bare array is not a usable reply and gives no value, unlike the object without a known key
    // at the end, which gives a present but empty list.
    EXPECT_FALSE(profile::readExamPresets(Json::array({"A"})).has_value());
    // Names are trimmed before duplicates are dropped, so " A " and "A" become one entry.
    EXPECT_EQ(*profile::readExamPresets(Json::parse(R"({"exams":[" A ","B","A",""]})")), QStringList({"A", "B"}));
    // An object counts by its name, one without a name is skipped, and the number 7 is kept as
    // text.
    EXPECT_EQ(*profile::readExamPresets(Json::parse(R"({"presets":[{"name":"  CAT 2026 "},"CAT 2026","",{"id":3},7]})")),
              QStringList({"CAT 2026", "7"}));
    EXPECT_EQ(*profile::readExamPresets(Json::parse(R"({"items":["A"]})")), QStringList());
}

TEST(ProfileLogic, ReadsTheBetaStatus) {
    const auto read = [](const char* text) { return profile::readBetaStatus(Json::parse(text)); };
    EXPECT_FALSE(read("[]").has_value());
    // An approved status wins over a flag that says false.
    auto s = read(R"({"status":"APPROVED","isBetaTester":false})");
    EXPECT_TRUE(s->isTester);
    EXPECT_FALSE(s->isPending);
    // The same fields may also sit one level down, under "data".
    s = read(R"({"data":{"status":"PENDING"}})");
    EXPECT_FALSE(s->isTester);
    EXPECT_TRUE(s->isPending);
    s = read(R"({"isBeta":true})");
    EXPECT_TRUE(s->isTester);
    // A wrong type is an error, not a quiet "no".
    EXPECT_THROW(read(R"({"status":3})"), json::TypeError);
    EXPECT_THROW(read(R"({"isBetaTester":"yes"})"), json::TypeError);
}

TEST(ProfileLogic, CloudSyncLines) {
    EXPECT_EQ(profile::lastSyncedLine(std::nullopt), "Never synced");
    const QDateTime evening(QDate(2026, 3, 4), QTime(21, 5));
    // 21:05 becomes 09:05 PM, and 00:07 below becomes 12:07 AM: the hour has two digits, the day
    // has no leading zero.
    EXPECT_EQ(profile::lastSyncedLine(evening), "Last synced: 09:05 PM, Mar 4");
    EXPECT_EQ(profile::lastSyncedLine(QDateTime(QDate(2026, 11, 24), QTime(0, 7))), "Last synced: 12:07 AM, Nov 24");
    EXPECT_EQ(profile::pendingLine(1), "1 change saved offline (ready to sync)");
    EXPECT_EQ(profile::pendingLine(3), "3 changes saved offline (ready to sync)");
}

}  // namespace

TEST(ProfileLogic, AQueuedSaveLosesOnlyItsOlderExamList) {
    struct Case {
        const char* save;
        const char* rest;  // nullptr: nothing left to send
    };
    const Case cases[] = {
        {R"({"name":"Meera","bio":"","city":"Pune","preparingExams":["SSC CGL 2026"]})",
         R"({"name":"Meera","bio":"","city":"Pune"})"},
        {R"({"name":"Meera"})", R"({"name":"Meera"})"},
        {R"({"preparingExams":["SSC CGL 2026"]})", nullptr},
        {R"([1,2])", nullptr},
        {"null", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.save);
        // The remaining fields come through unchanged, even the empty bio. No value is returned
        // when the list was the only field or the payload is not an object, which tells the caller
        // that there is nothing to send.
        const auto rest = profile::withoutExamList(Json::parse(c.save));
        ASSERT_EQ(rest.has_value(), c.rest != nullptr);
        if (rest) {
            EXPECT_EQ(rest->dump(), Json::parse(c.rest).dump());
        }
    }
}

TEST(ProfileLogic, AReplyGivesTheSignedInStudentOnlyWhenItNamesOne) {
    UserProfile meera;
    meera.id = "u1";
    meera.email = "u1@example.org";
    // Neither reply without an id and an email is taken as a profile, although the second one has
    // a user object.
    EXPECT_FALSE(profile::profileOfReply(Json::parse(R"({"ok":true})"), meera));
    EXPECT_FALSE(profile::profileOfReply(Json::parse(R"({"user":{"name":"X"}})"), meera));
    EXPECT_FALSE(profile::profileOfReply(Json::parse(R"("saved")"), meera));
    const auto fromUser = profile::profileOfReply(Json::parse(R"({"user":{"email":"u1@example.org","city":"Pune"}})"), meera);
    ASSERT_TRUE(fromUser);
    // The reply carried just the email; the id is filled in from the signed-in student.
    EXPECT_EQ(fromUser->id, "u1");
    EXPECT_EQ(fromUser->city, "Pune");
    EXPECT_EQ(profile::profileOfReply(Json::parse(R"({"id":"u1","name":"Meera R"})"), meera)->name, "Meera R");
    EXPECT_THROW(profile::profileOfReply(Json::parse(R"({"id":"u1","name":5})"), meera), json::TypeError);
}
