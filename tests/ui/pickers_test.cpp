// Pickers: where the days of a month stand, how a chosen day moves and stays
// inside its range, the date and time pickers driven by the keyboard and the
// test hook, and the colour row.
#include "kit_fixture.h"
#include "options.h"
#include "ui/color_picker_row.h"
#include "ui/date_picker.h"
#include "ui/month_grid.h"
#include "ui/time_picker.h"

#include <QAbstractButton>
#include <QTest>

namespace {

using Pickers = KitTest;

// The blanks are the distance from the first column's weekday to that of the 1st, and the rows are
// blanks plus days divided by 7, rounded up. November 2025 from Sunday starts on a Saturday: 6
// blanks + 30 days = 36 places, one more than five rows hold, so six rows.
TEST(MonthLayoutTest, DaysStandUnderTheirWeekdays) {
    struct Case {
        int year, month;
        Qt::DayOfWeek firstDay;
        Qt::DayOfWeek weekdayOfThe1st;  // a check on the case itself
        int blanks, days, rows;
    };
    const Case cases[] = {
        {2024, 1, Qt::Monday, Qt::Monday, 0, 31, 5},
        {2021, 2, Qt::Monday, Qt::Monday, 0, 28, 4},    // 28 days from a Monday: exactly four weeks
        {2026, 2, Qt::Monday, Qt::Sunday, 6, 28, 5},
        {2026, 2, Qt::Sunday, Qt::Sunday, 0, 28, 4},    // weeks from Sunday
        {2026, 3, Qt::Monday, Qt::Sunday, 6, 31, 6},    // 31 days from a Sunday: six rows, 42 places
        {2025, 6, Qt::Monday, Qt::Sunday, 6, 30, 6},
        {2024, 2, Qt::Monday, Qt::Thursday, 3, 29, 5},  // a leap February
        {2025, 11, Qt::Sunday, Qt::Saturday, 6, 30, 6},
    };
    for (const Case& c : cases) {
        const QString name = QString("%1-%2 from %3").arg(c.year).arg(c.month).arg(int(c.firstDay));
        // Tests the table rather than the layout. A wrong weekday here would make the expected
        // blanks meaningless, so the test stops at once.
        ASSERT_EQ(QDate(c.year, c.month, 1).dayOfWeek(), int(c.weekdayOfThe1st)) << name.toStdString();
        const ui::MonthLayout l = ui::MonthLayout::of(c.year, c.month, c.firstDay);
        EXPECT_EQ(l.leadingBlanks, c.blanks) << name.toStdString();
        EXPECT_EQ(l.days, c.days) << name.toStdString();
        EXPECT_EQ(l.rows, c.rows) << name.toStdString();
        EXPECT_EQ(l.weekdayOf(0), c.firstDay);
        // Every day sits in its weekday's column and back.
        for (int d = 1; d <= c.days; ++d) {
            const QDate date(c.year, c.month, d);
            const int index = l.indexOf(date);
            EXPECT_EQ(l.dateAt(index), date);
            EXPECT_EQ(int(l.weekdayOf(index % 7)), date.dayOfWeek());
        }
        // The place just before the 1st holds no date. Where the month has no blanks this asks for
        // index -1, which must give an invalid date too.
        EXPECT_FALSE(l.dateAt(c.blanks - 1).isValid());
        // The first place after the last day. For February 2021 that is 28, already past the four
        // rows.
        EXPECT_FALSE(l.dateAt(c.blanks + c.days).isValid());
        // A date of the month before has no place, even where a blank stands under its weekday.
        EXPECT_EQ(l.indexOf(QDate(c.year, c.month, 1).addDays(-1)), -1);
    }
}

TEST(DateRangeTest, EndsInTheWrongOrderAreSwappedAndOpenEndsStayOpen) {
    const ui::DateRange r = ui::DateRange::of(QDate(2030, 1, 1), QDate(2024, 1, 1));
    EXPECT_EQ(r.first, QDate(2024, 1, 1));
    EXPECT_EQ(r.last, QDate(2030, 1, 1));
    // Dates outside come back as the nearer end, measured after the swap.
    EXPECT_EQ(r.clamp(QDate(2023, 5, 5)), QDate(2024, 1, 1));
    EXPECT_EQ(r.clamp(QDate(2031, 5, 5)), QDate(2030, 1, 1));
    // One day is enough: of January 2030 just the 1st is in the range, and the month still counts.
    EXPECT_TRUE(r.touchesMonth(2030, 1));
    EXPECT_FALSE(r.touchesMonth(2030, 2));
    EXPECT_TRUE(r.touchesMonth(2024, 1));
    EXPECT_FALSE(r.touchesMonth(2023, 12));
    // A null date means no limit on that side. It must not be taken for an end in the wrong order
    // and swapped with the real one.
    const ui::DateRange open = ui::DateRange::of(QDate(), QDate(2020, 1, 1));
    EXPECT_EQ(open.clamp(QDate(1900, 1, 1)), QDate(1900, 1, 1));
    EXPECT_EQ(open.clamp(QDate(2021, 1, 1)), QDate(2020, 1, 1));
}

// A step is taken on the calendar first and then held to the range, so a move that passes an end
// lands on that end instead of being refused.
TEST(StepDateTest, MovesStopAtTheRangeEnds) {
    using S = ui::DateStep;
    const ui::DateRange range = ui::DateRange::of(QDate(2024, 1, 1), QDate(2024, 3, 10));
    struct Case {
        QDate from;
        S step;
        QDate to;
    };
    // Two limits can act on one move. From 29 February a month on is 29 March, which the range
    // cuts to 10 March; from 31 January the short month gives 29 February, and the range has
    // nothing to change.
    const Case cases[] = {
        {QDate(2024, 1, 15), S::NextDay, QDate(2024, 1, 16)},
        {QDate(2024, 1, 15), S::PreviousWeek, QDate(2024, 1, 8)},
        {QDate(2024, 1, 1), S::PreviousDay, QDate(2024, 1, 1)},      // at the first day
        {QDate(2024, 1, 3), S::PreviousWeek, QDate(2024, 1, 1)},     // a week back passes it
        {QDate(2024, 3, 10), S::NextDay, QDate(2024, 3, 10)},        // at the last day
        {QDate(2024, 3, 5), S::NextWeek, QDate(2024, 3, 10)},
        {QDate(2024, 1, 31), S::NextMonth, QDate(2024, 2, 29)},      // the month's last day where it is shorter
        {QDate(2024, 2, 29), S::NextMonth, QDate(2024, 3, 10)},      // past the end
        {QDate(2024, 2, 15), S::PreviousMonth, QDate(2024, 1, 15)},
        {QDate(2024, 1, 15), S::PreviousMonth, QDate(2024, 1, 1)},
        {QDate(2024, 2, 15), S::NextYear, QDate(2024, 3, 10)},
        {QDate(2024, 2, 15), S::MonthStart, QDate(2024, 2, 1)},
        {QDate(2024, 2, 15), S::MonthEnd, QDate(2024, 2, 29)},
        {QDate(2024, 3, 2), S::MonthEnd, QDate(2024, 3, 10)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::stepDate(c.from, c.step, range), c.to) << c.from.toString(Qt::ISODate).toStdString() << " step " << int(c.step);
    }
    // The empty range has no ends, so these two show the calendar rule alone. A year back from 28
    // February keeps the 28th although 2024 has a 29th: the last day of a month is not carried
    // over as such.
    EXPECT_EQ(ui::stepDate(QDate(2025, 2, 28), S::PreviousYear, {}), QDate(2024, 2, 28));
    EXPECT_EQ(ui::stepDate(QDate(2024, 2, 29), S::NextYear, {}), QDate(2025, 2, 28));
}

TEST_F(Pickers, TheDayItOpensOnIsKeptInsideTheRange) {
    // The cases without an initial date depend on today, so the clock is fixed for the whole test.
    testsupport::FakeClockScope clock;  // 2026-01-01
    struct Case {
        QDate initial, first, last, shown;
    };
    // The fifth case takes two steps: with no initial date the picker starts from today, 1
    // January, and the range then moves that up to 1 March.
    const Case cases[] = {
        {QDate(2026, 5, 5), QDate(2024, 1, 1), QDate(2030, 1, 1), QDate(2026, 5, 5)},
        {QDate(2020, 5, 5), QDate(2024, 1, 1), QDate(2030, 1, 1), QDate(2024, 1, 1)},  // before the first day
        {QDate(2031, 5, 5), QDate(2024, 1, 1), QDate(2030, 1, 1), QDate(2030, 1, 1)},  // after the last day
        {QDate(2031, 5, 5), QDate(2030, 1, 1), QDate(2024, 1, 1), QDate(2030, 1, 1)},  // ends swapped
        {QDate(), QDate(2026, 3, 1), QDate(2026, 4, 1), QDate(2026, 3, 1)},            // today lies before it
        {QDate(), QDate(), QDate(), QDate(2026, 1, 1)},                                // today, no ends
    };
    for (const Case& c : cases) {
        // Stands alone, outside any navigator, and is gone at the end of each pass, so no case
        // sees the choice of another.
        ui::DatePicker picker(testopts::dates(c.initial, c.first, c.last));
        EXPECT_EQ(picker.selectedDate(), c.shown) << c.initial.toString(Qt::ISODate).toStdString();
        // The grid must open on the month of the day after it was moved into the range. For
        // 2020-05-05 that is January 2024, not May 2020.
        EXPECT_EQ(picker.grid()->year(), c.shown.year());
        EXPECT_EQ(picker.grid()->month(), c.shown.month());
        // The expected text is made in English whatever the machine's locale, for example "Tue, 5
        // May 2026".
        EXPECT_EQ(picker.findChild<QLabel*>("datePickerTitle")->text(),
                  QLocale(QLocale::English).toString(c.shown, "ddd, d MMM yyyy"));
    }
}

// One picker is led through its whole range, and each key starts from the day the last one left,
// so the order of the presses is part of the test.
TEST_F(Pickers, KeyboardMovesPageMonthsAndStopAtTheEnds) {
    auto task = ui::showDatePicker(home, testopts::dates(QDate(2024, 1, 3), QDate(2024, 1, 1), QDate(2024, 3, 10),
                                                          "Select end date to repeat task daily until"));
    // The picker can be looked up straight away because the task runs up to its first wait inside
    // the call.
    auto* picker = navigator->findChild<ui::DatePicker*>("datePicker");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->findChild<QLabel*>("datePickerHelp")->text(), "Select end date to repeat task daily until");
    // Without an active window focusWidget() would be null and the focus check below would fail.
    QApplication::setActiveWindow(navigator);
    ui::MonthGrid* grid = picker->grid();
    EXPECT_EQ(QApplication::focusWidget(), grid);  // the keyboard is in the grid at once
    auto* previous = picker->findChild<QAbstractButton*>("datePickerPrevious");
    auto* next = picker->findChild<QAbstractButton*>("datePickerNext");
    EXPECT_FALSE(previous->isEnabled());  // January is the first month of the range
    EXPECT_TRUE(next->isEnabled());

