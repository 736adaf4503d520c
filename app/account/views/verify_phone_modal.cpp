/*
 * Runs the two-step sheet that links a phone number: the student enters a number, then the six
 * digits sent to it. The state lives in the step, the two busy flags, the error text and the
 * cooldown; handlers change these and then call refresh, which writes them to the widgets. A
 * successful send moves to the code step and starts the resend cooldown, and a successful check
 * closes the sheet, runs the caller's callback and shows a message. Both requests set their busy
 * flag before waiting and, once resumed, make sure the view still exists before they touch a
 * member.
 */
#include "account/views/verify_phone_modal.h"

#include "account/domain/phone_rules.h"
#include "ui/app_colors.h"
#include "core/auth_service.h"
#include "base/clock.h"
#include "base/log.h"
#include "ui/sheet_widgets.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/mounted.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/text_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {


// Awaits a request of the sheet. Nothing when it went through; else its
// failure, logged under `logTag`, as the sheet's message (`fallback` when
// the server gave none).
template <typename T>
QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<T> request, QString logTag, QString fallback) {
    // The request and both texts are parameters by value, so they live in the coroutine's own
    // frame while it is suspended. A value the request returns is dropped; callers learn only
    // whether it failed.
    std::optional<QString> failure;
    try {
        co_await std::move(request);
    } catch (const std::exception& e) {
        // Only exceptions derived from std::exception become a message; anything else passes on to
        // the awaiting handler.
        vlog::debug(logTag, e);
        failure = phone::failureText(e, fallback);
    }
    co_return failure;
}

// One digit of the code; a focused box selects its digit so that typing
// replaces it.
class OtpBox : public QLineEdit {
public:
    // The length limit and the validator together leave a box with one digit or nothing.
    // enteredOtp counts on this when its length is taken as the number of filled boxes.
    explicit OtpBox(QWidget* parent) : QLineEdit(parent) {
        setMaxLength(1);
        setAlignment(Qt::AlignCenter);
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]")), this));
        setInputMethodHints(Qt::ImhDigitsOnly);
        setFont(ui::TextStyles::font(ui::TextStyles::Numeric, 800));
        setFixedSize(46, 54);
        setAttribute(Qt::WA_MacShowFocusRect, false);
        restyle();
        ui::onThemeChange(this, [this] { restyle(); });
    }

protected:
    // With a maximum length of 1, a filled box would refuse another digit unless the old one is
    // selected. The base handler runs first, so its own focus handling cannot undo the selection.
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        selectAll();
    }

private:
    // The colours are written into the style sheet as text, so they do not follow the theme by
    // themselves and the sheet is built again on each change. The selection has no background and
    // keeps the text colour, so a selected digit looks like an unselected one.
    void restyle() {
        setStyleSheet(QStringLiteral("QLineEdit{background:%1;border:1.5px solid %2;border-radius:12px;color:%3;"
                                     "selection-background-color:transparent;selection-color:%3;}"
                                     "QLineEdit:focus{border:2px solid %4;}")
                          .arg(AppColors::getCardSurfaceLight(this).name(QColor::HexArgb),
                               AppColors::getCardBorder(this).name(QColor::HexArgb),
                               AppColors::getTextPrimary(this).name(QColor::HexArgb),
                               QColor::fromRgba(AppColors::success).name(QColor::HexArgb)));
    }
};

}  // namespace

// build comes first because refresh writes to every widget it creates. A student without a number
// starts with the "+91 " prefix already typed.
VerifyWhatsAppPhoneModal::VerifyWhatsAppPhoneModal(std::function<void()> onVerified, QWidget* parent)
    : QWidget(parent), m_onVerified(std::move(onVerified)) {
    setObjectName(QStringLiteral("verifyPhoneModal"));
    m_cooldownTimer.setInterval(1000);
    connect(&m_cooldownTimer, &QTimer::timeout, this, &VerifyWhatsAppPhoneModal::cooldownTick);
    build();
    const auto& user = AuthService::instance().currentUser.value();
    const QString phone = user ? user->phone : QString();
    m_phone->setText(phone.isEmpty() ? QStringLiteral("+91 ") : phone);
    refresh();
}

