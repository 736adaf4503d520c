#pragma once
// The one pill: a small mark that sits beside or over something else and
// takes no clicks.
//
//   Count   a number on a filled pill ("3", "99+"), hidden at zero: unread
//           notifications, items waiting.
//   Dot     a small filled dot: "something new here" without a number.
//   Label   a short word on a pill, in one of four looks:
//     Filled  the colour, in capitals with a leading dot ("BETA", "NEW"; the
//             ink that reads on it unless a role is given);
//     Tinted  the colour at 14 % under text in the colour, rounded ends: a
//             role ("ADMIN"), a figure beside a card's title ("Total: 5h
//             20m"), a rank, a duration;
//     Tag     Tinted with an outline, spaced capitals and an optional icon
//             or leading dot: a state ("Verified", "OFFLINE READY");
//     Toned   a meaning's soft tone (AppColors::Tone: fill, outline and ink
//             for the look in force): a priority ("HIGH", "URGENT").
//   A label badge is as wide as its whole text unless a maximum width is
//   set; then its text is cut with an ellipsis.
// Any kind may pulse (setPulsing): it swells and shrinks over a 1400 ms
// cycle, forward and back, with a soft glow of its colour.
//
//   auto* beta = ui::Badge::label(tr("BETA"), QColor::fromRgba(AppColors::warning), this);
//   beta->setPulsing(true);
//   auto* unread = ui::Badge::count(5, this);
//   auto* total = ui::Badge::tinted(tr("Total: 5h 20m"), AppColors::getAccent(), this);
//   auto* ready = ui::Badge::tag(tr("OFFLINE READY"), QColor::fromRgba(AppColors::success), {}, true, this);
//   auto* high = ui::Badge::toned(tr("HIGH"), AppColors::Role::Danger, this);

#include "ui/app_colors.h"

#include <QColor>
#include <QFont>
#include <QWidget>
#include <optional>

namespace ui {

class AnimationController;

class Badge : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Count, Dot, Label };
    enum class Look { Filled, Tinted, Tag, Toned };

    explicit Badge(Kind kind, QWidget* parent = nullptr);
    static Badge* count(int value, QWidget* parent = nullptr);
    static Badge* dot(const QColor& color, QWidget* parent = nullptr);
    // A dot of `diameter` in a palette role (a separator between two facts).
    static Badge* dot(AppColors::Role role, qreal diameter, QWidget* parent = nullptr);
    static Badge* label(const QString& text, const QColor& color, QWidget* parent = nullptr);
    static Badge* tinted(const QString& text, const QColor& color, QWidget* parent = nullptr);
    static Badge* tag(const QString& text, const QColor& color, const QString& icon = {}, bool dot = false,
                      QWidget* parent = nullptr);
    static Badge* toned(const QString& text, AppColors::Role meaning, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    Look look() const { return m_look; }
    void setLook(Look look);
    // The number of a count badge; at zero or below the badge hides.
    void setCount(int value);
    int countValue() const { return m_count; }
    // What a count badge shows: the number, or "99+" above 99.
    static QString countText(int value);
    // A word after a count badge's number ("3 New").
    void setCountSuffix(const QString& suffix);
    // The word of a label badge (a count badge's text is its number).
    void setText(const QString& text);
    QString text() const;
    // The badge's colour (the danger red by default), or a palette role
    // that follows the brightness.
    void setColor(const QColor& color);
    void setColorRole(AppColors::Role role);
    QColor color() const;
    // Tinted instead of filled (or back).
    void setTinted(bool tinted) { setLook(tinted ? Look::Tinted : Look::Filled); }
    bool isTinted() const { return m_look == Look::Tinted; }
    // The meaning of a toned badge (Success, Warning, Danger or Info).
    void setMeaning(AppColors::Role meaning);
    // A Material icon before the text of a tag.
    void setIconName(const QString& name);
    QString iconName() const { return m_icon; }
    // A small dot of the text's colour before the text of a tag.
    void setLeadingDot(bool dot);
    // A filled label's ink: the leading dot's colour and diameter and the
    // text's colour, each a palette role (by default the ink that reads on
    // the fill, and a dot 4 across; a diameter of 0 leaves the dot out).
    void setInk(std::optional<AppColors::Role> dot, std::optional<AppColors::Role> text, qreal dotDiameter = 4);
    // The widest the badge may grow; a longer text is cut with an ellipsis.
    void setMaximumTextWidth(int width);

    // The tinted look's text and room around it.
    static constexpr qreal kTintTextPx = 11;
    static constexpr int kTintWeight = 700;
    static constexpr int kTintPadH = 8;
    static constexpr int kTintPadV = 3;
    static constexpr qreal kTintOpacity = 0.14;
    // The pulse's glow: blur and spread around the pill.
    static constexpr qreal kGlowBlur = 6;
    static constexpr qreal kGlowSpread = 1;

    void setPulsing(bool pulsing);
    bool isPulsing() const { return m_pulse != nullptr; }
    AnimationController* controller() const { return m_pulse; }
    // The pulse's scale (0.94 to 1.06) and glow opacity (0.2 to 0.7) now; 1
    // and 0 when the badge does not pulse.
    qreal scaleValue() const;
    qreal glowValue() const;

    // The ink of a filled badge: white or near-black, whichever reads on its colour.
    QColor inkColor() const;
    // What it paints with now: the fill, the outline (invalid for none), the
    // text, the leading dot and its diameter (0 for none), the text's font.
    QColor fillColor() const;
    QColor borderColor() const;
    QColor textColor() const;
    QColor dotColor() const;
    qreal dotDiameter() const;
    QFont textFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF bodySize() const;
    qreal radiusFor(qreal height) const;
    qreal leadWidth() const;
    qreal filledDotRoom() const;
    void resize();
    Kind m_kind;
    Look m_look = Look::Filled;
    int m_count = 0;
    QString m_countSuffix;
    QString m_text;
    QColor m_color;
    std::optional<AppColors::Role> m_colorRole;
    qreal m_dotSize = 8;
    AppColors::Role m_meaning = AppColors::Role::Info;
    QString m_icon;
    bool m_leadingDot = false;
    std::optional<AppColors::Role> m_dotRole;
    std::optional<AppColors::Role> m_textRole;
    qreal m_dotDiameter = 4;
    int m_maxTextWidth = 0;
    AnimationController* m_pulse = nullptr;
};

}  // namespace ui
