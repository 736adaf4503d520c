/*
 * Paints push buttons, round icon buttons, pill chips and a turning progress arc, and handles
 * their input. Setters store state and ask for a repaint, and also for a new layout where the size
 * hint depends on the value. Colours are worked out in paintEvent() from explicit overrides first
 * and the theme second, so a theme change needs only update(). Size hints and painting repeat the
 * same gaps and paddings, and the two must change together. Clicks come from QAbstractButton; the
 * key and mouse handlers step in before it for Enter, long presses and the close mark.
 */
#include "ui/buttons.h"

#include "ui/animation.h"
#include "ui/box_painter.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/style.h"
#include "ui/text_styles.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace ui {

namespace {
// Mixes the colour channels and then puts the old alpha back, so a translucent fill stays as
// translucent as it was. In the light look a channel of 100 at amount 0.16 goes to 84.
QColor overlay(QColor base, bool dark, qreal amount) {
    // Hover and press: the fill moves towards white (dark look) or black.
    const QColor towards = dark ? QColor(Qt::white) : QColor(Qt::black);
    const qreal a = base.alphaF();
    QColor c = lerp(base, towards, amount);
    c.setAlphaF(a);
    return c;
}

// Enter and Return press a focused button as Space does.
bool pressOnEnter(QAbstractButton* b, QKeyEvent* e) {
    // An auto-repeated Enter is left to the caller, so holding the key down clicks once. True
    // means the event is used up and the base class must not see it; that holds for a disabled
    // button too, which swallows the key without a click.
    if ((e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) || e->isAutoRepeat()) return false;
    if (b->isEnabled()) b->click();
    e->accept();
    return true;
}

// Draws nothing unless the widget has the focus and can be reached with Tab. The rectangle is
// inset by 1, half the pen width, so the outer edge of the stroke lands on r and is not cut at the
// widget's edge.
void focusRing(QPainter& p, const QRectF& r, qreal radius, const QWidget* w) {
    if (!w->hasFocus() || !(w->focusPolicy() & Qt::TabFocus)) return;
    QPen pen(AppColors::primary(w), 2);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
}
}  // namespace

// ---------------------------------------------------------------------------
// Button

Button::Button(const QString& text, Variant variant, QWidget* parent) : QAbstractButton(parent), m_variant(variant) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The weight follows the variant given here; setVariant() changes colours only, and
    // setTextStyle() replaces the font.
    setFont(TextStyles::font(TextStyles::Label, variant == Variant::Text ? 600 : 700));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A repaint is enough, because the colours are looked up again each time the button paints.
    onThemeChange(this, [this] { update(); });
}

void Button::setVariant(Variant variant) {
    m_variant = variant;
    update();
}

// The icon's size is part of sizeHint(), so the layout has to be told as well as the painter.
// setIconColor() changes no size and only repaints.
void Button::setIconName(const QString& name, qreal px) {
    m_icon = name;
    m_iconPx = px;
    updateGeometry();
    update();
}

void Button::setTrailingIconName(const QString& name, qreal px) {
    m_trailingIcon = name;
    m_trailingPx = px;
    updateGeometry();
    update();
}

void Button::setIconColor(const QColor& color) {
    m_iconColor = color;
    update();
}

