/*
 * Draws a calendar of weeks as columns and weekdays as rows, each day coloured by its value, with
 * month names, a scroll bar, a legend and a tip. Values come from a lookup callback and are cached
 * by column and row. relayout() settles the column count and the scroll range, and invalidate()
 * empties the cache whenever cells come to mean other days or values. Painting, mouse and keyboard
 * share one geometry: gridOrigin() holds the scroll offset, and the scroll bar rectangles serve
 * for drawing as well as for hit tests. Each change of position goes through setScrollValue().
 */
#include "ui/heatmap_grid.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>
#include <limits>

namespace ui {

namespace {
// Ten years of weeks: more would be unreadable and only cost memory.
constexpr int kMaxColumns = 520;

// Text that fits is returned as it is; only longer text is shortened with an ellipsis.
QString fitted(const QFontMetricsF& fm, const QString& text, qreal width) {
    return fm.horizontalAdvance(text) <= width ? text : fm.elidedText(text, Qt::ElideRight, width);
}
}  // namespace

HeatmapGrid::HeatmapGrid(QWidget* parent) : ChartWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Gives the columns, the cache and the scroll range a consistent state before the first resize
    // event.
    relayout();
}

void HeatmapGrid::setScrollValue(int value) {
    value = std::clamp(value, 0, m_scrollMax);
    // Noted before the early return, because the range may have changed while the value did not.
    // Without overflow the maximum is 0 and this is true, so a grid that later outgrows the widget
    // opens at its newest weeks.
    m_atEnd = value >= m_scrollMax;
    if (value == m_scroll) return;
    m_scroll = value;
    // The cells move under a resting pointer, so the remembered one would be wrong.
    m_hover.reset();
    update();
}

// An empty rectangle means there is nothing to scroll; it contains no point, so the hit tests on
// it fail by themselves.
QRectF HeatmapGrid::scrollTrackRect() const {
    if (m_scrollMax <= 0) return {};
    return QRectF(0, barTop(), width(), ChartStyle::heatScrollBarHeight);
}

QRectF HeatmapGrid::scrollThumbRect() const {
    const QRectF track = scrollTrackRect();
    if (track.isEmpty()) return {};
    // The visible width plus the hidden rest is the grid's width. With 400 visible and 400 hidden
    // the thumb takes half the track, 200, if the minimum size allows it, and at scroll 200 it
    // starts at 200 * 200 / 400 = 100.
    const qreal content = width() + m_scrollMax;
    const qreal w = std::min(track.width(), std::max(track.width() * track.width() / content, ChartStyle::heatMinThumb));
    // m_scrollMax is above zero here, since the track would otherwise have been empty.
    const qreal x = (track.width() - w) * m_scroll / m_scrollMax;
    return QRectF(track.left() + x, track.top(), w, track.height());
}

void HeatmapGrid::setLastDay(const QDate& day) {
    if (day == m_lastDay) return;
    m_lastDay = day;
    // The cursor is kept as column and row, which would stand for another date once the last day
    // moves.
    m_cursor.reset();
    invalidate();
}

void HeatmapGrid::setWeekStart(Qt::DayOfWeek day) {
    m_weekStart = day;
    // Another first weekday shifts the date of the cells, so the cached values no longer belong to
    // them.
    invalidate();
}

// Any count above zero in m_fixedColumns turns off the fitting to the width in relayout().
void HeatmapGrid::setColumnCount(int columns) {
    m_fixedColumns = std::clamp(columns, 1, kMaxColumns);
    relayout();
}

void HeatmapGrid::setColumnsForWidth(int min, int max) {
    // Zero is the mark that makes relayout() choose the count from the width.
    m_fixedColumns = 0;
    m_minColumns = std::clamp(min, 1, kMaxColumns);
    // The lower bound is the minimum just stored, so the range stays valid even for reversed
    // arguments: 20 and 10 give exactly 20 columns.
    m_maxColumns = std::clamp(max, m_minColumns, kMaxColumns);
    relayout();
}

QDate HeatmapGrid::firstDay() const { return heatmapFirstDay(m_lastDay, m_columns, m_weekStart); }

