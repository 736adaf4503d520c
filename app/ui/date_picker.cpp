/*
 * Builds a date picker whose month grid and scrolling year list take turns in the same place, and
 * shows it as an awaited dialog. The chosen day and the month on view live in the grid; its
 * signals run updateHeader, which derives the title, the month button and the arrows from them. A
 * picked year goes back to the grid as a new selected day. Confirming completes the surrounding
 * route with the date, which is what showDatePicker returns to its caller.
 */
#include "ui/date_picker.h"

#include "base/clock.h"
#include "base/log.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/label.h"
#include "ui/style.h"
#include "ui/text_styles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace ui {

namespace {

// Years listed when a side of the range is open.
constexpr int kOpenYears = 100;

// Both titles are in English whatever the system locale. An invalid day gives an empty title.
QString dayTitle(const QDate& d) {
    return d.isValid() ? QLocale(QLocale::English).toString(d, QStringLiteral("ddd, d MMM yyyy")) : QString();
}

QString monthTitle(int year, int month) {
    return QLocale(QLocale::English).standaloneMonthName(month, QLocale::LongFormat) + QLatin1Char(' ') + QString::number(year);
}

}  // namespace

// ---------------------------------------------------------------------------
// DatePicker

DatePicker::DatePicker(const DatePickerOptions& options, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("datePicker"));
    if (options.first.isValid() && options.last.isValid() && options.first > options.last) {
        vlog::debug(QStringLiteral("DatePicker"), QStringLiteral("first day %1 after last day %2; using them swapped")
                                                      .arg(options.first.toString(Qt::ISODate), options.last.toString(Qt::ISODate)));
    }
    m_range = DateRange::of(options.first, options.last);
    const QDate today = Clock::current().now().date();
    // Without a valid initial day the picker starts from today; either one is clamped to the
    // range.
    const QDate initial = m_range.clamp(options.initial.isValid() ? options.initial : today);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* help = new Label(options.helpText.isEmpty() ? tr("Select date") : options.helpText, TextStyles::Label, this);
    help->setObjectName(QStringLiteral("datePickerHelp"));
    help->setRole(AppColors::Role::TextSecondary);
    help->setWordWrap(true);
    column->addWidget(help);
    column->addSpacing(6);
    m_title = new Label(QString(), TextStyles::Title, this);
    m_title->setObjectName(QStringLiteral("datePickerTitle"));
    m_title->setElide(Qt::ElideRight);
    column->addWidget(m_title);
    column->addSpacing(12);

    auto* nav = new QHBoxLayout;
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(2);
    m_monthButton = new Button(QString(), Button::Variant::Text, this);
    m_monthButton->setObjectName(QStringLiteral("datePickerMonth"));
    m_monthButton->setTrailingIconName(QStringLiteral("arrow_drop_down"), 20);
    m_monthButton->setPadding(QMargins(8, 8, 6, 8));
    m_monthButton->setTextStyle(TextStyles::get(TextStyles::Body).size, 700);
    m_monthButton->setColors(Qt::transparent, AppColors::getTextPrimary(this));
    m_monthButton->setToolTip(tr("Choose a year"));
    nav->addWidget(m_monthButton, 0);
    nav->addStretch(1);
    m_previous = new IconButton(QStringLiteral("chevron_left"), tr("Previous month"), 22, this);
    m_previous->setObjectName(QStringLiteral("datePickerPrevious"));
    m_previous->setRole(AppColors::Role::TextPrimary);
    m_next = new IconButton(QStringLiteral("chevron_right"), tr("Next month"), 22, this);
    m_next->setObjectName(QStringLiteral("datePickerNext"));
    m_next->setRole(AppColors::Role::TextPrimary);
    nav->addWidget(m_previous);
    nav->addWidget(m_next);
    column->addLayout(nav);
    column->addSpacing(6);

    m_grid = new MonthGrid(this);
    m_grid->setObjectName(QStringLiteral("datePickerGrid"));
    m_grid->setFirstDayOfWeek(options.firstDayOfWeek);
    m_grid->setSelectable(true);
    m_grid->setSixRows(true);
    m_grid->setSpacing(4);
    m_grid->setRange(m_range);
    if (options.marks) m_grid->setMarks(options.marks);
    m_grid->setSelectedDate(initial);
    column->addWidget(m_grid);

    // An open side is counted from the initial day's year: with both sides open and 2024 as the
    // start, the list runs from 1924 to 2124.
    const int firstYear = m_range.first.isValid() ? m_range.first.year() : initial.year() - kOpenYears;
    const int lastYear = m_range.last.isValid() ? m_range.last.year() : initial.year() + kOpenYears;
    m_years = new YearGrid(firstYear, lastYear);
    m_years->setObjectName(QStringLiteral("datePickerYears"));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership of the year list, which was created without a parent.
    scroll->setWidget(m_years);
    // setWidget turns the background fill on, so this has to come after it.
    m_years->setAutoFillBackground(false);
    m_yearsBox = scroll;
    m_yearsBox->hide();
    column->addWidget(m_yearsBox);

    column->addSpacing(14);
    auto* cancel = new Button(options.cancelText.isEmpty() ? tr("Cancel") : options.cancelText, Button::Variant::Text, this);
    cancel->setObjectName(QStringLiteral("datePickerCancel"));
    auto* ok = new Button(options.confirmText.isEmpty() ? tr("OK") : options.confirmText, Button::Variant::Primary, this);
    ok->setObjectName(QStringLiteral("datePickerOk"));
    ok->setPadding(QMargins(22, 12, 22, 12));
    column->addWidget(new ActionBar({cancel, ok}, false, this));

    // Focus given to the picker goes to the days, so the arrow keys work there at once.
    setFocusProxy(m_grid);
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (auto* route = Route::of(this)) route->dismiss();
    });
    connect(ok, &QAbstractButton::clicked, this, &DatePicker::confirm);
    // Activating a day in the grid does the same as OK.
    connect(m_grid, &MonthGrid::dateActivated, this, [this] { confirm(); });
    connect(m_grid, &MonthGrid::selectedDateChanged, this, [this] { updateHeader(); });
    connect(m_grid, &MonthGrid::monthChanged, this, [this] { updateHeader(); });
    connect(m_previous, &QAbstractButton::clicked, this, [this] {
        // Counting from the 1st keeps the step free of month lengths and carries over the year:
        // January 2025 goes back to December 2024.
        const QDate d = QDate(m_grid->year(), m_grid->month(), 1).addMonths(-1);
        showMonth(d.year(), d.month());
    });
    connect(m_next, &QAbstractButton::clicked, this, [this] {
        const QDate d = QDate(m_grid->year(), m_grid->month(), 1).addMonths(1);
        showMonth(d.year(), d.month());
    });
    connect(m_monthButton, &QAbstractButton::clicked, this, [this] { setYearsShown(!yearsShown()); });
    connect(m_years, &YearGrid::yearPicked, this, [this](int year) {
        // The chosen day moves to that year where the range allows.
        const QDate from = selectedDate().isValid() ? selectedDate() : QDate(year, m_grid->month(), 1);
        // addYears falls back to the last valid day of the month: 29 Feb 2024 moved to 2025
        // becomes 28 Feb.
        const QDate to = from.addYears(year - from.year());
        // The grid must be visible again before it can take the focus below.
        setYearsShown(false);
        setSelectedDate(to);
        m_grid->setFocus(Qt::OtherFocusReason);
    });
    // The button was given a fixed colour, so it has to be set again when the theme changes.
    onThemeChange(this, [this] { m_monthButton->setColors(Qt::transparent, AppColors::getTextPrimary(this)); });
    // The initial day was set before the signals were connected, so the header needs this first
    // fill.
    updateHeader();
}