// The spinner is made on first use and then kept, shown and hidden. It has no layout, so it is
// centred by hand here and again in resizeEvent(): in a 120 by 42 button it sits at 51, 12. Its
// colour is the text colour at the time of this call.
void Button::setBusy(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    if (busy && !m_spinner) {
        m_spinner = new Spinner(18, this);
        m_spinner->setStrokeWidth(2);
        m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (m_spinner) {
        m_spinner->setColor(textColor());
        m_spinner->setGeometry((width() - 18) / 2, (height() - 18) / 2, 18, 18);
        m_spinner->setVisible(busy);
    }
    // Enabled follows the busy flag, so ending the busy state enables the button. A caller that
    // wants it disabled after that calls setEnabled(false) afterwards.
    setEnabled(!busy);
    update();
}

void Button::resizeEvent(QResizeEvent* e) {
    if (m_spinner) m_spinner->setGeometry((width() - 18) / 2, (height() - 18) / 2, 18, 18);
    QAbstractButton::resizeEvent(e);
}

void Button::setColors(const QColor& fill, const QColor& text, const QColor& border) {
    m_fill = fill;
    m_text = text;
    // An invalid border, the default argument, means no override, and borderColor() goes back to
    // the variant's outline. A transparent one is valid and so removes the outline of a Secondary
    // button.
    m_border = border.isValid() ? std::optional<QColor>(border) : std::nullopt;
    update();
}

void Button::setRadius(qreal radius) {
    m_radius = radius;
    update();
}

void Button::setPadding(const QMargins& padding) {
    m_padding = padding;
    updateGeometry();
}

void Button::setTextStyle(qreal px, int weight) {
    setFont(ui::font(px, weight));
    updateGeometry();
}

void Button::setTextStyle(TextStyles::Name style, int weight) {
    setFont(TextStyles::font(style, weight));
    updateGeometry();
}

// An alpha of 0 has a meaning for paintEvent(): there is no fill to shade, so hover and press tint
// with the text colour instead.
QColor Button::fillColor() const {
    if (m_fill) return *m_fill;
    switch (m_variant) {
    case Variant::Primary: return AppColors::primary(this);
    case Variant::Destructive: return QColor::fromRgba(AppColors::failure);
    case Variant::Secondary:
    case Variant::Text: break;
    }
    return Qt::transparent;
}

QColor Button::textColor() const {
    if (m_text) return *m_text;
    switch (m_variant) {
    case Variant::Primary: return AppTheme::of(this).colorScheme.onPrimary;
    case Variant::Destructive: return Qt::white;
    case Variant::Secondary: return AppColors::getTextSecondary(this);
    case Variant::Text: return AppColors::primary(this);
    }
    return AppColors::getTextPrimary(this);
}

QColor Button::borderColor() const {
    if (m_border) return *m_border;
    return m_variant == Variant::Secondary ? AppColors::getCardBorder(this) : QColor(Qt::transparent);
}

// Each icon adds its rounded-up size and a gap of 8, which is dropped when there is no text. With
// an icon of 18, text 60 wide and side paddings of 18, the width is 18 + 8 + 60 + 36 = 122. The
// height counts both icon sizes even when no icon is set, so adding one of the default size does
// not make the button taller.
QSize Button::sizeHint() const {
    const QFontMetrics fm(font());
    int w = fm.horizontalAdvance(text());
    if (!m_icon.isEmpty()) w += int(std::ceil(m_iconPx)) + (text().isEmpty() ? 0 : 8);
    if (!m_trailingIcon.isEmpty()) w += int(std::ceil(m_trailingPx)) + (text().isEmpty() ? 0 : 8);
    const int h = std::max({fm.height(), int(std::ceil(m_iconPx)), int(std::ceil(m_trailingPx))});
    return {w + m_padding.left() + m_padding.right(), h + m_padding.top() + m_padding.bottom()};
}

// The width may shrink to 64, or to the hint if that is less; paintEvent() then elides the text.
// The height never goes below the hint.
QSize Button::minimumSizeHint() const { return QSize(std::min(sizeHint().width(), 64), sizeHint().height()); }

void Button::enterEvent(QEnterEvent* e) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(e);
}

void Button::leaveEvent(QEvent* e) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void Button::keyPressEvent(QKeyEvent* e) {
    if (!pressOnEnter(this, e)) QAbstractButton::keyPressEvent(e);
}

