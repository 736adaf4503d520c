/*
 * Hand-paints a progress ring with the time in its centre, a round start/pause button and a row of
 * four steps. The widgets keep no time themselves: their owner pushes values through the setters,
 * which store them and ask for a repaint, and paintEvent draws from the stored state. The dial and
 * the button each own an animation controller whose valueChanged signal drives further repaints,
 * for the glow and for the colour fade. The dial also derives its fixed height and its ring from
 * one calculation, so layout and painting agree.
 */
#include "timer/views/timer_widgets.h"

#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "ui/animation.h"
#include "ui/box_painter.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/style.h"
#include "ui/text_styles.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
// The dial's time, from these sizes down to what fits the disc.
constexpr qreal kTimeLargePx = 44;
constexpr qreal kTimePx = 38;
// The ring, large and not, and the smallest it gets in a short window; the
// disc's share of it; the room kept around it for the glow.
constexpr qreal kRingLarge = 250;
constexpr qreal kRing = 230;
constexpr qreal kRingSmallest = 150;
// Disc diameter over ring diameter: 222 in the 250 ring, about 204 in the 230 one.
constexpr qreal kDiscShare = 222.0 / 250.0;
// Counts both sides together, so the ring has 28 px above and 28 px below it.
constexpr int kGlowRoom = 56;
// In a very short window the glow keeps only this much room.
constexpr int kGlowRoomTight = 8;
}  // namespace

