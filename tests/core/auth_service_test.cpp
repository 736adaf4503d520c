// The session: sign-in and sign-up, password reset, phone verification,
// profile refresh, avatar copy, restore, expiry and sign-out.
#include "core/api_client.h"
#include "base/clock.h"
#include "core/data_owner.h"
#include "core/local_storage_service.h"
#include "core/secret_store.h"
#include "service_fixture.h"

#include <QSignalSpy>

using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

class AuthTest : public coretest::ServiceTest {
protected:
    AuthService& auth() { return AuthService::instance(); }
    // Reads the raw preference entry, so a test can compare what SecretStore reports with what is
    // actually kept on the device.
    std::optional<QString> storedSecret(const char* key) { return store().prefs().getString(key); }
    // Looks in each place a session leaves traces: the observable values, the API client, the
    // secret store, the raw preferences and the stored profile. The error message is left to the
    // caller, since a failed sign-in sets one. Where the stored data is removed in the background,
    // call drain() first.
    void expectSignedOutWithNothingStored() {
        EXPECT_FALSE(auth().isAuthenticated.value());
        EXPECT_FALSE(auth().currentUser.value().has_value());
        EXPECT_FALSE(ApiClient::instance().isAuthenticated());
        EXPECT_FALSE(SecretStore::instance().read(SecretStore::kAccessToken).has_value());
        EXPECT_FALSE(storedSecret("vlr_access_token").has_value());
        EXPECT_FALSE(store().getUserData().has_value());
    }
};

