// The phone-verification sheet: number normalisation, the resend cooldown on
// the clock, sending and checking the code against the loopback API, and the
// texts of its failures.
#include "account_fixture.h"
#include "core/api_client.h"
#include "base/clock.h"
#include "ui/sheet_widgets.h"
#include "account/views/verify_phone_modal.h"
#include "ui/label.h"
#include "ui/text_field.h"

#include <QLineEdit>

using testsupport::Reply;
using testsupport::waitUntil;

namespace {

// Each row goes to both functions as typed, so isValidPhone is shown to cope with spaces, brackets
// and dashes without being handed the cleaned text.
TEST(PhoneNumbers, NormalisedAndCheckedAsTheSheetSendsThem) {
    struct Case {
        QString typed, clean;
        bool valid;
    };
    // The rows fix where +91 is added: ten digits get it, and "098765-43210" gets it after losing
    // its leading zero. Twelve digits starting with 91, and eleven starting with 1, get only the
    // plus. Nine digits also get only the plus and are refused. Fifteen digits pass and sixteen do
    // not.
    const Case cases[] = {
        {"98765 43210", "+919876543210", true},
        {"098765-43210", "+919876543210", true},
        {"91 98765 43210", "+919876543210", true},
        {"(+91) 98765-43210", "+919876543210", true},
        {"19876543210", "+19876543210", true},
        {"+91 ", "+91", false},
        {"987654321", "+987654321", false},
        {"+123456789012345", "+123456789012345", true},    // 15 digits
        {"1234567890123456", "+1234567890123456", false},  // 16 digits
        {"  +44 20 7946 0958 ", "+442079460958", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(phone::cleanPhoneNumber(c.typed), c.clean);
        EXPECT_EQ(phone::isValidPhone(c.typed), c.valid);
    }
}

// The message of an ApiException is shown as it is, unless it looks like a database error, which
// is replaced by a retry text. "INVOCATION error" has neither the word prisma nor lower case, so
// the match cannot depend on either.
TEST(PhoneNumbers, FailureTexts) {
    const QString fallback = "Failed to send WhatsApp verification code.";
    EXPECT_EQ(phone::failureText(ApiException(400, "Number already linked."), fallback), "Number already linked.");
    // An exception that did not come from the API gives the caller's fallback, so "socket closed"
    // never reaches the user.
    EXPECT_EQ(phone::failureText(std::runtime_error("socket closed"), fallback), fallback);
    EXPECT_EQ(phone::failureText(ApiException(500, "Invalid `prisma.user.update()` Invocation"), fallback),
              "Server is currently updating. Please try again in 1-2 minutes.");
    EXPECT_EQ(phone::failureText(ApiException(500, "INVOCATION error"), fallback),
              "Server is currently updating. Please try again in 1-2 minutes.");
}

class VerifyPhoneTest : public accounttest::AccountTest {
protected:
    // Counts the calls of the callback given to show(). A flag could not tell one report from two.
    int verified = 0;

    // The sheet is looked up by object name after the event loop has settled. The pointer is only
    // borrowed: a successful check takes the sheet away, so a test must not use it after that.
    VerifyWhatsAppPhoneModal* openSheet() {
        VerifyWhatsAppPhoneModal::show(navigator, [this] { ++verified; });
        testsupport::settle();
        return find<VerifyWhatsAppPhoneModal>("verifyPhoneModal");
    }
    QString banner() { return find<ui::ErrorBanner>("verifyPhoneError")->message(); }
    QLineEdit* box(int i) { return find<QLineEdit>(QStringLiteral("verifyPhoneOtp%1").arg(i)); }
    // Digit i goes to box i, starting at box 0 on each call whatever was typed before, so the text
    // must not be longer than the row of boxes.
    void typeCode(const QString& digits) {
        for (int i = 0; i < digits.size(); ++i) QTest::keyClick(box(i), digits[i].toLatin1());
    }
    // Sends a valid number and waits for the code step.
    void sendNumber(VerifyWhatsAppPhoneModal* sheet) {
        // The send route needs a scripted success before this is called, because a failed send
        // leaves the sheet at step 0.
        find<ui::TextField>("verifyPhoneNumber")->setText("98765 43210");
        click("verifyPhoneSend");
        ASSERT_TRUE(waitUntil([sheet] { return !sheet->isSending(); }));
        // A failed ASSERT leaves only this helper. The calling test carries on.
        ASSERT_EQ(sheet->step(), 1);
    }
};

TEST_F(VerifyPhoneTest, LinksANumberByCodeAndReportsOnce) {
    signIn("u1");
    auto* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(find<ui::Label>("verifyPhoneTitle")->text(), "Link WhatsApp Number");
    EXPECT_EQ(find<ui::TextField>("verifyPhoneNumber")->text(), "+91 ");

    // The prefilled text alone is not a number.
    click("verifyPhoneSend");
    // "+91 " cleans to "+91", which is not valid, so the sheet refuses it by itself and the
    // request count stays at zero.
    EXPECT_EQ(banner(), "Please enter a valid 10-digit mobile number (e.g. +91 9876543210).");
    EXPECT_EQ(api.count("POST", "/auth/whatsapp/otp/send"), 0);

    api.on("POST", "/auth/whatsapp/otp/send", Reply::json({{"ok", true}}));
    sendNumber(sheet);
    // The request carries the cleaned number, not the "98765 43210" that was typed.
    EXPECT_EQ(api.requests("POST", "/auth/whatsapp/otp/send").last().json(),
              (Json{{"phone", "+919876543210"}, {"purpose", "PHONE_VERIFY"}}));
    EXPECT_TRUE(banner().isEmpty());
    EXPECT_EQ(find<ui::Label>("verifyPhoneTitle")->text(), "Verify WhatsApp OTP");
    EXPECT_EQ(find<ui::Label>("verifyPhoneSubtitle")->text(), "Enter the 6-digit code sent to +919876543210");
    EXPECT_EQ(sheet->resendCooldown(), 60);
    EXPECT_FALSE(find<QAbstractButton>("verifyPhoneVerify")->isEnabled());

    Json user = accounttest::userJson("u1");
    user["phone"] = "+919876543210";
    // Both replies carry the linked number, so the signed-in user ends up with it whichever of
    // them is applied last.
    api.on("POST", "/auth/whatsapp/phone/attach", Reply::json({{"user", user}}));
    api.on("GET", "/user/profile", Reply::json({{"user", user}}));
    typeCode("12345");
    EXPECT_EQ(sheet->enteredOtp(), "12345");
    EXPECT_FALSE(find<QAbstractButton>("verifyPhoneVerify")->isEnabled());
    // Typing starts again at box 0, so five filled boxes get their digit a second time. The code
    // sent below shows that each still holds just one.
    typeCode("123456");  // the sixth digit starts the check by itself
    ASSERT_TRUE(waitUntil([this] { return verified > 0; }));
    // The first report ends the wait above. Going idle gives a second one time to arrive before
    // the exact count is checked.
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_EQ(verified, 1);
    EXPECT_EQ(api.requests("POST", "/auth/whatsapp/phone/attach").last().json(),
              (Json{{"phone", "+919876543210"}, {"code", "123456"}}));
    EXPECT_EQ(find<QWidget>("verifyPhoneModal"), nullptr);
    EXPECT_EQ(AuthService::instance().currentUser.value()->phone, "+919876543210");
    ASSERT_EQ(snacks().size(), 1u);
    EXPECT_EQ(snacks()[0].text, "Mobile number verified & linked to your profile! ✨");
    EXPECT_EQ(snacks()[0].kind, ui::SnackBar::Kind::Success);
}

TEST_F(VerifyPhoneTest, TheCheckRunsOnceAtATimeAndFailuresStayInTheSheet) {
    Json user = accounttest::userJson("u1");
    user["phone"] = "+919876543210";
    signIn("u1", user);
    auto* sheet = openSheet();
    EXPECT_EQ(find<ui::Label>("verifyPhoneTitle")->text(), "Update Mobile Number");
    EXPECT_EQ(find<ui::TextField>("verifyPhoneNumber")->text(), "+919876543210");

    // The first failure is a 500 on sending. The prefilled number is already valid, so the click
    // sends it without any typing.
    api.on("POST", "/auth/whatsapp/otp/send", Reply::json({{"message", "Invalid `prisma.otp.create()` invocation"}}, 500));
    click("verifyPhoneSend");
    ASSERT_TRUE(waitUntil([sheet] { return !sheet->isSending(); }));
    EXPECT_EQ(sheet->step(), 0);
    EXPECT_EQ(banner(), "Server is currently updating. Please try again in 1-2 minutes.");

    // The newest registration for a route wins, so this takes the place of the 500 above.
    api.on("POST", "/auth/whatsapp/otp/send", Reply::json({{"ok", true}}));
    sendNumber(sheet);
    // A held reply keeps the check in flight for as long as the test needs, with no reliance on
    // timing.
    api.on("POST", "/auth/whatsapp/phone/attach", Reply::held());
    typeCode("654321");
    ASSERT_TRUE(sheet->isVerifying());
    // Selecting first makes the 9 replace the 1, so the boxes go from 654321 to 654329 and are
    // complete again while the first check still runs.
    box(5)->selectAll();
    QTest::keyClick(box(5), '9');  // retyping the last digit sends nothing more
    sheet->handleVerifyOtp();
    ASSERT_TRUE(waitUntil([this] { return api.heldCount("POST", "/auth/whatsapp/phone/attach") == 1; }));
    EXPECT_TRUE(sheet->isVerifying());
    ASSERT_TRUE(api.release("POST", "/auth/whatsapp/phone/attach", Reply::json({{"message", "Invalid code."}}, 400)));
    ASSERT_TRUE(waitUntil([sheet] { return !sheet->isVerifying(); }));
    ASSERT_TRUE(testsupport::waitForIdle());
    // Three things asked for a check: the sixth digit, the retyped digit and the direct call.
    // Counting once all is idle would also catch a request sent late.
    EXPECT_EQ(api.count("POST", "/auth/whatsapp/phone/attach"), 1);
    EXPECT_EQ(banner(), "Invalid code.");
    EXPECT_EQ(sheet->enteredOtp(), "654329");  // the code stays in the boxes
    EXPECT_EQ(verified, 0);

    // A dropped connection brings no server message, so the sheet falls back to its own text,
    // unlike "Invalid code." above.
    api.on("POST", "/auth/whatsapp/phone/attach", Reply::drop());
    sheet->handleVerifyOtp();
    ASSERT_TRUE(waitUntil([sheet] { return !sheet->isVerifying(); }));
    EXPECT_EQ(banner(), "Invalid or expired verification code.");
    EXPECT_EQ(verified, 0);

    box(5)->clear();
    // Called directly because the button is disabled while a digit is missing.
    sheet->handleVerifyOtp();
    EXPECT_EQ(banner(), "Please enter the complete 6-digit verification code.");

    click("verifyPhoneChangeNumber");
    EXPECT_EQ(sheet->step(), 0);
    EXPECT_TRUE(banner().isEmpty());
}

TEST_F(VerifyPhoneTest, ResendCooldownCountsDownOnTheClock) {
    // The fake clock must be in place before the number is sent, since the cooldown is measured
    // from that moment.
    testsupport::FakeClockScope clock;
    signIn("u1");
    auto* sheet = openSheet();
    api.on("POST", "/auth/whatsapp/otp/send", Reply::json({{"ok", true}}));
    sendNumber(sheet);
    struct Step {
        qint64 atMs;
        int shown;
    };
    // The seconds left are rounded up: at 30'500 ms, 29.5 s remain and 30 is shown. At 59'999 ms
    // it still says 1, so resending is not offered before the full minute is over.
    const Step steps[] = {{0, 60}, {999, 60}, {1000, 59}, {30'500, 30}, {59'000, 1}, {59'999, 1}, {60'000, 0}};
    qint64 now = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.atMs);
        // The steps are absolute times but the clock takes a difference: from 1000 to 30'500 it
        // advances by 29'500. The steps must therefore stay in rising order.
        clock.clock.advance(s.atMs - now);
        now = s.atMs;
        sheet->cooldownTick();
        EXPECT_EQ(sheet->resendCooldown(), s.shown);
        const bool waiting = s.shown > 0;
        // isVisibleTo asks about the button relative to the sheet, so the result does not depend
        // on the window being on screen.
        EXPECT_EQ(find<QWidget>("verifyPhoneResend")->isVisibleTo(sheet), !waiting);
        EXPECT_EQ(find<ui::Label>("verifyPhoneResendText")->text(),
                  waiting ? QStringLiteral("Resend code in %1s").arg(s.shown) : QStringLiteral("Didn't receive the code?"));
    }
    EXPECT_FALSE(sheet->cooldownRunning());

    click("verifyPhoneResend");
    ASSERT_TRUE(waitUntil([sheet] { return !sheet->isSending(); }));
    // The first of the two requests came from sendNumber().
    EXPECT_EQ(api.count("POST", "/auth/whatsapp/otp/send"), 2);
    EXPECT_EQ(sheet->resendCooldown(), 60);
    EXPECT_TRUE(sheet->cooldownRunning());
}

}  // namespace
