/*
 * Paints and lays out the small timer from the state of the BackgroundTimerService singleton. Each
 * published state runs refresh(), which restyles the buttons, places them again and asks for a
 * repaint; paintEvent() then reads the state afresh. Buttons are child widgets placed by
 * layoutChildren(), while the subject, tag, time and progress bar are painted. Both halves take
 * their measures from panelRect(), sideMargin() and isCompact(), so a change to one of those moves
 * them together.
 */
#include "timer/views/pip_timer_overlay.h"

#include "ui/app_colors.h"
#include "timer/domain/background_timer_service.h"
#include "timer/domain/pip_service.h"
#include "timer/views/timer_palette.h"
#include "timer/domain/timer_texts.h"
#include "timer/views/timer_widgets.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/animation.h"
#include "ui/fonts.h"

#include <QPainter>
#include <algorithm>

namespace {

// The time, from these sizes down to what fits the panel.
constexpr qreal kOverlayTimePx = 42;
constexpr qreal kOverlayTimeCompactPx = 32;
using timerui::kPipGround;

// Returned by reference and fetched on each call, so no copy can go stale between two repaints.
const TimerState& engineState() {
    return BackgroundTimerService::instance().state();
}
}  // namespace

PipTimerOverlay::PipTimerOverlay(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pipTimerOverlay"));
    setMinimumSize(180, 100);

    m_expand = new ui::IconButton(QStringLiteral("open_in_full"), 16, this);
    m_expand->setObjectName(QStringLiteral("pipExpand"));
    m_expand->setToolTip(tr("Back to the full app"));
    m_expand->setColor(AppColors::light(0.78));
    m_expand->setDiameter(28);

    m_pauseResume = new ui::Button(QString(), ui::Button::Variant::Primary, this);
    m_pauseResume->setObjectName(QStringLiteral("pipPauseResume"));
    m_stop = new ui::Button(tr("Stop"), ui::Button::Variant::Secondary, this);
    m_stop->setObjectName(QStringLiteral("pipStop"));
    m_stop->setIconName(QStringLiteral("stop"), 16);
    m_stop->setColors(AppColors::light(0.08), AppColors::getOnColor(), AppColors::light(0.24));

    connect(m_expand, &QAbstractButton::clicked, this, [] { PipService::instance().exitPip(); });
    // The state is read at the moment of the click, so the action fits the engine's state even if
    // it changed since the label was set.
    connect(m_pauseResume, &QAbstractButton::clicked, this, [] {
        BackgroundTimerService& engine = BackgroundTimerService::instance();
        engine.handleTimerAction(engine.state().isPaused ? QStringLiteral("timer_resume")
                                                         : QStringLiteral("timer_pause"));
    });
    connect(m_stop, &QAbstractButton::clicked, this, [] { BackgroundTimerService::instance().stopTimer(); });

    BackgroundTimerService::instance().stateNotifier.listen(this, [this](const TimerState&) { refresh(); });
    // The Pause button is created without a text; this first call gives it its label, icon,
    // colours and place.
    refresh();
}

// Pause comes before break: a paused break is amber, not green.
QColor PipTimerOverlay::accentColor() const {
    const TimerState& s = engineState();
    if (s.isPaused) return QColor::fromRgba(AppColors::amber);
    if (s.isBreak) return QColor::fromRgba(AppColors::success);
    return AppColors::getAccent();
}

QString PipTimerOverlay::tagText() const {
    const TimerState& s = engineState();
    return s.isPaused ? QStringLiteral("PAUSED") : s.mode.toUpper();
}

QString PipTimerOverlay::timeText() const {
    const TimerState& s = engineState();
    return timertext::clockTime(s.isStopwatch() ? s.stopwatchSeconds : s.remainingSeconds);
}

