/*
 * Shows the sign-in and account-creation form and turns its input into calls on AuthService. One
 * widget tree serves both modes: buildForm() creates it once and applyMode() shows or hides the
 * sign-up parts, so typed text survives a change of tab. A submit copies the fields into a Form,
 * which findFault() checks without touching a widget; a fault goes to the banner and moves the
 * focus, otherwise a coroutine waits for the service with _isLoading set. Success is reported
 * through _onAuthenticated, failure through the same banner. A feature flag decides whether the
 * Google section shows, and the window's size picks between two sets of measures.
 */
#include "shell/auth_screen.h"

#include "ui/app_colors.h"
#include "core/auth_service.h"
#include "core/feature_flag_service.h"
#include "shell/brand_logo.h"
#include "shell/brand_logo_image.h"
#include "shell/password_reset_sheet.h"
#include "shell/shell_palette.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/divider.h"
#include "ui/dialogs.h"
#include "ui/dropdown_field.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/mounted.h"
#include "ui/sheet_widgets.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/surface.h"
#include "ui/text_field.h"
#include "ui/toggles.h"
#include "ui/window_class.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QColor kAccent = QColor::fromRgba(AppColors::accent);
// Text on the accent: the dark look's page colour.
const QColor kOnAccent = QColor::fromRgba(AppColors::bg.dark);
const QColor kRed = QColor::fromRgba(AppColors::failure);
// The wordmark's size, compact and not; it shrinks to fit a narrow card.
constexpr qreal kWordmarkPx = 24;
constexpr qreal kWordmarkCompactPx = 21;

// The characters that count as special in both the password rules and the strength score. A space,
// a tilde or a symbol such as ₹ is not among them and earns nothing.
const QString kSpecials = QStringLiteral("!@#$%^&*()_+-=[]{};':\\|,.<>/?\"");

// Looks for ASCII letters alone, so "é" does not satisfy the rule; an empty string gives false.
bool hasLower(const QString& s) {
    for (QChar c : s) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) return true;
    }
    return false;
}
bool hasUpper(const QString& s) {
    for (QChar c : s) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) return true;
    }
    return false;
}
bool hasSpecial(const QString& s) {
    for (QChar c : s) {
        if (kSpecials.contains(c)) return true;
    }
    return false;
}
// Compares each character with the next two: "caaab" matches at i = 1. The comparison is
// case-sensitive, so "aAa" passes, and a string shorter than three characters never enters the
// loop.
bool hasTripleRepeat(const QString& s) {
    for (qsizetype i = 0; i + 2 < s.size(); ++i) {
        if (s[i] == s[i + 1] && s[i] == s[i + 2]) return true;
    }
    return false;
}
// Keeps ASCII digits and drops the rest, so "+91 98765 43210" becomes "919876543210". Digits of
// other scripts are dropped too.
QString asciiDigits(const QString& s) {
    QString out;
    for (QChar c : s) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    }
    return out;
}

// The round logo with a soft accent glow around it.
class LogoMark : public QWidget {
public:
    explicit LogoMark(QWidget* parent = nullptr) : QWidget(parent) { setLogoSize(72); }
    // The widget is larger than the logo by kGlow on each side, because painting is clipped to the
    // widget: a logo of 72 gives a widget of 112, one of 54 gives 94.
    void setLogoSize(int px) {
        m_px = px;
        setFixedSize(px + 2 * kGlow, px + 2 * kGlow);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(kGlow, kGlow, m_px, m_px);
        BoxDecoration glow;
        glow.radius = CornerRadii::all(m_px / 2.0);
        glow.shadows = {BoxShadow{AppColors::withOpacity(AppColors::accent, 0.30), {}, 22, 1}};
        // The glow goes first, so that the logo painted next covers its middle.
        ui::paintBoxShadows(p, circle, glow);
        BrandLogoImage::paint(p, circle, BrandLogoImage::builtInLogo(), true);
    }

private:
    static constexpr int kGlow = 20;
    int m_px = 72;
};

}  // namespace

// ---------------------------------------------------------------------------
// Checks