VerifyWhatsAppPhoneModal::~VerifyWhatsAppPhoneModal() { m_cooldownTimer.stop(); }

// Finishes when the sheet closes. The sheet's result is not passed on: success reaches the caller
// through onVerified.
QCoro::Task<void> VerifyWhatsAppPhoneModal::show(const QWidget* context, std::function<void()> onVerified) {
    ui::SheetOptions options = ui::SheetOptions::scrollControlled();
    options.topRadius = 24;
    options.maxWidth = 560;
    options.objectName = QStringLiteral("verifyPhoneSheet");
    options.background = [](const QWidget* w) {
        return AppColors::getCardSurface(w);
    };
    co_await ui::showSheet<QVariant>(context, new VerifyWhatsAppPhoneModal(std::move(onVerified)), options);
}

// Creates both steps at once in the same column, and refresh shows one of them. The number field
// thus keeps its text while the code step is up, where subtitleText and handleVerifyOtp read it.
void VerifyWhatsAppPhoneModal::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 6, 22, 26);
    column->setSpacing(14);
    column->addWidget(ui::sheetHandle(this));

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* disc = new ui::IconDisc(QStringLiteral("chat"), 46, 22, this);
    disc->setColors(AppColors::withOpacity(AppColors::success, 0.16), QColor::fromRgba(AppColors::success),
                    AppColors::withOpacity(AppColors::success, 0.35));
    header->addWidget(disc, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    m_title = new ui::Label(QString(), ui::TextStyles::Title, AppColors::Role::TextPrimary, this);
    m_title->setObjectName(QStringLiteral("verifyPhoneTitle"));
    m_title->setWordWrap(true);
    m_subtitle = new ui::Label(QString(), ui::TextStyles::Caption, AppColors::Role::TextSecondary, this);
    m_subtitle->setObjectName(QStringLiteral("verifyPhoneSubtitle"));
    m_subtitle->setWordWrap(true);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    auto* close = new ui::IconButton(QStringLiteral("close"), 20, this);
    close->setObjectName(QStringLiteral("verifyPhoneClose"));
    close->setToolTip(tr("Close"));
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (auto* route = ui::Route::of(this)) route->dismiss();
    });
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    m_error = new ui::ErrorBanner(this);
    m_error->setObjectName(QStringLiteral("verifyPhoneError"));
    column->addWidget(m_error);

    // Step 0: the number.
    m_numberStep = new QWidget(this);
    auto* numberColumn = new QVBoxLayout(m_numberStep);
    numberColumn->setContentsMargins(0, 0, 0, 0);
    numberColumn->setSpacing(10);
    m_phone = new ui::TextField({.label = tr("Mobile / WhatsApp Number"),
                                 .hint = QStringLiteral("+91 9876543210"),
                                 .password = false,
                                 .prefixIcon = QStringLiteral("phone"),
                                 .lines = 1},
                                m_numberStep);
    m_phone->setObjectName(QStringLiteral("verifyPhoneNumber"));
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // Enter in the field, the send button and the resend button lead to the same handler, which
    // ignores a call while a request is running.
    connect(m_phone, &ui::TextField::submitted, this, [this] { handleSendOtp(); });
    numberColumn->addWidget(m_phone);
    auto* note = new ui::Label(tr("We will dispatch a secure 6-digit verification code via WhatsApp."), ui::TextStyles::Caption,
                               AppColors::Role::TextMuted, m_numberStep);
    note->setWordWrap(true);
    numberColumn->addWidget(note);
    numberColumn->addSpacing(4);
    m_send = new ui::GradientButton(tr("Send WhatsApp Code"), m_numberStep);
    m_send->setObjectName(QStringLiteral("verifyPhoneSend"));
    m_send->setColors(QColor::fromRgba(AppColors::success), QColor::fromRgba(AppColors::emeraldDeep), QColor::fromRgba(AppColors::success));
    m_send->setIconName(QStringLiteral("send"));
    connect(m_send, &QAbstractButton::clicked, this, [this] { handleSendOtp(); });
    numberColumn->addWidget(m_send);
    column->addWidget(m_numberStep);

    // Step 1: the code.
    m_codeStep = new QWidget(this);
    auto* codeColumn = new QVBoxLayout(m_codeStep);
    codeColumn->setContentsMargins(0, 0, 0, 0);
    codeColumn->setSpacing(12);
    auto* codeHead = new QHBoxLayout;
    codeHead->addWidget(new ui::Label(tr("Enter 6-Digit Code"), ui::TextStyles::Label, AppColors::Role::TextSecondary, m_codeStep));
    codeHead->addStretch();
    auto* change = new ui::Button(tr("Change number"), ui::Button::Variant::Text, m_codeStep);
    change->setObjectName(QStringLiteral("verifyPhoneChangeNumber"));
    change->setPadding({6, 4, 6, 4});
    connect(change, &QAbstractButton::clicked, this, &VerifyWhatsAppPhoneModal::changeNumber);
    codeHead->addWidget(change);
    codeColumn->addLayout(codeHead);
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(8);
    boxes->addStretch();
    for (int i = 0; i < 6; ++i) {
        auto* box = new OtpBox(m_codeStep);
        box->setObjectName(QStringLiteral("verifyPhoneOtp%1").arg(i));
        // textEdited fires for the user's edits and not for changes made in code, so clearing the
        // boxes in handleSendOtp does not set off the focus moves of onOtpEdited.
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString& text) { onOtpEdited(i, text); });
        m_otp << box;
        boxes->addWidget(box);
    }
    boxes->addStretch();
    codeColumn->addLayout(boxes);
    auto* resendRow = new QHBoxLayout;
    resendRow->setSpacing(4);
    resendRow->addStretch();
    m_resendText = new ui::Label(QString(), ui::TextStyles::Caption, AppColors::Role::TextMuted, m_codeStep);
    m_resendText->setObjectName(QStringLiteral("verifyPhoneResendText"));
    resendRow->addWidget(m_resendText);
    m_resend = new ui::Button(tr("Resend Code"), ui::Button::Variant::Text, m_codeStep);
    m_resend->setObjectName(QStringLiteral("verifyPhoneResend"));
    m_resend->setPadding({4, 2, 4, 2});
    m_resend->setColors(Qt::transparent, QColor::fromRgba(AppColors::success));
    connect(m_resend, &QAbstractButton::clicked, this, [this] {
        if (!m_isSending) handleSendOtp();
    });
    resendRow->addWidget(m_resend);
    resendRow->addStretch();
    codeColumn->addLayout(resendRow);
    m_verify = new ui::GradientButton(tr("Verify & Link Phone"), m_codeStep);
    m_verify->setObjectName(QStringLiteral("verifyPhoneVerify"));
    m_verify->setColors(QColor::fromRgba(AppColors::success), QColor::fromRgba(AppColors::emeraldDeep), QColor::fromRgba(AppColors::success));
    m_verify->setIconName(QStringLiteral("verified_user"));
    m_verify->setDisabledOpacity(0.4);
    connect(m_verify, &QAbstractButton::clicked, this, [this] { handleVerifyOtp(); });
    codeColumn->addWidget(m_verify);
    column->addWidget(m_codeStep);
}