QDate DatePicker::selectedDate() const { return m_grid->selectedDate(); }

void DatePicker::setSelectedDate(const QDate& date) { m_grid->setSelectedDate(date); }

void DatePicker::showMonth(int year, int month) {
    // A month with no day in the range is ignored, whoever asks for it.
    if (!m_range.touchesMonth(year, month)) return;
    m_grid->setMonth(year, month);
}

// isHidden looks at the box's own flag; isVisible would also be false while a parent is not shown.
bool DatePicker::yearsShown() const { return !m_yearsBox->isHidden(); }

void DatePicker::setYearsShown(bool shown) {
    if (shown) {
        // The year list takes the grid's place and height.
        m_yearsBox->setFixedHeight(std::max(m_grid->height(), m_grid->heightForWidth(std::max(1, width()))));
        // Marks the year of the month on view, which can differ from the selected day's year after
        // paging.
        m_years->setCurrentYear(m_grid->year());
    }
    m_grid->setVisible(!shown);
    m_yearsBox->setVisible(shown);
    m_previous->setVisible(!shown);
    m_next->setVisible(!shown);
    m_monthButton->setTrailingIconName(shown ? QStringLiteral("arrow_drop_up") : QStringLiteral("arrow_drop_down"), 20);
    if (shown) {
        // The cast holds because the constructor stores nothing but its QScrollArea in m_yearsBox.
        auto* scroll = static_cast<QScrollArea*>(m_yearsBox);
        // Scrolling waits until the list is shown, and leaves 60 px above and below the middle of
        // the marked year.
        scroll->ensureVisible(0, int(m_years->cellRect(m_years->currentYear()).center().y()), 0, 60);
        m_years->setFocus(Qt::OtherFocusReason);
    }
}

