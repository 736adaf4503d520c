#pragma once
// On/off and one-of-many controls, painted from the palette, each with an
// optional text beside it that wraps, and a message line under it for a
// form's validation (ui::Form).
//
// - Checkbox: a yes/no answer that takes effect with the form it sits in
//   (accepting the terms, "Repeat till").
// - Switch: a setting that applies at once (a preference row); its text
//   stands on the left, the switch on the right.
// - RadioGroup: one choice out of a few that are all worth seeing at once;
//   for a long list use ui::DropdownField.
//
// All are reached with Tab and toggled with Space or Enter; arrow keys move
// the choice inside a radio group.
//
//   auto* terms = new ui::Checkbox(tr("I agree to the terms"), this);
//   connect(terms, &QAbstractButton::toggled, this, [this](bool on) { ... });
//   auto* level = new ui::RadioGroup({.label = tr("Level"), .items = {"Easy", "Hard"}}, this);
//   connect(level, &ui::RadioGroup::currentChanged, this, [](int index) { ... });

#include "ui/app_colors.h"
#include "ui/focus_ring.h"
#include "ui/text_styles.h"

#include <QAbstractButton>
#include <QStringList>
#include <optional>

namespace ui {

class AnimationController;
class Label;

// What Checkbox, Switch and RadioButton share: the indicator, the text and
// the message line, hover and pressed looks, and the keyboard.
class ToggleControl : public QAbstractButton {
    Q_OBJECT
public:
    // A message under the text in the danger ink (empty: none).
    void setError(const QString& error);
    QString error() const { return m_error; }
    void setTextStyle(TextStyles::Name style);
    void setTextRole(AppColors::Role role);
    // The colour of the "on" state (default: the primary colour).
    void setColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    ToggleControl(const QString& text, bool indicatorTrailing, QWidget* parent);
    virtual QSizeF indicatorSize() const = 0;
    virtual void paintIndicator(QPainter& p, const QRectF& rect) = 0;
    virtual qreal ringRadius(const QRectF& indicator) const = 0;
    QColor onColor() const;
    bool hovered() const;

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Parts {
        QRectF slot;  // the indicator with room for its hover halo
        QRectF text;
        QRectF error;
        int height;
    };
    Parts partsFor(int width) const;
    QFont textFont() const;
    bool m_trailing;
    QString m_error;
    TextStyles::Name m_style = TextStyles::Body;
    AppColors::Role m_textRole = AppColors::Role::TextPrimary;
    std::optional<QColor> m_color;
    FocusRingState m_ring;
};

class Checkbox : public ToggleControl {
    Q_OBJECT
public:
    explicit Checkbox(const QString& text = {}, QWidget* parent = nullptr);

protected:
    QSizeF indicatorSize() const override { return {20, 20}; }
    void paintIndicator(QPainter& p, const QRectF& rect) override;
    qreal ringRadius(const QRectF&) const override { return 8; }
};

class Switch : public ToggleControl {
    Q_OBJECT
public:
    explicit Switch(const QString& text = {}, QWidget* parent = nullptr);

protected:
    QSizeF indicatorSize() const override { return {40, 22}; }
    void paintIndicator(QPainter& p, const QRectF& rect) override;
    qreal ringRadius(const QRectF& indicator) const override { return indicator.height() / 2; }

private:
    AnimationController* m_thumb;
};

// One option of a RadioGroup.
class RadioButton : public ToggleControl {
    Q_OBJECT
public:
    explicit RadioButton(const QString& text = {}, QWidget* parent = nullptr);

Q_SIGNALS:
    // An arrow key asks for the previous (-1) or next (+1) option.
    void stepRequested(int direction);

protected:
    QSizeF indicatorSize() const override { return {20, 20}; }
    void paintIndicator(QPainter& p, const QRectF& rect) override;
    qreal ringRadius(const QRectF& indicator) const override { return indicator.height() / 2; }
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent* event) override;
};

class RadioGroup : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString label;
        QStringList items;
    };
    explicit RadioGroup(const Options& options, QWidget* parent = nullptr);

    int count() const { return int(m_buttons.size()); }
    // -1 while nothing is chosen.
    int currentIndex() const { return m_current; }
    QString currentText() const;
    void setCurrentIndex(int index);
    RadioButton* button(int index) const { return m_buttons.value(index); }
    void setError(const QString& error);
    QString error() const { return m_error; }
    // The option that takes the focus from Tab: the chosen one, else the first.
    QWidget* focusTarget() const;

    // Options are named "<name>Option<i>", the message "<name>Error".
    void setObjectName(const QString& name);

Q_SIGNALS:
    void currentChanged(int index);

private:
    void step(RadioButton* from, int direction);
    void updateTabStops();
    QList<RadioButton*> m_buttons;
    Label* m_errorLabel;
    QString m_error;
    int m_current = -1;
};

}  // namespace ui