const QStringList& AuthScreen::examOptions() {
    // These texts are more than labels: the chosen one is passed unchanged to
    // AuthService::registerUser(), so rewording an entry also changes what is sent for new
    // accounts.
    static const QStringList options{
        QStringLiteral("SSC CGL & CHSL 2026"),  QStringLiteral("UPSC CSE & State PSC"),
        QStringLiteral("SBI PO & IBPS PO 2026"), QStringLiteral("JEE Mains & Advanced"),
        QStringLiteral("NEET UG 2026"),          QStringLiteral("Defence / NDA / CDS"),
        QStringLiteral("CAT / Management Exams"), QStringLiteral("Custom Target Exam"),
    };
    return options;
}

bool AuthScreen::_emailPattern(const QString& email) {
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(email).hasMatch();
}

// Returns the message of the first broken rule, or nullopt when the password meets them all. The
// order decides what the user reads: "abc" is reported as too short although it also lacks an
// uppercase letter. A digit is not required.
std::optional<QString> AuthScreen::_validatePassword(const QString& password) {
    if (password.size() < 8) return QStringLiteral("Password must be at least 8 characters long.");
    if (!hasLower(password)) return QStringLiteral("Password must include a lowercase letter.");
    if (!hasUpper(password)) return QStringLiteral("Password must include an uppercase letter.");
    if (!hasSpecial(password)) return QStringLiteral("Password must include a special character.");
    if (hasTripleRepeat(password)) return QStringLiteral("Password cannot repeat the same character 3 times in a row.");
    return std::nullopt;
}

// Gives 0 to 3, one point for each group of rules: "abc" scores 0, "Abcdefgh" scores 2 (length and
// both cases) and "Abcdefg!" scores 3. For the same string, 3 is reached exactly when
// _validatePassword() finds nothing wrong, so a change to one needs the same change in the other.
int AuthScreen::_getPasswordStrength(const QString& password) {
    if (password.isEmpty()) return 0;
    int score = 0;
    if (password.size() >= 8) ++score;
    if (hasLower(password) && hasUpper(password)) ++score;
    if (hasSpecial(password) && !hasTripleRepeat(password)) ++score;
    return score;
}

// Reports one fault at a time, in the order of the checks, with the field that should take the
// focus. The order matters to later steps: the pattern and password checks rely on the empty case
// having returned already.
std::optional<AuthScreen::Fault> AuthScreen::findFault(const Form& form) {
    const QString email = form.email.trimmed();
    const QString password = form.password.trimmed();
    if (email.isEmpty() || password.isEmpty()) {
        // With both fields empty the email is the one to focus, as it comes first on the form.
        return Fault{QStringLiteral("Please enter both email and password."), email.isEmpty() ? Field::Email : Field::Password};
    }
    if (!_emailPattern(email)) return Fault{QStringLiteral("Please enter a valid email address."), Field::Email};
    // Signing in stops here. The password rules below apply to new accounts, and at sign-in the
    // service alone judges the password.
    if (!form.signUp) return std::nullopt;
    if (form.name.trimmed().isEmpty()) return Fault{QStringLiteral("Please enter your full name."), Field::Name};
    const QString phone = form.phone.trimmed();
    const QString digits = asciiDigits(phone);
    // The phone field starts with "+91 ", so a field left untouched yields the digits "91" and has
    // to count as empty, not as a number that is too short.
    if (phone.isEmpty() || digits.isEmpty() || digits == QLatin1String("91")) {
        return Fault{QStringLiteral("Please enter your phone number."), Field::Phone};
    }
    // Spaces and the plus sign do not count towards the length: "+91 98765" leaves 7 digits and is
    // refused, "+91 98765 43210" leaves 12 and passes.
    if (digits.size() < 10) return Fault{QStringLiteral("Please enter a valid 10-digit phone number."), Field::Phone};
    if (auto broken = _validatePassword(password)) return Fault{*broken, Field::Password};
    // Both sides are trimmed because the trimmed password is the one that gets registered.
    if (form.confirmPassword.trimmed() != password) return Fault{QStringLiteral("Passwords do not match."), Field::ConfirmPassword};
    if (!form.acceptedTerms) return Fault{QStringLiteral("Please agree to the Terms of Service to continue."), Field::Terms};
    return std::nullopt;
}

// The same checks for callers that need just the message and not the field.
std::optional<QString> AuthScreen::checkForm(const Form& form) {
    if (auto fault = findFault(form)) return fault->message;
    return std::nullopt;
}

