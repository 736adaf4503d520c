#include "timer/views/timer_widgets.h"

#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "timer/views/timer_palette.h"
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

namespace timerui {

void paintTabularText(QPainter& p, const QRectF& rect, const QString& text, QFont font, const QColor& color) {
    auto measure = [&](const QFont& f, qreal* cell) {
        const QFontMetricsF m(f);
        qreal widest = 0;
        for (QChar d = QLatin1Char('0'); d <= QLatin1Char('9'); d = QChar(d.unicode() + 1)) {
            widest = std::max(widest, m.horizontalAdvance(d));
        }
        *cell = widest;
        qreal total = 0;
        for (QChar c : text) total += c.isDigit() ? widest : m.horizontalAdvance(c);
        return total;
    };
    qreal cell = 0;
    qreal total = measure(font, &cell);
    if (total > rect.width() && total > 0) {
        const qreal px = std::max<qreal>(8, font.pixelSize() * rect.width() / total);
        font.setPixelSize(int(px));
        total = measure(font, &cell);
    }
    p.save();
    p.setFont(font);
    p.setPen(color);
    const QFontMetricsF m(font);
    qreal x = rect.center().x() - total / 2;
    for (QChar c : text) {
        const qreal w = c.isDigit() ? cell : m.horizontalAdvance(c);
        p.drawText(QRectF(x, rect.top(), w, rect.height()), Qt::AlignCenter, QString(c));
        x += w;
    }
    p.restore();
}

// ---------------------------------------------------------------------------
// TimerDial

TimerDial::TimerDial(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("timerDial"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_glow = new ui::AnimationController(350, this);
    connect(m_glow, &ui::AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    ui::onThemeChange(this, [this] { update(); });
    setLarge(false);
}

void TimerDial::setLarge(bool large) {
    m_large = large;
    setFixedHeight(sizeHint().height());
    update();
}

QSize TimerDial::sizeHint() const {
    // Room around the ring for most of its glow; the faint outer edge may be
    // cut so that the controls stay in view on a 720-high window.
    const int ring = m_large ? 250 : 230;
    return {ring + 56, ring + 56};
}

void TimerDial::setContent(double progress, const QColor& color, bool counting, const QString& tag, const QString& time,
                           const QString& subject) {
    m_progress = std::clamp(progress, 0.0, 1.0);
    m_color = color;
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
    const qreal ring = m_large ? 250 : 230;
    const qreal disc = m_large ? 222 : 204;
    const qreal timePx = m_large ? 44 : 38;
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
    const QRectF arc = ringRect.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(AppColors::getProgressTrack(this), stroke, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(arc);
    if (m_progress > 0) {
        p.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::RoundCap));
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

    p.setFont(ui::TextStyles::font(ui::TextStyles::Caption, 800, 1.2));
    p.setPen(m_color);
    p.drawText(QRectF(discRect.left() + 16, c.y() - timePx / 2 - 30, disc - 32, 20), Qt::AlignCenter, m_tag);

    paintTabularText(p, QRectF(discRect.left() + 18, c.y() - timePx * 0.7, disc - 36, timePx * 1.4), m_time,
                     ui::font(timePx, 800), AppColors::getTextPrimary(this));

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
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_fade = new ui::AnimationController(250, this);
    connect(m_fade, &ui::AnimationController::valueChanged, this, [this](qreal t) {
        m_shown = ui::lerp(m_from, m_to, t);
        update();
    });
}

void PlayButton::setState(bool counting, const QColor& color) {
    m_counting = counting;
    const QColor target = counting ? kRed : color;
    setToolTip(counting ? tr("Pause") : tr("Start"));
    if (target != m_to) {
        m_from = m_shown.isValid() ? m_shown : target;
        m_to = target;
        m_fade->setValue(0);
        m_fade->forward();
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
        p.setPen(QPen(AppColors::withOpacity(Qt::white, 0.7), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle.adjusted(-3, -3, 3, 3));
    }
    ui::Icon::paint(p, circle, m_counting ? QStringLiteral("pause") : QStringLiteral("play_arrow"), 34, Qt::white);
}

// ---------------------------------------------------------------------------
// PomodoroSteps

PomodoroSteps::PomodoroSteps(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(40);
}

void PomodoroSteps::setCurrent(int set) {
    m_current = set;
    update();
}

void PomodoroSteps::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal connector = 14;
    const qreal cell = (width() - 3 * connector) / 4.0;
    for (int i = 0; i < 4; ++i) {
        const int n = i + 1;
        const QRectF r(i * (cell + connector), 2, cell, height() - 4);
        BoxDecoration d;
        d.radius = CornerRadii::all(12);
        QColor text;
        QString label = QString::number(n);
        if (n < m_current) {
            d.color = kSky;
            text = ui::readableInkOn(kSky);
            label = QStringLiteral("✓");
        } else if (n == m_current) {
            d.color = AppColors::withOpacity(kSky, 0.15);
            d.borderColor = kSky;
            d.borderWidth = 1.4;
            text = kSky;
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
            p.setBrush(n < m_current ? kSky : AppColors::getCardBorder(this));
            p.drawRoundedRect(QRectF(r.right() + 3, r.center().y() - 1, connector - 6, 2), 1, 1);
        }
    }
}

}  // namespace timerui