// An empty box adds nothing, so a gap shows up as a shorter code: 1, 2, blank, 4, 5, 6 gives
// "12456" with length 5. A length of 6 therefore means that every box is filled.
QString VerifyWhatsAppPhoneModal::enteredOtp() const {
    QString code;
    for (const QLineEdit* box : m_otp) code += box->text();
    return code;
}

QString VerifyWhatsAppPhoneModal::titleText() const {
    if (m_step == 1) return tr("Verify WhatsApp OTP");
    const auto& user = AuthService::instance().currentUser.value();
    return user && !user->phone.isEmpty() ? tr("Update Mobile Number") : tr("Link WhatsApp Number");
}

QString VerifyWhatsAppPhoneModal::subtitleText() const {
    // Shows the cleaned number, the form that is sent to the server, rather than the text as
    // typed.
    if (m_step == 1) return tr("Enter the 6-digit code sent to ") + phone::cleanPhoneNumber(m_phone->text());
    return tr("Receive instant exam notifications & study alerts");
}

// Derives the whole view from the state and changes none of that state, so it can be called after
// every change, in whatever combination. It leaves the focus alone; handlers move it themselves.
void VerifyWhatsAppPhoneModal::refresh() {
    m_title->setText(titleText());
    m_subtitle->setText(subtitleText());
    m_error->setMessage(m_errorMessage);
    m_numberStep->setVisible(m_step == 0);
    m_codeStep->setVisible(m_step == 1);

    m_send->setText(m_isSending ? tr("Sending Verification Code...") : tr("Send WhatsApp Code"));
    m_send->setBusy(m_isSending);
    m_send->setEnabled(!m_isSending);

    // The countdown and the resend button exclude each other: while seconds remain, the button is
    // hidden, not just disabled.
    if (m_resendCooldown > 0) {
        m_resendText->setText(tr("Resend code in ") + QString::number(m_resendCooldown) + QStringLiteral("s"));
        m_resend->hide();
    } else {
        m_resendText->setText(tr("Didn't receive the code?"));
        m_resend->show();
    }
    m_resend->setEnabled(!m_isSending);

    m_verify->setText(m_isVerifying ? tr("Verifying Code...") : tr("Verify & Link Phone"));
    m_verify->setBusy(m_isVerifying);
    // Depends on the boxes as well as the flags, which is why onOtpEdited ends with a refresh.
    m_verify->setEnabled(!m_isVerifying && enteredOtp().size() == 6);
    // The two steps and the error banner differ in height, so the sheet has to be laid out again.
    // During the constructor the widget is in no route yet, hence the check.
    if (auto* route = ui::Route::of(this)) route->updateGeometry();
}

