#pragma once
// Small views of sheets and dialogs: the drag handle of a sheet, the red
// error banner of a form, a full-width button with a gradient fill, and a
// rounded box that takes a click. Tags such as "Verified" are badges
// (ui/badge.h, Badge::tag).

#include "ui/app_theme.h"
#include "ui/focus_ring.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

namespace ui {
class Label;
}

namespace ui {

// The small rounded bar at the top of a bottom sheet.
QWidget* sheetHandle(QWidget* parent = nullptr);

// A red banner with an error icon and a plain-text message; hidden while the
// message is empty.
class ErrorBanner : public QWidget {
    Q_OBJECT
public:
    explicit ErrorBanner(QWidget* parent = nullptr);
    void setMessage(const QString& message);
    QString message() const;
    ui::Label* textLabel() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ui::Label* m_text;
};

// A full-width button: a gradient (or one colour) with white icon and text,
// a soft glow in `glow`, and a spinner in place of the icon while busy.
class GradientButton : public QAbstractButton {
    Q_OBJECT
public:
    GradientButton(const QString& text, QWidget* parent = nullptr);
    // Left to right from `from` to `to` (the same colour for a plain fill).
    void setColors(const QColor& from, const QColor& to, const QColor& glow = QColor());
    void setIconName(const QString& name) { m_icon = name; update(); }
    // A trailing icon after the text (an arrow).
    void setTrailingIconName(const QString& name) { m_trailing = name; update(); }
    void setHeight(int px);
    void setRadius(qreal radius) { m_radius = radius; update(); }
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // The text's, icons' and spinner's colour: white, or near-black where
    // white does not read on the fill.
    QColor inkColor() const;
    // Drawn at 40 % while disabled (true) or at 55 % (false, the default).
    void setDisabledOpacity(qreal opacity) { m_disabledOpacity = opacity; update(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor m_from, m_to, m_glow;
    QString m_icon, m_trailing;
    int m_height = 48;
    qreal m_radius = 14;
    bool m_busy = false;
    bool m_hover = false;
    qreal m_disabledOpacity = 0.55;
    QWidget* m_spinner = nullptr;
};

// A rounded box that can be clicked: a card-like surface with an optional
// hover tint. Its layout is the caller's.
class TapBox : public QAbstractButton {
    Q_OBJECT
public:
    explicit TapBox(QWidget* parent = nullptr);
    void setDecoration(std::function<BoxDecoration(const QWidget*)> decoration);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<BoxDecoration(const QWidget*)> m_decoration;
    bool m_hover = false;
    FocusRingState m_ring;
};

}  // namespace ui
