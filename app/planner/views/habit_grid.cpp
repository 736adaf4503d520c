/*
 * Paints habits against days and reports taps as signals, without changing a habit itself.
 * HabitNamesColumn and HabitDayColumns are two halves of one grid: both take their vertical
 * positions from rowTop, totalsTop and height, so their rows line up when they get the same habits
 * and share the same top edge. HabitDayStrip shows the days of one habit as tiles. Each widget
 * keeps what setData gave it, sizes itself from that and repaints, so a tap shows its effect only
 * after setData is called again with changed data.
 */
#include "planner/views/habit_grid.h"

#include "planner/domain/habits_rules.h"
#include "ui/app_colors.h"
#include "ui/icon.h"
#include "ui/text_styles.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace habitgrid {

// Each row brings its own gap, so rowTop(rows) lies one gap below the last row. With no habits the
// totals follow right after the header and its gap. Painting and hit tests both use these
// functions and must go on doing so, or taps would land on the wrong row.
int rowTop(int index) { return kHeaderHeight + kHeaderGap + index * (kRowHeight + kRowGap); }
int totalsTop(int rows) { return rowTop(rows) + kTotalsGap; }
int height(int rows) { return totalsTop(rows) + kTotalsHeight; }

// The tick cell's side for a column width: 24 to 32, and never wider than
// its column (a narrow page's week).
qreal cellSide(qreal column) { return std::min(std::clamp(column - 4, 24.0, 32.0), std::max(8.0, column - 2)); }

// The stroke is centred on the outline, so the box shrinks by half the width on each side to keep
// the border inside r. A width of 0 means no outline at all and needs the NoPen case, because a
// QPen of width 0 still draws a one-pixel line.
void roundedBox(QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& border, qreal width) {
    p.setBrush(fill);
    p.setPen(border.alpha() > 0 && width > 0 ? QPen(border, width) : Qt::NoPen);
    p.drawRoundedRect(r.adjusted(width / 2, width / 2, -width / 2, -width / 2), radius, radius);
}

// The colours and fonts of the day cells, in the look in force at `w`.
struct DayInks {
    // Built anew in each paint, so a change of look shows at the next repaint with nothing to
    // refresh.
    QColor accent, muted, primary, border, surface;
    QFont initial, number;
    explicit DayInks(const QWidget* w)
        : accent(QColor::fromRgba(AppColors::accent)),
          muted(AppColors::getTextMuted(w)),
          primary(AppColors::getTextPrimary(w)),
          border(AppColors::getCardBorder(w)),
          surface(AppColors::getCardSurfaceLight(w)),
          initial(ui::TextStyles::font(ui::TextStyles::Caption, 700)),
          number(ui::TextStyles::font(ui::TextStyles::Label, 800)) {}
};

// A day's weekday initial over its number, in `rect`'s top part.
void paintDayHead(QPainter& p, const QRectF& rect, const DayInks& inks, const QString& initial, int day,
                  const QColor& initialColor, const QColor& numberColor) {
    // The initial takes the band from 3 to 17 below the top and the number the one from 17 to 34,
    // so whatever else goes into the same rectangle must start below 34.
    p.setFont(inks.initial);
    p.setPen(initialColor);
    p.drawText(QRectF(rect.left(), rect.top() + 3, rect.width(), 14), Qt::AlignCenter, initial);
    p.setFont(inks.number);
    p.setPen(numberColor);
    p.drawText(QRectF(rect.left(), rect.top() + 17, rect.width(), 17), Qt::AlignCenter, QString::number(day));
}

}  // namespace habitgrid

using namespace habitgrid;

// ---- The habit column --------------------------------------------------------------

HabitNamesColumn::HabitNamesColumn(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("habitNames"));
    setCursor(Qt::PointingHandCursor);
}

void HabitNamesColumn::setData(const HabitGridData& data) {
    m_data = data;
    // The namespace is spelled out because inside a QWidget the bare name finds QWidget::height(),
    // which takes no argument.
    setFixedHeight(habitgrid::height(int(data.habits.size())));
    update();
}

// A row covers its top edge but not its bottom one. The header, the gaps between rows and the
// totals line belong to no row and give -1, which the caller must check.
int HabitNamesColumn::rowAt(QPoint point) const {
    for (int i = 0; i < m_data.habits.size(); ++i) {
        if (point.y() >= rowTop(i) && point.y() < rowTop(i) + kRowHeight) return i;
    }
    return -1;
}