void Button::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A busy button is disabled too, since setBusy() sees to it, so it is kept out of the 0.5 case
    // and gets its own, lighter fading.
    if (!isEnabled() && !m_busy) p.setOpacity(0.5);
    if (m_busy) p.setOpacity(0.75);
    const bool dark = AppColors::isDark(this);
    const QRectF r = QRectF(rect());
    QColor fill = fillColor();
    // overlay() keeps the alpha, so on a transparent fill its shading would not be seen. Such a
    // button gets a thin wash of its text colour, 8% on hover and 14% while pressed.
    if (fill.alpha() == 0 && (m_hover || isDown()) && isEnabled()) {
        fill = textColor();
        fill.setAlphaF(isDown() ? 0.14 : 0.08);
    } else if (isEnabled()) {
        if (isDown()) fill = overlay(fill, dark, 0.16);
        else if (m_hover) fill = overlay(fill, dark, 0.08);
    }
    BoxDecoration d;
    d.color = fill;
    d.radius = CornerRadii::all(m_radius);
    d.borderColor = borderColor();
    // A transparent outline gets no width, so no border is asked for where none would be seen.
    d.borderWidth = d.borderColor.alpha() ? 1 : 0;
    paintBoxBody(p, r, d);
    if (m_ring.visible(this)) focusRing(p, r, m_radius, this);
    if (m_busy) return;  // the spinner stands in for the label

    const QFontMetrics fm(font());
    // These widths include the gap to the text, so the sums below need no separate term for it.
    const qreal iconW = m_icon.isEmpty() ? 0 : m_iconPx + (text().isEmpty() ? 0 : 8);
    const qreal trailW = m_trailingIcon.isEmpty() ? 0 : m_trailingPx + (text().isEmpty() ? 0 : 8);
    // The text gets its own width or what is left, whichever is less, and never less than 0. In a
    // button 120 wide with side paddings of 18 and an icon of 18, 120 - 36 - 26 = 58 is left, so
    // text 80 wide is cut to 58.
    const qreal textW = std::max<qreal>(
        0, std::min<qreal>(fm.horizontalAdvance(text()), width() - m_padding.left() - m_padding.right() - iconW - trailW));
    // Icon, text and trailing icon are centred as one group in the full width. The padding only
    // limits the text, so unequal left and right paddings do not shift the group.
    qreal x = (width() - iconW - textW - trailW) / 2;
    if (!m_icon.isEmpty()) {
        Icon::paint(p, QRectF(x, (height() - m_iconPx) / 2, m_iconPx, m_iconPx), m_icon, m_iconPx,
                    m_iconColor.value_or(textColor()));
        x += iconW;
    }
    p.setFont(font());
    p.setPen(textColor());
    const QString shown = fm.horizontalAdvance(text()) <= textW ? text() : fm.elidedText(text(), Qt::ElideRight, int(textW));
    // The 2 extra pixels leave room for a last glyph that reaches past the whole-pixel width
    // measured above.
    p.drawText(QRectF(x, 0, textW + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (!m_trailingIcon.isEmpty()) {
        // For the trailing icon the gap comes before the icon, so it is stepped over here rather
        // than after painting.
        x += textW + (text().isEmpty() ? 0 : 8);
        Icon::paint(p, QRectF(x, (height() - m_trailingPx) / 2, m_trailingPx, m_trailingPx), m_trailingIcon,
                    m_trailingPx, m_iconColor.value_or(textColor()));
    }
}

// ---------------------------------------------------------------------------
// IconButton

IconButton::IconButton(const QString& iconName, qreal iconPx, QWidget* parent)
    : QAbstractButton(parent), m_icon(iconName), m_iconPx(iconPx), m_diameter(int(std::ceil(iconPx)) + 16) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // With a fixed policy the diameter from sizeHint() is the button's size in a layout. It starts
    // as the icon size rounded up plus 16, so an icon of 22 gives 38.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    onThemeChange(this, [this] { update(); });
}

IconButton::IconButton(const QString& iconName, const QString& toolTip, qreal iconPx, QWidget* parent)
    : IconButton(iconName, iconPx, parent) {
    // This sends a ToolTipChange event, which event() turns into the accessible name, so the name
    // needs no call of its own here.
    setToolTip(toolTip);
}

bool IconButton::event(QEvent* e) {
    // Screen readers say what the tooltip says.
    if (e->type() == QEvent::ToolTipChange) setAccessibleName(toolTip());
    return QAbstractButton::event(e);
}

void IconButton::setIconName(const QString& name) {
    m_icon = name;
    update();
}

// A colour set with setColor() wins over the role in paintEvent(), so it has to be cleared for the
// role to take effect.
void IconButton::setRole(AppColors::Role role) {
    m_role = role;
    m_color.reset();
    update();
}

void IconButton::setColor(const QColor& color) {
    m_color = color;
    update();
}

// background() prefers the role, so the role is dropped here or this colour would not show. The
// overload that takes a role can leave the stored colour alone for the same reason.
void IconButton::setBackground(const QColor& color) {
    m_background = color;
    m_backgroundRole.reset();
    update();
}

void IconButton::setBackground(AppColors::Role role) {
    m_backgroundRole = role;
    update();
}

QColor IconButton::background() const { return m_backgroundRole ? AppColors::get(*m_backgroundRole, this) : m_background; }

