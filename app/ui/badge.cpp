/*
 * Sizes and paints a pill or dot whose kind and look select the colours, font, padding and corner
 * radius. The same getters and constants feed bodySize, which fixes the widget's size, and
 * paintEvent, so measuring and drawing have to change together. Setters that can alter the size
 * end in the private resize, while those that alter only a colour just repaint. Colours given as
 * palette roles are looked up at each call, so a theme change needs no more than a repaint. While
 * the badge pulses, a controller owned by it drives both scale and glow.
 */
#include "ui/badge.h"

#include "ui/animation.h"
#include "ui/app_colors.h"
#include "ui/box_painter.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/style.h"
#include "ui/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace ui {

namespace {
// Room around a pulsing badge for its swell and its glow.
constexpr int kPulseRoom = 20;
// A tag's fill and outline, its room around the text and its leading dot.
constexpr qreal kTagFill = 0.15;
constexpr qreal kTagBorder = 0.35;
constexpr qreal kTagPadH = 8;
constexpr qreal kTagPadV = 4;
constexpr qreal kTagDot = 6;
constexpr qreal kTagGap = 5;
constexpr qreal kTagIconGap = 4;
constexpr qreal kTagIconPx = 12;
// A toned badge's room around its text and its corners.
constexpr qreal kTonedPadH = 6;
constexpr qreal kTonedPadV = 2;
constexpr qreal kTonedRadius = 6;
// A filled label: room before its dot, between dot and text, after the text.
constexpr qreal kFilledLead = 6;
constexpr qreal kFilledGap = 3;
constexpr qreal kFilledTail = 6;
}  // namespace