QSize HabitNamesColumn::sizeHint() const { return {145, habitgrid::height(int(m_data.habits.size()))}; }

// The row is the one under the pointer at release, whatever was under it at the press.
void HabitNamesColumn::mouseReleaseEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    if (row >= 0 && event->button() == Qt::LeftButton) Q_EMIT habitTapped(row);
}

void HabitNamesColumn::paintEvent(QPaintEvent* event) {
    const QRect exposed = event->rect();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor muted = AppColors::getTextMuted(this);
    const QColor primary = AppColors::getTextPrimary(this);
    const QFont caps = ui::TextStyles::font(ui::TextStyles::Caption, 800, 1);
    const qreal w = width();
    p.setFont(caps);
    p.setPen(muted);
    p.drawText(QRectF(4, 0, w - 8, kHeaderHeight), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("HABITS"));
    p.drawText(QRectF(4, 0, w - 8, kHeaderHeight), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("DONE"));
    const QFont name = ui::TextStyles::font(ui::TextStyles::Label, 600);
    const QFont small = ui::TextStyles::font(ui::TextStyles::Caption, 700);
    for (int i = 0; i < m_data.habits.size(); ++i) {
        // Only the rows the paint needs (a long list shows a part at a time).
        if (rowTop(i) > exposed.bottom() || rowTop(i) + kRowHeight < exposed.top()) continue;
        const HabitView& h = m_data.habits[i];
        // The colour list may be shorter than the habit list; a row without an entry gets the
        // accent.
        const QColor color = m_data.colors.value(i, QColor::fromRgba(AppColors::accent));
        const QRectF row(0, rowTop(i), w, kRowHeight);
        p.setFont(small);
        p.setPen(muted);
        const QRectF place(row.left(), row.top(), 18, row.height());
        p.drawText(place, Qt::AlignVCenter | Qt::AlignLeft, QString::number(i + 1));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(place.right() + 4, row.center().y()), 3.5, 3.5);
        // The progress pill at the right.
        const QString pct = QString::number(habits::percent(habits::habitProgress(h, m_data.activeDay))) + QLatin1Char('%');
        // The pill is as wide as its text plus 7 on each side. It is measured before the name is
        // laid out, because the name gets the room left between the dot and the pill.
        const qreal pillW = QFontMetricsF(small).horizontalAdvance(pct) + 14;
        const QRectF pill(w - pillW - 2, row.center().y() - 11, pillW, 22);
        habitgrid::roundedBox(p, pill, 11, AppColors::withOpacity(color, 0.18), QColor(), 0);
        p.setPen(color);
        p.drawText(pill, Qt::AlignCenter, pct);
        // The name, two lines at most.
        const QRectF text(place.right() + 12, row.top() + 4, pill.left() - place.right() - 16, row.height() - 8);
        p.setFont(name);
        p.setPen(primary);
        const QFontMetricsF fm(name);
        QString shown = h.name;
        const QStringList words = shown.split(QLatin1Char(' '));
        QString first, rest;
        // Fills the first line word by word. Once a word has gone to the rest, the later ones
        // follow even if they would fit, which keeps their order. If "Read ten" fits but "Read ten
        // pages" does not, "Read ten pages daily" splits into "Read ten" and "pages daily".
        for (const QString& word : words) {
            const QString candidate = first.isEmpty() ? word : first + QLatin1Char(' ') + word;
            if (rest.isEmpty() && fm.horizontalAdvance(candidate) <= text.width()) first = candidate;
            else rest += (rest.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        // Reached when the first word alone is wider than the space, even if more words follow,
        // and for an empty name. The whole name is then drawn on one line with an ellipsis.
        if (first.isEmpty()) {  // one long word: cut it
            p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, fm.elidedText(shown, Qt::ElideRight, text.width()));
            continue;
        }
        if (rest.isEmpty()) {
            p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, first);
        } else {
            const qreal lh = fm.lineSpacing();
            // Starting one line height above the row's centre puts the pair of lines evenly around
            // it.
            const qreal top = row.center().y() - lh;
            p.drawText(QRectF(text.left(), top, text.width(), lh), Qt::AlignLeft | Qt::AlignVCenter, first);
            p.drawText(QRectF(text.left(), top + lh, text.width(), lh), Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(rest, Qt::ElideRight, text.width()));
        }
    }
    // The rows have changed the font and the pen, so both are set again for the last line.
    p.setFont(caps);
    p.setPen(muted);
    p.drawText(QRectF(4, totalsTop(int(m_data.habits.size())), w - 8, kTotalsHeight), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("TOTAL"));
}