TEST_F(AuthTest, SignInReadsTokensAndTheUserFromEveryReplyShape) {
    struct Case {
        const char* reply;
        QString access;
        std::optional<QString> refresh;
        QString id, name, target;
    };
    const Case cases[] = {
        {R"({"accessToken":"a1","refreshToken":"r1","user":{"id":"u7","name":"Meera","preparingExams":["UPSC"]}})",
         "a1", "r1", "u7", "Meera", "UPSC"},
        {R"({"accessToken":"a2","refreshToken":"r2","data":{"user":{"id":"u8","fullName":"Ravi"}}})", "a2", "r2", "u8",
         "Ravi", ""},
        {R"({"token":"a3"})", "a3", std::nullopt, "u_" + QString::number(0), "Aspirant", "SBI PO & SSC CGL 2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        api.once("POST", "/auth/login", Reply::json(Json::parse(c.reply)));
        QSignalSpy started(&auth(), &AuthService::sessionStarted);
        // The identifier is trimmed and lowercased and sent as both email and username. The
        // password loses only its outer spaces: "  pass word  " goes out as "pass word".
        ASSERT_TRUE(run(auth().login("  Meera@Example.org ", "  pass word  ")));
        const auto body = api.requests("POST", "/auth/login").last().json();
        EXPECT_EQ(body, (Json{{"email", "meera@example.org"}, {"username", "meera@example.org"}, {"password", "pass word"}}));
        EXPECT_TRUE(auth().isAuthenticated.value());
        EXPECT_FALSE(auth().errorMessage.value().has_value());
        EXPECT_EQ(started.count(), 1);
        EXPECT_EQ(*ApiClient::instance().accessToken(), c.access);
        EXPECT_EQ(SecretStore::instance().read(SecretStore::kAccessToken), c.access);
        if (c.refresh) {
            EXPECT_EQ(SecretStore::instance().read(SecretStore::kRefreshToken), c.refresh);
        }
        const UserProfile& user = *auth().currentUser.value();
        // A made-up id ends in the current time, which the real clock makes unpredictable here, so
        // only its prefix is compared. The 0 in the table merely marks such a row.
        if (!c.id.startsWith("u_")) {
            EXPECT_EQ(user.id, c.id);
        } else {
            EXPECT_TRUE(user.id.startsWith("u_"));
        }
        EXPECT_EQ(user.name, c.name);
        EXPECT_EQ(user.targetExam, c.target);
        // The stored profile must equal the one in memory, because a later restore starts from the
        // stored copy.
        EXPECT_EQ(*store().getUserData(), user.toJson());
        // Ends the session so that the next row signs in from a clean state and its own
        // sessionStarted is counted from zero.
        api.on("POST", "/auth/logout", Reply::empty(204));
        run(auth().logout());
    }
}

TEST_F(AuthTest, AStandInProfileForAnAdminIdentifier) {
    api.once("POST", "/auth/login", Reply::json({{"token", "t"}}));
    ASSERT_TRUE(run(auth().login("ADMIN.raj", "x")));
    EXPECT_EQ(auth().currentUser.value()->name, "Admin Aspirant");
    EXPECT_EQ(auth().currentUser.value()->email, "admin.raj");
    EXPECT_EQ(store().getUserData()->at("preparingExams"), Json::array({"SBI PO & SSC CGL 2026"}));
}

TEST_F(AuthTest, FailedSignInsStoreNothingAndExplainWhy) {
    struct Case {
        const char* name;
        Reply reply;
        std::optional<QString> message;
    };
    // A message from the server wins over the built-in texts, with status 200 as well as 401. A
    // token of the wrong type is reported like an unreachable server, and a reply that is not an
    // object fails with no message at all.
    const Case cases[] = {
        {"no token", Reply::json({{"user", coretest::userJson("u1")}}),
         QStringLiteral("Sign-in failed: the server did not start a session. Please try again.")},
        {"no token, server says why", Reply::json({{"message", "Verify your e-mail first"}}),
         QStringLiteral("Verify your e-mail first")},
        {"refused", Reply::json({{"message", "Invalid credentials"}}, 401), QStringLiteral("Invalid credentials")},
        {"token of the wrong type", Reply::json({{"accessToken", 5}}),
         QStringLiteral("Unable to connect to authentication server. Please check your internet connection.")},
        {"unreachable", Reply::drop(),
         QStringLiteral("Unable to connect to authentication server. Please check your internet connection.")},
        {"not an object", Reply::json(Json::array({1})), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        api.on("POST", "/auth/login", c.reply);
        // Listeners must hear of each failure exactly once. The spy is made anew for each row, so
        // the count never carries over.
        QSignalSpy notified(&auth(), &AuthService::changed);
        EXPECT_FALSE(run(auth().login("meera@example.org", "pw")));
        EXPECT_EQ(auth().errorMessage.value(), c.message);
        EXPECT_EQ(notified.count(), 1);
        EXPECT_FALSE(auth().isLoading.value());
        expectSignedOutWithNothingStored();
    }
    // A 401 on sign-in means wrong credentials, not an expired token, so it must not set off a
    // token refresh.
    EXPECT_EQ(api.count("POST", "/auth/refresh"), 0);
}

TEST_F(AuthTest, SignUpSendsTheFormThenTheExamAndToleratesAFailingPatch) {
    api.on("POST", "/auth/register", Reply::json({{"accessToken", "a"}, {"refreshToken", "r"}}));
    // The exam is sent in a second request after registration. Its failure must not undo an
    // account that already exists, so the sign-up below still succeeds.
    api.once("PATCH", "/user/profile", Reply::empty(500));
    // Stops time so that the id made from the current millisecond can be compared exactly further
    // down.
    testsupport::FakeClockScope clock;
    // The arguments are email, name, password, phone, referral code and exam. All but the exam
    // carry outer spaces to show the trimming, and the code is blank.
    ASSERT_TRUE(run(auth().registerUser(" New@Mail.com ", " Asha ", " pw12345! ", " +91 98 ", "  ", "UPSC CSE & State PSC")));
    const auto sent = api.requests("POST", "/auth/register").first();
    // Compared as text and not as parsed JSON, which fixes the key order and shows that a blank
    // referral code is left out altogether.
    EXPECT_EQ(QString::fromUtf8(sent.body),
              R"({"name":"Asha","email":"new@mail.com","phone":"+91 98","password":"pw12345!","role":"STUDENT"})");
    EXPECT_EQ(api.requests("PATCH", "/user/profile").first().json(),
              (Json{{"preparingExams", Json::array({"UPSC CSE & State PSC"})}}));
    // The token from the registration reply has to be in force before the second request goes out.
    EXPECT_EQ(api.requests("PATCH", "/user/profile").first().header("Authorization"), "Bearer a");
    const UserProfile& user = *auth().currentUser.value();
    EXPECT_EQ(user.id, "u_" + QString::number(clock.clock.nowMs()));
    EXPECT_EQ(user.name, "Asha");
    // The chosen exam is kept on the device although the server refused to store it.
    EXPECT_EQ(user.targetExam, "UPSC CSE & State PSC");
    EXPECT_TRUE(auth().isAuthenticated.value());

    api.on("POST", "/auth/logout", Reply::empty(204));
    run(auth().logout());
    // Forgets the first sign-up, so that first() and the PATCH count below speak only of the
    // second.
    api.clearRequests();
    // With no name the profile falls back to "Aspirant", and with no exam there is nothing to
    // patch, so the second request is skipped.
    ASSERT_TRUE(run(auth().registerUser("b@mail.com", "", "pw", "+91 ", "REF1", "")));
    EXPECT_EQ(api.requests("POST", "/auth/register").first().json().at("referralCode"), "REF1");
    EXPECT_EQ(api.count("PATCH", "/user/profile"), 0);
    EXPECT_EQ(auth().currentUser.value()->name, "Aspirant");

    run(auth().logout());
    api.on("POST", "/auth/register", Reply::json({{"message", "Email already registered"}}, 409));
    EXPECT_FALSE(run(auth().registerUser("b@mail.com", "B", "pw", "", "", "")));
    EXPECT_EQ(auth().errorMessage.value(), "Email already registered");
    expectSignedOutWithNothingStored();
}

TEST_F(AuthTest, PasswordResetInThreeSteps) {
    api.on("POST", "/auth/forgot-password", Reply::empty(204));
    EXPECT_TRUE(run(auth().sendPasswordResetCode(" Meera@X.org ")));
    EXPECT_EQ(api.requests("POST", "/auth/forgot-password").first().json(), (Json{{"email", "meera@x.org"}}));

    // The server may send the reset token as a number; it is handed on as text, 123456 becoming
    // "123456", which is the form the next step sends back.
    api.once("POST", "/auth/otp/verify", Reply::json({{"resetToken", 123456}}));
    EXPECT_EQ(run(auth().verifyPasswordResetCode("meera@x.org", " 111111 ")), "123456");
    EXPECT_EQ(api.requests("POST", "/auth/otp/verify").first().json(),
              (Json{{"email", "meera@x.org"}, {"purpose", "PASSWORD_RESET"}, {"code", "111111"}}));
    // A successful status without a reset token counts as a wrong code, since the last step could
    // not be done without it.
    api.once("POST", "/auth/otp/verify", Reply::json(Json::object()));
    EXPECT_FALSE(run(auth().verifyPasswordResetCode("meera@x.org", "1")).has_value());
    EXPECT_EQ(auth().errorMessage.value(), "Invalid code. Please try again.");

    api.once("POST", "/auth/reset-password", Reply::json({{"ok", true}}));
    EXPECT_TRUE(run(auth().resetPassword("123456", "  New pass 1!  ")));
    // Trimmed, as at sign-in, so the new password works there.
    EXPECT_EQ(api.requests("POST", "/auth/reset-password").first().json(),
              (Json{{"resetToken", "123456"}, {"newPassword", "New pass 1!"}}));
    EXPECT_FALSE(auth().errorMessage.value().has_value());

    api.once("POST", "/auth/reset-password", Reply::json({{"message", "Code expired"}}, 400));
    EXPECT_FALSE(run(auth().resetPassword("123456", "x")));
    EXPECT_EQ(auth().errorMessage.value(), "Code expired");
    // A lost connection has its own text here, different from the one used at sign-in; a refusal
    // with a message, as just above, shows the server's words.
    api.on("POST", "/auth/forgot-password", Reply::drop());
    EXPECT_FALSE(run(auth().sendPasswordResetCode("a@b.c")));
    EXPECT_EQ(auth().errorMessage.value(), "Could not reach the server. Check your connection and try again.");
}

TEST_F(AuthTest, PhoneVerificationAttachesTheNumber) {
    signIn("u1");
    // The reply is plain text rather than JSON, and the caller still gets an object saying ok, so
    // it need not care about the body.
    api.once("POST", "/auth/whatsapp/otp/send", Reply::text("sent"));
    EXPECT_EQ(run(auth().sendPhoneVerificationOtp(" +91 98 ")), (Json{{"ok", true}}));
    EXPECT_EQ(api.requests("POST", "/auth/whatsapp/otp/send").first().json(),
              (Json{{"phone", "+91 98"}, {"purpose", "PHONE_VERIFY"}}));

    // The user in the reply is what counts. The new number must reach the return value, the
    // current user and the stored profile alike.
    Json user = coretest::userJson("u1");
    user["phone"] = "+9198";
    api.once("POST", "/auth/whatsapp/phone/attach", Reply::json({{"user", user}}));
    EXPECT_EQ(run(auth().verifyAndAttachPhone(" 123456 ", "+9198")).phone, "+9198");
    EXPECT_EQ(auth().currentUser.value()->phone, "+9198");
    EXPECT_EQ(store().getUserData()->at("phone"), "+9198");

    // Unlike the sign-in methods, this one throws to its caller and leaves the shared error
    // message empty, so the calling screen has to show the failure itself.
    api.once("POST", "/auth/whatsapp/phone/attach", Reply::json({{"message", "Wrong code"}}, 400));
    EXPECT_THROW(run(auth().verifyAndAttachPhone("0", "+9198")), ApiException);
    EXPECT_FALSE(auth().errorMessage.value().has_value());
}

TEST_F(AuthTest, RestoreNeedsBothTokenAndProfileAndRunsWithoutNetwork) {
    struct Case {
        const char* name;
        std::optional<QString> token;
        std::optional<QString> user;
        bool restored;
    };
    // A session comes back only if there is a token and a profile that can be read. Text that is
    // not JSON and valid JSON with a numeric name are both treated like a missing profile, without
    // an error reaching the caller.
    const Case cases[] = {
        {"both", "tok", R"({"id":"u1","name":"Meera"})", true},
        {"token only", "tok", std::nullopt, false},
        {"profile only", std::nullopt, R"({"id":"u1"})", false},
        {"corrupt profile", "tok", "{oops", false},
        {"profile of the wrong type", "tok", R"({"id":"u1","name":7})", false},
    };
    // Held, so that what the device stored shows before the server's answer.
    api.on("GET", "/user/profile", Reply::held());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Imitates an app start. All services are new afterwards, so the store is opened and the
        // API address set again before anything else is used.
        Singletons::resetAll();
        LocalStorageService::instance().init();
        store().prefs().clear();
        sandbox.useApi(api.baseUrl());
        if (c.token) store().prefs().setString("vlr_access_token", *c.token);
        // Present in each row, so the rows that fail also show that a refresh token alone does not
        // bring a session back.
        store().prefs().setString("vlr_refresh_token", "ref");
        if (c.user) store().prefs().setString("vlr_user_data", *c.user);
        store().setCustomAvatarData("data:image/png;base64,AA");
        // Has to be created after the reset, since auth() now returns a different object from the
        // one in the previous row.
        QSignalSpy started(&auth(), &AuthService::sessionStarted);
        auth().restoreCachedSession();
        // Checked without waiting: the restore is synchronous, and the server's answer is still
        // held back at this point.
        EXPECT_EQ(auth().isAuthenticated.value(), c.restored);
        EXPECT_EQ(started.count(), c.restored ? 1 : 0);
        if (c.restored) {
            EXPECT_EQ(auth().currentUser.value()->name, "Meera");  // stored profile first
            EXPECT_EQ(auth().currentUser.value()->avatarUrl, "data:image/png;base64,AA");
            EXPECT_EQ(*ApiClient::instance().refreshToken(), "ref");
            // A successful restore also asks for a fresh profile in the background. Waiting for
            // that request first ensures there is something to release.
            ASSERT_TRUE(waitUntil([&] { return api.heldCount("GET", "/user/profile") == 1; }));
            ASSERT_TRUE(api.release("GET", "/user/profile", Reply::json(coretest::userJson("u1", "Server Meera"))));
            ASSERT_TRUE(waitUntil([&] { return auth().currentUser.value()->name == "Server Meera"; }));
            // The server profile has no avatar: the device's copy is kept.
            EXPECT_EQ(auth().currentUser.value()->avatarUrl, "data:image/png;base64,AA");
        }
        // Work still under way must end before the next row resets the services it uses.
        ASSERT_TRUE(testsupport::waitForIdle());
    }
}

TEST_F(AuthTest, ARotatedRefreshIsStoredThenARejectedRefreshEndsTheSession) {
    signIn("u1");
    // Replies are used up in order: the first profile request gets a 401, the refresh brings new
    // tokens, and the repeated request succeeds. The caller sees only the new profile. The access
    // token is accepted under the key "token" here.
    api.once("GET", "/user/profile", Reply::empty(401));
    api.once("POST", "/auth/refresh", Reply::json({{"token", "access-2"}, {"refreshToken", "refresh-2"}}));
    api.once("GET", "/user/profile", Reply::json(coretest::userJson("u1", "Meera R")));
    run(auth().fetchCurrentUser());
    EXPECT_EQ(auth().currentUser.value()->name, "Meera R");
    EXPECT_EQ(api.requests("POST", "/auth/refresh").first().json(), (Json{{"refreshToken", "refresh-u1"}}));
    // The new tokens are written to the device slightly later than they are put to use, so the
    // test waits for them instead of checking at once.
    ASSERT_TRUE(waitUntil([&] { return storedSecret("vlr_refresh_token") == QStringLiteral("refresh-2"); }));
    EXPECT_EQ(storedSecret("vlr_access_token"), "access-2");

    QSignalSpy ended(&auth(), &AuthService::sessionEnded);
    api.on("GET", "/user/profile", Reply::empty(401));
    // The fallback address must refuse as well, or it could supply a profile and hide the rejected
    // refresh.
    api.on("GET", "/auth/me", Reply::empty(401));
    api.on("POST", "/auth/refresh", Reply::json({{"message", "expired"}}, 401));
    run(auth().fetchCurrentUser());
    EXPECT_FALSE(auth().isAuthenticated.value());
    EXPECT_EQ(auth().errorMessage.value(), "Your session has expired. Please sign in again.");
    // Two addresses answer 401, yet the session may end only once; a second signal would make
    // listeners clean up twice.
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(log.contains("[AuthService]: Invalid or expired token. Clearing session and redirecting to login."));
    // The values in memory change at once, but the stored copies are removed in the background, so
    // those are checked only after the queue is empty.
    drain();
    expectSignedOutWithNothingStored();
    EXPECT_FALSE(storedSecret("vlr_refresh_token").has_value());

    // Signed out, a 401 ends nothing more.
    run(auth().handleUnauthorizedSession());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(auth().errorMessage.value(), "Your session has expired. Please sign in again.");
}

TEST_F(AuthTest, SignOutRunsItsStepsWhileTheTokenStillWorksAndWorksOffline) {
    signIn("u1");
    api.on("DELETE", "/push/devices/*", Reply::empty(204));
    // A sign-out step must be a task without a result, so the empty continuation discards the JSON
    // that del() returns.
    auth().addSignOutStep("push", [] { return ApiClient::instance().del(QStringLiteral("/push/devices/d1")).then([](Json) {}); });
    // The server never answers the sign-out call. The session must end on the device all the same,
    // and with no error message.
    api.on("POST", "/auth/logout", Reply::drop());
    QSignalSpy ended(&auth(), &AuthService::sessionEnded);
    run(auth().logout());
    const auto requests = api.requests();
    ASSERT_GE(requests.size(), 3);
    // The device has to be unregistered before the logout call and with the old token, since that
    // request would be refused once the token is gone. The log still holds earlier traffic, so the
    // checks start at index 1.
    EXPECT_EQ(requests[1].method, "DELETE");
    EXPECT_EQ(requests[1].header("Authorization"), "Bearer access-u1");
    EXPECT_EQ(requests[2].path, "/api/app/v1/auth/logout");
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(auth().errorMessage.value().has_value());
    expectSignedOutWithNothingStored();
    // The device keeps its owner (the caches stay the student's).
    EXPECT_EQ(DataOwner::current(), "u1");
}

TEST_F(AuthTest, FetchFallsBackToAuthMeAndKeepsTheCurrentAvatar) {
    signIn("u1");
    store().setCustomAvatarData("data:image/jpeg;base64,BB");
    // A server error on the first address leads to /auth/me, whose user is wrapped in "user". Its
    // empty avatar must not wipe the picture kept on the device.
    api.once("GET", "/user/profile", Reply::empty(500));
    Json user = coretest::userJson("u1", "Meera M");
    user["avatar"] = "";
    api.once("GET", "/auth/me", Reply::json({{"user", user}}));
    QSignalSpy notified(&auth(), &AuthService::changed);
    run(auth().fetchCurrentUser());
    EXPECT_EQ(auth().currentUser.value()->name, "Meera M");
    EXPECT_EQ(auth().currentUser.value()->avatarUrl, "data:image/jpeg;base64,BB");
    EXPECT_GE(notified.count(), 1);

    // With both addresses failing, the error is only logged. The profile and the session stay,
    // because only a rejected token may sign the user out.
    api.once("GET", "/user/profile", Reply::empty(500));
    api.once("GET", "/auth/me", Reply::drop());
    run(auth().fetchCurrentUser());
    EXPECT_TRUE(log.contains("[AuthService fetchCurrentUser]: "));
    EXPECT_EQ(auth().currentUser.value()->name, "Meera M");
    EXPECT_TRUE(auth().isAuthenticated.value());
}

TEST_F(AuthTest, TheAvatarCopyIsReusedForADayAndTheTokenStaysWithTheApiHost) {
    testsupport::FakeClockScope clock;
    signIn("u1");
    // The content type carries an extra parameter, which must not end up in the data URL: only
    // "image/png" is expected there.
    api.on("GET", "/files/a.png",
           Reply::text("PNGDATA", 200, "image/png; charset=binary"));
    const QString own = api.baseUrl() + "/files/a.png";
    // Reaches the same fake server under another host name. The request is therefore still
    // counted, while for the token rule it is a different host.
    const QString foreign = QString(own).replace("127.0.0.1", "localhost");

    // A changed avatar address starts the download in the background, so the test waits until the
    // copy appears.
    auth().updateUserFromSync(auth().currentUser.value()->copyWith({.avatarUrl = own}));
    ASSERT_TRUE(waitUntil([&] { return store().getCustomAvatarData().has_value(); }));
    EXPECT_EQ(*store().getCustomAvatarData(), "data:image/png;base64," + QByteArray("PNGDATA").toBase64());
    EXPECT_EQ(api.requests("GET", "/files/a.png").last().header("Authorization"), "Bearer access-u1");

    // At 23 hours the copy is still fresh and nothing is fetched. Two more hours make 25, past the
    // day, and the second download follows.
    clock.clock.advance(23 * 3'600'000);
    run(auth().syncAvatarToLocalStorage());
    EXPECT_EQ(api.count("GET", "/files/a.png"), 1);
    clock.clock.advance(2 * 3'600'000);
    run(auth().syncAvatarToLocalStorage());
    EXPECT_EQ(api.count("GET", "/files/a.png"), 2);

    // The copy was renewed a moment ago, so age cannot cause this third download; the new address
    // does. The access token must not travel to a host other than the API's.
    auth().updateUserFromSync(auth().currentUser.value()->copyWith({.avatarUrl = foreign}));
    ASSERT_TRUE(waitUntil([&] { return api.count("GET", "/files/a.png") == 3; }));
    EXPECT_FALSE(api.requests("GET", "/files/a.png").last().hasHeader("Authorization"));
    EXPECT_TRUE(testsupport::waitForIdle());
}

TEST_F(AuthTest, ANewServerPhotoReplacesTheDevicesCopyFromThePullOrTheProfile) {
    signIn("u1");
    const QString oldUrl = api.baseUrl() + "/files/old.png";
    const QString newUrl = api.baseUrl() + "/files/new.png";
    const QString oldCopy = "data:image/png;base64," + QByteArray("OLDPNG").toBase64();
    const QString newCopy = "data:image/png;base64," + QByteArray("NEWPNG").toBase64();
    api.on("GET", "/files/new.png", Reply::text("NEWPNG", 200, "image/png"));
    api.on("GET", "/files/old.png", Reply::text("OLDPNG", 200, "image/png"));
    struct Case {
        const char* name;
        Json avatar;  // the avatar keys of the server's profile
        bool serverPhoto;
    };
    // Either key may bring a new photo, and a null "avatar" does not hide a filled "avatarUrl". An
    // empty or missing avatar means that the server has nothing to say, so the device keeps its
    // picture.
    const Case cases[] = {
        {"a new photo", Json{{"avatar", newUrl.toStdString()}}, true},
        {"a new photo under avatarUrl", Json{{"avatarUrl", newUrl.toStdString()}}, true},
        {"a null avatar and a new avatarUrl", Json{{"avatar", nullptr}, {"avatarUrl", newUrl.toStdString()}}, true},
        {"an empty avatar", Json{{"avatar", ""}}, false},
        {"no avatar", Json::object(), false},
    };
    // Both ways in which a server profile arrives, the sync pull and the profile request, must
    // follow the same rules.
    for (const bool fromPull : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(fromPull ? "pull, " : "profile, ") + c.name);
            // The device shows the photo it downloaded earlier.
            store().setCustomAvatarData(oldCopy, oldUrl, QDateTime::currentDateTime());
            // The memory and the store start from the same old photo, with a copy dated now, so a
            // download in this row can come only from a changed address.
            const UserProfile before = auth().currentUser.value()->copyWith({.avatarUrl = oldUrl});
            store().setUserData(before.toJson());
            auth().updateUserFromSync(before);
            // Lets whatever the setup started run out before the request log is cleared; otherwise
            // it would be counted against this row.
            drain();
            api.clearRequests();

            Json user = coretest::userJson("u1", "Meera");
            // Lays only this row's avatar keys over the basic user, so a missing key stays truly
            // missing.
            user.update(c.avatar);
            if (fromPull) {
                api.once("GET", "/sync/pull", Reply::json({{"user", user}}));
                EXPECT_TRUE(run(SyncService::instance().pullServerData()));
            } else {
                api.once("GET", "/user/profile", Reply::json({{"user", user}}));
                run(auth().fetchCurrentUser());
            }
            const QString expected = c.serverPhoto ? newUrl : oldUrl;
            EXPECT_EQ(auth().currentUser.value()->avatarUrl, expected);
            EXPECT_EQ(store().getUserData()->at("avatarUrl"), expected.toStdString());
            if (c.serverPhoto) {
                // The address in the profile changes at once, but the picture follows after its
                // download. The copy is compared only when its recorded source is the new address.
                ASSERT_TRUE(waitUntil([&] { return store().getAvatarSourceUrl() == newUrl; }));
                EXPECT_EQ(store().getCustomAvatarData(), newCopy);
            } else {
                // Gives an unwanted download time to show up, without which a count of zero would
                // prove little.
                drain();
                EXPECT_EQ(api.count("GET", "/files/new.png") + api.count("GET", "/files/old.png"), 0);
                EXPECT_EQ(store().getCustomAvatarData(), oldCopy);
                EXPECT_EQ(store().getAvatarSourceUrl(), oldUrl);
            }
        }
    }
}