// The ring state hears of the press before the base class acts on it, and of arriving focus in
// focusInEvent(). paintEvent() then asks it whether the ring is to show. Button and Chip follow
// the same order.
void IconButton::mousePressEvent(QMouseEvent* e) {
    m_ring.pointerPressed(this);
    QAbstractButton::mousePressEvent(e);
}

void IconButton::focusInEvent(QFocusEvent* e) {
    m_ring.focusIn(e);
    QAbstractButton::focusInEvent(e);
}

void Button::mousePressEvent(QMouseEvent* e) {
    m_ring.pointerPressed(this);
    QAbstractButton::mousePressEvent(e);
}

void Button::focusInEvent(QFocusEvent* e) {
    m_ring.focusIn(e);
    QAbstractButton::focusInEvent(e);
}

void IconButton::setDiameter(int px) {
    m_diameter = px;
    updateGeometry();
}

QSize IconButton::sizeHint() const { return {m_diameter, m_diameter}; }

void IconButton::enterEvent(QEnterEvent* e) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(e);
}

void IconButton::leaveEvent(QEvent* e) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void IconButton::keyPressEvent(QKeyEvent* e) {
    if (!pressOnEnter(this, e)) QAbstractButton::keyPressEvent(e);
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.45);
    const QColor ink = m_color.value_or(AppColors::get(m_role, this));
    // Half a pixel is taken off each side so that the antialiased rim stays inside the widget.
    const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    if (const QColor fill = background(); fill.alpha()) {
        p.setBrush(fill);
        p.drawEllipse(disc);
    }
    // The wash is laid over the background disc rather than mixed into it, so it shows with or
    // without a background: 8% of the icon colour on hover, 16% while pressed.
    if ((m_hover || isDown()) && isEnabled()) {
        QColor h = ink;
        h.setAlphaF(isDown() ? 0.16 : 0.08);
        p.setBrush(h);
        p.drawEllipse(disc);
    }
    if (m_ring.visible(this)) focusRing(p, disc, disc.width() / 2, this);
    Icon::paint(p, QRectF(rect()), m_icon, m_iconPx, ink);
}

// ---------------------------------------------------------------------------
// Chip

Chip::Chip(const QString& text, QWidget* parent) : Chip(text, Variant::Filter, parent) {}

Chip::Chip(const QString& text, Variant variant, QWidget* parent) : QAbstractButton(parent), m_variant(variant) {
    setText(text);
    setAccessibleName(text);
    // An Input chip has no checked state, so isChecked() stays false for it and the selected
    // colours do not apply. It starts out closable instead; setClosable() can change that for any
    // variant.
    setCheckable(variant != Variant::Input);
    m_closable = variant == Variant::Input;
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    onThemeChange(this, [this] { update(); });
}

void Chip::setIconName(const QString& name) {
    m_icon = name;
    updateGeometry();
    update();
}

// Placing the emoji above also changes the chip's shape: sizeHint() gives a fixed height of 64,
// and the default corner radius becomes 14 instead of half the height.
void Chip::setEmoji(const QString& emoji, bool above) {
    m_emoji = emoji;
    m_emojiAbove = above;
    updateGeometry();
    update();
}

void Chip::setLeadingDot(const QColor& color) {
    m_dot = color;
    updateGeometry();
    update();
}

void Chip::setClosable(bool closable) {
    m_closable = closable;
    updateGeometry();
    update();
}

void Chip::setAccent(const QColor& color) {
    m_accent = color;
    update();
}

void Chip::setTextStyle(TextStyles::Name style, int weight, int selectedWeight) {
    // Only the size is taken from the named style; both weights come from the caller.
    setTextStyle(TextStyles::get(style).size, weight, selectedWeight);
}

void Chip::setTextStyle(qreal px, int weight, int selectedWeight) {
    m_px = px;
    m_weight = weight;
    m_selectedWeight = selectedWeight;
    updateGeometry();
    update();
}

void Chip::setRadius(qreal radius) {
    m_radius = radius;
    update();
}

void Chip::setSelectedTextRole(AppColors::Role role) {
    m_selectedRole = role;
    update();
}

