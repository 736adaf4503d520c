#pragma once
// A field for an exact number inside a range: a label above, the figure in
// the look of ui::TextField, minus and plus steppers, and a message line
// below. Typing is free; when the field is left or Enter is pressed the text
// is read: a figure outside the range is brought to its nearest end, text
// that is no number keeps what was typed and shows "Enter a number from 1
// to 180" while value() stays at the last good number. Up/Down step, PageUp/PageDown step
// ten times; the wheel steps only while the field has focus.
//
//   auto* minutes = new ui::NumberField({.label = tr("Minutes"), .minimum = 1, .maximum = 180, .step = 5}, this);
//   minutes->setValue(25);
//   connect(minutes, &ui::NumberField::valueChanged, this, [](double v) { ... });
//
// Object names of the parts follow the field's: "<name>Input", "<name>Minus",
// "<name>Plus", "<name>Error".

#include <QString>
#include <QWidget>

class QLineEdit;

namespace ui {

class FieldFrame;
class IconButton;
class Label;

// How a typed text reads as a number of a range (pure).
struct NumberReading {
    enum class Status { Ok, Clamped, Empty, Invalid };
    Status status = Status::Invalid;
    double value = 0;  // the number, rounded and clamped; 0 when Empty or Invalid
};
// `text` read as a decimal number ("." or "," before the fraction, an
// optional sign), rounded half away from zero to `decimals` places and
// brought into [minimum, maximum] (the ends may come in either order).
NumberReading readNumber(const QString& text, double minimum, double maximum, int decimals);
// The number as the field writes it: `decimals` places, "." before them.
QString formatNumber(double value, int decimals);

class NumberField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString label;
        QString hint;
        QString prefixIcon;
        double minimum = 0;
        double maximum = 100;
        double step = 1;
        int decimals = 0;
    };
    explicit NumberField(const Options& options, QWidget* parent = nullptr);

    double value() const { return m_value; }
    int intValue() const;
    // Sets the value, brought into the range, and shows it.
    void setValue(double value);
    void setRange(double minimum, double maximum);
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    // Steps by `count` steps (negative: down), stopping at the ends.
    void stepBy(int count);

    // Reads the typed text now (as leaving the field does); false when it
    // is no number.
    bool commit();
    // The message the field gives itself for its text ("Enter a number"),
    // or empty when the text reads as a number.
    QString validationError() const;
    // Shows `error` under the field (empty: none).
    void setError(const QString& error);
    QString error() const { return m_errorText; }

    QLineEdit* lineEdit() const { return m_line; }
    void setObjectName(const QString& name);

Q_SIGNALS:
    void valueChanged(double value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void display(double value);
    QString validationMessage() const;
    void updateSteppers();
    void restyle();
    Options m_options;
    double m_min, m_max, m_value;
    FieldFrame* m_frame;
    QLineEdit* m_line;
    IconButton* m_minus;
    IconButton* m_plus;
    Label* m_error;
    QString m_errorText;
    int m_wheel = 0;
};

}  // namespace ui