// Brings the fault into view and puts the cursor there. Call it after _setError(), so that the
// banner it scrolls to is already shown.
void AuthScreen::focusFaultyField(Field field) {
    QWidget* target = nullptr;
    switch (field) {
    case Field::Email: target = _emailController; break;
    case Field::Password: target = _passwordController; break;
    case Field::Name: target = _nameController; break;
    case Field::Phone: target = _phoneController; break;
    case Field::ConfirmPassword: target = _confirmPasswordController; break;
    case Field::Terms: target = m_terms; break;
    }
    if (!target) return;
    // The message above the form first, then the field itself, so that the
    // field is in view even when the two do not fit together.
    m_page->ensureWidgetVisible(m_banner, 0, 16);
    m_page->ensureWidgetVisible(target, 0, 24);
    // The target is often a wrapper: a text field passes the focus to its inner line edit, and the
    // terms row to the checkbox inside it. Without this step the focus would land on the container
    // instead of the part that takes input.
    QWidget* input = target;
    if (auto* field = qobject_cast<ui::TextField*>(target)) input = field->lineEdit();
    else if (auto* check = target->findChild<QAbstractButton*>()) input = check;
    input->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// Strength bar

PasswordStrengthBar::PasswordStrengthBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("passwordStrength"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The colours are looked up while painting, so a repaint is enough to follow a new theme.
    ui::onThemeChange(this, [this] { update(); });
}

// Keeps the score and not the password. Label, colour and segments depend on the score alone, so
// typing that leaves it unchanged needs no repaint.
void PasswordStrengthBar::setPassword(const QString& password) {
    const int next = AuthScreen::_getPasswordStrength(password);
    if (next == m_score) return;
    m_score = next;
    update();
}

QString PasswordStrengthBar::label() const {
    switch (m_score) {
    case 1: return QStringLiteral("Weak password");
    case 2: return QStringLiteral("Moderate password");
    case 3: return QStringLiteral("Strong password");
    // Score 0 covers an empty field as well as a password that earns no point yet, so the text
    // states the requirements instead of a verdict.
    default: return QStringLiteral("Min. 8 chars, upper + lower + special character");
    }
}

QColor PasswordStrengthBar::color() const {
    switch (m_score) {
    case 1: return kRed;
    case 2: return QColor::fromRgba(AppColors::orange);
    case 3: return QColor::fromRgba(AppColors::success);
    // At score 0 no segment is filled, so this colour reaches the label alone.
    default: return AppColors::textMuted.pick(true);
    }
}

QSize PasswordStrengthBar::sizeHint() const {
    // Bar height, gap and one line of caption text. The 4 and 6 add up to the 10 at which
    // paintEvent() starts the label, so they have to change together. The width is a mere
    // preference, as the size policy lets the bar expand.
    return {240, 4 + 6 + QFontMetrics(ui::TextStyles::font(ui::TextStyles::Caption, 600)).height()};
}

void PasswordStrengthBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal gap = 6;
    // Three equal segments share what two gaps leave over: at a width of 240 each is (240 - 12) /
    // 3 = 76 wide, starting at 0, 82 and 164.
    const qreal w = (width() - 2 * gap) / 3;
    for (int i = 0; i < 3; ++i) {
        const QRectF seg(i * (w + gap), 0, w, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(i < m_score ? color() : AppColors::getCardBorder(this));
        p.drawRoundedRect(seg, 2, 2);
    }
    p.setFont(ui::TextStyles::font(ui::TextStyles::Caption, 600));
    p.setPen(color());
    p.drawText(QRectF(0, 10, width(), height() - 10), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(label(), Qt::ElideRight, width()));
}

// ---------------------------------------------------------------------------
// Screen

AuthScreen::AuthScreen(std::function<void()> onAuthenticated, QWidget* parent)
    : QWidget(parent), _onAuthenticated(std::move(onAuthenticated)), _selectedExam(defaultExam()) {
    setObjectName(QStringLiteral("authScreen"));
    // The reason the last session ended (an expired session), if any.
    if (const auto& pending = AuthService::instance().errorMessage.value(); pending && !pending->isEmpty()) {
        _errorMessage = *pending;
    }
    // Has to come first: the calls below use the banner, the fields and the layouts it creates.
    buildForm();
    // Flags may change while the form is open, and the Google section then has to appear or vanish
    // without a rebuild.
    connect(&FeatureFlagService::instance(), &FeatureFlagService::flagsChanged, this, &AuthScreen::_onFlagsUpdated);
    // Also hides the banner when there is no pending message. The mode is then applied directly
    // and not through _setSignUp(), which would clear that message.
    _setError(_errorMessage);
    applyMode();
    // Starts with the roomy measures; resizeEvent() chooses again once the real size is known.
    applyCompact(false);
}

AuthScreen::~AuthScreen() = default;

// Builds the widgets of both modes in their order on screen, between two stretches that centre the
// column when the window is taller than the form. Nothing here depends on the mode: visibility and
// the texts of the submit and Google buttons are left to applyMode().
void AuthScreen::buildForm() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_page = new ui::PageColumn(460, QMargins(20, 24, 20, 24), this);
    m_page->setObjectName(QStringLiteral("authPage"));
    root->addWidget(m_page);

    m_page->addStretch();
    m_page->addWidget(_buildBrandHeader());
    m_page->addSpacing(22);

    m_card = new ui::Card;
    m_card->setObjectName(QStringLiteral("authCard"));
    m_cardColumn = m_card->column(24, 16);

    m_tabs = new ui::SegmentedTabs({QStringLiteral("Sign In"), QStringLiteral("Create Account")}, m_card);
    m_tabs->setObjectName(QStringLiteral("authTabs"));
    m_tabs->setSelectedColors(kAccent, kOnAccent);
    // Index 1 is "Create Account"; _setSignUp() relies on the same order of the two tabs.
    connect(m_tabs, &ui::SegmentedTabs::currentChanged, this, [this](int index) { _setSignUp(index == 1); });
    m_cardColumn->addWidget(m_tabs);

    m_cardColumn->addWidget(_buildErrorBanner());

    _nameController = new ui::TextField(
        {.label = QStringLiteral("Full Name"), .hint = QStringLiteral("e.g. Arin Tavesh"), .prefixIcon = QStringLiteral("person_outline")},
        m_card);
    _nameController->setObjectName(QStringLiteral("authName"));
    m_cardColumn->addWidget(_nameController);

    m_exam = new ui::DropdownField({.label = QStringLiteral("Target Competitive Exam"), .prefixIcon = QStringLiteral("school")},
                                   m_card);
    m_exam->setObjectName(QStringLiteral("authTargetExam"));
    m_exam->setItems(examOptions());
    m_exam->setCurrentText(_selectedExam);
    connect(m_exam, &ui::DropdownField::currentTextChanged, this, [this](const QString& exam) { _selectedExam = exam; });
    m_cardColumn->addWidget(m_exam);

    _phoneController = new ui::TextField(
        {.label = QStringLiteral("Phone Number *"), .hint = QStringLiteral("+91 98765 43210"), .prefixIcon = QStringLiteral("phone")},
        m_card);
    _phoneController->setObjectName(QStringLiteral("authPhone"));
    // findFault() knows this prefix and treats it as an empty field. If it changes, the comparison
    // with "91" there has to follow.
    _phoneController->setText(QStringLiteral("+91 "));
    // A hint for input methods such as on-screen keyboards. It does not stop other characters from
    // a physical keyboard, so the digits are still filtered when the form is checked.
    _phoneController->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_cardColumn->addWidget(_phoneController);
    // applyMode() shows and hides exactly what is in this list. A new field meant for sign-up
    // alone must be added to it, or it would also appear at sign-in.
    m_signUpOnly << _nameController << m_exam << _phoneController;

    _emailController = new ui::TextField({.label = QStringLiteral("Email Address"),
                                          .hint = QStringLiteral("you@example.com"),
                                          .prefixIcon = QStringLiteral("mail_outline")},
                                         m_card);
    _emailController->setObjectName(QStringLiteral("authEmail"));
    _emailController->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    m_cardColumn->addWidget(_emailController);

    _passwordController = new ui::TextField({.label = QStringLiteral("Password"),
                                             .hint = QStringLiteral("••••••••••••"),
                                             .password = true,
                                             .prefixIcon = QStringLiteral("lock_outline")},
                                            m_card);
    _passwordController->setObjectName(QStringLiteral("authPassword"));
    m_cardColumn->addWidget(_passwordController);

    m_strength = new PasswordStrengthBar(m_card);
    m_cardColumn->addWidget(m_strength);
    connect(_passwordController, &ui::TextField::textChanged, this, [this](const QString& text) {
        // The bar is hidden at sign-in, so it is not kept up to date there; applyMode() scores the
        // present text when the mode changes.
        if (_isSignUp) m_strength->setPassword(text);
    });

    _confirmPasswordController = new ui::TextField({.label = QStringLiteral("Confirm Password"),
                                                    .hint = QStringLiteral("Re-enter password"),
                                                    .password = true,
                                                    .prefixIcon = QStringLiteral("lock_outline")},
                                                   m_card);
    _confirmPasswordController->setObjectName(QStringLiteral("authConfirmPassword"));
    m_cardColumn->addWidget(_confirmPasswordController);
    m_cardColumn->addWidget(_buildReferralCodeSection());
    m_cardColumn->addWidget(_buildTermsCheckbox());
    // The referral section goes in as one container. Which of its two parts shows is a separate
    // choice, made in applyMode().
    m_signUpOnly << m_strength << _confirmPasswordController << m_referral << m_terms;

    // Enter moves on; in the sign-in password it submits.
    connect(_emailController, &ui::TextField::submitted, this, [this] { _passwordController->editor()->setFocus(); });
    connect(_passwordController, &ui::TextField::submitted, this, [this] {
        if (_isSignUp) _confirmPasswordController->editor()->setFocus();
        else _handleEmailAuth();
    });

    // The link sits in a row of its own, with a stretch that pushes it to the right. The row is
    // hidden as a whole at sign-up, so no empty strip stays in the card.
    m_forgotRow = new QWidget(m_card);
    auto* forgotRow = new QHBoxLayout(m_forgotRow);
    forgotRow->setContentsMargins(0, 0, 0, 0);
    forgotRow->addStretch();
    m_forgot = new ui::Button(QStringLiteral("Forgot password?"), ui::Button::Variant::Text, m_forgotRow);
    m_forgot->setObjectName(QStringLiteral("forgotPasswordLink"));
    m_forgot->setColors(Qt::transparent, kAccent);
    m_forgot->setPadding(QMargins(8, 4, 8, 4));
    connect(m_forgot, &QAbstractButton::clicked, this, [this] { _showForgotPasswordSheet(); });
    forgotRow->addWidget(m_forgot);
    m_cardColumn->addWidget(m_forgotRow);

    // Created without a text, because applyMode() sets the one for the current mode.
    m_submit = new ui::Button(QString(), ui::Button::Variant::Primary, m_card);
    m_submit->setObjectName(QStringLiteral("authSubmit"));
    m_submit->setColors(kAccent, kOnAccent);
    m_submit->setTextStyle(ui::TextStyles::Heading, 800);
    m_submit->setTrailingIconName(QStringLiteral("arrow_forward"), 18);
    m_submit->setFixedHeight(48);
    // The returned task is not kept: the coroutine runs on by itself and checks after its wait
    // that the screen still exists.
    connect(m_submit, &QAbstractButton::clicked, this, [this] { _handleEmailAuth(); });
    m_cardColumn->addWidget(m_submit);

    m_cardColumn->addWidget(_buildGoogleSection());
    // The card enters the screen's widget tree here. This must stay ahead of the findChildren()
    // call below, which would otherwise miss the fields inside the card.
    m_page->addWidget(m_card);

    m_page->addSpacing(20);
    auto* footer = new ui::Label(QStringLiteral("Velorane · Study Tracker & Exam Preparation Platform"), ui::TextStyles::Caption,
                                 AppColors::Role::TextMuted);
    footer->setObjectName(QStringLiteral("authFooter"));
    footer->setAlignment(Qt::AlignHCenter);
    footer->setElide(Qt::ElideRight);
    m_page->addWidget(footer);
    m_page->addStretch();
    // The fields take the brand accent with focus, as the rest of this screen.
    for (ui::TextField* field : findChildren<ui::TextField*>()) field->setFocusColor(kAccent);
    m_exam->setFocusColor(kAccent);
}