// The timer doubles as the flag: while m_hold exists, long presses and context menus emit
// longPressed(). Enabling twice keeps the first timer, so one hold gives one signal.
void Chip::setLongPressEnabled(bool enabled) {
    if (!enabled) {
        delete m_hold;
        m_hold = nullptr;
        return;
    }
    if (m_hold) return;
    m_hold = new QTimer(this);
    m_hold->setSingleShot(true);
    m_hold->setInterval(500);
    connect(m_hold, &QTimer::timeout, this, [this] {
        // The flag is set before the signal goes out, because a slot may open a menu with its own
        // event loop and the release can arrive while it runs. mouseReleaseEvent() reads the flag
        // to drop the click.
        m_held = true;
        setDown(false);
        Q_EMIT longPressed();
    });
}

QColor Chip::accent() const {
    if (m_accent) return *m_accent;
    return m_variant == Variant::Filter ? QColor::fromRgba(AppColors::accent) : AppColors::primary(this);
}

QSize Chip::sizeHint() const {
    // The heavier of the two weights is measured, so selecting a chip does not change its size and
    // push its neighbours about.
    const QFont chipFont = ui::font(m_px, std::max(m_weight, m_selectedWeight));
    const QFontMetrics fm(chipFont);
    // Painting measures the text in fractions of a pixel: round up, so that
    // a chip at its size hint never cuts its text short.
    const int textW = int(std::ceil(QFontMetricsF(chipFont).horizontalAdvance(text())));
    if (!m_emoji.isEmpty() && m_emojiAbove) {
        const int emojiW = QFontMetrics(ui::font(22)).horizontalAdvance(m_emoji);
        return {std::max(textW, emojiW) + 16, 64};
    }
    // The 28 is 14 of padding on each side, as in paintEvent(). At the default size of 12, text 50
    // wide gives 78, and an icon adds 16 + 6 for a total of 100. The dot's 12 and the emoji's gap
    // of 6 match the steps painting takes.
    int w = textW + 28;
    if (!m_icon.isEmpty()) w += int(m_px + 4) + 6;
    if (!m_emoji.isEmpty()) w += QFontMetrics(ui::font(m_px + 1)).horizontalAdvance(m_emoji) + 6;
    if (m_dot.isValid()) w += 6 + 6;
    if (m_closable) w += int(m_px + 4) + 6;
    return {w, fm.height() + 14};
}

QSize Chip::minimumSizeHint() const {
    // A tall chip may get narrower than its text where its size policy lets it shrink, and its
    // text is then elided. Other chips ask for their full hint.
    if (!m_emoji.isEmpty() && m_emojiAbove) return {48, 64};
    return sizeHint();
}

// The mark ends 10 from the right edge. At the default size of 12 in a chip 100 wide, it is 16
// wide and runs from 74 to 90. Painting and the hit test in mouseReleaseEvent() both use this
// rectangle, so they cannot drift apart.
QRectF Chip::closeRect() const {
    const qreal s = m_px + 4;
    return QRectF(width() - 14 - s + 4, (height() - s) / 2, s, s);
}

void Chip::mousePressEvent(QMouseEvent* e) {
    m_ring.pointerPressed(this);
    // Each press starts afresh, so a flag left by a hold whose release never arrived cannot
    // swallow this tap.
    m_held = false;
    if (m_hold && e->button() == Qt::LeftButton) m_hold->start();
    QAbstractButton::mousePressEvent(e);
}

void Chip::mouseReleaseEvent(QMouseEvent* e) {
    // Stopped first, so that a release before the 500 ms are up stays an ordinary click and no
    // long press follows it.
    if (m_hold) m_hold->stop();
    if (m_held) {
        // A long press is not also a tap.
        m_held = false;
        // The timer has already let the button up, but moving the pointer while still holding can
        // press it down again. The base class is not called, so no click or toggle follows.
        setDown(false);
        e->accept();
        return;
    }
    // The hit area reaches 4 beyond the mark on each side, making a mark of 16 a target of 24. The
    // base class is skipped here as well, so closing does not also click the chip, and the down
    // state has to be cleared by hand.
    if (m_closable && e->button() == Qt::LeftButton && closeRect().adjusted(-4, -4, 4, 4).contains(e->position())) {
        setDown(false);
        e->accept();
        Q_EMIT closeClicked();
        return;
    }
    QAbstractButton::mouseReleaseEvent(e);
}

