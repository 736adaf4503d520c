// The sign-in and sign-up screen: its checks in order, the requests it sends
// and what it shows of the answers.
#include "auth_fixture.h"
#include "core/auth_service.h"
#include "core/feature_flag_service.h"
#include "shell/auth_screen.h"
#include "ui/buttons.h"
#include "ui/dropdown_field.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QScrollBar>

namespace {

using testsupport::Reply;

// Meets all the password rules tested here: 11 characters, an upper-case S, lower-case letters and
// a "!". Its double "s" stays below the limit of three in a row.
const QString kStrong = QStringLiteral("Str0ng!pass");

// The rows follow the order of the checks. Many sign-up rows leave later fields faulty as well, so
// the message proves which check comes first: "short" with an empty confirmation complains about
// the length, not about the mismatch.
TEST_F(AuthScreenTest, ChecksRunInOrderWithTheirMessages) {
    struct Case {
        bool signUp;
        QString email, password, name, phone, confirm;
        bool terms;
        QString message;
    };
    const QString start = QStringLiteral("+91 ");  // the phone field as it starts
    // Blank counts as missing: three spaces are no password. The prefix "+91 " alone, or text
    // without digits, is a missing phone number, while "+91 12345" is an invalid one. In the last
    // row the confirmation has spaces around it and still matches, so the complaint moves on to
    // the terms.
    const Case cases[] = {
        {false, "", "secret", "", start, "", false, "Please enter both email and password."},
        {false, "meera@example.org", "   ", "", start, "", false, "Please enter both email and password."},
        {false, "meera@example", "secret", "", start, "", false, "Please enter a valid email address."},
        {false, "me era@example.org", "secret", "", start, "", false, "Please enter a valid email address."},
        {false, "meera@@example.org", "secret", "", start, "", false, "Please enter a valid email address."},
        {false, "meera@example.", "secret", "", start, "", false, "Please enter a valid email address."},
        // Sign-up: with every other field as it started, the name comes first.
        {true, "meera@example.org", kStrong, "", start, "", false, "Please enter your full name."},
        {true, "meera@example.org", kStrong, "  ", start, "", false, "Please enter your full name."},
        {true, "meera@example.org", kStrong, "Meera", start, "", false, "Please enter your phone number."},
        {true, "meera@example.org", kStrong, "Meera", "phone", "", false, "Please enter your phone number."},
        {true, "meera@example.org", kStrong, "Meera", "+91 12345", "", false, "Please enter a valid 10-digit phone number."},
        {true, "meera@example.org", "short", "Meera", "9876543210", "", false, "Password must be at least 8 characters long."},
        {true, "meera@example.org", "ABCDEFG!1", "Meera", "9876543210", "", false, "Password must include a lowercase letter."},
        {true, "meera@example.org", "abcdefg!1", "Meera", "9876543210", "", false, "Password must include an uppercase letter."},
        {true, "meera@example.org", "Abcdefgh1", "Meera", "9876543210", "", false, "Password must include a special character."},
        {true, "meera@example.org", "Passsword!1", "Meera", "9876543210", "", false,
         "Password cannot repeat the same character 3 times in a row."},
        {true, "meera@example.org", kStrong, "Meera", "+91 98765 43210", "Str0ng!pas", false, "Passwords do not match."},
        {true, "meera@example.org", kStrong, "Meera", "+91 98765 43210", " Str0ng!pass ", false,
         "Please agree to the Terms of Service to continue."},
    };
    // One screen serves all the rows, so each row writes every field, hidden ones included.
    // Otherwise a value from the row before could decide the result.
    mount();
    for (const Case& c : cases) {
        if (c.signUp) signUpTab();
        else signInTab();
        type("authEmail", c.email);
        type("authPassword", c.password);
        type("authName", c.name);
        type("authPhone", c.phone);
        type("authConfirmPassword", c.confirm);
        // A click toggles the box, so it is clicked just when its state differs from the one
        // wanted.
        if (button("termsCheckbox")->isChecked() != c.terms) click("termsCheckbox");
        submit();
        EXPECT_EQ(banner(), c.message) << c.email.toStdString() << " / " << c.password.toStdString();
        // A form that fails a check must not enter the busy state, which would lock the submit
        // button.
        EXPECT_FALSE(screen->isLoading());
    }
    // Checked once for all the rows: a faulty form is stopped on this device and nothing is sent.
    EXPECT_TRUE(api.requests().isEmpty());
}

// Each row has a single fault, so there is one right place for the focus. In the third row both
// passwords are "short": they match, and the length alone is wrong.
TEST_F(AuthScreenTest, AFaultySignUpFocusesAndShowsTheFirstFaultyField) {
    struct Case {
        QString name, phone, password, confirm;
        bool terms;
        const char* focused;  // the field that takes the focus
    };
    const Case cases[] = {
        {"", "9876543210", kStrong, kStrong, true, "authNameInput"},
        {"Meera", "+91 12345", kStrong, kStrong, true, "authPhoneInput"},
        {"Meera", "9876543210", "short", "short", true, "authPasswordInput"},
        {"Meera", "9876543210", kStrong, "Str0ng!pas", true, "authConfirmPasswordInput"},
        {"Meera", "9876543210", kStrong, kStrong, false, "termsCheckbox"},
    };
    // Narrow and short: the form is taller than the window.
    navigator->resize(370, 640);
    mount();
    signUpTab();
    auto* page = screen->findChild<QAbstractScrollArea*>("authPage");
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        type("authEmail", "meera@example.org");
        type("authName", c.name);
        type("authPhone", c.phone);
        type("authPassword", c.password);
        type("authConfirmPassword", c.confirm);
        if (button("termsCheckbox")->isChecked() != c.terms) click("termsCheckbox");
        // Start from the top, where the submit button is out of view.
        page->verticalScrollBar()->setValue(0);
        // Takes the focus away from the field the row before left it on, so that the focus found
        // afterwards was set by this submit.
        screen->setFocus();
        // Goes through the button's click(), which works although the button is scrolled out of
        // view.
        submit();
        EXPECT_FALSE(banner().isEmpty()) << c.focused;
        // Asks the window for its own focus widget, which is known even if the window is not the
        // active one on the desktop.
        QWidget* focused = screen->window()->focusWidget();
        ASSERT_NE(focused, nullptr) << c.focused;
        EXPECT_EQ(focused->objectName(), c.focused);
        // The focused field lies inside the page's visible part.
        const QRect inView(focused->mapTo(page->viewport(), QPoint(0, 0)), focused->size());
        EXPECT_TRUE(page->viewport()->rect().contains(inView)) << c.focused << " at " << inView.y();
    }
    EXPECT_TRUE(api.requests().isEmpty());
}