void HeatmapGrid::setCellSize(qreal cell, qreal gap) {
    m_cell = std::max<qreal>(2, cell);
    m_gap = std::max<qreal>(0, gap);
    // Both size hints depend on the cell size, so the surrounding layout has to ask again.
    updateGeometry();
    relayout();
}

void HeatmapGrid::setValueLookup(ValueLookup lookup) {
    // Values read through the previous callback are dropped with the cache and fetched again as
    // cells are painted.
    m_lookup = std::move(lookup);
    invalidate();
}

// The cache holds values, not bands or colours, so new levels need only a repaint.
void HeatmapGrid::setLevels(const QList<ColorPair>& colors, BandFunction band) {
    m_levels = colors;
    m_band = std::move(band);
    update();
}

// The text is made while the tip is painted, so an open tip changes with the next repaint.
void HeatmapGrid::setTipText(TipFunction tip) { m_tip = std::move(tip); }

void HeatmapGrid::setMonthName(std::function<QString(int)> name) {
    m_monthName = std::move(name);
    update();
}

void HeatmapGrid::setMonthLabelSpacing(int columns) {
    m_monthSpacing = std::max(1, columns);
    update();
}

void HeatmapGrid::setLegend(const QString& less, const QString& more, const QString& note) {
    m_less = less;
    m_more = more;
    m_note = note;
    // The legend takes a line of its own in contentHeight(), so setting or clearing it can change
    // the height.
    updateGeometry();
    update();
}

std::optional<HeatCell> HeatmapGrid::cellOf(const QDate& date) const { return heatmapCellOf(date, firstDay(), m_columns); }

QDate HeatmapGrid::dateOf(const HeatCell& cell) const { return heatmapDateOf(cell.column, cell.row, firstDay()); }

bool HeatmapGrid::isShown(const QDate& date) const { return date.isValid() && m_lastDay.isValid() && date <= m_lastDay; }

void HeatmapGrid::invalidate() {
    // NaN marks a cell that has not been looked up yet. The size must follow m_columns, with seven
    // rows to a column.
    m_cache.fill(std::numeric_limits<qreal>::quiet_NaN(), qsizetype(m_columns) * 7);
    m_hover.reset();
    update();
}

void HeatmapGrid::relayout() {
    const int columns = m_fixedColumns > 0 ? m_fixedColumns
                                           : columnsForWidth(width(), m_cell, m_gap, m_minColumns, m_maxColumns);
    // The cache and the cursor depend on the column count, so both are reset as soon as it changes
    // and before anything reads them.
    if (columns != m_columns) {
        m_columns = columns;
        m_cursor.reset();
        invalidate();
    }
    const qreal gridWidth = heatmapGridSize(m_columns, m_cell, m_gap).width();
    // Kept in a local because setScrollValue() overwrites the member. A grid showing its newest
    // week stays there: at 100 of 100, a widget 50 narrower moves on to 150, while a grid scrolled
    // elsewhere keeps its position as far as the new range allows.
    const bool wasAtEnd = m_atEnd;
    // Rounded up so that the last fraction of a pixel can still be scrolled to.
    m_scrollMax = std::max(0, int(std::ceil(gridWidth - width())));
    setScrollValue(wasAtEnd ? m_scrollMax : m_scroll);
    update();
}

// Calls the lookup the first time a cell is needed, so columns that are never shown cost nothing.
// A position outside the cache counts as 0.
qreal HeatmapGrid::valueOf(int column, int row) {
    const qsizetype i = qsizetype(column) * 7 + row;
    if (i < 0 || i >= m_cache.size()) return 0;
    if (std::isnan(m_cache[i])) {
        qreal v = m_lookup ? m_lookup(heatmapDateOf(column, row, firstDay())) : 0;
        // Besides giving a drawable value, this keeps NaN out of the cache, where it would mean
        // "not looked up" and repeat the call on each paint.
        if (!std::isfinite(v)) v = 0;
        m_cache[i] = v;
        ++m_lookups;
    }
    return m_cache[i];
}

// Without a band function there are only two outcomes: values above zero get the strongest level
// and the rest level 0. The hairline marks exactly zero, so a negative value has the faint colour
// without an outline.
HeatmapGrid::Band HeatmapGrid::bandFor(qreal value) const {
    if (m_band) return m_band(value);
    const int levels = m_levels.isEmpty() ? 4 : int(m_levels.size());
    return Band{value > 0 ? levels - 1 : 0, value == 0};
}