// A right click, or the keyboard's menu key, gives longPressed() at once, without the timer. With
// long presses off, the event takes its usual course.
void Chip::contextMenuEvent(QContextMenuEvent* e) {
    if (!m_hold) {
        QAbstractButton::contextMenuEvent(e);
        return;
    }
    e->accept();
    Q_EMIT longPressed();
}

void Chip::focusInEvent(QFocusEvent* e) {
    m_ring.focusIn(e);
    QAbstractButton::focusInEvent(e);
}

void Chip::keyPressEvent(QKeyEvent* e) {
    // Delete or Backspace removes an input chip, as its close mark does.
    if (m_closable && (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace)) {
        e->accept();
        Q_EMIT closeClicked();
        return;
    }
    if (!pressOnEnter(this, e)) QAbstractButton::keyPressEvent(e);
}

QColor Chip::fillColor() const {
    const bool selected = isChecked();
    const QColor accent = this->accent();
    switch (m_variant) {
    case Variant::Filter:
        return selected ? accent : AppColors::getCardSurface(this);
    case Variant::Choice:
        // Only the colour is read from the inset decoration, so the radius of 0 plays no part.
        return selected ? AppColors::withOpacity(accent, 0.15) : insetDecoration(this, 0).color;
    case Variant::Input:
        // The tint depends on an accent having been set with setAccent(); the theme's fallback
        // accent leaves the chip on the plain card surface. textColor() and the outline in
        // paintEvent() make the same distinction.
        return m_accent ? AppColors::withOpacity(accent, 0.12) : AppColors::getCardSurface(this);
    }
    return {};
}

QColor Chip::textColor() const {
    const bool selected = isChecked();
    // A chip that is an action rather than a choice reads in the primary text.
    if (!isCheckable() && m_variant != Variant::Input) return AppColors::getTextPrimary(this);
    switch (m_variant) {
    case Variant::Filter:
        // Dark text where white would not read (the sky-blue and amber fills).
        return selected ? readableInkOn(accent()) : AppColors::getTextSecondary(this);
    case Variant::Choice:
        if (!selected) return AppColors::getTextSecondary(this);
        return m_selectedRole ? AppColors::get(*m_selectedRole, this) : accent();
    case Variant::Input:
        return m_accent ? accent() : AppColors::getTextPrimary(this);
    }
    return {};
}