Badge::Badge(Kind kind, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_color(QColor::fromRgba(AppColors::danger)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // This is the badge's own resize without arguments, which hides QWidget's; it fixes the size
    // from sizeHint.
    resize();
    ui::onThemeChange(this, [this] { update(); });
}

Badge* Badge::count(int value, QWidget* parent) {
    auto* b = new Badge(Kind::Count, parent);
    // Goes through setCount because that also sets the visibility: a badge created with 0 starts
    // hidden.
    b->setCount(value);
    return b;
}

Badge* Badge::dot(const QColor& color, QWidget* parent) {
    auto* b = new Badge(Kind::Dot, parent);
    b->setColor(color);
    return b;
}

Badge* Badge::dot(AppColors::Role role, qreal diameter, QWidget* parent) {
    auto* b = new Badge(Kind::Dot, parent);
    b->m_dotSize = diameter;
    b->setColorRole(role);
    // The diameter was written straight to the field and setColorRole only repaints, so the size
    // has to be refreshed here.
    b->resize();
    return b;
}

Badge* Badge::label(const QString& text, const QColor& color, QWidget* parent) {
    auto* b = new Badge(Kind::Label, parent);
    b->setText(text);
    b->setColor(color);
    return b;
}

Badge* Badge::tinted(const QString& text, const QColor& color, QWidget* parent) {
    auto* b = label(text, color, parent);
    b->setLook(Look::Tinted);
    return b;
}

Badge* Badge::tag(const QString& text, const QColor& color, const QString& icon, bool dot, QWidget* parent) {
    auto* b = label(text, color, parent);
    // The icon and the dot are set before setLook, whose resize then measures them; label() sized
    // the badge as a filled one.
    b->m_icon = icon;
    b->m_leadingDot = dot;
    b->setLook(Look::Tag);
    return b;
}

Badge* Badge::toned(const QString& text, AppColors::Role meaning, QWidget* parent) {
    // The toned look takes its fill, outline and ink from the meaning. This colour is still what
    // color() returns, and so what the pulse's glow uses.
    auto* b = label(text, QColor::fromRgba(AppColors::tone(meaning).border.light), parent);
    b->m_meaning = meaning;
    b->setLook(Look::Toned);
    return b;
}

QString Badge::countText(int value) {
    if (value <= 0) return {};
    // 99 stays "99" and 100 becomes "99+".
    return value > 99 ? QStringLiteral("99+") : QString::number(value);
}

void Badge::setLook(Look look) {
    m_look = look;
    resize();
}

void Badge::setCount(int value) {
    m_count = value;
    if (m_kind == Kind::Count) setVisible(value > 0);
    resize();
}

void Badge::setText(const QString& text) {
    // The same text again changes neither size nor accessible name, so the work is skipped.
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    resize();
}

// The suffix is appended as given, so it must bring its own space: 3 with " New" reads "3 New".
QString Badge::text() const { return m_kind == Kind::Count ? countText(m_count) + m_countSuffix : m_text; }

void Badge::setCountSuffix(const QString& suffix) {
    m_countSuffix = suffix;
    resize();
}

void Badge::setColor(const QColor& color) {
    m_color = color;
    // color() prefers a role over the fixed colour, so a role left in place would hide the colour
    // just set.
    m_colorRole.reset();
    update();
}

void Badge::setColorRole(AppColors::Role role) {
    m_colorRole = role;
    update();
}

QColor Badge::color() const { return m_colorRole ? AppColors::get(*m_colorRole, this) : m_color; }

void Badge::setMeaning(AppColors::Role meaning) {
    m_meaning = meaning;
    update();
}

void Badge::setIconName(const QString& name) {
    m_icon = name;
    resize();
}

void Badge::setLeadingDot(bool dot) {
    m_leadingDot = dot;
    resize();
}

void Badge::setInk(std::optional<AppColors::Role> dot, std::optional<AppColors::Role> text, qreal dotDiameter) {
    m_dotRole = dot;
    m_textRole = text;
    m_dotDiameter = dotDiameter;
    resize();
}

void Badge::setMaximumTextWidth(int width) {
    m_maxTextWidth = width;
    resize();
}

void Badge::setPulsing(bool pulsing) {
    // Asking for the present state does nothing, which keeps a running pulse from restarting and a
    // second controller from being created.
    if (pulsing == isPulsing()) return;
    if (pulsing) {
        m_pulse = new AnimationController(1400, this);
        // Each tick only repaints. The widget's size stays put because sizeHint already allows for
        // the largest scale.
        connect(m_pulse, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
        m_pulse->repeat(/*reverse=*/true);
    } else {
        delete m_pulse;
        // isPulsing tests this pointer, so clearing it ends the pulse for scaleValue, glowValue
        // and sizeHint as well.
        m_pulse = nullptr;
    }
    resize();
}

qreal Badge::scaleValue() const {
    // Scale and glow ease the same controller value, so the glow is strongest when the badge is
    // largest. Halfway along the eased curve they are 1.0 and 0.45.
    return m_pulse ? lerp(0.94, 1.06, transform(Curve::EaseInOut, m_pulse->value())) : 1.0;
}

qreal Badge::glowValue() const {
    return m_pulse ? lerp(0.2, 0.7, transform(Curve::EaseInOut, m_pulse->value())) : 0.0;
}

QColor Badge::inkColor() const { return readableInkOn(color()); }

QColor Badge::fillColor() const {
    // Looks apply to labels alone; counts and dots are filled with the plain colour whatever
    // m_look holds.
    if (m_kind != Kind::Label) return color();
    switch (m_look) {
    case Look::Filled: return color();
    case Look::Tinted: return AppColors::withOpacity(color(), kTintOpacity);
    case Look::Tag: return AppColors::withOpacity(color(), kTagFill);
    case Look::Toned: return AppColors::tone(m_meaning).fill.pick(AppColors::isDark(this));
    }
    return color();
}

QColor Badge::borderColor() const {
    // An invalid colour means no outline, and paintEvent tests for exactly that.
    if (m_kind != Kind::Label) return {};
    if (m_look == Look::Tag) return AppColors::withOpacity(color(), kTagBorder);
    if (m_look == Look::Toned) return AppColors::tone(m_meaning).border.pick(AppColors::isDark(this));
    return {};
}

QColor Badge::textColor() const {
    if (m_kind != Kind::Label) return inkColor();
    switch (m_look) {
    case Look::Filled: return m_textRole ? AppColors::get(*m_textRole, this) : inkColor();
    case Look::Tinted:
    case Look::Tag: return color();
    case Look::Toned: return AppColors::tone(m_meaning).ink.pick(AppColors::isDark(this));
    }
    return color();
}

QColor Badge::dotColor() const {
    if (m_kind != Kind::Label) return {};
    // The colour is valid even when the diameter is 0, so it is the diameter that tells whether
    // there is a dot.
    if (m_look == Look::Filled) return m_dotRole ? AppColors::get(*m_dotRole, this) : inkColor();
    if (m_look == Look::Tag && m_leadingDot) return textColor();
    return {};
}

qreal Badge::dotDiameter() const {
    if (m_kind != Kind::Label) return 0;
    if (m_look == Look::Filled) return m_dotDiameter;
    if (m_look == Look::Tag && m_leadingDot) return kTagDot;
    return 0;
}

QFont Badge::textFont() const {
    if (m_kind == Kind::Count) return ui::font(10.5, 800);
    switch (m_look) {
    case Look::Filled: return ui::font(8, 900, 0.4);
    case Look::Tinted: return ui::font(kTintTextPx, kTintWeight);
    case Look::Tag: return ui::font(10.5, 800, 0.4);
    case Look::Toned: return ui::font(9, 800);
    }
    return ui::font(kTintTextPx, kTintWeight);
}

// A filled label's dot and the gap after it (nothing without a dot).
qreal Badge::filledDotRoom() const { return m_dotDiameter > 0 ? m_dotDiameter + kFilledGap : 0; }

// What stands before the text inside the pill: a tag's dot and icon.
qreal Badge::leadWidth() const {
    // A filled label's dot is not counted here but in filledDotRoom, as it has its own gap and
    // size.
    if (m_kind != Kind::Label || m_look != Look::Tag) return 0;
    qreal w = 0;
    if (m_leadingDot) w += kTagDot + kTagGap;
    // With both a dot and an icon the lead is 6 + 5 + 12 + 4 = 27.
    if (!m_icon.isEmpty()) w += kTagIconPx + kTagIconGap;
    return w;
}

QSizeF Badge::bodySize() const {
    if (m_kind == Kind::Dot) return {m_dotSize, m_dotSize};
    const QFontMetricsF fm(textFont());
    qreal textW = fm.horizontalAdvance(text());
    // The limit covers the text alone, without padding, dot or icon; 0 means no limit.
    if (m_maxTextWidth > 0) textW = std::min<qreal>(textW, m_maxTextWidth);
    const qreal textH = std::ceil(fm.height());
    if (m_kind == Kind::Count) {
        const qreal h = textH + 3;
        // Never narrower than tall: with text 13 high and 6 wide the body is 16x16, and
        // radiusFor's 8 makes it a circle. Text 20 wide gives 30x16.
        return {std::max(h, textW + 10), h};
    }
    // One pixel more on each side than the text needs: the body is laid half a
    // pixel in, and the text must not elide at its own width.
    switch (m_look) {
    // Text 20 wide with the default dot of 4 gives 6 + (4 + 3) + 20 + 6 = 39, and 32 without the
    // dot.
    case Look::Filled: return {kFilledLead + filledDotRoom() + textW + kFilledTail, textH + 4};
    case Look::Tinted: return {std::ceil(textW) + 2 * kTintPadH + 2, textH + 2 * kTintPadV};
    case Look::Tag: return {std::ceil(textW + leadWidth()) + 2 * kTagPadH, textH + kTagPadV * 2};
    case Look::Toned: return {std::ceil(textW) + 2 * kTonedPadH + 2, textH + 2 * kTonedPadV};
    }
    return {textW, textH};
}

qreal Badge::radiusFor(qreal height) const {
    if (m_kind == Kind::Label && (m_look == Look::Tinted || m_look == Look::Tag)) return height / 2;
    // Half the height is the limit, so the corners of a very low pill cannot overlap.
    if (m_kind == Kind::Label && m_look == Look::Toned) return std::min(kTonedRadius, height / 2);
    return std::min<qreal>(8, height / 2);
}

QSize Badge::sizeHint() const {
    // The 1.06 is the upper end of scaleValue and has to follow it, or the swollen badge outgrows
    // its room. A 40x16 body reserves 43 + 20 by 17 + 20, so 63x37.
    const QSizeF body = bodySize() * (isPulsing() ? 1.06 : 1.0);
    const int room = isPulsing() ? kPulseRoom : 0;
    return {int(std::ceil(body.width())) + room, int(std::ceil(body.height())) + room};
}

void Badge::resize() {
    setFixedSize(sizeHint());
    // Some changes leave the size as it was, such as "3" becoming "5" at equal width, so the
    // repaint is asked for explicitly.
    update();
}

void Badge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre so that scaling swells the badge evenly; from here on y = 0
    // is the middle line of the body.
    p.translate(width() / 2.0, height() / 2.0);
    const qreal s = scaleValue();
    p.scale(s, s);
    const QSizeF size = bodySize();
    const QRectF body(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    const qreal radius = radiusFor(body.height());
    if (isPulsing()) {
        // The glow's opacity must not reach the pill and text painted after it, hence the save and
        // restore.
        p.save();
        p.setOpacity(glowValue());
        paintShadow(p, body, CornerRadii::all(radius), BoxShadow{color(), QPointF(0, 0), kGlowBlur, kGlowSpread});
        p.restore();
    }
    p.setPen(Qt::NoPen);
    if (m_kind == Kind::Dot) {
        p.setBrush(color());
        p.drawEllipse(body);
        return;
    }
    BoxDecoration box;
    box.color = fillColor();
    box.radius = CornerRadii::all(radius);
    if (const QColor border = borderColor(); border.isValid()) {
        box.borderColor = border;
        box.borderWidth = 1;
    }
    paintBoxBody(p, body, box);
    const QColor ink = textColor();
    p.setFont(textFont());
    if (m_kind == Kind::Count) {
        p.setPen(ink);
        p.drawText(body, Qt::AlignCenter, text());
        return;
    }
    QRectF textBox;
    switch (m_look) {
    case Look::Filled: {
        const qreal d = m_dotDiameter;
        if (d > 0) {
            p.setBrush(dotColor());
            p.drawEllipse(QRectF(body.left() + kFilledLead, -d / 2, d, d));
        }
        const qreal x = body.left() + kFilledLead + filledDotRoom();
        // The text box reaches 1 px into the tail's room, so that rounding does not cut a text at
        // its own width.
        textBox = QRectF(x, body.top(), body.right() - kFilledTail + 1 - x, body.height());
        break;
    }
    case Look::Tag: {
        // x moves on by the same steps that leadWidth adds up; if the two differ, the text is cut
        // or sits off its place.
        qreal x = body.left() + kTagPadH;
        if (m_leadingDot) {
            p.setBrush(ink);
            p.drawEllipse(QPointF(x + kTagDot / 2, 0), kTagDot / 2, kTagDot / 2);
            x += kTagDot + kTagGap;
        }
        if (!m_icon.isEmpty()) {
            Icon::paint(p, QRectF(x, -kTagIconPx / 2, kTagIconPx, kTagIconPx), m_icon, kTagIconPx, ink);
            x += kTagIconPx + kTagIconGap;
        }
        textBox = QRectF(x, body.top(), body.right() - kTagPadH + 1 - x, body.height());
        break;
    }
    case Look::Tinted: textBox = body.adjusted(kTintPadH, 0, -kTintPadH, 0); break;
    case Look::Toned: textBox = body.adjusted(kTonedPadH, 0, -kTonedPadH, 0); break;
    }
    p.setPen(ink);
    // The spare pixel keeps a text at its natural width whole, so in practice it is the maximum
    // width that brings in the ellipsis.
    const QString shown = QFontMetricsF(p.font()).elidedText(text(), Qt::ElideRight, textBox.width() + 1);
    // Filled and tag texts start right after their lead; the other two have equal padding on both
    // sides and are centred.
    const Qt::Alignment align = m_look == Look::Filled || m_look == Look::Tag ? Qt::AlignVCenter | Qt::AlignLeft
                                                                              : Qt::AlignCenter;
    p.drawText(textBox, align | Qt::TextSingleLine, shown);
}

}  // namespace ui
