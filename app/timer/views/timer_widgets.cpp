#include "timer/views/timer_widgets.h"

#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "timer/views/timer_palette.h"
#include "ui/animation.h"
#include "ui/box_painter.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/style.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace timerui {

namespace {

// A choice chip's box: tinted with its colour and outlined in it when
// selected, else the light card surface with the card border.
void paintChipBox(QPainter& p, const QWidget* chip, bool selected, const QColor& color, qreal tint, qreal radius) {
    BoxDecoration d = ui::insetDecoration(chip, radius);
    if (selected) {
        d.color = AppColors::withOpacity(color, tint);
        d.borderColor = color;
        d.borderWidth = 1.2;
    }
    ui::paintBoxBody(p, QRectF(chip->rect()).adjusted(0.6, 0.6, -0.6, -0.6), d);
}
}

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

    p.setFont(ui::font(m_large ? 11.5 : 11, 800, 1.2));
    p.setPen(m_color);
    p.drawText(QRectF(discRect.left() + 16, c.y() - timePx / 2 - 30, disc - 32, 20), Qt::AlignCenter, m_tag);

    paintTabularText(p, QRectF(discRect.left() + 18, c.y() - timePx * 0.7, disc - 36, timePx * 1.4), m_time,
                     ui::font(timePx, 800), AppColors::getTextPrimary(this));

    const QFont subjectFont = ui::font(13, 600);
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
// SubjectChip

SubjectChip::SubjectChip(const QString& name, const QColor& color, QWidget* parent)
    : QAbstractButton(parent), m_name(name), m_color(color) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setText(name);
    m_hold.setSingleShot(true);
    m_hold.setInterval(500);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        m_held = true;
        setDown(false);
        Q_EMIT longPressed();
    });
}

QSize SubjectChip::sizeHint() const {
    const qreal w = QFontMetricsF(ui::font(13, 700)).horizontalAdvance(m_name);
    return {int(std::ceil(w)) + 40, 36};
}

void SubjectChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    paintChipBox(p, this, selected, m_color, 0.18, height() / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(QPointF(16, height() / 2.0), 3, 3);
    p.setFont(ui::font(13, selected ? 700 : 500));
    p.setPen(selected ? AppColors::getTextPrimary(this) : AppColors::getTextSecondary(this));
    p.drawText(QRectF(26, 0, width() - 38, height()), Qt::AlignVCenter | Qt::AlignLeft, m_name);
}

void SubjectChip::mousePressEvent(QMouseEvent* event) {
    m_held = false;
    if (event->button() == Qt::LeftButton) m_hold.start();
    QAbstractButton::mousePressEvent(event);
}

void SubjectChip::mouseReleaseEvent(QMouseEvent* event) {
    m_hold.stop();
    if (m_held) {
        // A long press is not also a tap.
        m_held = false;
        setDown(false);
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void SubjectChip::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    Q_EMIT longPressed();
}

// ---------------------------------------------------------------------------
// PresetChip

PresetChip::PresetChip(int minutes, QWidget* parent) : QAbstractButton(parent), m_minutes(minutes) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setText(QString::number(minutes) + QLatin1Char('m'));
}

void PresetChip::setAccent(const QColor& color) {
    m_accent = color;
    update();
}

void PresetChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    paintChipBox(p, this, selected, m_accent, 0.15, 12);
    p.setFont(ui::font(13, selected ? 800 : 500));
    p.setPen(selected ? m_accent : AppColors::getTextSecondary(this));
    p.drawText(rect(), Qt::AlignCenter, text());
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
            text = Qt::white;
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
        p.setFont(ui::font(14, 800));
        p.setPen(text);
        p.drawText(r, Qt::AlignCenter, label);
        if (i < 3) {
            p.setPen(Qt::NoPen);
            p.setBrush(n < m_current ? kSky : AppColors::getCardBorder(this));
            p.drawRoundedRect(QRectF(r.right() + 3, r.center().y() - 1, connector - 6, 2), 1, 1);
        }
    }
}

// ---------------------------------------------------------------------------
// StatCard

StatCard::StatCard(const QString& title, const QString& icon, const QColor& color, QWidget* parent)
    : ui::Card(parent), m_title(title), m_icon(icon), m_color(color) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatCard::setFigure(const QString& figure, const QString& caption) {
    m_figure = figure;
    m_caption = caption;
    update();
}

void StatCard::paintEvent(QPaintEvent* event) {
    ui::Card::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal pad = 14;
    const QRectF iconBox(pad, pad, 28, 28);
    BoxDecoration tile;
    tile.color = AppColors::withOpacity(m_color, 0.15);
    tile.radius = CornerRadii::all(8);
    ui::paintBoxBody(p, iconBox, tile);
    ui::Icon::paint(p, iconBox, m_icon, 17, m_color);

    const QFont captionFont = ui::font(10.5, 600);
    p.setFont(captionFont);
    p.setPen(AppColors::getTextMuted(this));
    const qreal captionLeft = iconBox.right() + 8;
    p.drawText(QRectF(captionLeft, pad, width() - pad - captionLeft, 28), Qt::AlignRight | Qt::AlignVCenter,
               QFontMetricsF(captionFont).elidedText(m_caption, Qt::ElideRight, width() - pad - captionLeft));

    const qreal titleHeight = 18;
    const QRectF figureRect(pad, iconBox.bottom() + 2, width() - 2 * pad,
                            height() - iconBox.bottom() - 2 - titleHeight - pad + 4);
    QFont figureFont = ui::font(22, 800);
    const qreal advance = QFontMetricsF(figureFont).horizontalAdvance(m_figure);
    if (advance > figureRect.width() && advance > 0) {
        figureFont.setPixelSize(std::max(10, int(figureFont.pixelSize() * figureRect.width() / advance)));
    }
    p.setFont(figureFont);
    p.setPen(AppColors::getTextPrimary(this));
    p.drawText(figureRect, Qt::AlignLeft | Qt::AlignVCenter, m_figure);

    const QFont titleFont = ui::font(12, 600);
    p.setFont(titleFont);
    p.setPen(AppColors::getTextSecondary(this));
    p.drawText(QRectF(pad, height() - pad - titleHeight + 4, width() - 2 * pad, titleHeight),
               Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(titleFont).elidedText(m_title, Qt::ElideRight, width() - 2 * pad));
}

}  // namespace timerui