void Chip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.5);
    const bool selected = isChecked();
    const QColor accent = this->accent();
    // Half the height gives the full pill shape; a radius from setRadius() comes before both
    // defaults.
    const qreal radius = m_radius.value_or(m_emojiAbove ? 14 : height() / 2.0);
    BoxDecoration d;
    switch (m_variant) {
    case Variant::Filter:
        d.radius = CornerRadii::all(radius);
        d.borderWidth = 1;
        d.borderColor = selected ? accent : AppColors::getCardBorder(this);
        break;
    case Variant::Choice:
        // This replaces the whole decoration, radius included, so the selected outline has to be
        // applied after it.
        d = insetDecoration(this, radius);
        if (selected) {
            d.borderColor = accent;
            d.borderWidth = 1.2;
        }
        break;
    case Variant::Input:
        d.radius = CornerRadii::all(radius);
        d.borderWidth = 1;
        d.borderColor = m_accent ? AppColors::withOpacity(accent, 0.6) : AppColors::getCardBorder(this);
        break;
    }
    // Set after the switch, because the inset decoration brings the unselected surface colour with
    // it and a selected Choice chip needs its tint instead.
    d.color = fillColor();
    // The accent outline on hover hints at what a click would select, so chips already selected
    // and Input chips keep theirs.
    if (underMouse() && !selected && m_variant != Variant::Input) d.borderColor = AppColors::withOpacity(accent, 0.6);
    paintBoxBody(p, QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), d);
    if (m_ring.visible(this)) paintFocusRing(p, QRectF(rect()), radius, this);
    const QColor ink = textColor();
    const QFont textFont = ui::font(m_px, selected ? m_selectedWeight : m_weight);
    if (!m_emoji.isEmpty() && m_emojiAbove) {
        p.setFont(ui::font(22));
        p.setPen(AppColors::getTextPrimary(this));
        // The fixed bands fit the height of 64: the emoji takes 6 to 36 and the text 38 to 58.
        p.drawText(QRectF(0, 6, width(), 30), Qt::AlignCenter, m_emoji);
        p.setFont(textFont);
        p.setPen(ink);
        p.drawText(QRectF(2, 38, width() - 4, 20), Qt::AlignCenter,
                   QFontMetricsF(textFont).elidedText(text(), Qt::ElideRight, width() - 4));
        return;
    }
    // x runs from the left padding past each leading item in turn, and the text starts where it
    // ends. A dot is drawn from 13 to 19 and moves x from 14 to 26.
    qreal x = 14;
    const qreal iconPx = m_px + 4;
    if (m_dot.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_dot);
        p.drawEllipse(QPointF(x + 2, height() / 2.0), 3, 3);
        x += 12;
    }
    if (!m_icon.isEmpty()) {
        Icon::paint(p, QRectF(x, (height() - iconPx) / 2, iconPx, iconPx), m_icon, iconPx, ink);
        x += iconPx + 6;
    }
    if (!m_emoji.isEmpty()) {
        const QFont emojiFont = ui::font(m_px + 1);
        const qreal w = QFontMetricsF(emojiFont).horizontalAdvance(m_emoji);
        p.setFont(emojiFont);
        p.setPen(AppColors::getTextPrimary(this));
        p.drawText(QRectF(x, 0, w + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, m_emoji);
        x += w + 6;
    }
    // The text stops 6 before the close mark or at the right padding. In a chip 100 wide at the
    // default size, that is 68 or 86.
    const qreal right = m_closable ? closeRect().left() - 6 : width() - 14;
    // Text with nothing beside it is centred over the whole width and may run into the side
    // paddings before it has to shrink.
    const bool centred = m_icon.isEmpty() && m_emoji.isEmpty() && !m_dot.isValid() && !m_closable;
    const QRectF box = centred ? QRectF(rect()) : QRectF(x, 0, right - x, height());
    // Narrower than its text: shrink it a little, then elide.
    QFont fitted = textFont;
    const qreal advance = QFontMetricsF(textFont).horizontalAdvance(text());
    if (advance > box.width() && box.width() > 0) {
        // The size is scaled by the room there is, but not below 80%. Text 100 wide in a box of 90
        // goes from 12 to 10.8; below a box of 80 the size stays at 9.6 and the text is elided.
        // The advance is above 0 here, so the division holds.
        fitted = ui::font(std::max(m_px * 0.8, m_px * box.width() / advance), selected ? m_selectedWeight : m_weight);
    }
    p.setFont(fitted);
    p.setPen(ink);
    p.drawText(box, (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
               QFontMetricsF(fitted).elidedText(text(), Qt::ElideRight, box.width()));
    if (m_closable) Icon::paint(p, closeRect(), QStringLiteral("close"), iconPx - 2, QColor::fromRgba(AppColors::failure));
}

// ---------------------------------------------------------------------------
// Spinner

Spinner::Spinner(int diameter, QWidget* parent) : QWidget(parent), m_diameter(diameter) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_spin = new AnimationController(1333, this);
    // Each step of the animation repaints the arc; paintEvent() reads the current value itself.
    connect(m_spin, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
}

void Spinner::setColor(const QColor& color) {
    m_color = color;
    update();
}

void Spinner::setStrokeWidth(qreal width) {
    m_stroke = width;
    update();
}

QSize Spinner::sizeHint() const { return {m_diameter, m_diameter}; }

// The animation runs only while the spinner is shown, so one hidden by Button::setBusy(false)
// causes no repaints.
void Spinner::showEvent(QShowEvent*) { m_spin->repeat(); }
void Spinner::hideEvent(QHideEvent*) { m_spin->stop(); }

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = m_spin->value();
    // The stroke lies half outside the arc's rectangle, so the side gives up one stroke width. At
    // 18 with a stroke of 2, the arc's square is 16 wide and starts at 1.
    const qreal side = std::min(width(), height()) - m_stroke;
    const QRectF r((width() - side) / 2, (height() - side) / 2, side, side);
    // The arc grows and shrinks while the whole turns.
    const qreal sweep = 30 + 240 * (0.5 - 0.5 * std::cos(t * 2 * M_PI));
    const qreal start = -t * 720;
    QPen pen(m_color.value_or(AppColors::primary(this)), m_stroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // Qt takes arc angles in sixteenths of a degree, so 30 degrees is 480; negative values run
    // clockwise.
    p.drawArc(r, int(start * 16), int(-sweep * 16));
}

}  // namespace ui