namespace timerui {

// ---------------------------------------------------------------------------
// TimerDial

TimerDial::TimerDial(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("timerDial"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_glow = new ui::AnimationController(350, this);
    connect(m_glow, &ui::AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    // Theme colours are looked up while painting, so a repaint is enough to pick up a new theme.
    ui::onThemeChange(this, [this] { update(); });
    // Gives the widget its first fixed height; the vertical policy is Fixed, so later changes of
    // size or room must set it again.
    setLarge(false);
}

void TimerDial::setLarge(bool large) {
    m_large = large;
    setFixedHeight(sizeHint().height());
    update();
}

// An empty height means no limit. An unchanged value returns early and causes no new layout pass.
void TimerDial::setRoom(std::optional<int> height) {
    if (height == m_room) return;
    m_room = height;
    setFixedHeight(sizeHint().height());
    update();
}

qreal TimerDial::ringDiameter() const { return fitted().first; }

// Returns the ring's diameter and the widget's height. With the 230 ring, a room of 300 gives 230
// and 286, a room of 240 gives 184 and 240, and a room of 180 gives 150 and 180.
std::pair<qreal, int> TimerDial::fitted() const {
    // The ring and the height around it: the full ring with room for most of
    // its glow; in less room a smaller ring; in very little the glow gives up
    // its room first (its faint outer edge is cut), then the ring stops at its
    // smallest.
    const qreal full = m_large ? kRingLarge : kRing;
    const auto sized = [](qreal ring, int glow) { return std::pair<qreal, int>{ring, int(std::ceil(ring)) + glow}; };
    if (!m_room || *m_room - kGlowRoom >= full) return sized(full, kGlowRoom);
    if (*m_room - kGlowRoom >= kRingSmallest) return sized(*m_room - kGlowRoom, kGlowRoom);
    // Reached when the room is below 206. The ring stays at 150 and the glow takes the remainder,
    // but never under 8, so a room of 100 still yields a height of 158, more than was offered.
    const int glow = std::clamp(*m_room - int(kRingSmallest), kGlowRoomTight, kGlowRoom);
    return sized(std::clamp(qreal(*m_room - glow), kRingSmallest, full), glow);
}

QSize TimerDial::sizeHint() const {
    const int h = fitted().second;
    // The width keeps the full glow room even when the height has given some of it up.
    return {int(std::ceil(ringDiameter())) + kGlowRoom, h};
}

void TimerDial::setContent(double progress, const QColor& color, bool counting, const QString& tag, const QString& time,
                           const QString& subject) {
    // Keeps the arc between empty and one full turn, whatever ratio the caller passes.
    m_progress = std::clamp(progress, 0.0, 1.0);
    m_color = color;
    // The glow is started or reversed only when counting flips, so frequent calls with a new time
    // leave a running animation alone.
    if (counting != m_counting) {
        m_counting = counting;
        if (counting) {
            m_glow->forward();
        } else {
            m_glow->reverse();
        }
    }
    m_tag = tag;
    m_time = time;
    m_subject = subject;
    update();
}

void TimerDial::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal ring = ringDiameter();
    const qreal disc = ring * kDiscShare;
    // The time keeps its size against the ring it belongs to.
    const qreal timePx = (m_large ? kTimeLargePx : kTimePx) * ring / (m_large ? kRingLarge : kRing);
    const QPointF c = QRectF(rect()).center();
    const QRectF ringRect(c.x() - ring / 2, c.y() - ring / 2, ring, ring);

    // Glow around the ring while counting.
    if (m_glow->value() > 0) {
        BoxDecoration glow;
        glow.color = Qt::transparent;
        glow.radius = CornerRadii::all(ring / 2);
        glow.shadows << BoxShadow{AppColors::withOpacity(m_color, 0.28 * m_glow->value()), {0, 0}, 36, 2};
        ui::paintBoxShadows(p, ringRect, glow);
    }

    // Track and progress, 8 wide with rounded ends.
    const qreal stroke = 8;
    // The pen is centred on its path, so insetting by half the stroke keeps the 8 px line inside
    // the ring's diameter.
    const QRectF arc = ringRect.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(AppColors::getProgressTrack(this), stroke, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(arc);
    // Skipped at zero, where the round cap could still leave a dot at the top.
    if (m_progress > 0) {
        p.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::RoundCap));
        // Qt measures arcs in sixteenths of a degree, from three o'clock and counter-clockwise.
        // The start of 90 * 16 is therefore twelve o'clock and the negative span runs clockwise: a
        // progress of 0.25 gives -1440, a quarter turn.
        p.drawArc(arc, 90 * 16, -int(std::round(m_progress * 360 * 16)));
    }

    // The disc and its texts.
    const QRectF discRect(c.x() - disc / 2, c.y() - disc / 2, disc, disc);
    BoxDecoration face;
    face.color = AppColors::getCardSurface(this);
    face.radius = CornerRadii::all(disc / 2);
    face.borderColor = AppColors::getCardBorder(this);
    face.borderWidth = 1;
    ui::paintBoxBody(p, discRect, face);

    // The tag shrinks to fit a smaller disc.
    p.setFont(ui::fittedTo(ui::TextStyles::font(ui::TextStyles::Caption, 800, 1.2), m_tag, disc - 32));
    p.setPen(m_color);
    p.drawText(QRectF(discRect.left() + 16, c.y() - timePx / 2 - 30, disc - 32, 20), Qt::AlignCenter, m_tag);

    // The box is 1.4 times the text size and centred on the disc; the subject below starts 4 px
    // under its lower edge, so both move together when the ring shrinks.
    ui::paintTabularText(p, QRectF(discRect.left() + 18, c.y() - timePx * 0.7, disc - 36, timePx * 1.4), m_time,
                     ui::fitFont(timePx, 800), AppColors::getTextPrimary(this));

    const QFont subjectFont = ui::TextStyles::font(ui::TextStyles::Label, 600);
    p.setFont(subjectFont);
    p.setPen(AppColors::getTextSecondary(this));
    const QString subject = QFontMetricsF(subjectFont).elidedText(m_subject, Qt::ElideRight, disc - 60);
    p.drawText(QRectF(discRect.left() + 30, c.y() + timePx * 0.7 + 4, disc - 60, 20), Qt::AlignCenter, subject);
}

// ---------------------------------------------------------------------------
// PlayButton

PlayButton::PlayButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // Focus comes by the Tab key and not by a click, so clicking does not bring up the focus ring.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_fade = new ui::AnimationController(250, this);
    connect(m_fade, &ui::AnimationController::valueChanged, this, [this](qreal t) {
        m_shown = ui::lerp(m_from, m_to, t);
        update();
    });
}