TEST_F(AuthScreenTest, StartsOnSignInWithTheFormAsSpecified) {
    mount();
    EXPECT_FALSE(screen->isSignUp());
    EXPECT_EQ(banner(), QString());
    EXPECT_EQ(input("authPhone")->text(), "+91 ");
    auto* exam = screen->findChild<ui::DropdownField*>("authTargetExam");
    EXPECT_EQ(exam->currentText(), "SSC CGL & CHSL 2026");
    EXPECT_EQ(exam->items(), AuthScreen::examOptions());
    EXPECT_EQ(AuthScreen::examOptions().size(), 8);
    EXPECT_EQ(AuthScreen::examOptions().last(), "Custom Target Exam");
    EXPECT_TRUE(button("forgotPasswordLink")->isVisible());
    // "authName" is the field as a whole with its surroundings; the line edit inside it is
    // "authNameInput", the name that input() builds.
    EXPECT_FALSE(screen->findChild<QWidget*>("authName")->isVisible());
    EXPECT_EQ(button("authSubmit")->text(), "Sign In to Velorane");

    // Switching tabs clears the banner and keeps what was typed.
    type("authEmail", "meera@example");
    type("authPassword", "typed");
    // An address without a full domain raises the banner on this device, so no reply has to be
    // arranged.
    submit();
    EXPECT_FALSE(banner().isEmpty());
    signUpTab();
    EXPECT_TRUE(screen->isSignUp());
    EXPECT_EQ(banner(), QString());
    EXPECT_EQ(input("authEmail")->text(), "meera@example");
    EXPECT_EQ(input("authPassword")->text(), "typed");
    EXPECT_TRUE(screen->findChild<QWidget*>("authName")->isVisible());
    EXPECT_FALSE(button("forgotPasswordLink")->isVisible());
    EXPECT_EQ(button("authSubmit")->text(), "Create Aspirant Account");

    // The referral line opens its field for good.
    EXPECT_FALSE(screen->findChild<QWidget*>("authReferral")->isVisible());
    click("referralToggle");
    EXPECT_TRUE(screen->findChild<QWidget*>("authReferral")->isVisible());
    EXPECT_FALSE(button("referralToggle")->isVisible());
    // Goes away and back again: the opened referral field has to survive a change of tabs, where
    // its link would otherwise return.
    signInTab();
    signUpTab();
    EXPECT_TRUE(screen->findChild<QWidget*>("authReferral")->isVisible());
}