// Returned without a parent; adding it to the page gives it one. The same holds for the other
// _build methods, which also fill the members that later calls use.
QWidget* AuthScreen::_buildBrandHeader() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("authBrandHeader"));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_logo = new LogoMark(header);
    m_logo->setObjectName(QStringLiteral("authLogo"));
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addSpacing(-8);  // the glow's margin already spaces it
    m_wordmark = new Wordmark(kWordmarkPx, 900, 0.5, header);
    m_wordmark->setObjectName(QStringLiteral("authWordmark"));
    column->addWidget(m_wordmark, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    m_motto = new ui::Label(QStringLiteral("PRESS ON UNTIL YOU WIN"), header);
    m_motto->setObjectName(QStringLiteral("authMotto"));
    m_motto->setTextStyle(ui::TextStyles::Caption, 800, 2.5);
    m_motto->setColor(kAccent);
    m_motto->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_motto, 0, Qt::AlignHCenter);
    return header;
}

QWidget* AuthScreen::_buildErrorBanner() {
    m_banner = new ui::ErrorBanner;
    m_banner->setObjectName(QStringLiteral("authErrorBanner"));
    m_banner->textLabel()->setObjectName(QStringLiteral("authErrorText"));
    return m_banner;
}

QWidget* AuthScreen::_buildReferralCodeSection() {
    m_referral = new QWidget;
    auto* column = new QVBoxLayout(m_referral);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* line = new ui::Button(QStringLiteral("Have a referral code? (Get ₹50 Credit)"), ui::Button::Variant::Text, m_referral);
    line->setObjectName(QStringLiteral("referralToggle"));
    line->setColors(Qt::transparent, kAccent);
    line->setIconName(QStringLiteral("card_giftcard"), 18);
    line->setPadding(QMargins(4, 6, 8, 6));
    m_referralLine = line;
    auto* lineRow = new QHBoxLayout;
    lineRow->setContentsMargins(0, 0, 0, 0);
    lineRow->addWidget(line);
    lineRow->addStretch();
    column->addLayout(lineRow);
    _referralController = new ui::TextField({.label = QStringLiteral("Referral Code (Optional)"),
                                             .hint = QStringLiteral("e.g. VLR2026"),
                                             .prefixIcon = QStringLiteral("card_giftcard")},
                                            m_referral);
    _referralController->setObjectName(QStringLiteral("authReferral"));
    // Starts closed, with just the link visible. Both parts stay in the layout and are swapped by
    // visibility.
    _referralController->hide();
    column->addWidget(_referralController);
    connect(line, &QAbstractButton::clicked, this, [this] {
        // Opened for good: there is no way back to the line.
        _showReferralField = true;
        m_referralLine->hide();
        _referralController->show();
        _referralController->editor()->setFocus();
    });
    return m_referral;
}

