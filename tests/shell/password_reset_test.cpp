// The three steps of the password reset sheet against the API fixture.
#include "auth_fixture.h"
#include "shell/password_reset_sheet.h"
#include "ui/snack_bar.h"

namespace {

using testsupport::Reply;

// Walks the reset sheet through its steps by typing into its widgets and pressing its button, with
// scripted replies in place of the server. A test starts with open(), which sets the sheet pointer
// that the field, error, title and press helpers read, so none of them may run before it. A reply
// has to be scripted before the press that uses it, and the test then waits on the sheet's step or
// busy state before it checks the outcome. The second test holds a reply back so that the sheet
// can be closed while its request runs.
class PasswordReset : public AuthScreenTest {
protected:
    // The lookup comes after settle() so that the click has taken effect. A null result means that
    // no sheet opened, and the tests assert on it because the other helpers dereference the
    // pointer.
    PasswordResetSheet* open(const QString& typedEmail) {
        mount();
        type("authEmail", typedEmail);
        click("forgotPasswordLink");
        testsupport::settle();
        sheet = navigator->findChild<PasswordResetSheet*>();
        return sheet;
    }
    QLineEdit* field(const char* id) const { return sheet->findChild<QLineEdit*>(QString::fromLatin1(id) + "Input"); }
    QString error() const { return sheet->error(); }
    QString title() const { return sheet->findChild<QLabel*>("resetTitle")->text(); }
    // This doesn't wait for a reply. Results of local checks can be read straight after it, while
    // an answer from the server needs a waitUntil.
    void press() {
        sheet->findChild<QAbstractButton*>("resetSubmit")->click();
        testsupport::settle();
    }
    bool idle() const { return !sheet->isBusy(); }
    // An empty text stands for "no bar", so a test can wait for a message or assert that none
    // came.
    QString snack() const {
        const ui::SnackBar* bar = navigator->messenger()->currentBar();
        return bar ? bar->text : QString();
    }
    PasswordResetSheet* sheet = nullptr;
};

TEST_F(PasswordReset, ThreeStepsFromCodeToNewPassword) {
    ASSERT_NE(open("  meera@example.org "), nullptr);
    EXPECT_EQ(title(), "Reset your password");
    EXPECT_EQ(field("forgot_email_field")->text(), "meera@example.org");

    // Step 0: the address is checked before anything is sent.
    for (const QString& bad : {QString(), QStringLiteral("meera@"), QStringLiteral("not an address")}) {
        field("forgot_email_field")->setText(bad);
        press();
        EXPECT_EQ(error(), "Enter a valid email address.");
        EXPECT_EQ(sheet->step(), 0);
    }
    EXPECT_TRUE(api.requests().isEmpty());
    EXPECT_EQ(input("authEmail")->text(), "  meera@example.org ");  // the sheet's field is a copy

    api.once("POST", "/auth/forgot-password", Reply::json({{"message", "Too many requests"}}, 429));
    field("forgot_email_field")->setText("Meera@example.org");
    press();
    // A refusal leaves the step at 0, so the end of the request shows only in the busy state.
    ASSERT_TRUE(testsupport::waitUntil([&] { return idle(); }));
    EXPECT_EQ(error(), "Too many requests");
    EXPECT_EQ(sheet->step(), 0);

    api.once("POST", "/auth/forgot-password", Reply::json({{"ok", true}}));
    QTest::keyClick(field("forgot_email_field"), Qt::Key_Return);  // Enter submits
    ASSERT_TRUE(testsupport::waitUntil([&] { return sheet->step() == 1; }));
    EXPECT_EQ(error(), QString());
    EXPECT_EQ(title(), "Enter the code we emailed");
    EXPECT_EQ(sheet->findChild<QLabel*>("resetSubtitle")->text(), "Check Meera@example.org for the code.");
    EXPECT_EQ(field("forgot_code_field")->maxLength(), 6);

    // Step 1: an empty code still goes to the server, whose refusal is shown.
    api.once("POST", "/auth/otp/verify", Reply::json({{"message", "Invalid or expired code"}}, 400));
    press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return idle() && !error().isEmpty(); }));
    EXPECT_EQ(error(), "Invalid or expired code");
    // The requests are listed in the order sent: value(0) is this empty code, value(1) further
    // down is the accepted one.
    EXPECT_EQ(api.requests("POST", "/auth/otp/verify").value(0).json()["code"], "");

    // The token has to turn up again in the final request, which ties the last step to this
    // answer.
    api.once("POST", "/auth/otp/verify", Reply::json({{"resetToken", "reset-7"}}));
    field("forgot_code_field")->setText("123456");
    press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return sheet->step() == 2; }));
    const Json verify = api.requests("POST", "/auth/otp/verify").value(1).json();
    EXPECT_EQ(verify["code"], "123456");
    EXPECT_EQ(verify["purpose"], "PASSWORD_RESET");
    EXPECT_EQ(title(), "Choose a new password");

    // Step 2: the same policy as sign-up, then the confirmation.
    field("forgot_password_field")->setText("lowercase!1");
    // "lowercase!1" has length, a digit and a symbol, so the capital letter is the one thing the
    // message can be about.
    press();
    EXPECT_EQ(error(), "Password must include an uppercase letter.");
    field("forgot_password_field")->setText("Str0ng!pass");
    field("forgot_confirm_password_field")->setText("Str0ng!pas");
    press();
    EXPECT_EQ(error(), "Passwords do not match.");
    // Both local checks stopped before sending, so the refused request below is number 0 and the
    // accepted one number 1.
    EXPECT_TRUE(api.requests("POST", "/auth/reset-password").isEmpty());

    api.once("POST", "/auth/reset-password", Reply::json({{"message", "Reset link expired"}}, 410));
    field("forgot_confirm_password_field")->setText("Str0ng!pass");
    press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return idle() && !error().isEmpty(); }));
    EXPECT_EQ(error(), "Reset link expired");
    // The sheet stays on this step after the refusal, and the next attempt sends the same token.
    EXPECT_EQ(sheet->step(), 2);

    // Blanks at the ends are dropped as sign-in drops them.
    api.once("POST", "/auth/reset-password", Reply::json({{"ok", true}}));
    // Only this field gets the blanks. The confirmation still matches, so the ends are trimmed
    // before the two are compared, not just before sending.
    field("forgot_password_field")->setText("Str0ng!pass  ");
    QTest::keyClick(field("forgot_confirm_password_field"), Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitUntil([&] { return navigator->routes().isEmpty(); }));
    const Json reset = api.requests("POST", "/auth/reset-password").value(1).json();
    EXPECT_EQ(reset["resetToken"], "reset-7");
    EXPECT_EQ(reset["newPassword"], "Str0ng!pass");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), "Password reset. You can sign in now.");
    EXPECT_EQ(navigator->messenger()->currentBar()->durationMs, 4000);
}

