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
    if ((e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) || e->isAutoRepeat()) return false;
    if (b->isEnabled()) b->click();
    e->accept();
    return true;
}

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
    setFont(TextStyles::font(TextStyles::Label, variant == Variant::Text ? 600 : 700));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    onThemeChange(this, [this] { update(); });
}

void Button::setVariant(Variant variant) {
    m_variant = variant;
    update();
}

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

QSize Button::sizeHint() const {
    const QFontMetrics fm(font());
    int w = fm.horizontalAdvance(text());
    if (!m_icon.isEmpty()) w += int(std::ceil(m_iconPx)) + (text().isEmpty() ? 0 : 8);
    if (!m_trailingIcon.isEmpty()) w += int(std::ceil(m_trailingPx)) + (text().isEmpty() ? 0 : 8);
    const int h = std::max({fm.height(), int(std::ceil(m_iconPx)), int(std::ceil(m_trailingPx))});
    return {w + m_padding.left() + m_padding.right(), h + m_padding.top() + m_padding.bottom()};
}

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
    if (!isEnabled() && !m_busy) p.setOpacity(0.5);
    if (m_busy) p.setOpacity(0.75);
    const bool dark = AppColors::isDark(this);
    const QRectF r = QRectF(rect());
    QColor fill = fillColor();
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
    d.borderWidth = d.borderColor.alpha() ? 1 : 0;
    paintBoxBody(p, r, d);
    focusRing(p, r, m_radius, this);
    if (m_busy) return;  // the spinner stands in for the label

    const QFontMetrics fm(font());
    const qreal iconW = m_icon.isEmpty() ? 0 : m_iconPx + (text().isEmpty() ? 0 : 8);
    const qreal trailW = m_trailingIcon.isEmpty() ? 0 : m_trailingPx + (text().isEmpty() ? 0 : 8);
    const qreal textW = std::max<qreal>(
        0, std::min<qreal>(fm.horizontalAdvance(text()), width() - m_padding.left() - m_padding.right() - iconW - trailW));
    qreal x = (width() - iconW - textW - trailW) / 2;
    if (!m_icon.isEmpty()) {
        Icon::paint(p, QRectF(x, (height() - m_iconPx) / 2, m_iconPx, m_iconPx), m_icon, m_iconPx,
                    m_iconColor.value_or(textColor()));
        x += iconW;
    }
    p.setFont(font());
    p.setPen(textColor());
    const QString shown = fm.horizontalAdvance(text()) <= textW ? text() : fm.elidedText(text(), Qt::ElideRight, int(textW));
    p.drawText(QRectF(x, 0, textW + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (!m_trailingIcon.isEmpty()) {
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
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    onThemeChange(this, [this] { update(); });
}

IconButton::IconButton(const QString& iconName, const QString& toolTip, qreal iconPx, QWidget* parent)
    : IconButton(iconName, iconPx, parent) {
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

void IconButton::setRole(AppColors::Role role) {
    m_role = role;
    m_color.reset();
    update();
}

void IconButton::setColor(const QColor& color) {
    m_color = color;
    update();
}

void IconButton::setBackground(const QColor& color) {
    m_background = color;
    update();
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
    const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    if (m_background.alpha()) {
        p.setBrush(m_background);
        p.drawEllipse(disc);
    }
    if ((m_hover || isDown()) && isEnabled()) {
        QColor h = ink;
        h.setAlphaF(isDown() ? 0.16 : 0.08);
        p.setBrush(h);
        p.drawEllipse(disc);
    }
    focusRing(p, disc, disc.width() / 2, this);
    Icon::paint(p, QRectF(rect()), m_icon, m_iconPx, ink);
}

// ---------------------------------------------------------------------------
// Chip

Chip::Chip(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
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

void Chip::setClosable(bool closable) {
    m_closable = closable;
    updateGeometry();
    update();
}

void Chip::setAccent(const QColor& color) {
    m_accent = color;
    update();
}

void Chip::setTextStyle(qreal px, int weight, int selectedWeight) {
    m_px = px;
    m_weight = weight;
    m_selectedWeight = selectedWeight;
    updateGeometry();
    update();
}

QSize Chip::sizeHint() const {
    const QFontMetrics fm(ui::font(m_px, std::max(m_weight, m_selectedWeight)));
    int w = fm.horizontalAdvance(text()) + 28;
    if (!m_icon.isEmpty()) w += int(m_px + 4) + 6;
    if (m_closable) w += int(m_px + 4) + 6;
    return {w, fm.height() + 14};
}

QRectF Chip::closeRect() const {
    const qreal s = m_px + 4;
    return QRectF(width() - 14 - s + 4, (height() - s) / 2, s, s);
}

void Chip::mouseReleaseEvent(QMouseEvent* e) {
    if (m_closable && e->button() == Qt::LeftButton && closeRect().adjusted(-4, -4, 4, 4).contains(e->position())) {
        setDown(false);
        e->accept();
        Q_EMIT closeClicked();
        return;
    }
    QAbstractButton::mouseReleaseEvent(e);
}

void Chip::keyPressEvent(QKeyEvent* e) {
    if (!pressOnEnter(this, e)) QAbstractButton::keyPressEvent(e);
}

void Chip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.5);
    const bool selected = isChecked();
    BoxDecoration d;
    d.radius = CornerRadii::all(height() / 2.0);
    d.borderWidth = 1;
    QColor text;
    if (selected) {
        d.color = m_accent;
        d.borderColor = m_accent;
        text = Qt::white;
    } else {
        d.color = AppColors::getCardSurface(this);
        d.borderColor = AppColors::getCardBorder(this);
        text = AppColors::getTextSecondary(this);
    }
    paintBoxBody(p, QRectF(rect()), d);
    focusRing(p, QRectF(rect()), height() / 2.0, this);
    qreal x = 14;
    const qreal iconPx = m_px + 4;
    if (!m_icon.isEmpty()) {
        Icon::paint(p, QRectF(x, (height() - iconPx) / 2, iconPx, iconPx), m_icon, iconPx, text);
        x += iconPx + 6;
    }
    p.setFont(ui::font(m_px, selected ? m_selectedWeight : m_weight));
    p.setPen(text);
    const qreal right = m_closable ? closeRect().left() - 6 : width() - 14;
    p.drawText(QRectF(x, 0, right - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text.isValid() ? this->text() : QString());
    if (m_closable) Icon::paint(p, closeRect(), QStringLiteral("close"), iconPx - 2, QColor::fromRgba(AppColors::failure));
}

// ---------------------------------------------------------------------------
// Spinner

Spinner::Spinner(int diameter, QWidget* parent) : QWidget(parent), m_diameter(diameter) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_spin = new AnimationController(1333, this);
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

void Spinner::showEvent(QShowEvent*) { m_spin->repeat(); }
void Spinner::hideEvent(QHideEvent*) { m_spin->stop(); }

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = m_spin->value();
    const qreal side = std::min(width(), height()) - m_stroke;
    const QRectF r((width() - side) / 2, (height() - side) / 2, side, side);
    // The arc grows and shrinks while the whole turns.
    const qreal sweep = 30 + 240 * (0.5 - 0.5 * std::cos(t * 2 * M_PI));
    const qreal start = -t * 720;
    QPen pen(m_color.value_or(AppColors::primary(this)), m_stroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.drawArc(r, int(start * 16), int(-sweep * 16));
}

}  // namespace ui