QWidget* AuthScreen::_buildTermsCheckbox() {
    m_terms = new QWidget;
    auto* row = new QHBoxLayout(m_terms);
    row->setContentsMargins(0, 0, 0, 0);
    auto* box = new ui::Checkbox(QStringLiteral("I agree to Velorane Terms of Service and Privacy Policy."), m_terms);
    box->setObjectName(QStringLiteral("termsCheckbox"));
    box->setTextStyle(ui::TextStyles::Caption);
    box->setTextRole(AppColors::Role::TextSecondary);
    box->setColor(kAccent);
    // The tick is mirrored in a member that _handleEmailAuth() reads. Changing tabs does not reset
    // it, so an agreement once given lasts as long as the screen.
    connect(box, &QAbstractButton::toggled, this, [this](bool on) { _acceptedTerms = on; });
    row->addWidget(box, 1);
    return m_terms;
}

// Divider and button share one container, so that turning the feature off does not leave a lone
// "OR" behind.
QWidget* AuthScreen::_buildGoogleSection() {
    m_google = new QWidget;
    m_google->setObjectName(QStringLiteral("authGoogleSection"));
    auto* column = new QVBoxLayout(m_google);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* divider = new QWidget(m_google);
    divider->setObjectName(QStringLiteral("authOrDivider"));
    auto* row = new QHBoxLayout(divider);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Equal stretch on both lines keeps the "OR" in the middle at any width.
    row->addWidget(new ui::Divider(divider), 1, Qt::AlignVCenter);
    row->addWidget(new ui::Label(QStringLiteral("OR"), ui::TextStyles::Caption, 700, AppColors::Role::TextMuted, divider));
    row->addWidget(new ui::Divider(divider), 1, Qt::AlignVCenter);
    column->addWidget(divider);
    m_googleButton = new ui::Button(QString(), ui::Button::Variant::Secondary, m_google);
    m_googleButton->setObjectName(QStringLiteral("googleSignIn"));
    m_googleButton->setFixedHeight(48);
    m_googleButton->setTextStyle(ui::TextStyles::Heading, 700);
    m_googleButton->setColors(Qt::transparent, AppColors::getTextPrimary(this), AppColors::getCardBorder(this));
    // No Google image ships with the desktop build: the blue letter-G icon.
    m_googleButton->setIconName(QStringLiteral("g_mobiledata"), 26);
    m_googleButton->setIconColor(QColor::fromRgba(shellui::kGoogleBlue));
    connect(m_googleButton, &QAbstractButton::clicked, this, [this] { _handleGoogleSignIn(); });
    column->addWidget(m_googleButton);
    // The button was given fixed colour values, so they have to be picked and handed over again
    // when the theme changes; a repaint alone would keep the old ones.
    ui::onThemeChange(m_googleButton, [this] {
        m_googleButton->setColors(Qt::transparent, AppColors::getTextPrimary(this), AppColors::getCardBorder(this));
    });
    return m_google;
}