TEST_F(PasswordReset, ClosingWhileARequestRunsLeavesNothingBehind) {
    api.on("POST", "/auth/forgot-password", Reply::held());
    ASSERT_NE(open("meera@example.org"), nullptr);
    // A QPointer turns null when its object is deleted, whereas the plain sheet pointer would be
    // left dangling.
    QPointer<PasswordResetSheet> watched(sheet);
    press();
    EXPECT_TRUE(sheet->isBusy());
    navigator->pop();  // closed while the code is being sent
    // The request must have arrived before it can be released; releasing earlier would find
    // nothing held.
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("POST", "/auth/forgot-password") == 1; }));
    ASSERT_TRUE(api.release("POST", "/auth/forgot-password", Reply::json({{"ok", true}})));
    ASSERT_TRUE(testsupport::waitForReplies());
    // Deleted later, once its closing animation has run.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        testsupport::settle();
        return watched.isNull();
    }));
    // The late success must not announce anything for a sheet the user has already closed.
    EXPECT_TRUE(snack().isEmpty());
    EXPECT_TRUE(navigator->routes().isEmpty());

    // Opening again starts over at the first step.
    click("forgotPasswordLink");
    testsupport::settle();
    // The old pointer refers to a deleted sheet, so the new one has to be looked up.
    sheet = navigator->findChild<PasswordResetSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->step(), 0);
}

}  // namespace
