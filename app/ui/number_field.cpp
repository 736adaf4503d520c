/*
 * Turns typed text, steps and program calls into one rounded number inside a range, and keeps the
 * line edit, m_value and the two steppers in agreement. readNumber does the reading for commit,
 * stepBy, validationError and setValue. Committing and stepping both end in setValue, which
 * rounds, clamps, rewrites the text and emits valueChanged only on a real change. Text that does
 * not read leaves m_value alone and raises the field's own message. That message shares
 * m_errorText with errors set by callers and is told apart from them by its wording.
 */
#include "ui/number_field.h"

#include "ui/app_colors.h"
#include "ui/buttons.h"
#include "ui/field_frame.h"
#include "ui/fonts.h"
#include "ui/label.h"
#include "ui/style.h"
#include "ui/text_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace ui {

// The order is trim, check the shape, convert, round, then clamp. With no decimals and a range of
// 1 to 180, "2,5" becomes 2.5 and reads as 3 (Ok), while "200" reads as 180 (Clamped).
NumberReading readNumber(const QString& text, double minimum, double maximum, int decimals) {
    const double lo = std::min(minimum, maximum);
    const double hi = std::max(minimum, maximum);
    const QString t = text.trimmed();
    if (t.isEmpty()) return {NumberReading::Status::Empty, 0};
    // At least one digit is needed on either side of the separator: "5." and ",5" pass, while ".",
    // "-" and exponents such as "1e3" are Invalid.
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)$"));
    if (!number.match(t).hasMatch()) return {NumberReading::Status::Invalid, 0};
    QString plain = t;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double v = plain.toDouble(&ok);
    if (!ok && !std::isinf(v)) return {NumberReading::Status::Invalid, 0};
    // Rounding comes before the range check, so 180.4 with no decimals and a maximum of 180
    // becomes 180 and counts as Ok, not Clamped.
    if (std::isfinite(v)) {
        const double factor = std::pow(10.0, std::clamp(decimals, 0, 9));
        v = std::round(v * factor) / factor;
    }
    NumberReading r{NumberReading::Status::Ok, v};
    if (v < lo || v > hi) {
        r.status = NumberReading::Status::Clamped;
        r.value = v < lo ? lo : hi;
    }
    if (r.value == 0) r.value = 0;  // no "-0"
    return r;
}

QString formatNumber(double value, int decimals) {
    // Negative zero compares equal to 0, so this replaces it with plain zero and no sign is
    // written.
    if (value == 0) value = 0;
    return QString::number(value, 'f', std::clamp(decimals, 0, 9));
}