bool AuthScreen::_isGoogleConfigured() const { return FeatureFlagService::instance().isEnabled(QStringLiteral("google_auth_enabled")); }

void AuthScreen::_onFlagsUpdated() {
    if (!ui::isMounted(this)) return;
    m_google->setVisible(_isGoogleConfigured());
}

// Runs from the tab signal but also works when called directly, since it moves the tab itself if
// needed. If that move emits currentChanged, the nested call finds the index already right and
// goes no further round. The error is cleared because it belonged to the other mode.
void AuthScreen::_setSignUp(bool signUp) {
    if (m_tabs->currentIndex() != (signUp ? 1 : 0)) m_tabs->setCurrentIndex(signUp ? 1 : 0);
    _isSignUp = signUp;
    _setError(std::nullopt);
    applyMode();
}

// Brings the visible parts and texts in line with _isSignUp. It changes no input and can be called
// repeatedly.
void AuthScreen::applyMode() {
    for (QWidget* w : m_signUpOnly) w->setVisible(_isSignUp);
    if (_isSignUp) {
        // The link and the field exclude each other, and the choice is remembered, so a referral
        // field opened earlier is still open after a visit to the sign-in tab.
        m_referralLine->setVisible(!_showReferralField);
        _referralController->setVisible(_showReferralField);
        // Catches up on a password typed at sign-in, when changes were not passed to the bar.
        m_strength->setPassword(_passwordController->text());
    }
    m_forgotRow->setVisible(!_isSignUp);
    m_submit->setText(_isSignUp ? QStringLiteral("Create Aspirant Account") : QStringLiteral("Sign In to Velorane"));
    // The two texts differ in length, so the layout is asked to measure the button again.
    m_submit->updateGeometry();
    m_googleButton->setText(_isSignUp ? QStringLiteral("Sign up with Google") : QStringLiteral("Continue with Google"));
    m_google->setVisible(_isGoogleConfigured());
}