// ---- The day columns -----------------------------------------------------------------

HabitDayColumns::HabitDayColumns(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("habitDays"));
    setCursor(Qt::PointingHandCursor);
}

void HabitDayColumns::setData(const HabitGridData& data, qreal columnWidth) {
    m_data = data;
    // The lower limit of 1 keeps the division by m_column in mouseReleaseEvent from dividing by
    // zero.
    m_column = std::max<qreal>(columnWidth, 1);
    setFixedHeight(habitgrid::height(int(data.habits.size())));
    // The width in sizeHint depends on the days and the column width, which setFixedHeight does
    // not cover, so the layout has to be told to ask again.
    updateGeometry();
    update();
}

QSize HabitDayColumns::sizeHint() const {
    // Rounded up so that a fractional column width does not cut the last day: 7 columns of 20.3
    // make 142.1, so 143.
    return {int(std::ceil(m_column * m_data.days.size())), habitgrid::height(int(m_data.habits.size()))};
}

QRectF HabitDayColumns::cellRect(int habit, int dayIndex) const {
    // Centres the cell in its column and row. A column of 40 gives a side of 32 and a margin of 4;
    // a column of 20 gives 18, since the cell must stay narrower than its column.
    const qreal side = cellSide(m_column);
    const qreal x = dayIndex * m_column + (m_column - side) / 2;
    const qreal y = rowTop(habit) + (kRowHeight - side) / 2;
    return {x, y, side, side};
}

void HabitDayColumns::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF at = event->position();
    // With columns of 40, a release at x = 95 gives 2, the third day shown.
    const int index = int(at.x() / m_column);
    if (index < 0 || index >= m_data.days.size()) return;
    for (int i = 0; i < m_data.habits.size(); ++i) {
        // The full row height and column width take the tap, not just the drawn cell, which makes
        // small cells easier to hit. The signal carries the day of the month, not the column
        // index.
        if (at.y() >= rowTop(i) && at.y() < rowTop(i) + kRowHeight) {
            Q_EMIT dayTapped(i, m_data.days[index]);
            return;
        }
    }
}

void HabitDayColumns::paintEvent(QPaintEvent* event) {
    const QRect exposed = event->rect();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const DayInks inks(this);
    const QColor& accent = inks.accent;
    const QColor& muted = inks.muted;
    const QColor& border = inks.border;
    const QFont totals = ui::TextStyles::font(ui::TextStyles::Caption, 800);
    const int rows = int(m_data.habits.size());
    for (int c = 0; c < m_data.days.size(); ++c) {
        const int day = m_data.days[c];
        const QRectF column(c * m_column, 0, m_column, height());
        // Columns outside the exposed area are skipped whole; within a column the header, rows and
        // total are tested on their own.
        if (column.right() < exposed.left() || column.left() > exposed.right()) continue;
        const bool today = day == m_data.activeDay;
        // Header cell.
        const QRectF head(column.left() + 1, 0, m_column - 2, kHeaderHeight);
        const bool headShown = exposed.top() <= kHeaderHeight;
        if (headShown && today) habitgrid::roundedBox(p, head, 8, AppColors::withOpacity(accent, 0.12), accent, 1);
        if (headShown) {
            paintDayHead(p, head, inks, habits::weekdayInitial(m_data.year, m_data.month, day), day,
                         today ? accent : muted, today ? accent : inks.primary);
        }
        // Tick cells.
        for (int r = 0; r < rows; ++r) {
            if (rowTop(r) > exposed.bottom() || rowTop(r) + kRowHeight < exposed.top()) continue;
            const HabitView& h = m_data.habits[r];
            const QColor color = m_data.colors.value(r, accent);
            const QRectF cell = cellRect(r, c);
            const qreal radius = cell.width() * 0.25;
            // The order of the cases decides the look: a tick wins over everything, so a ticked
            // active day gets the habit's colour and not the accent. Next come the active day,
            // then later days with a dash, then earlier days without a tick.
            if (h.isTicked(day)) {
                habitgrid::roundedBox(p, cell, radius, AppColors::withOpacity(color, 0.22), color, 1.4);
                ui::Icon::paint(p, cell, QStringLiteral("check"), cell.width() * 0.55, color);
            } else if (today) {
                habitgrid::roundedBox(p, cell, radius, AppColors::withOpacity(accent, 0.12), accent, 1.4);
            } else if (day > m_data.activeDay) {
                habitgrid::roundedBox(p, cell, radius, inks.surface, AppColors::withOpacity(border, 0.5), 1);
                p.setFont(inks.initial);
                p.setPen(AppColors::withOpacity(muted, 0.6));
                p.drawText(cell, Qt::AlignCenter, QStringLiteral("-"));
            } else {
                habitgrid::roundedBox(p, cell, radius, inks.surface, border, 1);
            }
        }
        // The day's total.
        if (totalsTop(rows) > exposed.bottom()) continue;
        const int total = habits::dailyTotal(m_data.habits, day);
        p.setFont(totals);
        p.setPen(total >= 1 ? QColor::fromRgba(AppColors::success) : muted);
        // A count of 1 or more shows as it is. Without ticks, a day up to the active one shows "0"
        // and a later one "-": with active day 12, day 10 reads "0" and day 15 "-".
        const QString text = total >= 1 ? QString::number(total) : (day <= m_data.activeDay ? QStringLiteral("0") : QStringLiteral("-"));
        p.drawText(QRectF(column.left(), totalsTop(rows), m_column, kTotalsHeight), Qt::AlignCenter, text);
    }
}