    // One press more than there is room for: 3, 2, 1 January, and the third stays on the 1st.
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(picker->selectedDate(), QDate(2024, 1, 1));
    // A week back would be 25 December, so the choice stays on the first day.
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(picker->selectedDate(), QDate(2024, 1, 1));
    // Down goes a week on, 1 to 8 January, and Right one day more, to the 9th.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(picker->selectedDate(), QDate(2024, 1, 9));
    QTest::keyClick(grid, Qt::Key_End);
    EXPECT_EQ(picker->selectedDate(), QDate(2024, 1, 31));
    QTest::keyClick(grid, Qt::Key_PageDown);  // a month on: February has no 31st
    EXPECT_EQ(picker->selectedDate(), QDate(2024, 2, 29));
    EXPECT_EQ(grid->month(), 2);
    EXPECT_TRUE(previous->isEnabled());
    // 29 February to 29 March, cut to the last allowed day. The view goes along to March, which is
    // why the next button is off.
    QTest::keyClick(grid, Qt::Key_PageDown);
    EXPECT_EQ(picker->selectedDate(), QDate(2024, 3, 10));
    EXPECT_FALSE(next->isEnabled());
    // On the last day a longer jump has nowhere to go either.
    QTest::keyClick(grid, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(picker->selectedDate(), QDate(2024, 3, 10));
    // Counts from the day held now, the 10th. The 29th it came from before the range cut it is not
    // remembered.
    QTest::keyClick(grid, Qt::Key_PageUp);
    EXPECT_EQ(picker->selectedDate(), QDate(2024, 2, 10));
    // The month buttons page the view without moving the choice.
    previous->click();
    // The month in view and the chosen day are kept apart: the grid is on January while the choice
    // stays in February. The month button's text follows the view.
    EXPECT_EQ(grid->month(), 1);
    EXPECT_EQ(picker->selectedDate(), QDate(2024, 2, 10));
    EXPECT_EQ(picker->findChild<QAbstractButton*>("datePickerMonth")->text(), "January 2024");

    // Return picks the chosen day even though the grid shows another month.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(testsupport::run(std::move(task)), std::optional<QDate>(QDate(2024, 2, 10)));
    EXPECT_TRUE(navigator->routes().isEmpty());
}

TEST_F(Pickers, DatePickerClicksEscapeAndTheTestHook) {
    testsupport::FakeClockScope clock;  // 2026-01-01
    // A click chooses a day; "OK" picks it.
    auto task = ui::showDatePicker(home, testopts::dates(QDate(2026, 1, 10), QDate(2026, 1, 5), QDate(2026, 2, 20)));
    auto* picker = navigator->findChild<ui::DatePicker*>("datePicker");
    // The grid needs its final size before cellRect() gives places that can be clicked.
    testsupport::settle();
    ui::MonthGrid* grid = picker->grid();
    // Found through the layout rather than by fixed coordinates, so the click hits the 4th
    // whatever the first weekday or the cell size. The 4th is one day before the range begins.
    const QPoint on4 = grid->cellRect(grid->layoutOfMonth().indexOf(QDate(2026, 1, 4))).center().toPoint();
    QTest::mouseClick(grid, Qt::LeftButton, {}, on4);
    EXPECT_EQ(picker->selectedDate(), QDate(2026, 1, 10));  // outside the range: nothing
    const QPoint on12 = grid->cellRect(grid->layoutOfMonth().indexOf(QDate(2026, 1, 12))).center().toPoint();
    QTest::mouseClick(grid, Qt::LeftButton, {}, on12);
    EXPECT_EQ(picker->selectedDate(), QDate(2026, 1, 12));
    // A click alone must not close the picker.
    EXPECT_TRUE(navigator->topRoute()->isActive());
    picker->findChild<QAbstractButton*>("datePickerOk")->click();
    EXPECT_EQ(testsupport::run(std::move(task)), std::optional<QDate>(QDate(2026, 1, 12)));

    // Escape cancels.
    auto cancelled = ui::showDatePicker(home, {});
    QApplication::setActiveWindow(navigator);
    // Sent to whatever holds the focus inside the picker, so Escape has to find its way up to the
    // route.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(testsupport::run(std::move(cancelled)), std::nullopt);

    // The hook picks without clicking, and only inside the range.
    auto hooked = ui::showDatePicker(home, testopts::dates(QDate(), QDate(2026, 1, 5), QDate(2026, 2, 20)));
    picker = navigator->findChild<ui::DatePicker*>("datePicker");
    // A refused day returns false and leaves the picker open, so a test can try another.
    EXPECT_FALSE(picker->pickForTesting(QDate(2026, 3, 1)));
    EXPECT_TRUE(navigator->topRoute()->isActive());
    // The last day belongs to the range, and the hook reaches it although the picker opened on
    // January.
    EXPECT_TRUE(picker->pickForTesting(QDate(2026, 2, 20)));
    EXPECT_EQ(testsupport::run(std::move(hooked)), std::optional<QDate>(QDate(2026, 2, 20)));

    // The year list jumps far and keeps the day where the range allows.
    auto far = ui::showDatePicker(home, testopts::dates(QDate(2024, 3, 5), QDate(2020, 1, 1), QDate(2035, 1, 1)));
    picker = navigator->findChild<ui::DatePicker*>("datePicker");
    picker->findChild<QAbstractButton*>("datePickerMonth")->click();
    EXPECT_TRUE(picker->yearsShown());
    auto* years = picker->findChild<ui::YearGrid*>("datePickerYears");
    ASSERT_NE(years, nullptr);
    EXPECT_EQ(years->currentYear(), 2024);
    QTest::keyClick(years, Qt::Key_Down);  // a row of years on
    QTest::keyClick(years, Qt::Key_Return);
    EXPECT_FALSE(picker->yearsShown());
    // The jump equals the number of columns. With three, for instance, 5 March 2024 becomes 5
    // March 2027; day and month are kept.
    EXPECT_EQ(picker->selectedDate(), QDate(2024 + years->columns(), 3, 5));
    // Closing without "OK" drops the day chosen in between.
    navigator->pop();
    EXPECT_EQ(testsupport::run(std::move(far)), std::nullopt);

    // Without a navigator there is nothing to pick.
    ui::RootNavigator::setApplicationNavigator(nullptr);
    QWidget loose;
    // A null answer at once, the same as a cancelled picker.
    EXPECT_EQ(testsupport::run(ui::showDatePicker(&loose, {})), std::nullopt);
}

// Uses the grid by itself, without a picker: the caller gives each day its look through a
// callback, and the picture is then checked pixel by pixel.
TEST_F(Pickers, MonthGridDrawsTheCallersMarks) {
    auto* grid = new ui::MonthGrid;
    grid->setMonth(2025, 3);
    // Width over height, so 0.8 makes the cells taller than wide.
    grid->setCellAspect(0.8);
    grid->setToday(QDate(2025, 3, 20));
    const QColor green = QColor::fromRgba(0xFF10B981);
    // The colour is captured by copy, since the grid asks for marks when it draws. Days other than
    // the 7th get a default mark, which draws no fill.
    grid->setMarks([green](const QDate& d) {
        ui::DayMark m;
        if (d.day() == 7) {
            m.fill = green;
            m.badge = QString::fromUtf8("★");
            m.caption = "4h";
        }
        return m;
    });
    navigator->setHome(grid);
    navigator->resize(370, 600);
    testsupport::settle();
    // 1 March 2025 is a Saturday: 5 blanks from Monday or 6 from Sunday, plus 31 days, need more
    // than 35 places either way.
    EXPECT_EQ(grid->layoutOfMonth().rows, 6);
    const QRectF cell = grid->cellRect(grid->layoutOfMonth().indexOf(QDate(2025, 3, 7)));
    EXPECT_NEAR(cell.width() / cell.height(), 0.8, 0.01);
    // 41 is the last of the 42 places, at the right end of the bottom row, where cells that are
    // too wide would stick out first.
    EXPECT_LE(grid->cellRect(41).right(), grid->width());
    const QImage shot = grid->grab().toImage();
    // Half way along the cell and 3 down from its top: inside the fill and clear of the corners.
    EXPECT_EQ(shot.pixelColor(cell.topLeft().toPoint() + QPoint(int(cell.width() / 2), 3)).rgb(), green.rgb());
    // The 8th has no mark. Without this check a grid painted green all over would pass.
    const QRectF plain = grid->cellRect(grid->layoutOfMonth().indexOf(QDate(2025, 3, 8)));
    EXPECT_NE(shot.pixelColor(plain.topLeft().toPoint() + QPoint(int(plain.width() / 2), 3)).rgb(), green.rgb());
    // Not selectable: no keyboard focus, clicks choose nothing.
    EXPECT_EQ(grid->focusPolicy(), Qt::NoFocus);
    // Aimed at a real day, so the missing choice comes from the grid not being selectable and not
    // from a miss.
    QTest::mouseClick(grid, Qt::LeftButton, {}, cell.center().toPoint());
    EXPECT_FALSE(grid->selectedDate().isValid());
}

TEST(Hour12Test, NoonAndMidnightReadAsTwelve) {
    struct Case {
        int hour24;
        ui::Hour12 h12;
    };
    // Each case is read both ways, so a pair that is wrong in the same manner in both functions
    // still fails against the table. The edges are 0, which is 12 AM, and 12, which is 12 PM.
    const Case cases[] = {{0, {12, false}}, {1, {1, false}}, {11, {11, false}}, {12, {12, true}},
                          {13, {1, true}},  {23, {11, true}}};
    for (const Case& c : cases) {
        EXPECT_EQ(ui::toHour12(c.hour24), c.h12) << c.hour24;
        EXPECT_EQ(ui::toHour24(c.h12.hour, c.h12.pm), c.hour24) << c.hour24;
    }
    // The hour has no leading zero in the 12-hour form, the minutes do.
    EXPECT_EQ(ui::formatTime(QTime(9, 5), false), "9:05 AM");
    EXPECT_EQ(ui::formatTime(QTime(0, 30), false), "12:30 AM");
    EXPECT_EQ(ui::formatTime(QTime(12, 0), false), "12:00 PM");
    EXPECT_EQ(ui::formatTime(QTime(21, 7), true), "21:07");
}

// The three spinners make up one time: the hour's number says nothing about AM or PM, and turning
// it past 12 does not change the period.
TEST_F(Pickers, TimePickerTurnsFromTheKeyboardAndPicks) {
    auto task = ui::showTimePicker(home, testopts::time(QTime(10, 30)));
    auto* picker = navigator->findChild<ui::TimePicker*>("timePicker");
    ASSERT_NE(picker, nullptr);
    QApplication::setActiveWindow(navigator);
    EXPECT_EQ(picker->findChild<QLabel*>("timePickerTitle")->text(), "10:30 AM");
    ui::TimeSpinner* hours = picker->hourSpinner();
    EXPECT_EQ(QApplication::focusWidget(), hours);
    QTest::keyClick(hours, Qt::Key_Up);
    QTest::keyClick(hours, Qt::Key_Up);
    EXPECT_EQ(picker->time(), QTime(0, 30));  // 12 after 11, still AM: half past midnight
    QTest::keyClick(hours, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), picker->minuteSpinner());
    // Typed digits set the minute directly: 4, then 45.
    QTest::keyClicks(picker->minuteSpinner(), "45");
    QTest::keyClick(picker->minuteSpinner(), Qt::Key_Tab);
    // The hour still reads 12, so going from AM to PM turns 0:45 into 12:45.
    QTest::keyClick(picker->periodSpinner(), Qt::Key_P);
    EXPECT_EQ(picker->findChild<QLabel*>("timePickerTitle")->text(), "12:45 PM");
    QTest::keyClick(picker->periodSpinner(), Qt::Key_Down);  // round past the end
    EXPECT_EQ(picker->periodSpinner()->currentLabel(), "AM");
    // Return picks from any spinner focused here, not just the hours; 12:45 AM comes back as 0:45.
    QTest::keyClick(picker->periodSpinner(), Qt::Key_Return);
    EXPECT_EQ(testsupport::run(std::move(task)), std::optional<QTime>(QTime(0, 45)));