// The pull yields a bool while the profile fetch yields nothing. This wrapper gives both the same
// task type, so the test below can keep either in one variable.
QCoro::Task<void> pullIgnoringTheResult() { co_await SyncService::instance().pullServerData(); }

TEST_F(AuthTest, RepliesThatLandAfterTheirSessionWriteNothing) {
    enum class Late { Profile, Pull, Refresh };
    struct Case {
        const char* name;
        Late late;
        bool anotherStudent;  // else only signed out
    };
    const Case cases[] = {
        {"profile after sign-out", Late::Profile, false},
        {"profile after another student signed in", Late::Profile, true},
        {"pull after sign-out", Late::Pull, false},
        {"pull after another student signed in", Late::Pull, true},
        {"token refresh after sign-out", Late::Refresh, false},
        {"token refresh after another student signed in", Late::Refresh, true},
    };
    api.on("POST", "/auth/logout", Reply::empty(204));
    // Keeps the fallback address from supplying a profile, so any that appears must come from the
    // late reply.
    api.on("GET", "/auth/me", Reply::empty(500));
    // A list of the pull that a feature keeps, as a feature would register it.
    SyncService::registerPulledList("lateRecords", [](const Json& records) {
        LocalStorageService::instance().saveEntityList("vlr_store_late_records", records);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A row that ended with the second student signed in leaves that session open, so it is
        // closed before u1 signs in.
        if (auth().isAuthenticated.value()) run(auth().logout());
        signIn("u1");
        api.clearRequests();

        // u1's request is answered only once u1's session has ended.
        QByteArray method = "GET";
        QString path;
        Json late;
        if (c.late == Late::Refresh) {
            // The refresh is not called directly: a refused profile request makes the client send
            // it, and it is that refresh which is held back.
            api.once("GET", "/user/profile", Reply::empty(401));
            method = "POST";
            path = "/auth/refresh";
            late = Json{{"accessToken", "late-access"}, {"refreshToken", "late-refresh"}};
        } else if (c.late == Late::Profile) {
            path = "/user/profile";
            late = Json{{"user", coretest::userJson("u1", "Late Meera")}};
        } else {
            path = "/sync/pull";
            late = Json{{"user", coretest::userJson("u1", "Late Meera")}, {"lateRecords", {{{"id", "late"}}}}};
        }
        api.once(method, path, Reply::held());
        // The task starts as soon as it is created and then waits for the held reply. It is kept
        // so that the test can see it through to its end later.
        std::optional<QCoro::Task<void>> task;
        if (c.late == Late::Pull) task.emplace(pullIgnoringTheResult());
        else task.emplace(auth().fetchCurrentUser());
        // The request must have left under u1's session before the sign-out; otherwise the reply
        // would not belong to an ended session.
        ASSERT_TRUE(waitUntil([&] { return api.heldCount(method, path) == 1; }));
        run(auth().logout());
        if (c.anotherStudent) signIn("u2");
        ASSERT_TRUE(api.release(method, path, Reply::json(late)));
        // The old call must still finish in spite of its session being gone; a caller waiting on
        // it must not hang.
        run(std::move(*task));
        drain();

        // After the late reply, the tokens must be those of whoever is signed in now, or none. The
        // client, the secret store and the raw preferences are each compared, since a stray write
        // could reach just one of them.
        const std::optional<QString> access = c.anotherStudent ? std::optional<QString>("access-u2") : std::nullopt;
        const std::optional<QString> refresh = c.anotherStudent ? std::optional<QString>("refresh-u2") : std::nullopt;
        EXPECT_EQ(auth().isAuthenticated.value(), c.anotherStudent);
        // A late reply must not tell the next student that a session has expired, nor leave a
        // message on the sign-in screen.
        EXPECT_FALSE(auth().errorMessage.value().has_value()) << auth().errorMessage.value()->toStdString();
        EXPECT_EQ(ApiClient::instance().accessToken(), access);
        EXPECT_EQ(ApiClient::instance().refreshToken(), refresh);
        EXPECT_EQ(SecretStore::instance().read(SecretStore::kAccessToken), access);
        EXPECT_EQ(SecretStore::instance().read(SecretStore::kRefreshToken), refresh);
        EXPECT_EQ(storedSecret("vlr_access_token"), access);
        EXPECT_EQ(storedSecret("vlr_refresh_token"), refresh);
        if (c.anotherStudent) {
            ASSERT_TRUE(auth().currentUser.value().has_value());
            EXPECT_EQ(auth().currentUser.value()->id, "u2");
            EXPECT_EQ(auth().currentUser.value()->name, "Meera");
            EXPECT_EQ(*store().getUserData(), auth().currentUser.value()->toJson());
        } else {
            EXPECT_FALSE(auth().currentUser.value().has_value());
            EXPECT_FALSE(store().getUserData().has_value());
        }
        // Signing out alone leaves the data with u1; only another student's sign-in changes the
        // owner.
        EXPECT_EQ(DataOwner::current(), c.anotherStudent ? "u2" : "u1");
        EXPECT_TRUE(store().getEntityList("vlr_store_late_records").empty());
        // Catches a late token that was used for a moment and then replaced, which the final
        // values above would not reveal.
        for (const auto& r : api.requests()) {
            EXPECT_NE(r.header("Authorization"), "Bearer late-access") << r.path.toStdString();
        }
    }
}

}  // namespace
