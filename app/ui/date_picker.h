#pragma once
// Choosing a day between a first and a last one, as a dialog on the root
// navigator: a help text, the chosen day written out, the month with its
// previous and next buttons, a year list behind the month's name, the month
// grid (ui/month_grid.h) and "Cancel" / "OK". The day it opens on is kept
// inside the range; ends given in the wrong order are swapped.
//
//   const ui::ViewGuard alive(this);
//   const std::optional<QDate> day = co_await ui::showDatePicker(this, {
//       .initial = m_selected, .first = QDate(2024, 1, 1), .last = QDate(2030, 1, 1),
//       .helpText = tr("Select end date to repeat task daily until")});
//   if (!alive || !day) co_return;
//
// Keyboard: arrows move the day by one or by a week, PageUp/PageDown by a
// month (Shift: a year), Home/End to the month's ends, Enter picks, Escape
// cancels. Tests pick without clicking: DatePicker::pickForTesting(day).

#include "ui/month_grid.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ui {

class Button;
class IconButton;
class Label;
class YearGrid;

struct DatePickerOptions {
    QDate initial;  // default: today (by the application's clock)
    QDate first;    // invalid: no lower end
    QDate last;     // invalid: no upper end
    QString helpText;  // default: "Select date"
    QString confirmText;  // default: "OK"
    QString cancelText;   // default: "Cancel"
    Qt::DayOfWeek firstDayOfWeek = Qt::Monday;
    std::function<DayMark(const QDate&)> marks;  // the caller's look of some days
};

// The picker's content. Its route completes with the picked QDate.
class DatePicker : public QWidget {
    Q_OBJECT
public:
    explicit DatePicker(const DatePickerOptions& options, QWidget* parent = nullptr);

    const DateRange& range() const { return m_range; }
    QDate selectedDate() const;
    void setSelectedDate(const QDate& date);
    MonthGrid* grid() const { return m_grid; }
    // Shows the years instead of the month (the month's name does it).
    void setYearsShown(bool shown);
    bool yearsShown() const;

    // Closes the picker with the chosen day.
    void confirm();
    // Picks `date` as choosing its day and pressing "OK" do; false (and
    // nothing picked) when it lies outside the range.
    bool pickForTesting(const QDate& date);

Q_SIGNALS:
    void picked(const QDate& date);

private:
    void showMonth(int year, int month);
    void updateHeader();
    DateRange m_range;
    Label* m_title;
    Button* m_monthButton;
    IconButton* m_previous;
    IconButton* m_next;
    MonthGrid* m_grid;
    YearGrid* m_years;
    QWidget* m_yearsBox;
};

// A list of years, several a row, for jumping far (pure geometry inside).
class YearGrid : public QWidget {
    Q_OBJECT
public:
    explicit YearGrid(int firstYear, int lastYear, QWidget* parent = nullptr);
    void setCurrentYear(int year);
    int currentYear() const { return m_current; }
    int columns() const;
    QRectF cellRect(int index) const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void yearPicked(int year);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int yearAt(const QPointF& pos) const;
    int columnsFor(int width) const;
    int m_first;
    int m_last;
    int m_current;
    int m_hover = 0;
    FocusRingState m_ring;
};

// Opens the picker on the root navigator of `context`; the picked day, or
// nullopt when it was cancelled or there is no navigator.
QCoro::Task<std::optional<QDate>> showDatePicker(const QWidget* context, DatePickerOptions options);

}  // namespace ui