void DatePicker::updateHeader() {
    m_title->setText(dayTitle(selectedDate()));
    m_monthButton->setText(monthTitle(m_grid->year(), m_grid->month()));
    m_monthButton->updateGeometry();
    const QDate shown(m_grid->year(), m_grid->month(), 1);
    const QDate before = shown.addMonths(-1), after = shown.addMonths(1);
    // An arrow works only if the neighbouring month has a day in the range: with a range ending 10
    // March, Next is off while March is shown.
    m_previous->setEnabled(m_range.touchesMonth(before.year(), before.month()));
    m_next->setEnabled(m_range.touchesMonth(after.year(), after.month()));
}

// A day outside the range, or none, leaves the dialog open with no signal. Otherwise listeners of
// picked run before the route completes; a picker placed outside a route just emits.
void DatePicker::confirm() {
    const QDate d = selectedDate();
    if (!m_range.contains(d)) return;
    Q_EMIT picked(d);
    if (auto* route = Route::of(this)) route->complete(QVariant(d));
}

// Takes the same path as OK. The range is tested first, so a refused date leaves the selection as
// it was.
bool DatePicker::pickForTesting(const QDate& date) {
    if (!m_range.contains(date)) return false;
    setSelectedDate(date);
    confirm();
    return true;
}

// ---------------------------------------------------------------------------
// YearGrid

namespace {
constexpr qreal kYearH = 40;
constexpr qreal kYearGap = 8;
}  // namespace

// The two years may come in either order. The first one starts out as the current year until
// setCurrentYear is called.
YearGrid::YearGrid(int firstYear, int lastYear, QWidget* parent)
    : QWidget(parent), m_first(std::min(firstYear, lastYear)), m_last(std::max(firstYear, lastYear)), m_current(m_first) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    onThemeChange(this, [this] { update(); });
}

// Moves the mark without emitting yearPicked, so the arrow keys can browse without closing the
// list.
void YearGrid::setCurrentYear(int year) {
    m_current = std::clamp(year, m_first, m_last);
    update();
}

// Painting, hit testing and the height all take the column count from here, so they agree on where
// the rows break.
int YearGrid::columnsFor(int width) const { return width < 300 ? 3 : 4; }
int YearGrid::columns() const { return columnsFor(width()); }

QRectF YearGrid::cellRect(int year) const {
    const int index = year - m_first;
    const int cols = columns();
    // At width 300 there are 4 columns of (300 - 24) / 4 = 69 px. The sixth year, index 5, is
    // column 1 of row 1: x = 77, y = 48.
    const qreal w = (width() - (cols - 1) * kYearGap) / cols;
    return QRectF((index % cols) * (w + kYearGap), (index / cols) * (kYearH + kYearGap), w, kYearH);
}

int YearGrid::heightForWidth(int width) const {
    const int cols = columnsFor(width);
    // Rounds up; the count of years is last - first + 1, so the ones cancel out. 1924 to 2124 in 4
    // columns: 204 / 4 = 51 rows, 51 * 40 + 50 * 8 = 2440 px.
    const int rows = (m_last - m_first + cols) / cols;
    return int(rows * kYearH + (rows - 1) * kYearGap);
}

QSize YearGrid::sizeHint() const { return {300, heightForWidth(300)}; }

// 0 stands for no year, as when the pointer is over a gap; m_hover uses the same value.
int YearGrid::yearAt(const QPointF& pos) const {
    for (int y = m_first; y <= m_last; ++y) {
        if (cellRect(y).contains(pos)) return y;
    }
    return 0;
}