TEST_F(AuthScreenTest, OpensWithTheReasonTheSessionEnded) {
    // Set before mount(), because the screen takes over the waiting message when it is built.
    AuthService::instance().errorMessage = AuthService::expiredSessionMessage();
    mount();
    EXPECT_EQ(banner(), "Your session has expired. Please sign in again.");
}

TEST_F(AuthScreenTest, StrengthBarScoresAsTyped) {
    mount();
    signUpTab();
    auto* bar = screen->findChild<PasswordStrengthBar*>("passwordStrength");
    ASSERT_NE(bar, nullptr);
    // The scores fit one point each for eight characters, for both letter cases and for a special
    // character. "abcdefgh" earns the first alone, "Ab!" the other two in spite of its length, and
    // "Abcdefg!" all three. A character repeated three times holds "Passsword!1" at 2.
    const std::tuple<QString, int, QString> cases[] = {
        {"", 0, "Min. 8 chars, upper + lower + special character"},
        {"abc", 0, "Min. 8 chars, upper + lower + special character"},
        {"abcdefgh", 1, "Weak password"},
        {"Abcdefgh", 2, "Moderate password"},
        {"Passsword!1", 2, "Moderate password"},  // meets every rule but the repetition
        {"Abcdefg!", 3, "Strong password"},
        {"Ab!", 2, "Moderate password"},
    };
    // The score is read right after the text is set, without settling, so the bar must follow the
    // field directly.
    for (const auto& [text, score, label] : cases) {
        type("authPassword", text);
        EXPECT_EQ(bar->score(), score) << text.toStdString();
        EXPECT_EQ(bar->label(), label);
    }
    type("authPassword", "Passsword!1");
    EXPECT_EQ(bar->color(), QColor(0xF9, 0x73, 0x16));
}

// The request carries tidied values: the address is trimmed and put in lower case, the password is
// trimmed but keeps its case. The fields keep what was typed.
TEST_F(AuthScreenTest, SignInSendsTrimmedValuesAndShowsTheServersRefusalAsPlainText) {
    api.once("POST", "/auth/login", Reply::json({{"message", "<b>No account</b> for this address"}}, 401));
    mount();
    type("authEmail", "  Meera@Example.org ");
    type("authPassword", " Str0ng!pass  ");
    submit();
    // Waits for the end of the busy state and for the banner together, since the reply arrives
    // through the event loop.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isLoading() && !banner().isEmpty(); }));
    EXPECT_EQ(banner(), "<b>No account</b> for this address");
    // A label left to detect its format would read the tags in the server's text as markup; plain
    // text shows them as characters.
    EXPECT_EQ(screen->findChild<QLabel*>("authErrorText")->textFormat(), Qt::PlainText);
    const auto sent = api.requests("POST", "/auth/login");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].json()["email"], "meera@example.org");
    EXPECT_EQ(sent[0].json()["password"], "Str0ng!pass");
    EXPECT_EQ(input("authEmail")->text(), "  Meera@Example.org ");  // nothing cleared
    EXPECT_EQ(authenticated, 0);

    // A reply of the wrong shape: the screen's own text.
    api.once("POST", "/auth/login", Reply::json(Json::array()));
    // The fields still hold their values, so the same form goes out again. This time the reply
    // succeeds by status but is an array, with neither a session nor a message in it.
    submit();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isLoading(); }));
    EXPECT_EQ(banner(), "Invalid email or password.");
}

TEST_F(AuthScreenTest, BusyWhileSigningInThenAuthenticated) {
    // A held reply keeps the request open, so the busy state lasts as long as the checks need.
    api.once("POST", "/auth/login", Reply::held());
    mount();
    type("authEmail", "meera@example.org");
    type("authPassword", kStrong);
    input("authPassword")->setFocus();
    QTest::keyClick(input("authPassword"), Qt::Key_Return);  // Enter submits on the sign-in tab
    EXPECT_TRUE(screen->isLoading());
    auto* submitButton = qobject_cast<ui::Button*>(button("authSubmit"));
    EXPECT_TRUE(submitButton->isBusy());
    EXPECT_FALSE(submitButton->isEnabled());
    EXPECT_FALSE(button("forgotPasswordLink")->isEnabled());
    // The busy state blocks the actions, not the typing.
    EXPECT_FALSE(input("authEmail")->isReadOnly());
    submit();  // a second press while busy sends nothing
    // The request reaches the API some time after the key press. It has to be waiting there before
    // it can be released.
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("POST", "/auth/login") == 1; }));
    EXPECT_TRUE(screen->isLoading());
    ASSERT_TRUE(api.release(
        "POST", "/auth/login",
        Reply::json({{"accessToken", "a1"}, {"refreshToken", "r1"}, {"user", {{"id", "u1"}, {"name", "Meera"}}}})));
    ASSERT_TRUE(testsupport::waitUntil([&] { return authenticated == 1; }));
    EXPECT_FALSE(screen->isLoading());
    // Counted after the release, so a second request from the extra press would have shown up by
    // now.
    EXPECT_EQ(api.count("POST", "/auth/login"), 1);
    EXPECT_TRUE(AuthService::instance().isAuthenticated.value());
}