    auto stepped = ui::showTimePicker(home, testopts::time(QTime(9, 7), true, 5));
    picker = navigator->findChild<ui::TimePicker*>("timePicker");
    EXPECT_EQ(picker->time(), QTime(9, 5));  // brought down to the step
    // The 24-hour form has no AM/PM spinner at all, so callers must expect null.
    EXPECT_EQ(picker->periodSpinner(), nullptr);
    // 3 is no multiple of the step of 5. The hook refuses such a time instead of rounding it as
    // the initial one was.
    EXPECT_FALSE(picker->pickForTesting(QTime(18, 3)));
    EXPECT_TRUE(picker->pickForTesting(QTime(18, 35)));
    EXPECT_EQ(testsupport::run(std::move(stepped)), std::optional<QTime>(QTime(18, 35)));
}

TEST_F(Pickers, ColourRowChoosesWithArrowsAndWrapsWhenNarrow) {
    // QColor made from a plain RGB number is opaque; no alpha is needed in the constants.
    const QList<QColor> colours{QColor(0x38BDF8), QColor(0x8B5CF6), QColor(0x10B981), QColor(0xF59E0B), QColor(0xEF4444)};
    auto* row = new ui::ColorPickerRow(colours);
    navigator->setHome(row);
    testsupport::settle();
    QApplication::setActiveWindow(navigator);
    QSignalSpy changed(row, &ui::ColorPickerRow::colorChanged);
    EXPECT_TRUE(row->setCurrentColor(QColor(0x38BDF8)));
    // A colour that is not in the row is refused and leaves the choice and the signal alone.
    EXPECT_FALSE(row->setCurrentColor(QColor(0x123456)));
    row->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row, Qt::Key_Right);
    QTest::keyClick(row, Qt::Key_Right);
    EXPECT_EQ(row->currentColor(), QColor(0x10B981));
    QTest::keyClick(row, Qt::Key_End);
    // Already on the last of five swatches: Right stays there and does not go round to the first.
    QTest::keyClick(row, Qt::Key_Right);
    EXPECT_EQ(row->currentIndex(), 4);
    QTest::keyClick(row, Qt::Key_Home);
    EXPECT_EQ(row->currentIndex(), 0);
    // The first setCurrentColor(), two Rights, End and Home make five. The refused colour and the
    // Right at the end changed nothing and must not signal.
    EXPECT_EQ(changed.count(), 5);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->swatchRect(3).center().toPoint());
    EXPECT_EQ(row->currentIndex(), 3);
    // Narrow: the swatches go onto more lines and stay inside the width.
    EXPECT_GT(row->heightForWidth(100), row->heightForWidth(400));
    // swatchRect() follows the row's current size, so the row is really made narrow before its
    // places are read.
    row->resize(100, row->heightForWidth(100));
    for (int i = 0; i < row->count(); ++i) EXPECT_LE(row->swatchRect(i).right(), 100) << i;
}

}  // namespace