// Clear the busy flag before calling this, as both handlers do; otherwise the refresh would show
// the error beside a button that is still busy.
void VerifyWhatsAppPhoneModal::setError(const QString& message) {
    m_errorMessage = message;
    refresh();
}

// A running cooldown is not stopped, and typed digits stay in their boxes until the next
// successful send. refresh comes before the focus call because the number field is hidden until
// then.
void VerifyWhatsAppPhoneModal::changeNumber() {
    m_step = 0;
    m_errorMessage.clear();
    refresh();
    m_phone->lineEdit()->setFocus();
}

// A digit moves the focus forwards and a deletion moves it back: typing in box 2 goes to box 3,
// emptying box 2 goes to box 1, and emptying box 0 stays there.
void VerifyWhatsAppPhoneModal::onOtpEdited(int index, const QString& text) {
    if (!text.isEmpty()) {
        if (index < 5) {
            m_otp[index + 1]->setFocus();
        } else {
            m_otp[index]->clearFocus();
            // Filling the last box submits by itself, provided no earlier box is empty. A
            // correction in an earlier box does not submit; the student then uses the verify
            // button.
            if (enteredOtp().size() == 6) handleVerifyOtp();
        }
    } else if (index > 0) {
        m_otp[index - 1]->setFocus();
    }
    // A QCoro task starts at once and runs on when its handle is dropped. A check started above
    // has therefore already set m_isVerifying, and this refresh shows it as busy.
    refresh();
}

// Serves the first send and each resend. A failed resend leaves m_step at 1 with the typed digits
// in place, and a failed first send stays on the number step.
QCoro::Task<void> VerifyWhatsAppPhoneModal::handleSendOtp() {
    if (m_isSending) co_return;
    const QString typed = m_phone->text().trimmed();
    if (!phone::isValidPhone(typed)) {
        setError(tr("Please enter a valid 10-digit mobile number (e.g. +91 9876543210)."));
        co_return;
    }
    const QString number = phone::cleanPhoneNumber(typed);
    m_isSending = true;
    m_errorMessage.clear();
    refresh();

    // The student may close the sheet while the request is under way. The guard is taken before
    // the wait and tested right after it, before any member is read.
    const ui::ViewGuard alive(this);
    const std::optional<QString> failure =
        co_await failureOf(AuthService::instance().sendPhoneVerificationOtp(number),
                           QStringLiteral("Send WhatsApp OTP Error"), tr("Failed to send WhatsApp verification code."));
    if (!alive) co_return;
    // Reset ahead of the failure branch, so both outcomes release the send button.
    m_isSending = false;
    if (failure) {
        setError(*failure);
        co_return;
    }
    m_step = 1;
    m_errorMessage.clear();
    startCooldown();
    // Digits from an earlier message do not belong to the new code. They are cleared before the
    // refresh, which then disables the verify button.
    for (QLineEdit* box : m_otp) box->clear();
    refresh();
    QPointer<VerifyWhatsAppPhoneModal> self(this);
    // The focus waits for the next turn of the event loop, after refresh has made the code step
    // visible. The sheet can go away in between, so the pointer and the mounted state are tested
    // again.
    QTimer::singleShot(0, this, [self] {
        if (self && ui::isMounted(self) && !self->m_otp.isEmpty()) self->m_otp.first()->setFocus();
    });
}

