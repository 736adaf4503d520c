/*
 * Walks a student through a password reset on a single sheet whose widgets are all built once and
 * then shown or hidden by step. submit() is the one action for the button and for Enter: it reads
 * m_step, checks the input, awaits the matching AuthService call, and on success either advances
 * the step or completes the route. The address typed in the first step and the token earned in the
 * second are carried along to the later requests.
 */
#include "shell/password_reset_sheet.h"

#include "ui/app_colors.h"
#include "core/auth_service.h"
#include "shell/auth_screen.h"
#include "ui/buttons.h"
#include "ui/label.h"
#include "ui/mounted.h"
#include "ui/root_navigator.h"
#include "ui/text_field.h"

#include <QLineEdit>
#include <QVBoxLayout>

// Title, subtitle and button start without text, because showStep() supplies it for the current
// step.
PasswordResetSheet::PasswordResetSheet(const QString& email, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("passwordResetSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 24);
    column->setSpacing(0);

    m_title = new ui::Label(QString(), ui::TextStyles::Title, AppColors::Role::TextPrimary, this);
    m_title->setObjectName(QStringLiteral("resetTitle"));
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    column->addSpacing(6);
    m_subtitle = new ui::Label(QString(), ui::TextStyles::Body, AppColors::Role::TextSecondary, this);
    m_subtitle->setObjectName(QStringLiteral("resetSubtitle"));
    m_subtitle->setWordWrap(true);
    m_subtitle->setLineHeight(1.35);
    column->addWidget(m_subtitle);
    column->addSpacing(18);

    m_email = new ui::TextField({.label = QStringLiteral("Email address"), .hint = QStringLiteral("you@example.com"),
                                 .prefixIcon = QStringLiteral("mail_outline")},
                                this);
    m_email->setObjectName(QStringLiteral("forgot_email_field"));
    m_email->setText(email);
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    column->addWidget(m_email);

    m_code = new ui::TextField({.label = QStringLiteral("6-digit code"), .hint = QString(),
                                .prefixIcon = QStringLiteral("pin")},
                               this);
    m_code->setObjectName(QStringLiteral("forgot_code_field"));
    // The length is enforced by the line edit, while the digits hint merely steers an on-screen
    // keyboard.
    m_code->lineEdit()->setMaxLength(6);
    m_code->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(m_code);

    m_password = new ui::TextField({.label = QStringLiteral("New password"), .hint = QStringLiteral("••••••••••••"),
                                    .password = true, .prefixIcon = QStringLiteral("lock_outline")},
                                   this);
    m_password->setObjectName(QStringLiteral("forgot_password_field"));
    m_password->lineEdit()->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    column->addWidget(m_password);
    column->addSpacing(12);
    m_confirm = new ui::TextField({.label = QStringLiteral("Confirm new password"),
                                   .hint = QStringLiteral("••••••••••••"),
                                   .password = true,
                                   .prefixIcon = QStringLiteral("lock_outline")},
                                  this);
    m_confirm->setObjectName(QStringLiteral("forgot_confirm_password_field"));
    m_confirm->lineEdit()->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    column->addWidget(m_confirm);

    column->addSpacing(10);
    m_error = new ui::Label(QString(), ui::TextStyles::Caption, 700, AppColors::Role::TextPrimary, this);
    m_error->setObjectName(QStringLiteral("resetError"));
    m_error->setColor(QColor::fromRgba(AppColors::failure));
    m_error->setWordWrap(true);
    // A hidden label takes no room in the column; setError() shows it when there is something to
    // say.
    m_error->hide();
    column->addWidget(m_error);
    column->addSpacing(14);

    m_button = new ui::Button(QString(), ui::Button::Variant::Primary, this);
    m_button->setObjectName(QStringLiteral("resetSubmit"));
    m_button->setColors(QColor::fromRgba(AppColors::accent), QColor::fromRgba(AppColors::bg.dark));
    m_button->setTextStyle(ui::TextStyles::Heading, 800);
    m_button->setFixedHeight(46);
    column->addWidget(m_button);

    connect(m_button, &QAbstractButton::clicked, this, [this] { submit(); });
    connect(m_email, &ui::TextField::submitted, this, [this] { submit(); });
    connect(m_code, &ui::TextField::submitted, this, [this] { submit(); });
    // Enter in the first password field moves on to the confirmation instead of submitting, as the
    // second field is still to be filled.
    connect(m_password, &ui::TextField::submitted, this, [this] { m_confirm->editor()->setFocus(); });
    connect(m_confirm, &ui::TextField::submitted, this, [this] { submit(); });
    // Comes last because it touches the labels, fields and button made above.
    showStep();
}

// Brings the widgets in line with m_step, which must stay within 0 to 2 as it indexes both text
// tables. Callers change m_step first and then call this.
void PasswordResetSheet::showStep() {
    static const QString titles[] = {QStringLiteral("Reset your password"), QStringLiteral("Enter the code we emailed"),
                                     QStringLiteral("Choose a new password")};
    static const QString buttons[] = {QStringLiteral("Send code"), QStringLiteral("Verify code"),
                                      QStringLiteral("Save password")};
    m_title->setText(titles[m_step]);
    if (m_step == 0) m_subtitle->setText(QStringLiteral("We'll email you a 6-digit verification code."));
    else if (m_step == 1) m_subtitle->setText(QStringLiteral("Check ") + m_email->text().trimmed() + QStringLiteral(" for the code."));
    else m_subtitle->setText(QStringLiteral("Min. 8 chars, upper + lower + special character."));
    // Hiding a field keeps its text, so the address can still be read in the later steps.
    m_email->setVisible(m_step == 0);
    m_code->setVisible(m_step == 1);
    m_password->setVisible(m_step == 2);
    m_confirm->setVisible(m_step == 2);
    m_button->setText(buttons[m_step]);
    QWidget* first = m_step == 0 ? m_email->editor() : m_step == 1 ? m_code->editor() : m_password->editor();
    first->setFocus();
}

void PasswordResetSheet::setBusy(bool busy) {
    // This flag, not the button's look, is what submit() checks: Enter in a field reaches submit()
    // without going through the button.
    m_busy = busy;
    m_button->setBusy(busy);
}

// An empty string clears the message and hides its label; submit() uses that to drop the previous
// error before a new attempt.
void PasswordResetSheet::setError(const QString& error) {
    m_errorText = error;
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

// An absent service message becomes an empty string.
QString PasswordResetSheet::serviceError() const {
    return AuthService::instance().errorMessage.value().value_or(QString());
}

QCoro::Task<void> PasswordResetSheet::submit() {
    // A second click or Enter while a request runs ends here, so one step never has two requests
    // under way.
    if (m_busy) co_return;
    setBusy(true);
    setError({});
    // Taken before the first wait. The sheet can be closed while a request runs, so after each
    // co_await the guard is checked before a member is touched.
    const ui::ViewGuard alive(this);
    AuthService& auth = AuthService::instance();
    if (m_step == 0) {
        const QString email = m_email->text().trimmed();
        // A malformed address is turned down here without a request to the service.
        if (!AuthScreen::_emailPattern(email)) {
            setBusy(false);
            setError(QStringLiteral("Enter a valid email address."));
            co_return;
        }
        const bool sent = co_await auth.sendPasswordResetCode(email);
        if (!alive) co_return;
        // Released before the result is looked at, so both the error path and the next step leave
        // the button usable.
        setBusy(false);
        if (!sent) {
            setError(serviceError());
            co_return;
        }
        m_step = 1;
        showStep();
    } else if (m_step == 1) {
        // The address is read again from its hidden field and trimmed as in the first step, so the
        // code is checked against the address it was sent to.
        const std::optional<QString> token =
            co_await auth.verifyPasswordResetCode(m_email->text().trimmed(), m_code->text().trimmed());
        if (!alive) co_return;
        setBusy(false);
        if (!token) {
            setError(serviceError());
            co_return;
        }
        // Kept for the last step, where it is sent along with the new password.
        m_resetToken = *token;
        m_step = 2;
        showStep();
    } else {
        // Trimmed as sign-in trims: a password saved with blanks at its ends
        // could never be used to sign in.
        const QString password = m_password->text().trimmed();
        const QString confirm = m_confirm->text().trimmed();
        // A value here is the message of a broken password rule. It is tested before the
        // comparison, so a weak password that is also mistyped reports the rule first.
        if (auto broken = AuthScreen::_validatePassword(password)) {
            setBusy(false);
            setError(*broken);
            co_return;
        }
        if (confirm != password) {
            setBusy(false);
            setError(QStringLiteral("Passwords do not match."));
            co_return;
        }
        // Only the trimmed password is sent, the same text that was just validated and compared.
        const bool saved = co_await auth.resetPassword(m_resetToken.value_or(QString()), password);
        if (!alive) co_return;
        if (!saved) {
            setBusy(false);
            setError(serviceError());
            co_return;
        }
        // The sheet is still busy at this point, so another Enter while it closes does nothing.
        // The true is the result handed to whoever opened the route.
        if (auto* route = ui::Route::of(this)) route->complete(true);
    }
}