// For 1500 s in total with 1125 s left the share is 375 / 1500 = 0.25. A total of zero gives 0.0,
// which avoids the division and still shows an empty bar, unlike nullopt. The clamp covers a
// remaining time above the total or below zero.
std::optional<double> PipTimerOverlay::progress() const {
    const TimerState& s = engineState();
    if (s.isStopwatch()) return std::nullopt;
    if (s.totalSeconds <= 0) return 0.0;
    return std::clamp(static_cast<double>(s.totalSeconds - s.remainingSeconds) / s.totalSeconds, 0.0, 1.0);
}

void PipTimerOverlay::refresh() {
    const bool paused = engineState().isPaused;
    m_pauseResume->setText(paused ? tr("Resume") : tr("Pause"));
    m_pauseResume->setIconName(paused ? QStringLiteral("play_arrow") : QStringLiteral("pause"), 16);
    m_pauseResume->setColors(accentColor(), kPipGround);
    // "Pause" and "Resume" differ in width, so the pair of buttons has to be centred again.
    layoutChildren();
    update();
}

// A window of 1000 × 600 gives a panel of 400 × 225 at (300, 187); a window of 320 × 180 is its
// own panel.
QRect PipTimerOverlay::panelRect() const {
    const QSize size(std::min(width(), kPanelMax.width()), std::min(height(), kPanelMax.height()));
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

// In the overlay's coordinates, not the panel's. An overlay of 320 × 180 has a margin of 16, so
// the box is 288 wide and 54 high at (16, 44).
QRectF PipTimerOverlay::timeRect() const {
    const bool compact = isCompact();
    const QRect panel = panelRect();
    const int margin = sideMargin();
    const qreal top = compact ? 34 : 44;
    const qreal height = compact ? 40 : 54;
    return QRectF(panel.left() + margin, panel.top() + top, panel.width() - 2 * margin, height);
}

void PipTimerOverlay::layoutChildren() {
    const bool compact = isCompact();
    const int margin = sideMargin();
    for (ui::Button* b : {m_pauseResume, m_stop}) {
        b->setTextStyle(compact ? ui::TextStyles::Caption : ui::TextStyles::Label, 700);
        b->setPadding(compact ? QMargins(10, 5, 12, 5) : QMargins(12, 8, 14, 8));
        b->setRadius(compact ? 10 : 12);
        // The size hint depends on the text style and padding set just above, and the positions
        // below depend on the resulting sizes.
        b->resize(b->sizeHint());
    }
    const QRect panel = panelRect();
    // QRect::right() is the last pixel inside, hence the + 1 to reach the edge. The button then
    // reaches 4 px into the margin.
    m_expand->move(panel.right() + 1 - margin - m_expand->width() + 4, panel.top() + (compact ? 4 : 8));

    const int gap = compact ? 8 : 10;
    const int total = m_pauseResume->width() + gap + m_stop->width();
    const int y = panel.bottom() + 1 - m_pauseResume->height() - (compact ? 6 : 12);
    // Buttons of 100 and 80 with a gap of 10 make 190; in a panel 320 wide they start 65 px from
    // its left edge.
    const int x = panel.left() + (panel.width() - total) / 2;
    m_pauseResume->move(x, y);
    m_stop->move(x + m_pauseResume->width() + gap, y);
}

void PipTimerOverlay::resizeEvent(QResizeEvent*) {
    layoutChildren();
}

void PipTimerOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const TimerState& s = engineState();
    const QColor accent = accentColor();
    const bool compact = isCompact();
    const int margin = sideMargin();

    // Dark ground tinted toward the accent.
    QLinearGradient ground(0, 0, width(), height());
    ground.setColorAt(0, kPipGround);
    ground.setColorAt(1, ui::lerp(kPipGround, accent, 0.16));
    p.fillRect(rect(), ground);

    // In a window larger than the compact timer, the timer stands on a
    // bordered panel in its centre.
    const QRect panel = panelRect();
    if (panel != rect()) {
        BoxDecoration frame;
        frame.color = kPipGround;
        frame.borderColor = AppColors::withOpacity(accent, 0.35);
        frame.borderWidth = 1;
        frame.radius = CornerRadii::all(18);
        ui::paintBoxBody(p, QRectF(panel).adjusted(-12, -12, 12, 12), frame);
    }
    // From here on positions count from the panel's corner, which is why timeRect() is shifted
    // back below.
    p.translate(panel.topLeft());
    const int panelWidth = panel.width();

    // Header: the subject chip, then the tag.
    const qreal chipTop = compact ? 6 : 10;
    const qreal chipHeight = compact ? 22 : 26;
    const QFont tagFont = ui::TextStyles::font(ui::TextStyles::Caption, 800, 0.8);
    const QString tag = tagText();
    const qreal tagWidth = QFontMetricsF(tagFont).horizontalAdvance(tag);
    // Leaves room at the right for the margin, the 28 px expand button, the tag and two gaps of 8.
    // With a width of 320, a margin of 16 and a tag of 60, the chip may reach x = 200.
    const qreal chipRight = panelWidth - margin - 28 - 8 - tagWidth - 8;
    const QFont subjectFont = ui::TextStyles::font(ui::TextStyles::Caption, 700);
    const QFontMetricsF subjectMetrics(subjectFont);
    const qreal maxTextWidth = std::max<qreal>(0, chipRight - margin - 26);
    const QString subject = subjectMetrics.elidedText(s.subject, Qt::ElideRight, maxTextWidth);
    // The chip is 26 px wider than its text: 19 before it, where the dot sits, and 7 after. The
    // text is drawn into a box 2 px wider than its measure, which leaves room for rounding.
    const QRectF chip(margin, chipTop, std::min(maxTextWidth, subjectMetrics.horizontalAdvance(subject)) + 26,
                      chipHeight);
    BoxDecoration chipBox;
    chipBox.color = AppColors::withOpacity(accent, 0.16);
    chipBox.borderColor = AppColors::withOpacity(accent, 0.45);
    chipBox.borderWidth = 1;
    chipBox.radius = CornerRadii::all(chipHeight / 2);
    ui::paintBoxBody(p, chip, chipBox);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawEllipse(QPointF(chip.left() + 11, chip.center().y()), 3.5, 3.5);
    p.setFont(subjectFont);
    p.setPen(AppColors::getOnColor());
    p.drawText(QRectF(chip.left() + 19, chip.top(), chip.width() - 24, chip.height()), Qt::AlignVCenter | Qt::AlignLeft,
               subject);

    p.setFont(tagFont);
    p.setPen(s.isPaused ? QColor::fromRgba(AppColors::amber) : AppColors::light(0.67));
    p.drawText(QRectF(chipRight + 8, chipTop, tagWidth + 1, chipHeight), Qt::AlignVCenter | Qt::AlignLeft, tag);

    // The time with a glow, its figures of equal width, scaled down when it does not fit.
    const QRectF box = timeRect().translated(-panel.topLeft());
    const QFont timeFont = ui::fitFont(compact ? kOverlayTimeCompactPx : kOverlayTimePx, 800);
    const QString time = timeText();
    // Four faint copies, each moved by 1.5 px, make the glow; the solid figures must be painted
    // after them.
    for (const QPointF& d : {QPointF(0, 1.5), QPointF(0, -1.5), QPointF(1.5, 0), QPointF(-1.5, 0)}) {
        ui::paintTabularText(p, box.translated(d), time, timeFont, AppColors::withOpacity(accent, 0.30));
    }
    ui::paintTabularText(p, box, time, timeFont, AppColors::getOnColor());

    // The progress bar of a countdown.
    if (const auto done = progress()) {
        const QRectF track(margin, box.bottom() + (compact ? 2 : 6), panelWidth - 2 * margin, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::light(0.12));
        p.drawRoundedRect(track, 1.5, 1.5);
        p.setBrush(accent);
        p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * *done, track.height()), 1.5, 1.5);
    }
}