// Stopping first gives the timer a full interval even when a cooldown was already running. The end
// is kept on the monotonic clock, so changing the system time neither shortens nor extends it. The
// caller has to refresh to show the first count.
void VerifyWhatsAppPhoneModal::startCooldown() {
    m_cooldownTimer.stop();
    m_resendCooldown = kCooldownSeconds;
    m_cooldownEndMs = Clock::current().monotonicMs() + qint64(kCooldownSeconds) * 1000;
    m_cooldownTimer.start();
}

void VerifyWhatsAppPhoneModal::cooldownTick() {
    if (!ui::isMounted(this)) {
        m_cooldownTimer.stop();
        return;
    }
    // The count follows the clock, so a late tick never makes it lag.
    const qint64 left = m_cooldownEndMs - Clock::current().monotonicMs();
    // Rounds up, so the count reaches 0 only when the time is really over. With 27400 ms left it
    // shows 28, and with 1 ms left it still shows 1 and waits for another tick.
    const int seconds = left <= 0 ? 0 : int((left + 999) / 1000);
    if (seconds <= 0) {
        m_cooldownTimer.stop();
        m_resendCooldown = 0;
    } else {
        m_resendCooldown = seconds;
    }
    refresh();
}

QCoro::Task<void> VerifyWhatsAppPhoneModal::handleVerifyOtp() {
    // One check at a time: a retyped last digit does not send a second one.
    if (m_isVerifying) co_return;
    const QString code = enteredOtp();
    if (code.size() != 6) {
        setError(tr("Please enter the complete 6-digit verification code."));
        co_return;
    }
    // The same trimming and cleaning as in handleSendOtp, so both requests carry the number in one
    // form.
    const QString number = phone::cleanPhoneNumber(m_phone->text().trimmed());
    m_isVerifying = true;
    m_errorMessage.clear();
    refresh();

    const ui::ViewGuard alive(this);
    const std::optional<QString> failure =
        co_await failureOf(AuthService::instance().verifyAndAttachPhone(code, number),
                           QStringLiteral("Verify WhatsApp OTP Error"), tr("Invalid or expired verification code."));
    if (!alive) co_return;
    m_isVerifying = false;
    if (failure) {
        // The digits stay in their boxes after a failure, so the student can correct a single one
        // and try again.
        setError(*failure);
        co_return;
    }
    refresh();
    // The sheet goes; the message is shown on the navigator that held it.
    QPointer<QWidget> navigator = ui::RootNavigator::of(this);
    // Completing the route may destroy this sheet together with m_onVerified. The navigator and
    // the callback are therefore taken into locals first, and the lines after the completion use
    // nothing else of the sheet.
    const auto onVerified = m_onVerified;
    m_cooldownTimer.stop();
    if (auto* route = ui::Route::of(this)) route->complete(QVariant(true));
    // Calling an empty std::function throws, so a caller that passed none is skipped.
    if (onVerified) onVerified();
    // The callback is free to change pages, so the tracked pointer is tested after it has run and
    // not before.
    if (navigator) {
        ui::showSnackBar(navigator, ui::SnackBar::success(tr("Mobile number verified & linked to your profile! ✨"))
                                        .withDuration(4000)
                                        .withIcon(QStringLiteral("check_circle")));
    }
}
