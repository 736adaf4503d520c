#pragma once
// Buttons painted from the theme: filled, outlined and text buttons, round
// icon buttons, and pill chips. Colours follow the brightness in force;
// setColors() gives a screen's own colours. Tab reaches them; Space or Enter
// presses them.
//
//   auto* del = new ui::Button(tr("Delete"), ui::Button::Variant::Destructive, this);
//   del->setObjectName("confirmDeleteButton");
//   connect(del, &QAbstractButton::clicked, this, ...);

#include "ui/app_colors.h"
#include "ui/animation.h"
#include "ui/focus_ring.h"
#include "ui/text_styles.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QMargins>
#include <QTimer>
#include <optional>

namespace ui {

class AnimationController;
class Spinner;

class Button : public QAbstractButton {
    Q_OBJECT
public:
    enum class Variant {
        Primary,      // filled with the primary colour
        Secondary,    // outlined: card-border outline, secondary text
        Text,         // text only, primary colour
        Destructive,  // filled red, white bold text
    };
    explicit Button(const QString& text = {}, Variant variant = Variant::Primary, QWidget* parent = nullptr);

    Variant variant() const { return m_variant; }
    void setVariant(Variant variant);
    // A Material icon before the text, or after it (a forward arrow).
    void setIconName(const QString& name, qreal px = 18);
    void setTrailingIconName(const QString& name, qreal px = 18);
    // The icons' own colour (by default the text colour).
    void setIconColor(const QColor& color);
    // While busy the button shows a small spinner in place of its label and
    // takes no clicks.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // Own colours: fill (transparent for none), text and icon, outline.
    void setColors(const QColor& fill, const QColor& text, const QColor& border = QColor());
    void setRadius(qreal radius);
    void setPadding(const QMargins& padding);
    void setTextStyle(qreal px, int weight);
    // A named text style, at another weight when `weight` is given.
    void setTextStyle(TextStyles::Name style, int weight = 0);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QColor fillColor() const;
    QColor textColor() const;
    QColor borderColor() const;
    Variant m_variant;
    QString m_icon;
    qreal m_iconPx = 18;
    QString m_trailingIcon;
    qreal m_trailingPx = 18;
    std::optional<QColor> m_iconColor;
    bool m_busy = false;
    Spinner* m_spinner = nullptr;
    std::optional<QColor> m_fill, m_text, m_border;
    qreal m_radius = 12;
    QMargins m_padding{18, 12, 18, 12};
    bool m_hover = false;
    FocusRingState m_ring;
};

class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit IconButton(const QString& iconName, qreal iconPx = 22, QWidget* parent = nullptr);
    // With the tooltip that says what it does (also its accessible name):
    // every icon-only button has one.
    IconButton(const QString& iconName, const QString& toolTip, qreal iconPx = 22, QWidget* parent = nullptr);
    QString iconName() const { return m_icon; }
    void setIconName(const QString& name);
    void setRole(AppColors::Role role);
    void setColor(const QColor& color);
    // A filled disc behind the icon (transparent for none), and the hit area.
    void setBackground(const QColor& color);
    // The disc in a palette role, re-read at each paint (follows a theme switch).
    void setBackground(AppColors::Role role);
    QColor background() const;
    void setDiameter(int px);
    // Whether its focus ring shows (the keyboard brought the focus).
    bool ringVisible() const { return m_ring.visible(this); }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QString m_icon;
    qreal m_iconPx;
    int m_diameter;
    AppColors::Role m_role = AppColors::Role::TextSecondary;
    std::optional<QColor> m_color;
    QColor m_background = Qt::transparent;
    std::optional<AppColors::Role> m_backgroundRole;
    bool m_hover = false;
    FocusRingState m_ring;
};

