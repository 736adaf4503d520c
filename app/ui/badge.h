#pragma once
// The one badge: a small mark that sits beside or over something else and
// takes no clicks.
//
//   Count   a number on a filled pill ("3", "99+"), hidden at zero: unread
//           notifications, items waiting.
//   Dot     a small filled dot: "something new here" without a number.
//   Label   a short word on a pill: filled, in capitals with a leading dot
//           of its ink ("BETA", "NEW"; white or dark ink, whichever
//           reads), or tinted, the colour at 14 % under text in the colour
//           with rounded ends: a role ("ADMIN") or a figure beside a card's
//           title ("Total: 5h 20m", "March 2025"). A tinted badge is as wide
//           as its whole text.
// Any kind may pulse (setPulsing): it swells and shrinks over a 1400 ms
// cycle, forward and back, with a soft glow of its colour.
//
//   auto* beta = ui::Badge::label(tr("BETA"), QColor::fromRgba(AppColors::warning), this);
//   beta->setPulsing(true);
//   auto* unread = ui::Badge::count(5, this);
//   auto* total = ui::Badge::tinted(tr("Total: 5h 20m"), QColor::fromRgba(AppColors::accent), this);

#include <QColor>
#include <QWidget>

namespace ui {

class AnimationController;

class Badge : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Count, Dot, Label };

    explicit Badge(Kind kind, QWidget* parent = nullptr);
    static Badge* count(int value, QWidget* parent = nullptr);
    static Badge* dot(const QColor& color, QWidget* parent = nullptr);
    static Badge* label(const QString& text, const QColor& color, QWidget* parent = nullptr);
    static Badge* tinted(const QString& text, const QColor& color, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // The number of a count badge; at zero or below the badge hides.
    void setCount(int value);
    int countValue() const { return m_count; }
    // What a count badge shows: the number, or "99+" above 99.
    static QString countText(int value);
    // The word of a label badge (a count badge's text is its number).
    void setText(const QString& text);
    QString text() const;
    // The badge's colour (the danger red by default).
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    // A label badge in its colour at 14 % under text in the colour, instead
    // of a filled pill.
    void setTinted(bool tinted);
    bool isTinted() const { return m_tinted; }

    // The tinted look's text and room around it.
    static constexpr qreal kTintTextPx = 11;
    static constexpr int kTintWeight = 700;
    static constexpr int kTintPadH = 8;
    static constexpr int kTintPadV = 3;
    static constexpr qreal kTintOpacity = 0.14;

    void setPulsing(bool pulsing);
    bool isPulsing() const { return m_pulse != nullptr; }
    AnimationController* controller() const { return m_pulse; }
    // The pulse's scale (0.94 to 1.06) and glow opacity (0.2 to 0.7) now; 1
    // and 0 when the badge does not pulse.
    qreal scaleValue() const;
    qreal glowValue() const;

    // The ink of a filled badge: white or near-black, whichever reads on its colour.
    QColor inkColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF bodySize() const;
    QFont textFont() const;
    void resize();
    Kind m_kind;
    int m_count = 0;
    QString m_text;
    QColor m_color;
    bool m_tinted = false;
    AnimationController* m_pulse = nullptr;
};

}  // namespace ui