QColor HeatmapGrid::levelColor(int level) const {
    // Clamped, so a band function may return a level beyond the list and gets the nearest colour.
    if (!m_levels.isEmpty()) return m_levels[std::clamp<int>(level, 0, int(m_levels.size()) - 1)].pick(AppColors::isDark(this));
    // Default ramp: the faint surface, then the green series in three strengths.
    static constexpr qreal strengths[] = {0.35, 0.65, 1.0};
    if (level <= 0) return AppColors::withOpacity(AppColors::getCardSurfaceLight(this), ChartStyle::heatFaintOpacity);
    // Level 1 takes the first strength, 0.35, and level 3 or higher takes the full colour.
    return AppColors::withOpacity(AppColors::chartSeriesColor(2, this), strengths[std::min(level, 3) - 1]);
}

qreal HeatmapGrid::gridTop() const { return ChartStyle::monthStripHeight + ChartStyle::monthStripGap; }

// The height of one column is the height of the whole grid. The bar's place is reserved even when
// nothing scrolls, so the widget keeps its height when the bar appears.
qreal HeatmapGrid::barTop() const {
    return gridTop() + heatmapGridSize(1, m_cell, m_gap).height() + ChartStyle::heatScrollBarGap;
}

qreal HeatmapGrid::legendTop() const {
    const qreal afterBar = barTop() + ChartStyle::heatScrollBarHeight + ChartStyle::heatScrollBarGap;
    // The legend starts below the grid's gap or below the bar, whichever is lower.
    return std::max(gridTop() + heatmapGridSize(1, m_cell, m_gap).height() + ChartStyle::legendGap, afterBar);
}

qreal HeatmapGrid::contentHeight() const {
    // A note without either word adds no height; paintEvent() uses the same condition and draws no
    // legend then.
    if (m_less.isEmpty() && m_more.isEmpty()) return barTop() + ChartStyle::heatScrollBarHeight;
    // Has to agree with the line height in paintEvent(), or the legend would be cut off or leave a
    // gap.
    const qreal line = std::max<qreal>(QFontMetricsF(ChartStyle::legendFont()).height(),
                                       ChartStyle::legendSquare + 2 * ChartStyle::legendSquareMargin);
    return legendTop() + std::ceil(line);
}

// The grid's top left corner in widget coordinates. Add it to go from grid to widget, subtract it
// to go from a mouse position to the grid.
QPointF HeatmapGrid::gridOrigin() const { return QPointF(-m_scroll, gridTop()); }

// Not const, because asking for the value may fill the cache. Days after the last one give an
// empty text.
QString HeatmapGrid::tipFor(const HeatCell& cell) {
    const QDate date = dateOf(cell);
    if (!isShown(date)) return {};
    const qreal v = valueOf(cell.column, cell.row);
    if (m_tip) return m_tip(date, v);
    return date.toString(Qt::ISODate) + QStringLiteral(" • ") + QString::number(v, 'g', 6);
}

void HeatmapGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!m_lastDay.isValid() || !m_lookup || m_columns <= 0) {
        paintChartEmpty(p, this, QRectF(rect()), emptyText());
        return;
    }
    const QDate first = firstDay();
    const QPointF origin = gridOrigin();
    const qreal pitch = m_cell + m_gap;
    // Limits the cell loop, and with it the lookups, to the columns in view.
    const ColumnSpan span = visibleColumns(-origin.x(), width(), m_cell, m_gap, m_columns);
    const QColor muted = AppColors::getTextMuted(this);

    // Month names: only those whose column is on screen or just left of it.
    p.setFont(ChartStyle::guideFont());
    p.setPen(muted);
    const QFontMetricsF monthFm(p.font());
    const qreal gridRight = origin.x() + heatmapGridSize(m_columns, m_cell, m_gap).width();
    for (const MonthLabel& label : heatmapMonthLabels(first, m_columns, m_monthSpacing)) {
        qreal x = origin.x() + label.column * pitch;
        // A name runs on to the right of its column, so one that starts up to four columns off the
        // left edge is still drawn.
        if (x > width() || x + 4 * pitch < 0) continue;
        const QString name = fitted(monthFm, m_monthName ? m_monthName(label.month)
                                                         : QLocale::c().monthName(label.month, QLocale::ShortFormat),
                                    m_monthSpacing * pitch);
        // The last label ends with the grid rather than beyond it.
        x = std::min(x, gridRight - monthFm.horizontalAdvance(name));
        p.drawText(QRectF(x, 0, m_monthSpacing * pitch, ChartStyle::monthStripHeight),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    }

    // Cells on screen.
    p.save();
    // The clip keeps cells and their outlines off the month names and the bar, with one pixel to
    // spare above and below for outlines drawn around a cell.
    p.setClipRect(QRectF(0, origin.y() - 1, width(), heatmapGridSize(1, m_cell, m_gap).height() + 2));
    const qreal radius = std::min(ChartStyle::heatRadius, m_cell / 2);
    const QPen hairline(AppColors::withOpacity(AppColors::getCardBorder(this), ChartStyle::heatHairlineOpacity),
                        ChartStyle::heatHairline);
    for (int c = span.first; c < span.end; ++c) {
        for (int r = 0; r < 7; ++r) {
            const QDate date = heatmapDateOf(c, r, first);
            // The rest of the newest week stays blank.
            if (!isShown(date)) continue;
            const Band band = bandFor(valueOf(c, r));
            const QRectF cell = heatmapCellRect(c, r, m_cell, m_gap).translated(origin);
            p.setBrush(levelColor(band.level));
            if (band.hairline) {
                p.setPen(hairline);
                // A pen stroke straddles its path, so the outline is drawn slightly inside the
                // cell.
                p.drawRoundedRect(cell.adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
            } else {
                p.setPen(Qt::NoPen);
                p.drawRoundedRect(cell, radius, radius);
            }
        }
    }
    p.setBrush(Qt::NoBrush);
    // Drawn after all the cells, so that no neighbour paints over the outline.
    if (m_hover && isShown(dateOf(*m_hover))) {
        p.setPen(QPen(AppColors::withOpacity(AppColors::getTextPrimary(this), ChartStyle::heatHoverOpacity), ChartStyle::hairWidth));
        p.drawRoundedRect(heatmapCellRect(m_hover->column, m_hover->row, m_cell, m_gap).translated(origin).adjusted(-0.5, -0.5, 0.5, 0.5),
                          radius, radius);
    }
    // The cursor shows only while the focus came from the keyboard; a click leaves no ring.
    const bool keyboard = hasKeyboardFocus(this) && m_cursor;
    if (keyboard) {
        p.setPen(QPen(AppColors::primary(this), ChartStyle::focusWidth));
        p.drawRoundedRect(heatmapCellRect(m_cursor->column, m_cursor->row, m_cell, m_gap).translated(origin).adjusted(-1, -1, 1, 1),
                          radius + 1, radius + 1);
    }
    p.restore();

    // Slim scroll bar, when the grid is wider than the widget.
    if (m_scrollMax > 0) {
        // The bar is painted two pixels thinner at the top and bottom than the rectangles the
        // mouse tests use.
        const QRectF track = scrollTrackRect().adjusted(0, 2, 0, -2);
        const QRectF thumb = scrollThumbRect().adjusted(0, 2, 0, -2);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::getProgressTrack(this));
        p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        p.setBrush(AppColors::withOpacity(muted, m_dragFrom || m_thumbHover ? 1.0 : ChartStyle::heatThumbOpacity));
        p.drawRoundedRect(thumb, thumb.height() / 2, thumb.height() / 2);
    }

    // Legend.
    if (!m_less.isEmpty() || !m_more.isEmpty()) {
        const qreal top = legendTop();
        p.setFont(ChartStyle::legendFont());
        const QFontMetricsF fm(p.font());
        const qreal lineH = std::max<qreal>(fm.height(), ChartStyle::legendSquare + 2 * ChartStyle::legendSquareMargin);
        // Four matches the built-in ramp of levelColor(): the faint surface and three strengths.
        const int levels = m_levels.isEmpty() ? 4 : int(m_levels.size());
        qreal x = 0;
        p.setPen(muted);
        const qreal lessW = std::ceil(fm.horizontalAdvance(m_less));
        p.drawText(QRectF(x, top, lessW, lineH), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_less);
        x += lessW + ChartStyle::legendWordGap;
        for (int level = 0; level < levels; ++level) {
            x += ChartStyle::legendSquareMargin;
            const QRectF sq(x, top + (lineH - ChartStyle::legendSquare) / 2, ChartStyle::legendSquare, ChartStyle::legendSquare);
            p.setPen(Qt::NoPen);
            p.setBrush(levelColor(level));
            p.drawRoundedRect(sq, ChartStyle::legendSquareRadius, ChartStyle::legendSquareRadius);
            x += ChartStyle::legendSquare + ChartStyle::legendSquareMargin;
        }
        x += ChartStyle::legendWordGap;
        p.setPen(muted);
        const qreal moreW = std::ceil(fm.horizontalAdvance(m_more));
        p.drawText(QRectF(x, top, moreW, lineH), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_more);
        x += moreW + ChartStyle::legendItemGap;
        // The note ends with the grid when the grid is narrower than the widget.
        const qreal right = std::min<qreal>(width(), heatmapGridSize(m_columns, m_cell, m_gap).width());
        // The note gets what is left of the line and is skipped when the words and squares have
        // used it up.
        if (!m_note.isEmpty() && x < right) {
            const QRectF noteBox(x, top, right - x, lineH);
            p.drawText(noteBox, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                       fm.elidedText(m_note, Qt::ElideRight, noteBox.width()));
        }
    }

    // Tip of the hovered cell, or of the keyboard's cell.
    const std::optional<HeatCell> tipCell = m_hover ? m_hover : (keyboard ? m_cursor : std::nullopt);
    if (tipCell) {
        const QString text = tipFor(*tipCell);
        const QRectF cell = heatmapCellRect(tipCell->column, tipCell->row, m_cell, m_gap).translated(origin);
        paintChartTip(p, this, text, QPointF(cell.center().x(), cell.top()), QRectF(rect()));
    }
}