// ---- One habit's day tiles ---------------------------------------------------------------

HabitDayStrip::HabitDayStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("habitDayStrip"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kTileHeight);
}

// The days are plain day numbers within the given year and month, which serve to find each tile's
// weekday initial.
void HabitDayStrip::setData(const HabitView& habit, const QColor& color, const QList<int>& days, int activeDay, int year,
                            int month) {
    m_habit = habit;
    m_color = color;
    m_days = days;
    m_activeDay = activeDay;
    m_year = year;
    m_month = month;
    // sizeHint counts m_days, so the width may be set only after the new days are stored.
    setFixedWidth(sizeHint().width());
    update();
}

QRectF HabitDayStrip::tileRect(int index) const {
    return {qreal(index * (kTileWidth + kTileGap)), 0, qreal(kTileWidth), qreal(kTileHeight)};
}

QSize HabitDayStrip::sizeHint() const {
    const int n = int(m_days.size());
    // There is one gap fewer than there are tiles: three tiles need three widths and two gaps. The
    // inner limit keeps an empty strip at 0 instead of a negative gap.
    return {std::max(0, n * kTileWidth + std::max(0, n - 1) * kTileGap), kTileHeight};
}

void HabitDayStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (int i = 0; i < m_days.size(); ++i) {
        // Only the tiles themselves react; a tap in a gap between two of them emits nothing.
        if (tileRect(i).contains(event->position())) {
            Q_EMIT dayTapped(m_days[i]);
            return;
        }
    }
}

void HabitDayStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const DayInks inks(this);
    const QColor& accent = inks.accent;
    const QColor& muted = inks.muted;
    for (int i = 0; i < m_days.size(); ++i) {
        const int day = m_days[i];
        const QRectF tile = tileRect(i);
        const bool ticked = m_habit.isTicked(day);
        const bool today = day == m_activeDay;
        // As in the grid, a tick goes before the active day. Later days look like earlier ones
        // here and differ only in the mark below.
        if (ticked) habitgrid::roundedBox(p, tile, 10, AppColors::withOpacity(m_color, 0.18), m_color, 1);
        else if (today) habitgrid::roundedBox(p, tile, 10, AppColors::withOpacity(accent, 0.12), accent, 1);
        else habitgrid::roundedBox(p, tile, 10, Qt::transparent, AppColors::withOpacity(inks.border, 0.7), 1);
        // The head keeps the same colours on each tile, so the active day stands out by its box
        // and mark alone.
        paintDayHead(p, tile, inks, habits::weekdayInitial(m_year, m_month, day), day, muted, inks.primary);
        // A 16 by 16 square centred across the tile, 5 above its bottom edge.
        const QRectF mark(tile.center().x() - 8, tile.bottom() - 21, 16, 16);
        // A ticked day gets the check, an unticked later day a dash, and an unticked day up to the
        // active one an open circle, in the accent colour on the active day.
        if (ticked) ui::Icon::paint(p, mark, QStringLiteral("check_circle"), 16, m_color);
        else if (day > m_activeDay) ui::Icon::paint(p, mark, QStringLiteral("remove"), 16, AppColors::withOpacity(muted, 0.6));
        else ui::Icon::paint(p, mark, QStringLiteral("radio_button_unchecked"), 16, today ? accent : muted);
    }
}