void AuthScreen::_setError(std::optional<QString> message) {
    // An empty text counts as no message, so the banner is never shown without words.
    if (message && message->isEmpty()) message.reset();
    _errorMessage = message;
    m_banner->setMessage(message.value_or(QString()));
    m_banner->setVisible(message.has_value());
}

// Call it in pairs around a wait. _isLoading also holds back a submit through the Enter key, which
// does not pass through a button. The tabs and fields are not disabled here.
void AuthScreen::_setLoading(bool loading) {
    _isLoading = loading;
    m_submit->setBusy(loading);
    m_forgot->setEnabled(!loading);
    m_googleButton->setEnabled(!loading);
}

void AuthScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Either measure is enough: a window 1000 wide and 700 high is compact because of its height
    // alone.
    applyCompact(height() < 720 || ui::isCompact(width()));
}

void AuthScreen::applyCompact(bool compact) {
    // Resizing calls this continually, so it returns when the measures are already in place. The
    // 12 and 16 here must equal the spacing set below; if they differed, the test would never hold
    // and each resize would lay the form out again.
    if (compact == m_compact && m_logo->width() > 0 && m_cardColumn->spacing() == (compact ? 12 : 16)) return;
    m_compact = compact;
    // The cast holds because _buildBrandHeader() stores a LogoMark in m_logo; another widget there
    // would make it invalid.
    static_cast<LogoMark*>(m_logo)->setLogoSize(compact ? 54 : 72);
    m_wordmark->setTextSize(compact ? kWordmarkCompactPx : kWordmarkPx);
    m_cardColumn->setSpacing(compact ? 12 : 16);
    const int pad = compact ? 18 : 24;
    m_cardColumn->setContentsMargins(pad, pad, pad, pad);
    m_page->body()->setContentsMargins(compact ? 14 : 20, compact ? 14 : 24, compact ? 14 : 20, compact ? 14 : 24);
}