void HeatmapGrid::resizeEvent(QResizeEvent* event) {
    ChartWidget::resizeEvent(event);
    relayout();
}

void HeatmapGrid::mousePressEvent(QMouseEvent* event) {
    const QRectF track = scrollTrackRect();
    // The bar is slim, so presses a little above and below it count as well.
    if (event->button() == Qt::LeftButton && track.adjusted(0, -ChartStyle::heatScrollGrab, 0, ChartStyle::heatScrollGrab).contains(event->position())) {
        const QRectF thumb = scrollThumbRect();
        // Tested at the thumb's own middle height, so only the horizontal position decides within
        // that wider band.
        if (thumb.contains(QPointF(event->position().x(), thumb.center().y()))) {
            // Remembers where inside the thumb it was grabbed, so that it does not jump to the
            // pointer on the first move.
            m_dragFrom = event->position().x() - thumb.left();
        } else {
            // A click beside the thumb pages towards it.
            setScrollValue(m_scroll + (event->position().x() < thumb.left() ? -width() : width()));
        }
        event->accept();
        return;
    }
    ChartWidget::mousePressEvent(event);
}

void HeatmapGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragFrom) {
        m_dragFrom.reset();
        update();
        event->accept();
        return;
    }
    ChartWidget::mouseReleaseEvent(event);
}

void HeatmapGrid::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragFrom) {
        const QRectF track = scrollTrackRect();
        const qreal room = track.width() - scrollThumbRect().width();
        // Reverses the mapping of scrollThumbRect(). With a track of 400, a thumb of 200 and a
        // range of 400, a pointer at 150 that grabbed the thumb 50 from its left edge gives 100 /
        // 200 * 400 = 200. A thumb that fills the track leaves no room and would divide by zero.
        if (room > 0) setScrollValue(int(std::lround((event->position().x() - *m_dragFrom - track.left()) / room * m_scrollMax)));
        // Cells are not hovered during a drag, even when the pointer strays over them.
        return;
    }
    const bool overThumb = scrollThumbRect().adjusted(0, -ChartStyle::heatScrollGrab, 0, ChartStyle::heatScrollGrab).contains(event->position());
    if (overThumb != m_thumbHover) {
        m_thumbHover = overThumb;
        update();
    }
    std::optional<HeatCell> cell = heatmapCellAt(event->position() - gridOrigin(), m_cell, m_gap, m_columns);
    // Blank days after the last one take no hover and so show no tip.
    if (cell && !isShown(dateOf(*cell))) cell.reset();
    if (cell != m_hover) {
        m_hover = cell;
        update();
    }
    ChartWidget::mouseMoveEvent(event);
}