NumberField::NumberField(const Options& options, QWidget* parent)
    : QWidget(parent), m_options(options), m_min(std::min(options.minimum, options.maximum)),
      m_max(std::max(options.minimum, options.maximum)) {
    // A step of zero would leave the steppers without effect and a negative one would swap their
    // directions, so both become 1.
    m_options.step = options.step > 0 ? options.step : 1;
    m_options.decimals = std::clamp(options.decimals, 0, 9);
    // The field starts at the number of the range nearest to 0: a range of 1 to 180 starts at 1.
    // No valueChanged is emitted for it.
    m_value = std::clamp(0.0, m_min, m_max);
    const FieldParts parts = buildFieldParts(this, options.label, options.prefixIcon);
    m_frame = parts.frame;
    // The frame asks for the error state through this callback, which is why setError has to call
    // update() on the frame.
    m_frame->hasError = [this] { return !m_errorText.isEmpty(); };
    parts.row->setContentsMargins(14, 0, 6, 0);
    parts.row->setSpacing(4);
    m_line = new QLineEdit(m_frame);
    m_line->setFrame(false);
    m_line->setPlaceholderText(options.hint);
    m_line->setFont(TextStyles::font(TextStyles::Body));
    m_line->setMinimumHeight(46);
    m_line->setMinimumWidth(40);
    m_line->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_line->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;padding:0;}"));
    m_line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Only what can become a number of the range can be typed.
    const QString sign = m_min < 0 ? QStringLiteral("[+-]?") : QStringLiteral("\\+?");
    const QString fraction = m_options.decimals > 0 ? QStringLiteral("([.,][0-9]*)?") : QString();
    // The pattern is looser than readNumber: it also accepts empty text and a lone sign. QLineEdit
    // emits editingFinished only for input its validator accepts, so this looseness is what lets
    // commit run on such text and show the message.
    m_line->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^") + sign + QStringLiteral("[0-9]*") + fraction + QStringLiteral("$")), m_line));
    m_line->installEventFilter(this);
    parts.row->addWidget(m_line, 1);
    auto stepper = [this](const QString& icon, const QString& tip, int direction) {
        auto* b = new IconButton(icon, tip, 20, m_frame);
        b->setDiameter(34);
        b->setRole(AppColors::Role::TextSecondary);
        b->setFocusPolicy(Qt::NoFocus);  // the keyboard steps with Up and Down
        // Holding the button down repeats clicked, and so keeps stepping.
        b->setAutoRepeat(true);
        connect(b, &QAbstractButton::clicked, this, [this, direction] { stepBy(direction); });
        return b;
    };
    m_minus = stepper(QStringLiteral("remove"), tr("Decrease"), -1);
    m_plus = stepper(QStringLiteral("add"), tr("Increase"), 1);
    parts.row->addWidget(m_minus);
    parts.row->addWidget(m_plus);
    m_error = new Label(QString(), TextStyles::Caption, this);
    m_error->setRole(AppColors::Role::Danger);
    m_error->setWordWrap(true);
    m_error->hide();
    parts.column->addWidget(m_error);
    // Enter and a later loss of focus can both end up here for the same text. The second commit
    // does no harm, because setValue stays silent when the number is the same.
    connect(m_line, &QLineEdit::editingFinished, this, [this] { commit(); });
    // Has to come after both steppers exist, since display also sets their enabled state.
    display(m_value);
    restyle();
    onThemeChange(this, [this] { restyle(); });
}