// While counting, the failure colour replaces the given one. The icon and tooltip switch at once;
// only the colour fades.
void PlayButton::setState(bool counting, const QColor& color) {
    m_counting = counting;
    const QColor target = counting ? QColor::fromRgba(AppColors::failure) : color;
    setToolTip(counting ? tr("Pause") : tr("Start"));
    if (target != m_to) {
        // Starts from the colour now on screen, so a change in mid-fade does not jump. Before any
        // colour has been shown the fade runs from the target to itself.
        m_from = m_shown.isValid() ? m_shown : target;
        m_to = target;
        m_fade->setValue(0);
        m_fade->forward();
        // With motion turned off the target is shown directly, without relying on the animation to
        // reach it.
        if (!ui::Motion::enabled()) m_shown = target;
    }
    update();
}

void PlayButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_shown.isValid() ? m_shown : m_to;
    const QRectF circle(QRectF(rect()).center() - QPointF(34, 34), QSizeF(68, 68));
    BoxDecoration d;
    d.color = color;
    d.radius = CornerRadii::all(34);
    d.shadows << BoxShadow{AppColors::withOpacity(color, 0.45), {0, 4}, 18, 0};
    ui::paintBox(p, circle, d);
    if (hasFocus()) {
        p.setPen(QPen(AppColors::light(0.7), 2));
        p.setBrush(Qt::NoBrush);
        // Lies 3 px outside the 68 px circle with a 2 px pen, so it needs 76 px of widget in each
        // direction to show whole.
        p.drawEllipse(circle.adjusted(-3, -3, 3, 3));
    }
    ui::Icon::paint(p, circle, m_counting ? QStringLiteral("pause") : QStringLiteral("play_arrow"), 34, AppColors::getOnColor());
}

// ---------------------------------------------------------------------------
// PomodoroSteps

PomodoroSteps::PomodoroSteps(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(40);
}

// The value is not clamped: steps below it are ticked and the equal one is outlined, so 5 would
// tick all four and 0 would mark none.
void PomodoroSteps::setCurrent(int set) {
    m_current = set;
    update();
}

void PomodoroSteps::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal connector = 14;
    // Four cells and three gaps fill the width exactly: at 342 px each cell is 75 wide and they
    // start at 0, 89, 178 and 267.
    const qreal cell = (width() - 3 * connector) / 4.0;
    for (int i = 0; i < 4; ++i) {
        const int n = i + 1;
        const QRectF r(i * (cell + connector), 2, cell, height() - 4);
        BoxDecoration d;
        d.radius = CornerRadii::all(12);
        QColor text;
        QString label = QString::number(n);
        if (n < m_current) {
            d.color = AppColors::getAccent();
            text = ui::readableInkOn(AppColors::getAccent());
            label = QStringLiteral("✓");
        } else if (n == m_current) {
            d.color = AppColors::withOpacity(AppColors::getAccent(), 0.15);
            d.borderColor = AppColors::getAccent();
            d.borderWidth = 1.4;
            text = AppColors::getAccent();
        } else {
            d.color = AppColors::getCardSurfaceLight(this);
            d.borderColor = AppColors::getCardBorder(this);
            d.borderWidth = 1;
            text = AppColors::getTextMuted(this);
        }
        ui::paintBoxBody(p, r, d);
        p.setFont(ui::TextStyles::font(ui::TextStyles::Heading, 800));
        p.setPen(text);
        p.drawText(r, Qt::AlignCenter, label);
        if (i < 3) {
            p.setPen(Qt::NoPen);
            // A connector takes the accent once the step on its left is done. At set 3 the first
            // two are coloured and the third keeps the border colour.
            p.setBrush(n < m_current ? AppColors::getAccent() : AppColors::getCardBorder(this));
            // Leaves 3 px free at each end of the 14 px gap, so the line is 8 px long.
            p.drawRoundedRect(QRectF(r.right() + 3, r.center().y() - 1, connector - 6, 2), 1, 1);
        }
    }
}

}  // namespace timerui
