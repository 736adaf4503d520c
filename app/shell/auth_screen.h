#pragma once
// The sign-in and sign-up screen the root flow shows while nobody is signed
// in: one card with two tabs, the form's checks in a fixed order with their
// messages in a banner, the password strength bar, the referral line, the
// terms box, the forgot-password sheet, and a Google button that explains it
// is not available on the desktop.

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QBoxLayout;
class QVBoxLayout;
class QLabel;
namespace ui {
class Button;
class Card;
class DropdownField;
class ErrorBanner;
class Label;
class PageColumn;
class SegmentedTabs;
class TextField;
}  // namespace ui
class PasswordStrengthBar;
class Wordmark;

class AuthScreen : public QWidget {
    Q_OBJECT
public:
    explicit AuthScreen(std::function<void()> onAuthenticated, QWidget* parent = nullptr);
    ~AuthScreen() override;

    // The target exams offered, in order.
    static const QStringList& examOptions();
    static QString defaultExam() { return examOptions().first(); }

    // One "@", no white space, and a dot after the "@" with characters on
    // both sides.
    static bool _emailPattern(const QString& email);
    // The message of the first broken rule of the password policy, or none.
    static std::optional<QString> _validatePassword(const QString& password);
    // 0 to 3: one point each for 8 characters, both letter cases, and a
    // special character without three equal characters in a row.
    static int _getPasswordStrength(const QString& password);

    // What the form holds, and the message of its first failing check.
    struct Form {
        bool signUp = false;
        QString email, password, name, phone, confirmPassword;
        bool acceptedTerms = false;
    };
    static std::optional<QString> checkForm(const Form& form);
    // The field a check is about, which the screen scrolls to and focuses.
    enum class Field { Email, Password, Name, Phone, ConfirmPassword, Terms };
    struct Fault {
        QString message;
        Field field;
    };
    static std::optional<Fault> findFault(const Form& form);

    bool isSignUp() const { return _isSignUp; }
    bool isLoading() const { return _isLoading; }
    std::optional<QString> errorMessage() const { return _errorMessage; }
    QString selectedExam() const { return _selectedExam; }
    bool isCompact() const { return m_compact; }

    // Submits the form (the main button; Enter in the sign-in password).
    QCoro::Task<void> _handleEmailAuth();
    QCoro::Task<void> _handleGoogleSignIn();
    // Opens the password reset sheet; completes when it has closed.
    QCoro::Task<void> _showForgotPasswordSheet();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();
    QWidget* _buildBrandHeader();
    QWidget* _buildErrorBanner();
    QWidget* _buildReferralCodeSection();
    QWidget* _buildTermsCheckbox();
    QWidget* _buildGoogleSection();
    void _setSignUp(bool signUp);
    void _setError(std::optional<QString> message);
    void focusFaultyField(Field field);
    void _setLoading(bool loading);
    void _onFlagsUpdated();
    void applyMode();
    void applyCompact(bool compact);
    bool _isGoogleConfigured() const;

    std::function<void()> _onAuthenticated;
    bool _isSignUp = false;
    bool _isLoading = false;
    bool _showReferralField = false;
    bool _acceptedTerms = false;
    std::optional<QString> _errorMessage;
    QString _selectedExam;
    bool m_compact = false;

    ui::PageColumn* m_page = nullptr;
    QWidget* m_logo = nullptr;
    Wordmark* m_wordmark = nullptr;
    ui::Label* m_motto = nullptr;
    ui::Card* m_card = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    ui::SegmentedTabs* m_tabs = nullptr;
    ui::ErrorBanner* m_banner = nullptr;
    ui::TextField* _nameController = nullptr;
    ui::DropdownField* m_exam = nullptr;
    ui::TextField* _phoneController = nullptr;
    ui::TextField* _emailController = nullptr;
    ui::TextField* _passwordController = nullptr;
    PasswordStrengthBar* m_strength = nullptr;
    ui::TextField* _confirmPasswordController = nullptr;
    QWidget* m_referral = nullptr;
    QWidget* m_referralLine = nullptr;
    ui::TextField* _referralController = nullptr;
    QWidget* m_terms = nullptr;
    QWidget* m_forgotRow = nullptr;
    ui::Button* m_forgot = nullptr;
    ui::Button* m_submit = nullptr;
    QWidget* m_google = nullptr;
    ui::Button* m_googleButton = nullptr;
    QList<QWidget*> m_signUpOnly;
};

// The three segments under the sign-up password, and the words under them.
class PasswordStrengthBar : public QWidget {
    Q_OBJECT
public:
    explicit PasswordStrengthBar(QWidget* parent = nullptr);
    void setPassword(const QString& password);
    int score() const { return m_score; }
    QString label() const;
    QColor color() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_score = 0;
};