// Checks the form, waits for the service and reports the outcome. Faults found locally return
// before the loading state begins, so they cost no request and leave nothing to undo.
QCoro::Task<void> AuthScreen::_handleEmailAuth() {
    // A second Enter or click during a running request must not start another one.
    if (_isLoading) co_return;
    // A copy of the fields as they are now. The sign-up values are read in both modes, which does
    // no harm because findFault() ignores them at sign-in.
    Form form;
    form.signUp = _isSignUp;
    form.email = _emailController->text();
    form.password = _passwordController->text();
    form.name = _nameController->text();
    form.phone = _phoneController->text();
    form.confirmPassword = _confirmPasswordController->text();
    form.acceptedTerms = _acceptedTerms;
    if (auto fault = findFault(form)) {
        _setError(fault->message);
        focusFaultyField(fault->field);
        co_return;
    }
    // Trimmed in the same way as in findFault(), so that the values sent are the ones that were
    // checked.
    const QString email = form.email.trimmed();
    const QString password = form.password.trimmed();
    // Copied before the wait: the tabs stay usable meanwhile, and the fallback message below has
    // to match the request that was made.
    const bool signUp = _isSignUp;
    _setLoading(true);
    _setError(std::nullopt);
    const ui::ViewGuard alive(this);
    AuthService& auth = AuthService::instance();
    bool ok = false;
    if (!signUp) {
        ok = co_await auth.login(email, password);
    } else {
        // The referral code is optional and has no check in findFault(), so it is read directly
        // here; an unused field gives an empty string.
        ok = co_await auth.registerUser(email, form.name.trimmed(), password, form.phone.trimmed(),
                                        _referralController->text().trimmed(), _selectedExam);
    }
    // The screen may be gone after the wait, for example when AppRootFlow has replaced it on a
    // session change. This test has to stay ahead of any use of a member.
    if (!alive) co_return;
    _setLoading(false);
    if (!ok) {
        // The service's own reason is preferred; the general texts below serve when it gives none.
        const auto& message = auth.errorMessage.value();
        if (message && !message->isEmpty()) _setError(*message);
        else _setError(signUp ? QStringLiteral("Registration failed. Please check your details.")
                              : QStringLiteral("Invalid email or password."));
        co_return;
    }
    // Comes last on purpose: the callback that AppRootFlow passes in can dispose of this screen,
    // so no member may be used after it.
    if (_onAuthenticated) _onAuthenticated();
}

// Sends no request: it ends with a notice in the banner that points to email and password, and
// does not call _onAuthenticated.
QCoro::Task<void> AuthScreen::_handleGoogleSignIn() {
    _setLoading(true);
    _setError(std::nullopt);
    _setLoading(false);
    _setError(QStringLiteral(
        "Google Sign-In is available on Mobile and Web. Please sign in with email & password on Windows."));
    co_return;
}

QCoro::Task<void> AuthScreen::_showForgotPasswordSheet() {
    if (_isLoading) co_return;
    const ui::ViewGuard alive(this);
    // The address already typed is carried over, so the user need not enter it again.
    auto* sheet = new PasswordResetSheet(_emailController->text().trimmed());
    const std::optional<bool> reset = co_await ui::showSheet<bool>(this, sheet, ui::SheetOptions::scrollControlled());
    // A sheet closed without a result counts the same as one that reports false: the form and its
    // error stay as they were.
    if (!alive || !reset.value_or(false)) co_return;
    // An error of the sign-in before the reset no longer holds.
    _setError(std::nullopt);
    // A reset does not sign the user in. The form stays open for the new password, so the notice
    // says what to do next.
    ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Password reset. You can sign in now.")).withDuration(4000));
}
