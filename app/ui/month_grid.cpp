/*
 * Lays a month out as numbered places in rows of seven, then measures, paints and hit-tests the
 * widget from that one layout. The date helpers at the top are free of widget state and serve its
 * range checks and key steps. Setters that affect the look store a value and ask for a repaint,
 * and for a new size where the height depends on it. Mouse and keyboard choices both end in
 * setSelectedDate(), which clamps the date, turns to its month and signals a change. Hovered,
 * pressed and chosen days are kept as dates, which paintEvent() compares with each cell's date.
 */
#include "ui/month_grid.h"

#include "base/clock.h"
#include "ui/fonts.h"
#include "ui/style.h"
#include "ui/text_styles.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <optional>

namespace ui {

// ---------------------------------------------------------------------------
// MonthLayout, DateRange, stepDate

MonthLayout MonthLayout::of(int year, int month, Qt::DayOfWeek firstDayOfWeek) {
    // The counts start at zero, so a year QDate does not know (year 0) comes back with no days and
    // no rows, and dateAt() then finds every place empty.
    MonthLayout l;
    l.year = year;
    l.month = std::clamp(month, 1, 12);
    l.firstDayOfWeek = firstDayOfWeek;
    const QDate first(year, l.month, 1);
    if (!first.isValid()) return l;
    // Adding 7 keeps the remainder from going negative. March 2025 begins on a Saturday (6):
    // Monday first gives (6 - 1 + 7) % 7 = 5 blanks, Sunday first (6 - 7 + 7) % 7 = 6.
    l.leadingBlanks = (first.dayOfWeek() - int(firstDayOfWeek) + 7) % 7;
    l.days = first.daysInMonth();
    // Adding 6 before dividing rounds up: 5 blanks and 31 days give 42 / 7 = 6 rows, no blanks and
    // 28 days give 34 / 7 = 4.
    l.rows = (l.leadingBlanks + l.days + 6) / 7;
    return l;
}

QDate MonthLayout::dateAt(int index) const {
    // With 5 leading blanks, place 5 is day 1, while place 4 gives day 0 and so an invalid date.
    const int day = index - leadingBlanks + 1;
    if (day < 1 || day > days) return {};
    return QDate(year, month, day);
}

int MonthLayout::indexOf(const QDate& date) const {
    if (!date.isValid() || date.year() != year || date.month() != month) return -1;
    return leadingBlanks + date.day() - 1;
}

Qt::DayOfWeek MonthLayout::weekdayOf(int column) const {
    // Qt numbers Monday 1 to Sunday 7, so the remainder is taken from zero and shifted back. With
    // Sunday first, column 0 gives 6 % 7 + 1 = 7 and column 1 gives 7 % 7 + 1 = 1, Monday.
    return Qt::DayOfWeek((int(firstDayOfWeek) - 1 + column) % 7 + 1);
}

DateRange DateRange::of(const QDate& first, const QDate& last) {
    // Both ends must be valid before they are compared. An invalid QDate sorts before valid ones,
    // so an open end would otherwise be swapped into an open start.
    if (first.isValid() && last.isValid() && first > last) return {last, first};
    return {first, last};
}

bool DateRange::contains(const QDate& date) const {
    // An invalid date is never inside, even when both sides are open; the mouse handlers rely on
    // this to drop empty places.
    return date.isValid() && (!first.isValid() || date >= first) && (!last.isValid() || date <= last);
}

QDate DateRange::clamp(const QDate& date) const {
    // Passing an invalid date through lets setSelectedDate() clear the choice instead of picking
    // an end of the range.
    if (!date.isValid()) return date;
    if (first.isValid() && date < first) return first;
    if (last.isValid() && date > last) return last;
    return date;
}

bool DateRange::touchesMonth(int year, int month) const {
    const QDate start(year, month, 1);
    if (!start.isValid()) return false;
    const QDate end(year, month, start.daysInMonth());
    // Two spans overlap when each starts no later than the other ends. A range of 20 March to 5
    // April touches April: 1 April is before its last day and 30 April after its first.
    return (!last.isValid() || start <= last) && (!first.isValid() || end >= first);
}

QDate stepDate(const QDate& from, DateStep step, const DateRange& range) {
    if (!from.isValid()) return range.clamp(from);
    QDate to = from;
    switch (step) {
    case DateStep::PreviousDay: to = from.addDays(-1); break;
    case DateStep::NextDay: to = from.addDays(1); break;
    case DateStep::PreviousWeek: to = from.addDays(-7); break;
    case DateStep::NextWeek: to = from.addDays(7); break;
    case DateStep::PreviousMonth: to = from.addMonths(-1); break;
    case DateStep::NextMonth: to = from.addMonths(1); break;
    case DateStep::PreviousYear: to = from.addYears(-1); break;
    case DateStep::NextYear: to = from.addYears(1); break;
    case DateStep::MonthStart: to = QDate(from.year(), from.month(), 1); break;
    case DateStep::MonthEnd: to = QDate(from.year(), from.month(), from.daysInMonth()); break;
    }
    // A step beyond the dates QDate can hold stays at `from`. With a range ending on the 20th, a
    // week on from the 17th gives the 24th, which is clamped to the 20th.
    return range.clamp(to.isValid() ? to : from);
}

// ---------------------------------------------------------------------------
// MonthGrid

namespace {
constexpr qreal kNumberPx = 13;
constexpr qreal kBadgePx = 10;
constexpr qreal kCaptionPx = 9.5;
}  // namespace

MonthGrid::MonthGrid(QWidget* parent) : QWidget(parent) {
    // m_today is still unset here, so the first month shown comes from the clock; a later
    // setToday() does not turn the page.
    const QDate now = today();
    m_layout = MonthLayout::of(now.year(), now.month());
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves arrive only while a button is held, and the hover tint could not
    // follow the pointer.
    setMouseTracking(true);
    onThemeChange(this, [this] { update(); });
}

void MonthGrid::setMonth(int year, int month) {
    if (year == m_layout.year && month == m_layout.month) return;
    // Read before the layout is replaced, so that a new size is asked for only when the number of
    // rows really changes.
    const int rowsBefore = shownRows();
    m_layout = MonthLayout::of(year, month, m_layout.firstDayOfWeek);
    // The hovered date belongs to the month being left; the next mouse move sets it anew.
    m_hover = {};
    if (shownRows() != rowsBefore) updateGeometry();
    update();
    Q_EMIT monthChanged(m_layout.year, m_layout.month);
}

void MonthGrid::setFirstDayOfWeek(Qt::DayOfWeek day) {
    m_layout = MonthLayout::of(m_layout.year, m_layout.month, day);
    updateGeometry();
    update();
}

void MonthGrid::setWeekdayHeader(bool shown) {
    m_header = shown;
    updateGeometry();
    update();
}

void MonthGrid::setCellAspect(qreal widthOverHeight) {
    // Cell height is the width divided by this value, so the lower limit also keeps the divisor
    // away from zero.
    m_aspect = std::clamp<qreal>(widthOverHeight, 0.2, 5.0);
    updateGeometry();
    update();
}

void MonthGrid::setSpacing(qreal px) {
    m_spacing = std::max<qreal>(0, px);
    updateGeometry();
    update();
}

void MonthGrid::setSixRows(bool always) {
    m_sixRows = always;
    updateGeometry();
    update();
}

void MonthGrid::setMinimumRows(int rows) {
    m_minimumRows = std::clamp(rows, 1, 6);
    updateGeometry();
    update();
}

void MonthGrid::setTappable(bool tappable) {
    m_tappable = tappable;
    if (!m_selectable) setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void MonthGrid::setMarks(std::function<DayMark(const QDate&)> marks) {
    // paintEvent() calls this for each day of the month at every repaint, so it should be quick.
    // Results are not kept: when the data behind it changes, the grid must be repainted to show
    // it.
    m_marks = std::move(marks);
    update();
}

void MonthGrid::setToday(const QDate& today) {
    // An invalid date hands the choice of today back to the clock.
    m_today = today;
    update();
}

QDate MonthGrid::today() const { return m_today.isValid() ? m_today : Clock::current().now().date(); }

void MonthGrid::setSelectable(bool selectable) {
    m_selectable = selectable;
    setFocusPolicy(selectable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(selectable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void MonthGrid::setRange(const DateRange& range) {
    m_range = range;
    // Choosing the old day again clamps it to the new range and signals if that moved it. It also
    // turns the grid back to that day's month.
    if (m_selected.isValid()) setSelectedDate(m_selected);
    update();
}

void MonthGrid::setSelectedDate(const QDate& date) {
    const QDate d = m_range.clamp(date);
    // Done before the equality test, so that choosing the same day again still brings its month
    // into view. A monthChanged() handler therefore still reads the previous selectedDate(). An
    // invalid date leaves the month as it is and clears the choice.
    if (d.isValid()) setMonth(d.year(), d.month());
    if (d == m_selected) return;
    m_selected = d;
    update();
    Q_EMIT selectedDateChanged(d);
}

int MonthGrid::shownRows() const { return m_sixRows ? 6 : std::max(m_minimumRows, m_layout.rows); }

qreal MonthGrid::headerHeight() const {
    if (!m_header) return 0;
    // The 8 pixels are the gap below the initials; paintEvent() takes them off again when it
    // places the text.
    return std::ceil(QFontMetricsF(TextStyles::font(TextStyles::Caption, 700)).height()) + 8;
}

// Seven columns share what six gaps leave: a width of 300 with spacing 6 gives (300 - 36) / 7,
// about 37.7.
qreal MonthGrid::cellWidth(qreal width) const { return std::max<qreal>(0, (width - 6 * m_spacing) / 7); }

// Must use the same sums as cellRect(), or the last row would be cut off. Five rows of square
// cells at width 300 and spacing 6 need 5 × 37.71 + 4 × 6, about 212.6, plus the header, rounded
// up.
int MonthGrid::heightForWidth(int width) const {
    const qreal ch = cellWidth(width) / m_aspect;
    const int rows = shownRows();
    return int(std::ceil(headerHeight() + rows * ch + (rows - 1) * m_spacing));
}

QSize MonthGrid::sizeHint() const { return {300, heightForWidth(300)}; }

QSize MonthGrid::minimumSizeHint() const { return {int(7 * 24 + 6 * m_spacing), heightForWidth(int(7 * 24 + 6 * m_spacing))}; }

QRectF MonthGrid::cellRect(int index) const {
    const qreal cw = cellWidth(width());
    const qreal ch = cw / m_aspect;
    const int row = index / 7, column = index % 7;
    return QRectF(column * (cw + m_spacing), headerHeight() + row * (ch + m_spacing), cw, ch);
}

// Tests the same rectangles that painting starts from, so the two cannot drift apart. The whole
// cell counts, even outside the circle of a selectable day; gaps, header and empty places give an
// invalid date.
QDate MonthGrid::dateAt(const QPointF& pos) const {
    for (int i = 0; i < shownRows() * 7; ++i) {
        if (cellRect(i).contains(pos)) return m_layout.dateAt(i);
    }
    return {};
}

void MonthGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor primaryText = AppColors::getTextPrimary(this);
    if (m_header) {
        const QFont f = TextStyles::font(TextStyles::Caption, 700);
        p.setFont(f);
        p.setPen(AppColors::getTextMuted(this));
        const QLocale english(QLocale::English);
        const qreal cw = cellWidth(width());
        for (int c = 0; c < 7; ++c) {
            const QString initial = english.dayName(m_layout.weekdayOf(c), QLocale::NarrowFormat);
            p.drawText(QRectF(c * (cw + m_spacing), 0, cw, headerHeight() - 8), Qt::AlignCenter, initial);
        }
    }
    const QDate now = today();
    const QColor primary = AppColors::primary(this);
    for (int i = 0; i < shownRows() * 7; ++i) {
        const QDate date = m_layout.dateAt(i);
        if (!date.isValid()) continue;
        const QRectF cell = cellRect(i);
        const DayMark mark = m_marks ? m_marks(date) : DayMark{};
        const bool inRange = m_range.contains(date);
        const bool selected = m_selectable && date == m_selected;
        // A selectable day is drawn in the largest centred square of its cell, where a radius of
        // half the side makes a circle. Otherwise the whole cell is filled, with corners of at
        // most 8 pixels.
        const qreal radius = m_selectable ? std::min(cell.width(), cell.height()) / 2 : std::min<qreal>(8, cell.height() / 4);
        const QRectF box = m_selectable ? QRectF(cell.center() - QPointF(std::min(cell.width(), cell.height()) / 2,
                                                                           std::min(cell.width(), cell.height()) / 2),
                                                 QSizeF(std::min(cell.width(), cell.height()), std::min(cell.width(), cell.height())))
                                        : cell;
        // Applies to the fill, outline and text of this day, and is set afresh for the next one.
        p.setOpacity(m_selectable && !inRange ? 0.38 : 1.0);
        // Fill: the choice, else the caller's mark, else a hover tint.
        QColor fill = mark.fill;
        if (selected) fill = primary;
        p.setPen(Qt::NoPen);
        if (fill.isValid() && fill.alpha() > 0) {
            p.setBrush(fill);
            p.drawRoundedRect(box, radius, radius);
        }
        // The tint is translucent and goes on top of a mark's fill, so a marked day keeps its
        // colour under the pointer. A press doubles its strength.
        if (m_selectable && inRange && !selected && (date == m_hover || date == m_pressed)) {
            QColor tint = primaryText;
            tint.setAlphaF(date == m_pressed ? 0.14 : 0.07);
            p.setBrush(tint);
            p.drawRoundedRect(box, radius, radius);
        }
        QColor border = mark.border;
        qreal borderWidth = mark.borderWidth;
        // Today's outline replaces the one from the mark; on the chosen day the fill stands out
        // enough and the mark's outline stays.
        if (m_selectable && !selected && date == now) {
            border = primary;
            borderWidth = 1.5;
        }
        if (border.isValid() && border.alpha() > 0 && borderWidth > 0) {
            p.setPen(QPen(border, borderWidth));
            p.setBrush(Qt::NoBrush);
            // A pen is centred on its path, so moving in by half its width keeps the outline
            // inside the box: 0.75 for a width of 1.5.
            const qreal inset = borderWidth / 2;
            p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
        }
        if (selected && m_ring.visible(this)) {
            p.setOpacity(1);
            p.setPen(QPen(primaryText, 1.5));
            p.setBrush(Qt::NoBrush);
            // The ring lies 2 pixels outside the box, and its radius grows by the same 2 to keep
            // the curves parallel.
            const QRectF ring = box.adjusted(-2, -2, 2, 2);
            p.drawRoundedRect(ring, radius + 2, radius + 2);
        }

        // Content: the number (and badge) over the caption, scaled down to fit.
        int weight = mark.dayWeight > 0 ? mark.dayWeight : 600;
        QColor numberColor = mark.dayColor.isValid() ? mark.dayColor : primaryText;
        if (selected) {
            numberColor = readableInkOn(primary);
            weight = 800;
        } else if (m_selectable && date == now) {
            numberColor = primary;
            weight = 800;
        }
        const QFont nf = ui::font(kNumberPx, weight);
        const QFontMetricsF nm(nf);
        const QString number = QString::number(date.day());
        const QFont bf = ui::font(kBadgePx, 700);
        const QFontMetricsF bm(bf);
        const QFont cf = ui::font(kCaptionPx, 600);
        const QFontMetricsF cm(cf);
        // The extra pixel is the gap between number and badge, so the two are centred together as
        // one line.
        const qreal badgeW = mark.badge.isEmpty() ? 0 : bm.horizontalAdvance(mark.badge) + 1;
        const qreal lineW = nm.horizontalAdvance(number) + badgeW;
        const qreal captionW = mark.caption.isEmpty() ? 0 : cm.horizontalAdvance(mark.caption);
        const qreal contentW = std::max(lineW, captionW);
        const qreal contentH = nm.height() + (mark.caption.isEmpty() ? 0 : 1 + cm.height());
        const QRectF room = box.adjusted(3, 3, -3, -3);
        // The scale never exceeds 1, so content shrinks but is not enlarged: 40 wide in a room of
        // 30 gives 0.75. The lower limit of 1 on the content avoids dividing by zero.
        const qreal scale = std::min({1.0, room.width() / std::max<qreal>(1, contentW), room.height() / std::max<qreal>(1, contentH)});
        // The cell's centre becomes the origin for the text. The state must be restored before the
        // next day, because cellRect() works in widget coordinates.
        p.save();
        p.translate(box.center());
        p.scale(scale, scale);
        const qreal top = -contentH / 2;
        qreal x = -lineW / 2;
        p.setFont(nf);
        p.setPen(numberColor);
        p.drawText(QRectF(x, top, nm.horizontalAdvance(number) + 1, nm.height()), Qt::AlignLeft | Qt::AlignVCenter, number);
        if (!mark.badge.isEmpty()) {
            x += nm.horizontalAdvance(number) + 1;
            p.setFont(bf);
            p.setPen(mark.badgeColor.isValid() ? mark.badgeColor : QColor::fromRgba(AppColors::warning));
            p.drawText(QRectF(x, top, badgeW + 1, nm.height()), Qt::AlignLeft | Qt::AlignVCenter, mark.badge);
        }
        if (!mark.caption.isEmpty()) {
            p.setFont(cf);
            p.setPen(mark.captionColor.isValid() ? mark.captionColor : AppColors::getTextMuted(this));
            p.drawText(QRectF(-captionW / 2 - 1, top + nm.height() + 1, captionW + 2, cm.height()), Qt::AlignCenter,
                       mark.caption);
        }
        p.restore();
    }
}

void MonthGrid::mousePressEvent(QMouseEvent* e) {
    if (!m_selectable || e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    m_ring.pointerPressed(this);
    const QDate d = dateAt(e->position());
    // Only a day in range is remembered, so a press on a dimmed or empty place cannot become a
    // choice on release.
    m_pressed = m_range.contains(d) ? d : QDate();
    update();
    e->accept();
}

void MonthGrid::mouseMoveEvent(QMouseEvent* e) {
    if (!m_selectable) return QWidget::mouseMoveEvent(e);
    const QDate d = dateAt(e->position());
    const QDate hover = m_range.contains(d) ? d : QDate();
    // Moves within one cell cause no repaint.
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
}

void MonthGrid::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_selectable && m_tappable && e->button() == Qt::LeftButton) {
        // This mode remembers no press and ignores the range: the day under the release is the one
        // reported.
        if (const QDate d = dateAt(e->position()); d.isValid()) Q_EMIT dayTapped(d);
        e->accept();
        return;
    }
    if (!m_selectable || e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    const QDate d = dateAt(e->position());
    // Pressing one day and letting go over another chooses nothing. The validity test matters
    // because two invalid dates are equal, and a click on an empty place would otherwise clear the
    // choice.
    if (m_pressed.isValid() && d == m_pressed) setSelectedDate(d);
    m_pressed = {};
    update();
    e->accept();
}

void MonthGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!m_selectable || e->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(e);
    const QDate d = dateAt(e->position());
    // Qt sends a double click in place of the second press, after the first click has already
    // chosen the day. The choice here then usually changes nothing, and the release that follows
    // finds no pressed day.
    if (m_range.contains(d)) {
        setSelectedDate(d);
        Q_EMIT dateActivated(d);
    }
    e->accept();
}

void MonthGrid::leaveEvent(QEvent* e) {
    // No further move arrives once the pointer is outside, so the tint has to be removed here.
    m_hover = {};
    update();
    QWidget::leaveEvent(e);
}

void MonthGrid::focusInEvent(QFocusEvent* e) {
    // Focus given when the picker opens shows no ring until a key is used.
    if (e->reason() != Qt::OtherFocusReason) m_ring.focusIn(e);
    update();
    QWidget::focusInEvent(e);
}

void MonthGrid::focusOutEvent(QFocusEvent* e) {
    update();
    QWidget::focusOutEvent(e);
}

void MonthGrid::keyPressEvent(QKeyEvent* e) {
    if (!m_selectable) return QWidget::keyPressEvent(e);
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    std::optional<DateStep> step;
    switch (e->key()) {
    case Qt::Key_Left: step = layoutDirection() == Qt::RightToLeft ? DateStep::NextDay : DateStep::PreviousDay; break;
    case Qt::Key_Right: step = layoutDirection() == Qt::RightToLeft ? DateStep::PreviousDay : DateStep::NextDay; break;
    case Qt::Key_Up: step = DateStep::PreviousWeek; break;
    case Qt::Key_Down: step = DateStep::NextWeek; break;
    case Qt::Key_PageUp: step = shift ? DateStep::PreviousYear : DateStep::PreviousMonth; break;
    case Qt::Key_PageDown: step = shift ? DateStep::NextYear : DateStep::NextMonth; break;
    case Qt::Key_Home: step = DateStep::MonthStart; break;
    case Qt::Key_End: step = DateStep::MonthEnd; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With nothing chosen no signal goes out, yet the key is still consumed and does not reach
        // the parent.
        if (m_range.contains(m_selected)) Q_EMIT dateActivated(m_selected);
        e->accept();
        return;
    default: return QWidget::keyPressEvent(e);
    }
    m_ring.keyboardUsed(this);
    // With no choice yet, the step starts from today brought into the range, so the first press of
    // Down lands a week after today.
    const QDate from = m_selected.isValid() ? m_selected : m_range.clamp(today());
    // Leaving the month turns the page as well: the day after 31 March shows April. At an end of
    // the range the date stays the same and no selection signal is sent.
    setSelectedDate(stepDate(from, *step, m_range));
    e->accept();
}

}  // namespace ui
