#pragma once
// The phone-verification sheet: links a mobile number to the student's
// account, or replaces the linked one, by a six-digit code that the server
// sends over WhatsApp. Two steps: the number, then the code. It talks to the
// server only through AuthService.

#include "account/domain/phone_rules.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QLineEdit;

namespace ui {
class Button;
class ErrorBanner;
class GradientButton;
class Label;
class TextField;
}  // namespace ui

class VerifyWhatsAppPhoneModal : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCooldownSeconds = 60;

    explicit VerifyWhatsAppPhoneModal(std::function<void()> onVerified, QWidget* parent = nullptr);
    ~VerifyWhatsAppPhoneModal() override;

    // Opens the sheet over `context`; completes when it has closed.
    // `onVerified` runs once after a successful verification.
    static QCoro::Task<void> show(const QWidget* context, std::function<void()> onVerified);

    int step() const { return m_step; }
    int resendCooldown() const { return m_resendCooldown; }
    QString errorMessage() const { return m_errorMessage; }
    bool isSending() const { return m_isSending; }
    bool isVerifying() const { return m_isVerifying; }
    QString enteredOtp() const;

    QCoro::Task<void> handleSendOtp();
    QCoro::Task<void> handleVerifyOtp();
    // One tick of the resend cooldown: the count follows the clock.
    void cooldownTick();
    bool cooldownRunning() const { return m_cooldownTimer.isActive(); }

private:
    void build();
    void refresh();
    void setError(const QString& message);
    void startCooldown();
    void onOtpEdited(int index, const QString& text);
    void changeNumber();
    QString titleText() const;
    QString subtitleText() const;

    std::function<void()> m_onVerified;
    int m_step = 0;
    bool m_isSending = false;
    bool m_isVerifying = false;
    QString m_errorMessage;
    int m_resendCooldown = 0;
    qint64 m_cooldownEndMs = 0;  // on the monotonic clock
    QTimer m_cooldownTimer;

    ui::Label* m_title = nullptr;
    ui::Label* m_subtitle = nullptr;
    ui::ErrorBanner* m_error = nullptr;
    QWidget* m_numberStep = nullptr;
    QWidget* m_codeStep = nullptr;
    ui::TextField* m_phone = nullptr;
    ui::GradientButton* m_send = nullptr;
    QList<QLineEdit*> m_otp;
    ui::Label* m_resendText = nullptr;
    ui::Button* m_resend = nullptr;
    ui::GradientButton* m_verify = nullptr;
};
