/*
 * Paints a month of study days as a seven-column grid and reports the height that grid needs for a
 * given width. setMonth stores the data and the date, and the date alone drives the layout, so it
 * decides the row count for both measuring and painting. heightForWidth and placeRect use the same
 * cell formula and must change together, or the last row would be cut off or leave a gap.
 * paintEvent keeps no cell state and asks the stats rules for each place again on every repaint.
 */
#include "dashboard/views/month_calendar_grid.h"

#include "dashboard/domain/statistics_rules.h"
#include "ui/app_colors.h"
#include "ui/fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb kSkyBlue = 0xFF38BDF8;
constexpr QRgb kAmber = 0xFFF59E0B;
constexpr QRgb kDarkGreen = 0xFF065F46;
constexpr QRgb kMidGreen = 0xFF059669;
constexpr QRgb kBrightGreen = 0xFF10B981;
constexpr qreal kBandOpacity = 0.35;
constexpr qreal kGoalBorderOpacity = 0.4;
constexpr qreal kTodayBorder = 1.5;
constexpr qreal kRadius = 8;
constexpr qreal kDayPx = 13;
constexpr qreal kHoursPx = 9.5;
constexpr qreal kNoStudyOpacity = 0.5;

QColor withAlpha(QRgb rgb, qreal alpha) {
    QColor c = QColor::fromRgba(rgb);
    c.setAlphaF(alpha);
    return c;
}

}  // namespace

MonthCalendarGrid::MonthCalendarGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("monthCalendarGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MonthCalendarGrid::setMonth(const AnalyticsData& data, QDate today) {
    m_data = data;
    // The row count depends only on the date, so new data for the same day needs a repaint but no
    // new layout pass.
    if (today != m_today) {
        m_today = today;
        updateGeometry();
    }
    update();
}

int MonthCalendarGrid::heightForWidth(int width) const {
    const int rows = stats::calendarLayout(m_today).rows;
    // Without this return, zero rows would give a negative height, as the gap term becomes (0 - 1)
    // * 6.
    if (rows <= 0) return 0;
    const qreal cellW = std::max<qreal>(0, (width - 6 * kGap) / 7);
    // Rounded up so that the last row is not clipped. At width 320 a cell is (320 - 36) / 7 =
    // 40.57 wide and 50.71 high, so five rows with four gaps need 277.57, which becomes 278.
    return int(std::ceil(rows * (cellW / kWidthToHeight) + (rows - 1) * kGap));
}

QSize MonthCalendarGrid::sizeHint() const { return {320, heightForWidth(320)}; }
QSize MonthCalendarGrid::minimumSizeHint() const { return {140, heightForWidth(140)}; }

QRectF MonthCalendarGrid::placeRect(int place) const {
    const qreal cellW = std::max<qreal>(0, (width() - 6 * kGap) / 7);
    const qreal cellH = cellW / kWidthToHeight;
    const int row = place / 7;
    const int col = place % 7;
    return {col * (cellW + kGap), row * (cellH + kGap), cellW, cellH};
}

void MonthCalendarGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    const stats::CalendarLayout layout = stats::calendarLayout(m_today);
    for (int place = 0; place < layout.places(); ++place) {
        const std::optional<stats::CalendarCell> cell = stats::calendarCell(m_data, place, m_today);
        // A place without a cell stays blank but still takes up its slot in the grid.
        if (!cell) continue;
        const QRectF box = placeRect(place);
        // The hours box below is 2 px narrower than the cell, so a smaller cell would give it a
        // negative width.
        if (box.width() < 2) continue;
        QColor fill;
        switch (cell->band) {
        case stats::CalendarBand::None: fill = AppColors::cardSurfaceLight.pick(dark); break;
        case stats::CalendarBand::Dark: fill = withAlpha(kDarkGreen, kBandOpacity); break;
        case stats::CalendarBand::Mid: fill = withAlpha(kMidGreen, kBandOpacity); break;
        case stats::CalendarBand::Bright: fill = withAlpha(kBrightGreen, kBandOpacity); break;
        }
        QPen border;
        switch (cell->border) {
        case stats::CalendarBorder::Today: border = QPen(QColor::fromRgba(kSkyBlue), kTodayBorder); break;
        case stats::CalendarBorder::GoalMet: border = QPen(withAlpha(kBrightGreen, kGoalBorderOpacity), 1); break;
        case stats::CalendarBorder::Plain: border = QPen(AppColors::cardBorder.pick(dark), 1); break;
        }
        // The pen is centred on the outline, so the box shrinks by half its width to keep the
        // whole stroke inside the cell: 0.75 px for today, 0.5 px otherwise.
        const qreal inset = border.widthF() / 2;
        p.setPen(border);
        p.setBrush(fill);
        p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), kRadius, kRadius);

        // The content scales down to fit the cell.
        const qreal scale = std::clamp(box.width() / 40.0, 0.55, 1.0);
        QFont dayFont = ui::font(kDayPx * scale, cell->isToday ? 900 : 700);
        QFont starFont = ui::font(kHoursPx * scale, 700);
        QFont hoursFont = ui::font(kHoursPx * scale, 600);
        const QString day = QString::number(cell->day);
        const QString star = cell->goalMet ? QStringLiteral(" \u2605") : QString();
        const QFontMetricsF dm(dayFont), sm(starFont), hm(hoursFont);
        const qreal lineW = dm.horizontalAdvance(day) + sm.horizontalAdvance(star);
        const qreal blockH = dm.height() + hm.height();
        qreal x = box.center().x() - lineW / 2;
        const qreal top = box.center().y() - blockH / 2;
        p.setFont(dayFont);
        p.setPen(cell->isToday ? QColor::fromRgba(kSkyBlue) : AppColors::textPrimary.pick(dark));
        // Drawing at a point places the baseline there, hence the added ascent; the star reuses
        // this baseline despite its smaller font.
        p.drawText(QPointF(x, top + dm.ascent()), day);
        if (!star.isEmpty()) {
            x += dm.horizontalAdvance(day);
            p.setFont(starFont);
            p.setPen(QColor::fromRgba(kAmber));
            p.drawText(QPointF(x, top + dm.ascent()), star);
        }
        p.setFont(hoursFont);
        QColor hoursColor = cell->hours > 0 ? QColor::fromRgba(kBrightGreen) : AppColors::textMuted.pick(dark);
        // This replaces the muted colour's own alpha rather than multiplying it.
        if (!(cell->hours > 0)) hoursColor.setAlphaF(kNoStudyOpacity);
        p.setPen(hoursColor);
        const QRectF hoursBox(box.left() + 1, top + dm.height(), box.width() - 2, hm.height());
        p.drawText(hoursBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                   hm.elidedText(cell->hoursText, Qt::ElideRight, hoursBox.width()));
    }
}