void HeatmapGrid::leaveEvent(QEvent* event) {
    m_hover.reset();
    m_thumbHover = false;
    update();
    ChartWidget::leaveEvent(event);
}

void HeatmapGrid::wheelEvent(QWheelEvent* event) {
    // Sideways wheels and Shift with the wheel scroll the grid; a plain
    // vertical wheel belongs to the page around it.
    QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() / 8 * 2 : event->pixelDelta();
    // Angle deltas come in eighths of a degree, so a usual wheel notch of 120 scrolls 120 / 8 * 2
    // = 30 pixels. Devices that report pixels are followed exactly.
    int dx = delta.x();
    if (dx == 0 && (event->modifiers() & Qt::ShiftModifier)) dx = delta.y();
    if (dx == 0 || m_scrollMax <= 0) {
        // An ignored wheel event is passed on to the parent, which lets the page scroll.
        event->ignore();
        return;
    }
    // A positive delta points back towards the start of the content, hence the subtraction.
    setScrollValue(m_scroll - dx);
    event->accept();
}

// Scrolls by the least amount that shows the whole column. With cells of 10, gaps of 2 and a width
// of 100, column 20 spans 240 to 250 and needs a scroll of at least 150; a column already in full
// view changes nothing.
void HeatmapGrid::ensureVisible(int column) {
    const qreal pitch = m_cell + m_gap;
    const qreal left = column * pitch;
    const qreal right = left + m_cell;
    if (left < m_scroll) setScrollValue(int(std::floor(left)));
    else if (right > m_scroll + width()) setScrollValue(int(std::ceil(right - width())));
}

void HeatmapGrid::keyPressEvent(QKeyEvent* event) {
    if (m_columns <= 0 || !m_lastDay.isValid()) {
        ChartWidget::keyPressEvent(event);
        return;
    }
    const std::optional<HeatCell> last = cellOf(m_lastDay);
    if (!last) {
        ChartWidget::keyPressEvent(event);
        return;
    }
    // Without a cursor the first key starts from the newest day, so Left goes straight to the same
    // weekday one week earlier.
    HeatCell c = m_cursor ? *m_cursor : *last;
    switch (event->key()) {
    case Qt::Key_Left: c.column -= 1; break;
    case Qt::Key_Right: c.column += 1; break;
    case Qt::Key_Up: c.row -= 1; break;
    case Qt::Key_Down: c.row += 1; break;
    case Qt::Key_Home: c = {0, 0}; break;
    case Qt::Key_End: c = *last; break;
    default:
        ChartWidget::keyPressEvent(event);
        return;
    }
    // Moves stop at the edges: Up in the top row stays there and does not go on to the previous
    // week.
    c.column = std::clamp(c.column, 0, m_columns - 1);
    c.row = std::clamp(c.row, 0, 6);
    // Days after the newest one are empty: stop at the newest day.
    if (!isShown(dateOf(c))) c = *last;
    m_cursor = c;
    // Brings the column into view before the repaint, so the ring and the tip are drawn where they
    // can be seen.
    ensureVisible(c.column);
    event->accept();
    update();
}

QSize HeatmapGrid::sizeHint() const {
    // When the count follows the width, the hint asks for the largest number of columns allowed.
    const int columns = m_fixedColumns > 0 ? m_fixedColumns : m_maxColumns;
    return QSize(int(std::ceil(heatmapGridSize(columns, m_cell, m_gap).width())), int(std::ceil(contentHeight())));
}

// Asks for eight columns of width but the full height, since the grid scrolls only sideways.
QSize HeatmapGrid::minimumSizeHint() const {
    // Narrower widths scroll.
    return QSize(int(std::ceil(8 * (m_cell + m_gap))), int(std::ceil(contentHeight())));
}

}  // namespace ui
