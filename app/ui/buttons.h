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

#include <QAbstractButton>
#include <QEvent>
#include <QMargins>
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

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
    void setDiameter(int px);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_icon;
    qreal m_iconPx;
    int m_diameter;
    AppColors::Role m_role = AppColors::Role::TextSecondary;
    std::optional<QColor> m_color;
    QColor m_background = Qt::transparent;
    bool m_hover = false;
};

// A rounded pill: filters, categories, exam chips. Checkable; selected pills
// are filled with the accent colour.
class Chip : public QAbstractButton {
    Q_OBJECT
public:
    explicit Chip(const QString& text, QWidget* parent = nullptr);
    void setIconName(const QString& name);
    // A small close mark at the end that emits closeClicked().
    void setClosable(bool closable);
    void setAccent(const QColor& color);
    void setTextStyle(qreal px, int weight, int selectedWeight);

    QSize sizeHint() const override;

Q_SIGNALS:
    void closeClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRectF closeRect() const;
    QString m_icon;
    bool m_closable = false;
    QColor m_accent = QColor::fromRgba(AppColors::accent);
    qreal m_px = 12;
    int m_weight = 600;
    int m_selectedWeight = 800;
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
// with Tab, and repainted as the pointer comes and goes (its paintEvent may
// read underMouse()).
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
};

}  // namespace ui