void YearGrid::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = AppColors::primary(this);
    const QColor text = AppColors::getTextPrimary(this);
    for (int y = m_first; y <= m_last; ++y) {
        const QRectF r = cellRect(y);
        // The list can be far taller than its viewport, so cells outside the area to repaint are
        // skipped.
        if (!event->rect().intersects(r.toAlignedRect())) continue;
        const qreal radius = r.height() / 2;
        p.setPen(Qt::NoPen);
        if (y == m_current) {
            p.setBrush(primary);
            p.drawRoundedRect(r, radius, radius);
        } else if (y == m_hover) {
            QColor tint = text;
            tint.setAlphaF(0.07);
            p.setBrush(tint);
            p.drawRoundedRect(r, radius, radius);
        }
        if (y == m_current && m_ring.visible(this)) {
            p.setPen(QPen(text, 1.5));
            p.setBrush(Qt::NoBrush);
            // The ring runs 2 px outside the cell, in the gap, and its radius grows by the same 2
            // px to stay parallel to the pill.
            p.drawRoundedRect(r.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
        }
        p.setFont(TextStyles::font(TextStyles::Body, y == m_current ? 800 : 600));
        p.setPen(y == m_current ? readableInkOn(primary) : text);
        p.drawText(r, Qt::AlignCenter, QString::number(y));
    }
}

void YearGrid::mousePressEvent(QMouseEvent* e) {
    m_ring.pointerPressed(this);
    QWidget::mousePressEvent(e);
}

void YearGrid::mouseMoveEvent(QMouseEvent* e) {
    const int y = yearAt(e->position());
    if (y != m_hover) {
        m_hover = y;
        update();
    }
}

void YearGrid::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int y = yearAt(e->position());
    if (y == 0) return;
    // The mark moves before the signal, so a slot that reads the current year gets the one
    // clicked.
    setCurrentYear(y);
    Q_EMIT yearPicked(y);
}

void YearGrid::leaveEvent(QEvent* e) {
    m_hover = 0;
    update();
    QWidget::leaveEvent(e);
}

void YearGrid::focusInEvent(QFocusEvent* e) {
    // Focus given when the picker opens shows no ring until a key is used.
    if (e->reason() != Qt::OtherFocusReason) m_ring.focusIn(e);
    QWidget::focusInEvent(e);
}

// Arrows only move the mark; Enter, Return or Space picks it. Other keys go on to the base class.
void YearGrid::keyPressEvent(QKeyEvent* e) {
    int delta = 0;
    switch (e->key()) {
    case Qt::Key_Left: delta = -1; break;
    case Qt::Key_Right: delta = 1; break;
    case Qt::Key_Up: delta = -columns(); break;
    case Qt::Key_Down: delta = columns(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Q_EMIT yearPicked(m_current);
        e->accept();
        return;
    default: return QWidget::keyPressEvent(e);
    }
    m_ring.keyboardUsed(this);
    // The clamp ends a step at the list's ends: with 2000 first and 4 columns, Up from 2002 aims
    // at 1998 and lands on 2000.
    setCurrentYear(m_current + delta);
    // Keep the year in sight inside the scrolling list.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            const QRectF r = cellRect(m_current);
            // The 40 px margin is measured from the cell's middle, so the whole cell shows plus 12
            // px of the next row.
            area->ensureVisible(int(r.center().x()), int(r.center().y()), 0, int(kYearH));
            break;
        }
    }
    e->accept();
}

// ---------------------------------------------------------------------------

QCoro::Task<std::optional<QDate>> showDatePicker(const QWidget* context, DatePickerOptions options) {
    RootNavigator* navigator = RootNavigator::of(context);
    // With no navigator there is nowhere to show the dialog, and the caller gets an empty result.
    if (!navigator) co_return std::nullopt;
    DialogOptions dialog;
    dialog.objectName = QStringLiteral("datePickerRoute");
    dialog.maxWidth = 360;
    dialog.padding = QMargins(18, 20, 18, 16);
    dialog.insetPadding = QMargins(12, 16, 12, 16);
    Route* route = navigator->showDialog(new DatePicker(options), dialog);
    // The date is the QVariant that confirm() hands to the route; Cancel dismisses the route
    // without one.
    co_return co_await awaitRoute<QDate>(route);
}

}  // namespace ui
