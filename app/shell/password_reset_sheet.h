#pragma once
// The password reset sheet, in three steps that only move forward: ask for a
// 6-digit code by e-mail, enter the code, choose a new password. It closes
// with true once the new password is saved. Closing it in any other way (or
// while a request runs) leaves no step change, error or message behind.

#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ui {
class Button;
class Label;
class TextField;
}  // namespace ui

class PasswordResetSheet : public QWidget {
    Q_OBJECT
public:
    // `email` is a copy of the sign-in form's address, trimmed.
    explicit PasswordResetSheet(const QString& email, QWidget* parent = nullptr);

    int step() const { return m_step; }
    bool isBusy() const { return m_busy; }
    QString error() const { return m_errorText; }

    QCoro::Task<void> submit();

private:
    void showStep();
    void setBusy(bool busy);
    void setError(const QString& error);
    QString serviceError() const;

    int m_step = 0;
    bool m_busy = false;
    QString m_errorText;
    std::optional<QString> m_resetToken;
    ui::Label* m_title;
    ui::Label* m_subtitle;
    ui::TextField* m_email;
    ui::TextField* m_code;
    ui::TextField* m_password;
    ui::TextField* m_confirm;
    ui::Label* m_error;
    ui::Button* m_button;
};