// Two requests make up a sign-up: the registration carries the personal data, and the chosen exam
// follows in a change of the profile.
TEST_F(AuthScreenTest, SignUpSendsThePhoneAsTypedAndTheChosenExam) {
    api.once("POST", "/auth/register",
             Reply::json({{"accessToken", "a1"}, {"user", {{"id", "u1"}, {"name", "Meera"}}}}));
    api.on("PATCH", "/user/profile", Reply::json({{"id", "u1"}}));
    mount();
    signUpTab();
    type("authName", "  Meera Rao ");
    // Picks an entry of the combo box by its text. On a list that cannot be edited, a text that is
    // not among the entries would change nothing.
    screen->findChild<QComboBox*>("authTargetExamCombo")->setCurrentText("NEET UG 2026");
    type("authPhone", " +91 98765 43210 ");
    type("authEmail", "meera@example.org");
    type("authPassword", kStrong);
    type("authConfirmPassword", kStrong);
    click("referralToggle");
    type("authReferral", " VLR2026 ");
    click("termsCheckbox");
    submit();
    ASSERT_TRUE(testsupport::waitUntil([&] { return authenticated == 1; }));
    const Json body = api.requests("POST", "/auth/register").value(0).json();
    EXPECT_EQ(body["name"], "Meera Rao");
    // Only the outer spaces are removed; the prefix and the space between the digits go out as
    // typed.
    EXPECT_EQ(body["phone"], "+91 98765 43210");
    EXPECT_EQ(body["referralCode"], "VLR2026");
    EXPECT_EQ(body["password"], "Str0ng!pass");
    const Json patch = api.requests("PATCH", "/user/profile").value(0).json();
    // The one chosen exam is sent as a list with a single entry.
    EXPECT_EQ(patch["preparingExams"], Json::array({"NEET UG 2026"}));

    // A refusal without a message: the screen's own text.
    api.once("POST", "/auth/register", Reply::json("ok"));
    submit();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isLoading(); }));
    EXPECT_EQ(banner(), "Registration failed. Please check your details.");
}

TEST_F(AuthScreenTest, GoogleButtonFollowsItsFlagAndExplains) {
    mount();
    auto* section = screen->findChild<QWidget*>("authGoogleSection");
    EXPECT_TRUE(section->isVisible());
    EXPECT_EQ(button("googleSignIn")->text(), "Continue with Google");
    // The button explains itself in the banner and starts nothing, which the loading check here
    // and the empty request list at the end confirm.
    click("googleSignIn");
    EXPECT_EQ(banner(), "Google Sign-In is available on Mobile and Web. Please sign in with email & password on Windows.");
    EXPECT_FALSE(screen->isLoading());
    signUpTab();
    EXPECT_EQ(button("googleSignIn")->text(), "Sign up with Google");

    // The flag is changed while the screen is up, so the section has to hide and return without
    // the screen being built anew.
    FeatureFlagService::instance().applyServerFlags({{"flags", {{"google_auth_enabled", false}}}});
    EXPECT_FALSE(section->isVisible());
    FeatureFlagService::instance().applyServerFlags({{"flags", {{"google_auth_enabled", true}}}});
    EXPECT_TRUE(section->isVisible());
    EXPECT_TRUE(api.requests().isEmpty());
}

}  // namespace

namespace {

// Both limits are exclusive: exactly 720 high or 380 wide is still roomy. 1280 x 719 fails by its
// height alone and 370 x 800 by its width alone, so one of the two is enough.
TEST_F(AuthScreenTest, CompactBelow720HighOr380Wide) {
    mount();
    const std::pair<QSize, bool> cases[] = {
        {QSize(1280, 720), false}, {QSize(1280, 719), true}, {QSize(380, 900), false}, {QSize(370, 800), true}};
    for (const auto& [size, compact] : cases) {
        // The same screen is resized in place, so the layout must change in both directions, from
        // roomy to compact and back.
        navigator->resize(size);
        testsupport::settle();
        EXPECT_EQ(screen->isCompact(), compact) << size.width() << "x" << size.height();
    }
}

}  // namespace