// The one chip: a rounded pill that stands for a choice or a value.
//
//   Filter  narrows a list ("All", "Physics (12)"); the selected one is
//           filled with its accent, its text in the ink that reads on it.
//   Choice  one of a few options (a preset, a subject, a mood); the selected
//           one is tinted with its accent under an accent outline.
//   Input   a value the student entered (a target exam); a close mark at
//           its end emits closeClicked(). Not checkable.
// A chip may lead with an icon, an emoji (beside or above its text) or a
// coloured dot, and may ask for a long press (or a right click) to offer a
// removal.
//
//   auto* chip = new ui::Chip(tr("25m"), ui::Chip::Variant::Choice, this);
//   chip->setAccent(QColor::fromRgba(AppColors::failure));
class Chip : public QAbstractButton {
    Q_OBJECT
public:
    enum class Variant { Filter, Choice, Input };

    explicit Chip(const QString& text, QWidget* parent = nullptr);
    Chip(const QString& text, Variant variant, QWidget* parent = nullptr);

    Variant variant() const { return m_variant; }
    void setIconName(const QString& name);
    QString iconName() const { return m_icon; }
    // An emoji before the text, or above it (a tall chip).
    void setEmoji(const QString& emoji, bool above = false);
    // A small dot in `color` before the text (a subject's colour).
    void setLeadingDot(const QColor& color);
    // A small close mark at the end that emits closeClicked().
    void setClosable(bool closable);
    void setAccent(const QColor& color);
    // Its accent: as set; else the brand accent for a filter chip and the
    // primary colour of the look in force for the others.
    QColor accent() const;
    void setTextStyle(qreal px, int weight, int selectedWeight);
    void setTextStyle(TextStyles::Name style, int weight, int selectedWeight);
    void setRadius(qreal radius);
    // The selected text of a Choice chip in a palette role instead of the accent.
    void setSelectedTextRole(AppColors::Role role);
    // A long press (500 ms) or a right click emits longPressed() instead of a click.
    void setLongPressEnabled(bool enabled);

    // The colours it paints with now.
    QColor fillColor() const;
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void closeClicked();
    void longPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QRectF closeRect() const;
    Variant m_variant = Variant::Filter;
    QString m_icon;
    QString m_emoji;
    bool m_emojiAbove = false;
    QColor m_dot;
    bool m_closable = false;
    std::optional<QColor> m_accent;
    std::optional<AppColors::Role> m_selectedRole;
    std::optional<qreal> m_radius;
    qreal m_px = 12;
    int m_weight = 600;
    int m_selectedWeight = 800;
    QTimer* m_hold = nullptr;
    bool m_held = false;
    FocusRingState m_ring;
};

// An indeterminate circular progress indicator.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int diameter = 22, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    void setStrokeWidth(qreal width);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_diameter;
    qreal m_stroke = 2.5;
    std::optional<QColor> m_color;
    AnimationController* m_spin;
};

}  // namespace ui

namespace ui {

// A button that draws itself in its own paintEvent: a pointing hand, reached
// with Tab, pressed with Space or Enter, and repainted as the pointer comes
// and goes (its paintEvent may read underMouse()); its focus ring shows only
// while the keyboard brought the focus (ringVisible()).
class PaintedButton : public QAbstractButton {
public:
    explicit PaintedButton(QWidget* parent = nullptr) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
    }
    // The text it shows, which screen readers say too.
    void setLabel(const QString& label) {
        setText(label);
        setAccessibleName(label);
    }
    bool ringVisible() const { return m_ring.visible(this); }

protected:
    // A 0…1 animation of `ms` standing at `value` that repaints the button
    // while it runs.
    AnimationController* paintedAnimation(int ms, qreal value) {
        auto* a = new AnimationController(ms, this);
        a->setValue(value);
        connect(a, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
        return a;
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) update();
        return QAbstractButton::event(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        m_ring.focusIn(e);
        QAbstractButton::focusInEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        m_ring.pointerPressed(this);
        QAbstractButton::mousePressEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat()) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }

private:
    FocusRingState m_ring;
};

}  // namespace ui