// QObject::setObjectName is not virtual, so the parts are named only when the call is made through
// a NumberField, not through a QWidget pointer.
void NumberField::setObjectName(const QString& name) {
    QWidget::setObjectName(name);
    m_line->setObjectName(name + QStringLiteral("Input"));
    m_minus->setObjectName(name + QStringLiteral("Minus"));
    m_plus->setObjectName(name + QStringLiteral("Plus"));
    m_error->setObjectName(name + QStringLiteral("Error"));
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int NumberField::intValue() const { return int(std::lround(m_value)); }

// The text is rewritten even when the number stays the same, so a typed "007" turns into "7"
// without a signal. m_value and the text are both up to date before valueChanged goes out, so a
// slot may read them.
void NumberField::setValue(double value) {
    // Going through the written form makes the stored number the one that is shown. With no
    // decimals, -0.3 is written "-0" and read back as plain 0.
    const NumberReading r = readNumber(formatNumber(value, m_options.decimals), m_min, m_max, m_options.decimals);
    // NaN and infinity do not read as numbers and would come back as 0, so the previous value is
    // kept instead.
    const double v = std::isfinite(value) ? r.value : m_value;
    const bool changed = v != m_value;
    m_value = v;
    display(v);
    if (changed) Q_EMIT valueChanged(v);
}

// The new ends must be stored before setValue, which clamps against them. This can change the
// value and emit valueChanged, and it replaces typing that was not yet committed.
void NumberField::setRange(double minimum, double maximum) {
    m_min = std::min(minimum, maximum);
    m_max = std::max(minimum, maximum);
    setValue(m_value);
    updateSteppers();
}

void NumberField::stepBy(int count) {
    // From what is typed when it reads, else from the last good value.
    const NumberReading r = readNumber(m_line->text(), m_min, m_max, m_options.decimals);
    // With a step of 5, typing 30 and pressing Up gives 35 even before a commit. Steps count from
    // the current number, not from multiples of the step: 1 goes to 6.
    const double from = (r.status == NumberReading::Status::Ok || r.status == NumberReading::Status::Clamped) ? r.value : m_value;
    setValue(std::clamp(from + count * m_options.step, m_min, m_max));
    // Only the field's own message is cleared here; an error set by a caller stays.
    if (m_errorText == validationMessage()) setError(QString());
}

// Also compared with m_errorText to recognise the field's own message, so its wording serves as a
// key as well as a text.
QString NumberField::validationMessage() const {
    return tr("Enter a number from %1 to %2").arg(formatNumber(m_min, m_options.decimals), formatNumber(m_max, m_options.decimals));
}

// On failure both the typed text and m_value stay as they were.
bool NumberField::commit() {
    const NumberReading r = readNumber(m_line->text(), m_min, m_max, m_options.decimals);
    if (r.status == NumberReading::Status::Empty || r.status == NumberReading::Status::Invalid) {
        setError(validationMessage());
        return false;
    }
    // Cleared before setValue, so an error that a valueChanged slot sets is not wiped out
    // afterwards.
    if (m_errorText == validationMessage()) setError(QString());
    setValue(r.value);
    return true;
}

// Makes the same judgement as commit, but shows nothing and changes nothing.
QString NumberField::validationError() const {
    const NumberReading r = readNumber(m_line->text(), m_min, m_max, m_options.decimals);
    return (r.status == NumberReading::Status::Empty || r.status == NumberReading::Status::Invalid) ? validationMessage()
                                                                                                    : QString();
}

void NumberField::setError(const QString& error) {
    m_errorText = error;
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    m_frame->update();
}

void NumberField::display(double value) {
    const QString text = formatNumber(value, m_options.decimals);
    // setText moves the cursor to the end and drops the selection and undo history, so it is
    // skipped when the text already matches.
    if (m_line->text() != text) m_line->setText(text);
    updateSteppers();
}

void NumberField::updateSteppers() {
    m_minus->setEnabled(m_value > m_min);
    m_plus->setEnabled(m_value < m_max);
}

// The palette holds fixed colours, so they are set again on each theme change.
void NumberField::restyle() {
    QPalette pal = m_line->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, AppColors::getTextPrimary(this));
    pal.setColor(QPalette::PlaceholderText, AppColors::getTextMuted(this));
    pal.setColor(QPalette::Highlight, AppColors::primary(this));
    pal.setColor(QPalette::HighlightedText, AppColors::getOnPrimary(this));
    m_line->setPalette(pal);
    m_frame->update();
}

bool NumberField::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_line) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: m_frame->followFocus(event); break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        int steps = 0;
        switch (key->key()) {
        case Qt::Key_Up: steps = 1; break;
        case Qt::Key_Down: steps = -1; break;
        case Qt::Key_PageUp: steps = 10; break;
        case Qt::Key_PageDown: steps = -10; break;
        default: break;
        }
        // Returning true keeps these keys from the line edit, so they only step.
        if (steps != 0) {
            stepBy(steps);
            return true;
        }
        break;
    }
    case QEvent::Wheel: {
        // Without focus the wheel scrolls the page around the field.
        if (!m_line->hasFocus()) break;
        auto* wheel = static_cast<QWheelEvent*>(event);
        // One step a notch; a touchpad's small deltas add up to notches.
        m_wheel += wheel->angleDelta().y();
        // Division truncates toward zero, so both directions keep their remainder: deltas of 50,
        // 50 and 50 make 150, which is one step with 30 left over.
        const int notches = m_wheel / 120;
        if (notches != 0) {
            m_wheel -= notches * 120;
            stepBy(notches);
        }
        // Taken even when no whole notch has built up, so the page does not scroll while the field
        // gathers small deltas.
        wheel->accept();
        return true;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace ui
