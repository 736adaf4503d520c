#pragma once
// A month as a calendar grid: seven columns of weekdays (Monday first unless
// set otherwise), as many rows as the month needs (4 to 6), and one cell per
// day that the caller may mark with a fill, an outline, a badge and a line
// under the number (a study calendar's hours and goal star). Used as it is
// for a calendar card, and with selection and the keyboard by the date
// picker (ui/date_picker.h).
//
//   auto* grid = new ui::MonthGrid(this);
//   grid->setMonth(2025, 3);
//   grid->setCellAspect(0.8);   // cells a little taller than wide
//   grid->setMarks([hours](QDate day) {
//       ui::DayMark m;
//       m.caption = hoursText(hours.value(day));
//       if (hours.value(day) >= 3.5) { m.badge = "★"; m.badgeColor = QColor(0xF59E0B); }
//       return m;
//   });
//
// When selectable: a click chooses a day, arrows move the choice by a day
// or a week, PageUp/PageDown by a month (Shift: a year), Home/End to the
// first and last day of the month, Enter or a double click picks it; the
// choice never leaves the range.

#include "ui/app_colors.h"
#include "ui/focus_ring.h"

#include <QDate>
#include <QWidget>
#include <functional>

namespace ui {

// Where the days of a month stand in a grid of weeks (pure).
struct MonthLayout {
    int year = 0;
    int month = 0;
    int leadingBlanks = 0;  // places before the 1st
    int days = 0;           // days in the month
    int rows = 0;           // weeks the grid needs: (leadingBlanks + days) / 7, rounded up
    Qt::DayOfWeek firstDayOfWeek = Qt::Monday;

    static MonthLayout of(int year, int month, Qt::DayOfWeek firstDayOfWeek = Qt::Monday);
    // The day at a place (row × 7 + column); invalid for an empty place.
    QDate dateAt(int index) const;
    // The place of `date`, or -1 when it is not in this month.
    int indexOf(const QDate& date) const;
    // The weekday of column 0..6.
    Qt::DayOfWeek weekdayOf(int column) const;
};

// The days a picker may choose, first to last (pure). Ends given in the
// wrong order are swapped; an invalid end leaves that side open.
struct DateRange {
    QDate first;
    QDate last;

    static DateRange of(const QDate& first, const QDate& last);
    bool contains(const QDate& date) const;
    QDate clamp(const QDate& date) const;
    // Whether any day of the month lies in the range.
    bool touchesMonth(int year, int month) const;
};

// How a key moves a chosen day (pure).
enum class DateStep { PreviousDay, NextDay, PreviousWeek, NextWeek, PreviousMonth, NextMonth, PreviousYear, NextYear,
                      MonthStart, MonthEnd };
// `from` moved by `step` and kept in `range` (a move past an end stops at
// it). Month and year steps keep the day of the month where the target
// month has it, else take its last day.
QDate stepDate(const QDate& from, DateStep step, const DateRange& range);

// How one day looks; every part is optional.
struct DayMark {
    QColor fill;
    QColor border;
    qreal borderWidth = 1;
    QString badge;  // a small sign after the number
    QColor badgeColor;
    QString caption;  // a line under the number
    QColor captionColor;
    QColor dayColor;   // the number (default: the primary text colour)
    int dayWeight = 0;  // 0: the grid's own
};

class MonthGrid : public QWidget {
    Q_OBJECT
public:
    explicit MonthGrid(QWidget* parent = nullptr);

    void setMonth(int year, int month);
    int year() const { return m_layout.year; }
    int month() const { return m_layout.month; }
    const MonthLayout& layoutOfMonth() const { return m_layout; }
    void setFirstDayOfWeek(Qt::DayOfWeek day);
    // A row of weekday initials over the columns (on by default).
    void setWeekdayHeader(bool shown);
    // Cell width divided by cell height (1: square).
    void setCellAspect(qreal widthOverHeight);
    // Space between cells, both ways.
    void setSpacing(qreal px);
    // Six rows whatever the month, so that paging months keeps the height.
    void setSixRows(bool always);
    // At least `rows` rows (a month that needs fewer ends in empty ones).
    void setMinimumRows(int rows);
    // Without being selectable: a click on a day emits dayTapped() (a
    // calendar card that moves a form to the day).
    void setTappable(bool tappable);
    void setMarks(std::function<DayMark(const QDate&)> marks);
    // The day drawn as today (default: today by the application's clock).
    void setToday(const QDate& today);

    // Picking: the cells take clicks and the keyboard.
    void setSelectable(bool selectable);
    void setRange(const DateRange& range);
    const DateRange& range() const { return m_range; }
    // Chooses `date` (kept in the range) and shows its month.
    void setSelectedDate(const QDate& date);
    QDate selectedDate() const { return m_selected; }

    // Geometry, in widget coordinates.
    QRectF cellRect(int index) const;
    QDate dateAt(const QPointF& pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void monthChanged(int year, int month);
    void selectedDateChanged(const QDate& date);
    // Enter or a double click on the chosen day.
    void dateActivated(const QDate& date);
    // A click on a day of a tappable grid.
    void dayTapped(const QDate& date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    qreal headerHeight() const;
    qreal cellWidth(qreal width) const;
    QDate today() const;
    MonthLayout m_layout;
    int shownRows() const;
    bool m_header = true;
    bool m_sixRows = false;
    int m_minimumRows = 1;
    bool m_tappable = false;
    qreal m_aspect = 1.0;
    qreal m_spacing = 6;
    std::function<DayMark(const QDate&)> m_marks;
    QDate m_today;
    bool m_selectable = false;
    DateRange m_range;
    QDate m_selected;
    QDate m_hover;
    QDate m_pressed;
    FocusRingState m_ring;
};

}  // namespace ui
