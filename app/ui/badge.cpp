#include "ui/badge.h"

#include "ui/animation.h"
#include "ui/app_colors.h"
#include "ui/box_painter.h"
#include "ui/fonts.h"
#include "ui/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace ui {

namespace {
// Room around a pulsing badge for its swell and its glow.
constexpr int kPulseRoom = 20;
constexpr qreal kDot = 8;
}  // namespace

Badge::Badge(Kind kind, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_color(QColor::fromRgba(AppColors::danger)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize();
}

Badge* Badge::count(int value, QWidget* parent) {
    auto* b = new Badge(Kind::Count, parent);
    b->setCount(value);
    return b;
}

Badge* Badge::dot(const QColor& color, QWidget* parent) {
    auto* b = new Badge(Kind::Dot, parent);
    b->setColor(color);
    return b;
}

Badge* Badge::label(const QString& text, const QColor& color, QWidget* parent) {
    auto* b = new Badge(Kind::Label, parent);
    b->setText(text);
    b->setColor(color);
    return b;
}

Badge* Badge::tinted(const QString& text, const QColor& color, QWidget* parent) {
    auto* b = new Badge(Kind::Label, parent);
    b->m_tinted = true;
    b->setText(text);
    b->setColor(color);
    return b;
}

QString Badge::countText(int value) {
    if (value <= 0) return {};
    return value > 99 ? QStringLiteral("99+") : QString::number(value);
}

void Badge::setCount(int value) {
    m_count = value;
    if (m_kind == Kind::Count) setVisible(value > 0);
    resize();
}

void Badge::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    resize();
}

QString Badge::text() const { return m_kind == Kind::Count ? countText(m_count) : m_text; }

void Badge::setColor(const QColor& color) {
    m_color = color;
    update();
}

void Badge::setTinted(bool tinted) {
    m_tinted = tinted;
    resize();
}

void Badge::setPulsing(bool pulsing) {
    if (pulsing == isPulsing()) return;
    if (pulsing) {
        m_pulse = new AnimationController(1400, this);
        connect(m_pulse, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
        m_pulse->repeat(/*reverse=*/true);
    } else {
        delete m_pulse;
        m_pulse = nullptr;
    }
    resize();
}

qreal Badge::scaleValue() const {
    return m_pulse ? lerp(0.94, 1.06, transform(Curve::EaseInOut, m_pulse->value())) : 1.0;
}

qreal Badge::glowValue() const {
    return m_pulse ? lerp(0.2, 0.7, transform(Curve::EaseInOut, m_pulse->value())) : 0.0;
}

QColor Badge::inkColor() const { return readableInkOn(m_color); }

QFont Badge::textFont() const {
    if (m_kind == Kind::Count) return ui::font(10.5, 800);
    return m_tinted ? ui::font(kTintTextPx, kTintWeight) : ui::font(8.5, 900, 0.4);
}

QSizeF Badge::bodySize() const {
    if (m_kind == Kind::Dot) return {kDot, kDot};
    const QFontMetricsF fm(textFont());
    const qreal textW = fm.horizontalAdvance(text());
    if (m_kind == Kind::Count) {
        const qreal h = std::ceil(fm.height()) + 3;
        return {std::max(h, textW + 10), h};
    }
    // One pixel more on each side than the text needs: the body is laid half a
    // pixel in, and the text must not elide at its own width.
    if (m_tinted) return {std::ceil(textW) + 2 * kTintPadH + 2, std::ceil(fm.height()) + 2 * kTintPadV};
    // A filled label leads with a small dot of its ink.
    return {6 + 4 + 3 + textW + 6, std::ceil(fm.height()) + 4};
}

QSize Badge::sizeHint() const {
    const QSizeF body = bodySize() * (isPulsing() ? 1.06 : 1.0);
    const int room = isPulsing() ? kPulseRoom : 0;
    return {int(std::ceil(body.width())) + room, int(std::ceil(body.height())) + room};
}

void Badge::resize() {
    setFixedSize(sizeHint());
    update();
}

void Badge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const qreal s = scaleValue();
    p.scale(s, s);
    const QSizeF size = bodySize();
    const QRectF body(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    const qreal radius = m_tinted ? body.height() / 2 : std::min<qreal>(8, body.height() / 2);
    if (isPulsing()) {
        p.save();
        p.setOpacity(glowValue());
        paintShadow(p, body, CornerRadii::all(radius), BoxShadow{m_color, QPointF(0, 0), 7, 1});
        p.restore();
    }
    p.setPen(Qt::NoPen);
    if (m_kind == Kind::Dot) {
        p.setBrush(m_color);
        p.drawEllipse(body);
        return;
    }
    p.setBrush(m_tinted ? AppColors::withOpacity(m_color, kTintOpacity) : m_color);
    p.drawRoundedRect(body, radius, radius);
    const QColor ink = m_tinted ? m_color : inkColor();
    p.setFont(textFont());
    p.setPen(ink);
    if (m_kind == Kind::Label && !m_tinted) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QRectF(body.left() + 6, -2, 4, 4));
        p.setPen(ink);
        p.drawText(QRectF(body.left() + 13, body.top(), body.width() - 13, body.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   text());
        return;
    }
    if (m_tinted) {
        const QRectF textBox = body.adjusted(kTintPadH, 0, -kTintPadH, 0);
        const QString shown = QFontMetricsF(p.font()).elidedText(text(), Qt::ElideRight, textBox.width() + 1);
        p.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, shown);
        return;
    }
    p.drawText(body, Qt::AlignCenter, text());
}

}  // namespace ui
