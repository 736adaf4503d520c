/*
 * Shows the to-dos of one day and lets the student add, tick, edit, delete and repeat them, turn
 * the day and choose a priority. The members hold the state and the widgets are drawn from it:
 * updateHeader() does the rows above the list, rebuildList() replaces the whole list. A change
 * goes to DashboardService first, then into m_todos, and showTodos() redraws and tells the screen.
 * The coroutines that touch the card after a wait hold a guard on it, and m_fetchGeneration makes
 * a late answer for a day give way to a newer list.
 */
#include "dashboard/views/home_todo_card.h"

#include "base/clock.h"
#include "base/log.h"
#include "dashboard/domain/dashboard_rules.h"
#include "dashboard/domain/dashboard_service.h"
#include "dashboard/domain/home_rules.h"
#include "dashboard/views/dashboard_sizes.h"
#include "ui/app_colors.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/date_picker.h"
#include "ui/dialogs.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/menu.h"
#include "ui/mounted.h"
#include "ui/sheet_widgets.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/text_field.h"
#include "ui/text_styles.h"
#include "ui/titled_card.h"
#include "ui/toggles.h"
#include "ui/tokens.h"
#include "base/iso_time.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace sizes = dashboard::sizes;

namespace {

// A priority badge grows with its label up to this width; a longer label is cut.
constexpr int kBadgeTextMax = 78;
// These bounds hold for the date picker alone. The arrows can step past them, which is why
// pickDate() passes both ends to home::pickerInitialDay() along with the selected day.
const QDate kPickerFirst(2024, 1, 1);
const QDate kPickerLast(2030, 1, 1);


// The meaning whose tone a priority badge takes: high red, medium amber, low
// and every label of the student's own green.
AppColors::Role badgeMeaning(const QString& badgeText) {
    // The text comes in upper case, as rebuildList() writes it on the badge.
    switch (home::badgeTone(badgeText)) {
    case home::BadgeTone::High: return AppColors::Role::Danger;
    case home::BadgeTone::Medium: return AppColors::Role::Warning;
    case home::BadgeTone::Low: break;
    }
    return AppColors::Role::Success;
}

// For an id such as "t_demo_1" an empty answer from the service does not count as a failure:
// toggleTodo() and openEditTodoDialog() then make the change in the card's own list.
bool isSample(const QString& id) { return id.startsWith(QLatin1String("t_demo_")); }

// A row that acts on a click anywhere on it: no box of its own, only the
// kit's hover tint.
ui::TapBox* tapRow() {
    auto* row = new ui::TapBox;
    row->setDecoration([](const QWidget*) { return BoxDecoration{}; });
    return row;
}

}  // namespace

// Opens on today with the header and the list drawn from the initial state; the screen hands over
// the to-dos afterwards with setTodos().
HomeTodoCard::HomeTodoCard(QWidget* parent)
    : ui::TitledCard(QStringLiteral("Daily To-Do"), QStringLiteral("checklist"), parent), m_selectedDate(Clock::current().today()) {
    setObjectName(QStringLiteral("homeTodoCard"));
    setIconColor(QColor::fromRgba(AppColors::accent));
    titleLabel()->setMinimumWidth(40);
    // There is no screen of every to-do yet: the link only shows where one goes.
    auto* viewAll = new ui::Label(QStringLiteral("View all →"), ui::TextStyles::Caption);
    viewAll->setObjectName(QStringLiteral("todoViewAll"));
    viewAll->setTextStyle(ui::TextStyles::Caption, 700);
    viewAll->setRole(AppColors::Role::TextMuted);
    setTrailing(viewAll);
    m_column = body();
    m_column->setSpacing(10);

    // Date row.
    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(4);
    auto* previous = new ui::IconButton(QStringLiteral("chevron_left"), QStringLiteral("Previous day"), 20);
    previous->setObjectName(QStringLiteral("todoPreviousDay"));
    previous->setDiameter(32);
    // QDate steps by calendar days, so the ends of months and years need no care: the day after 31
    // January is 1 February.
    connect(previous, &QAbstractButton::clicked, this, [this] { changeTodoDate(m_selectedDate.addDays(-1)); });
    dateRow->addWidget(previous);
    // Made without a text, since updateHeader() writes the day and the done count into it.
    m_dateButton = new ui::Button(QString(), ui::Button::Variant::Text);
    m_dateButton->setObjectName(QStringLiteral("todoDateLabel"));
    m_dateButton->setToolTip(QStringLiteral("Choose a day"));
    m_dateButton->setPadding(QMargins(8, 6, 8, 6));
    m_dateButton->setTextStyle(ui::TextStyles::Label, 800);
    m_dateButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_dateButton, &QAbstractButton::clicked, this, [this] { pickDate(); });
    dateRow->addWidget(m_dateButton, 1);
    auto* next = new ui::IconButton(QStringLiteral("chevron_right"), QStringLiteral("Next day"), 20);
    next->setObjectName(QStringLiteral("todoNextDay"));
    next->setDiameter(32);
    connect(next, &QAbstractButton::clicked, this, [this] { changeTodoDate(m_selectedDate.addDays(1)); });
    dateRow->addWidget(next);
    auto* print = new ui::IconButton(QStringLiteral("print"), QStringLiteral("Export to-dos"), 18);
    print->setObjectName(QStringLiteral("todoPrint"));
    print->setDiameter(32);
    connect(print, &QAbstractButton::clicked, this,
            [this] { ui::showSnackBar(this, ui::SnackBar::plain(QStringLiteral("Exporting To-Do PDF..."))); });
    dateRow->addWidget(print);
    m_column->addLayout(dateRow);

    // Input row.
    auto* inputRow = new QHBoxLayout;
    inputRow->setSpacing(8);
    m_input = new ui::TextField({.label = QString(), .hint = QStringLiteral("Add a task..."), .password = false, .prefixIcon = {}, .lines = 1});
    m_input->setObjectName(QStringLiteral("todoInput"));
    // Enter in the field and the add button below run the same method, so both trim, clear and
    // report failures alike.
    connect(m_input, &ui::TextField::submitted, this, [this] { addNewTodo(); });
    inputRow->addWidget(m_input, 1);
    m_priorityButton = new ui::Button(m_selectedPriority, ui::Button::Variant::Secondary);
    m_priorityButton->setObjectName(QStringLiteral("todoPriorityButton"));
    m_priorityButton->setToolTip(QStringLiteral("Select Priority"));
    m_priorityButton->setTrailingIconName(QStringLiteral("arrow_drop_down"), 18);
    m_priorityButton->setPadding(QMargins(12, 8, 6, 8));
    m_priorityButton->setTextStyle(ui::TextStyles::Caption, 700);
    connect(m_priorityButton, &QAbstractButton::clicked, this, &HomeTodoCard::openPriorityMenu);
    inputRow->addWidget(m_priorityButton, 0, Qt::AlignVCenter);
    auto* add = new ui::IconButton(QStringLiteral("add"), QStringLiteral("Add task"), 20);
    add->setObjectName(QStringLiteral("todoAdd"));
    add->setDiameter(36);
    add->setRole(AppColors::Role::OnColor);
    add->setBackground(QColor::fromRgba(AppColors::blue));
    connect(add, &QAbstractButton::clicked, this, [this] { addNewTodo(); });
    inputRow->addWidget(add, 0, Qt::AlignVCenter);
    m_column->addLayout(inputRow);

    // Repeat row: a tap anywhere on it switches "Repeat till".
    auto* repeat = tapRow();
    repeat->setObjectName(QStringLiteral("todoRepeatRow"));
    auto* repeatRow = new QHBoxLayout(repeat);
    repeatRow->setContentsMargins(0, 0, 0, 0);
    repeatRow->setSpacing(6);
    m_repeatBox = new ui::Checkbox;
    m_repeatBox->setObjectName(QStringLiteral("todoRepeatBox"));
    m_repeatBox->setAccessibleName(QStringLiteral("Repeat till"));
    m_repeatBox->setColor(QColor::fromRgba(AppColors::accent));
    connect(m_repeatBox, &QAbstractButton::clicked, this, [this] {
        // The box shows the card's state; the tap only asks for a change.
        m_repeatBox->setChecked(m_repeatTillEnabled);
        toggleRepeatTill();
    });
    repeatRow->addWidget(m_repeatBox, 0, Qt::AlignVCenter);
    auto* repeatIcon = new ui::Icon(QStringLiteral("repeat"), 16);
    repeatIcon->setRole(AppColors::Role::TextSecondary);
    repeatRow->addWidget(repeatIcon, 0, Qt::AlignVCenter);
    m_repeatLabel = new ui::Label(QStringLiteral("Repeat till"), ui::TextStyles::Caption);
    m_repeatLabel->setObjectName(QStringLiteral("todoRepeatLabel"));
    repeatRow->addWidget(m_repeatLabel, 1, Qt::AlignVCenter);
    connect(repeat, &QAbstractButton::clicked, this, [this] { toggleRepeatTill(); });
    m_column->addWidget(repeat);

    // List.
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("todoList"));
    // The list box follows the width of the viewport. With the horizontal bar off, a long title is
    // cut with an ellipsis and does not push the row's buttons out of sight.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    // The stretch lets the list take the height that is left when the card has a fixed one.
    m_column->addWidget(m_scroll, 1);

    // The service can give a stored to-do a new id, and the rows must follow, or a later tick or
    // delete would still carry the old one.
    connect(&DashboardService::instance(), &DashboardService::todoIdReplaced, this, &HomeTodoCard::renameTodo);
    ui::onThemeChange(this, [this] {
        updateHeader();
        rebuildList();
    });
    // Both methods reach into the widgets made above, so they have to come last.
    updateHeader();
    rebuildList();
}

// With a height the card is fixed and the list fills what remains; without one the card grows with
// its list up to a limit. The list is rebuilt at the end because rebuildList() sets the height of
// the scroll area for the mode in force.
void HomeTodoCard::setFixedCardHeight(std::optional<int> height) {
    m_fixedHeight = height;
    if (height) {
        setFixedHeight(*height);
    } else {
        // setFixedHeight() sets both the minimum and the maximum, so both have to be released.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    rebuildList();
}

// Takes a refreshed list for today and drops it when another day is shown; turning back to today
// fetches that day anyway.
void HomeTodoCard::offerTodaysTodos(const QList<TodoModel>& todos) {
    if (m_selectedDate != Clock::current().today()) return;
    ++m_fetchGeneration;  // a fetch of today under way gives way to the fresher list
    m_isLoading = false;
    setTodos(todos);
}

// Does not compare dates, so the caller must pass the list of the selected day. It does not end
// the loading state either: changeTodoDate() and offerTodaysTodos() clear m_isLoading first, since
// otherwise the spinner would stay in place of the rows.
void HomeTodoCard::setTodos(const QList<TodoModel>& todos) {
    m_todos = todos;
    showTodos();
}

// The closing step of a change to m_todos. The signal goes out last, so a listener that reads the
// card finds the new list already drawn.
void HomeTodoCard::showTodos() {
    updateHeader();
    rebuildList();
    Q_EMIT todosChanged();
}

QString HomeTodoCard::dateText() const { return m_dateButton->text(); }
QString HomeTodoCard::repeatText() const { return m_repeatLabel->text(); }

// Safe to call after any change of state: setChecked() does not emit clicked, so setting the box
// here does not start toggleRepeatTill() again.
void HomeTodoCard::updateHeader() {
    m_dateButton->setText(dashboard::todoDateLabel(m_selectedDate, Clock::current().today()) + QStringLiteral("  ") +
                          home::doneCountText(m_todos));
    m_priorityButton->setText(m_selectedPriority);
    m_repeatBox->setChecked(m_repeatTillEnabled);
    if (m_repeatTillEnabled && m_repeatTillDate) {
        m_repeatLabel->setText(QStringLiteral("Repeat till ") + dashboard::todoDateLabel(*m_repeatTillDate, Clock::current().today()));
        m_repeatLabel->setTextStyle(ui::TextStyles::Caption, 800);
        m_repeatLabel->setColor(QColor::fromRgba(AppColors::accent));
    } else {
        m_repeatLabel->setText(QStringLiteral("Repeat till"));
        m_repeatLabel->setTextStyle(ui::TextStyles::Caption);
        m_repeatLabel->setRole(AppColors::Role::TextSecondary);
    }
}

// Draws one of three things: the spinner while a day loads, even if m_todos still holds the
// previous day, the box for an empty day, or one row for each to-do. On the way it sums the height
// the content wants in natural, which sizes the scroll area when the card has no fixed height.
void HomeTodoCard::rebuildList() {
    // Read before the old box is taken out and put back at the end, so that a tick far down the
    // list does not jump it to the top.
    const int scrollY = m_scroll->verticalScrollBar()->value();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("todoListBox"));
    auto* col = new QVBoxLayout(box);
    // From the third to-do on the scrollbar stays visible, and this margin keeps the row's buttons
    // clear of it.
    col->setContentsMargins(0, 0, m_todos.size() > 2 ? 8 : 0, 0);
    col->setSpacing(8);
    int natural = 0;
    if (m_isLoading) {
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("todoSpinner"));
        holder->setFixedHeight(sizes::kTodoSpinnerBox);
        auto* h = new QVBoxLayout(holder);
        auto* spinner = new ui::Spinner(20);
        spinner->setColor(QColor::fromRgba(AppColors::accent));
        h->addWidget(spinner, 0, Qt::AlignCenter);
        col->addWidget(holder);
        natural = sizes::kTodoSpinnerBox;
    } else if (m_todos.isEmpty()) {
        auto* empty = new ui::Card;
        empty->setObjectName(QStringLiteral("todoEmpty"));
        empty->setDecoration([](const QWidget* w) {
            BoxDecoration d;
            d.color = AppColors::getCardSurfaceLight(w);
            d.borderColor = AppColors::getCardBorder(w);
            d.borderWidth = 1;
            d.radius = CornerRadii::all(10);
            return d;
        });
        empty->setFixedHeight(sizes::kTodoEmptyBox);
        QHBoxLayout* r = empty->row(12);
        auto* t = new ui::Label(QStringLiteral("No tasks for this day"), ui::TextStyles::Caption);
        t->setRole(AppColors::Role::TextMuted);
        t->setAlignment(Qt::AlignCenter);
        r->addWidget(t, 1);
        col->addWidget(empty);
        natural = sizes::kTodoEmptyBox;
    } else {
        for (int i = 0; i < m_todos.size(); ++i) {
            // The tick and the bin capture this copy and so act on the to-do drawn in the row. The
            // title and the edit button capture the index, which stays right because each change
            // to m_todos is followed by a rebuild; keep it so when adding another change.
            const TodoModel todo = m_todos.at(i);
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("todoRow_") + todo.id);
            auto* r = new QHBoxLayout(row);
            r->setContentsMargins(0, 2, 0, 2);
            r->setSpacing(8);
            auto* tick = new ui::Checkbox;
            tick->setObjectName(QStringLiteral("todoTick"));
            tick->setAccessibleName(todo.title);
            tick->setColor(QColor::fromRgba(AppColors::emerald));
            tick->setChecked(todo.completed);
            connect(tick, &QAbstractButton::clicked, this, [this, tick, todo] {
                tick->setChecked(todo.completed);  // the list shows the stored state
                toggleTodo(todo);
            });
            r->addWidget(tick, 0, Qt::AlignVCenter);
            const QString badgeText = todo.priorityString().toUpper();
            auto* badge = ui::Badge::toned(badgeText, badgeMeaning(badgeText));
            badge->setObjectName(QStringLiteral("todoBadge"));
            badge->setMaximumTextWidth(kBadgeTextMax);
            r->addWidget(badge, 0, Qt::AlignVCenter);
            auto* title = new ui::Label(todo.title, ui::TextStyles::Body);
            title->setObjectName(QStringLiteral("todoTitle"));
            title->setTextStyle(ui::TextStyles::Body, todo.completed ? 400 : 600);
            title->setRole(todo.completed ? AppColors::Role::TextMuted : AppColors::Role::TextPrimary);
            title->setElide(Qt::ElideRight);
            // The small minimum lets the title shrink on a narrow card; the tooltip still gives it
            // in full.
            title->setMinimumWidth(20);
            if (todo.completed) {
                QFont f = title->font();
                f.setStrikeOut(true);
                title->setFont(f);
            }
            title->setTappable(true);
            title->setToolTip(todo.title);
            connect(title, &ui::Label::tapped, this, [this, i] { openEditTodoDialog(i); });
            r->addWidget(title, 1, Qt::AlignVCenter);
            auto* edit = new ui::IconButton(QStringLiteral("edit"), QStringLiteral("Edit task"), 16);
            edit->setObjectName(QStringLiteral("todoEdit"));
            edit->setDiameter(28);
            connect(edit, &QAbstractButton::clicked, this, [this, i] { openEditTodoDialog(i); });
            r->addWidget(edit, 0, Qt::AlignVCenter);
            auto* bin = new ui::IconButton(QStringLiteral("delete_outline"), QStringLiteral("Delete task"), 16);
            bin->setObjectName(QStringLiteral("todoDelete"));
            bin->setDiameter(28);
            bin->setColor(QColor::fromRgba(AppColors::red));
            connect(bin, &QAbstractButton::clicked, this, [this, todo] { confirmAndDelete(todo); });
            r->addWidget(bin, 0, Qt::AlignVCenter);
            col->addWidget(row);
            // The 8 is the column's spacing, which lies between rows and not before the first:
            // three rows of 32 want 32 + 40 + 40 = 112.
            natural += row->sizeHint().height() + (i > 0 ? 8 : 0);
        }
    }
    // Holds the rows at the top when the scroll area is taller than they are.
    col->addStretch();
    // takeWidget() gives the old box back instead of destroying it; on the first build there is
    // none. It is deleted later and not at once, because the rebuild may have been started by a
    // click on a button inside that very box, whose handler is still running.
    QWidget* old = m_scroll->takeWidget();
    if (old) old->deleteLater();
    m_scroll->setWidget(box);
    box->setAutoFillBackground(false);  // setWidget() turned it on
    // More than two to-dos: the scrollbar's thumb stays in sight.
    m_scroll->setVerticalScrollBarPolicy(m_todos.size() > 2 && !m_isLoading ? Qt::ScrollBarAlwaysOn
                                                                             : Qt::ScrollBarAsNeeded);
    // In a card of fixed height the layout decides the height of the list. Otherwise the list is
    // as tall as its content, and scrolls once it passes the maximum.
    if (m_fixedHeight) {
        m_scroll->setMinimumHeight(0);
        m_scroll->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        m_scroll->setFixedHeight(std::min(natural, sizes::kTodoListMaxHeight));
    }
    // The scrollbar keeps the value within its own range, so an old position past the end of a
    // shorter list does no harm.
    m_scroll->verticalScrollBar()->setValue(scrollY);
}

// Finds the row by its object name, so it has to come after showTodos() has built it. Rows of the
// former list are not found, as their box has already left the scroll area; an unknown id does
// nothing.
void HomeTodoCard::revealTodo(const QString& id) {
    // A to-do added while the list is scrolled comes into sight whole.
    if (QWidget* row = m_scroll->findChild<QWidget*>(QStringLiteral("todoRow_") + id)) ui::scrollIntoView(row);
}

// The signal may concern a to-do of another day; then nothing matches, and the list is neither
// redrawn nor reported as changed.
void HomeTodoCard::renameTodo(const QString& oldId, const QString& newId) {
    bool changed = false;
    for (TodoModel& todo : m_todos) {
        if (todo.id == oldId) {
            todo.id = newId;
            changed = true;
        }
    }
    if (changed) showTodos();
}

// Turns the card to a day: the new date and the spinner show at once, the list when the fetch
// ends. It also serves to read the same day again after a change that could not be stored.
QCoro::Task<void> HomeTodoCard::changeTodoDate(QDate date) {
    const ui::ViewGuard alive(this);
    m_selectedDate = date;
    m_isLoading = true;
    // Marks this fetch as the latest. Two quick taps take numbers 1 and 2; when the answer to the
    // first arrives, 1 no longer equals 2 and it is dropped. offerTodaysTodos() raises the number
    // in the same way.
    const int generation = ++m_fetchGeneration;
    updateHeader();
    rebuildList();
    const QDateTime day = isodate::startOfDay(date);
    QList<TodoModel> todos = co_await DashboardService::instance().fetchTodosForDate(day);
    if (!alive) co_return;
    // Only the latest change of day fills the card.
    if (generation != m_fetchGeneration) co_return;
    // Cleared after the check above, so that an outdated answer does not take away the spinner of
    // the fetch still running.
    m_isLoading = false;
    setTodos(todos);
}

QCoro::Task<void> HomeTodoCard::pickDate() {
    const ui::ViewGuard alive(this);
    ui::DatePickerOptions options;
    options.initial = home::pickerInitialDay(m_selectedDate, kPickerFirst, kPickerLast);
    options.first = kPickerFirst;
    options.last = kPickerLast;
    const std::optional<QDate> day = co_await ui::showDatePicker(this, options);
    // Closing the picker without a choice leaves the day and its list as they are.
    if (!alive || !day) co_return;
    co_await changeTodoDate(*day);
}

// Sets the flag and the date together, so that the two agree: no date means the repeat is off.
void HomeTodoCard::setRepeatTill(std::optional<QDate> lastDay) {
    m_repeatTillEnabled = lastDay.has_value();
    m_repeatTillDate = lastDay;
    updateHeader();
}

// Switching off takes effect at once. Switching on needs an end date first, and a picker closed
// without one leaves the repeat off.
QCoro::Task<void> HomeTodoCard::toggleRepeatTill() {
    const ui::ViewGuard alive(this);
    if (m_repeatTillEnabled) {
        setRepeatTill(std::nullopt);
        co_return;
    }
    ui::DatePickerOptions options;
    // The repeat starts on the selected day, so its end must lie later: with the 10th selected,
    // the 11th is the earliest end, and the latest lies 365 days after the 10th.
    options.first = m_selectedDate.addDays(1);
    options.initial = options.first;
    options.last = m_selectedDate.addDays(365);
    options.helpText = QStringLiteral("Select end date to repeat task daily until");
    const std::optional<QDate> day = co_await ui::showDatePicker(this, options);
    if (!alive || !day) co_return;
    setRepeatTill(*day);
}

// Adds the typed task to the selected day, or to a run of days when a repeat is set. A blank title
// is ignored, and the service is called directly, without a wait in between.
QCoro::Task<void> HomeTodoCard::addNewTodo() {
    const QString title = m_input->text().trimmed();
    if (title.isEmpty()) co_return;
    m_input->setText(QString());
    const TodoPriority priority = TodoModel::parsePriority(m_selectedPriority);
    // Has a value for a label of the student's own and none for the built-in three, so the service
    // gets the priority and the label side by side.
    const std::optional<QString> custom = home::customLabelOf(m_selectedPriority);
    auto& service = DashboardService::instance();
    try {
        if (!m_repeatTillEnabled || !m_repeatTillDate) {
            // The service's own copy goes into the list because it carries the id that later
            // ticks, edits and deletes need.
            const TodoModel added = service.addTodo(title, priority, custom, isodate::startOfDay(m_selectedDate));
            m_todos.prepend(added);
            showTodos();
            revealTodo(added.id);
            co_return;
        }
        const QDate first = m_selectedDate;
        // Copied before setRepeatTill() clears the member. The repeat counts for one task, so it
        // is switched off here and the next task is again a single one.
        const QDate last = *m_repeatTillDate;
        setRepeatTill(std::nullopt);
        const QList<TodoModel> added = service.addRepeatedTodo(title, priority, custom, first, last);
        // This comes about when the card is turned after the end date was chosen: an end on the
        // 12th with the 14th now selected leaves no day to fill.
        if (added.isEmpty()) co_return;  // the chosen day lies past the end date
        // The card shows a single day, so one copy joins the list; the others are fetched when
        // their days are opened.
        m_todos.prepend(added.first());
        showTodos();
        revealTodo(added.first().id);
        ui::showSnackBar(this, ui::SnackBar::success(home::repeatMessage(int(added.size()), last, Clock::current().today())));
    } catch (const std::exception& e) {
        // Nothing was kept: the text comes back so the student can try again.
        vlog::debug(QStringLiteral("Todo Add Error"), e);
        if (m_input->text().isEmpty()) m_input->setText(title);
        ui::showSnackBar(this, ui::SnackBar::failure(QStringLiteral("Could not save the task on this device")));
    }
}

// Takes the to-do by value, as the other coroutines here do: a reference into m_todos or into a
// row's handler could be gone once the list is rebuilt.
QCoro::Task<void> HomeTodoCard::toggleTodo(TodoModel todo) {
    const bool completed = !todo.completed;
    std::optional<TodoModel> changed;
    try {
        changed = DashboardService::instance().toggleTodo(todo.id, completed);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Todo Toggle Error"), e);
    }
    // An exception leaves changed empty as well, so a refusal by the service and a failing store
    // meet in this one branch.
    if (!changed && !isSample(todo.id)) {
        // Nothing was stored or queued: say so and show the day as stored.
        ui::showSnackBar(this, ui::SnackBar::failure(QStringLiteral("Could not update the task on this device")));
        co_await changeTodoDate(m_selectedDate);
        co_return;
    }
    for (TodoModel& shown : m_todos) {
        // The two empty arguments leave their fields as they are; the completed state alone
        // changes.
        if (shown.id == todo.id) shown = shown.copyWith(std::nullopt, std::nullopt, completed);
    }
    showTodos();
}

// The row goes after the service has accepted the deletion. If that throws, the list stays as it
// was and a message says so.
QCoro::Task<void> HomeTodoCard::deleteTodo(TodoModel todo) {
    try {
        DashboardService::instance().deleteTodo(todo.id);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Todo Delete Error"), e);
        ui::showSnackBar(this, ui::SnackBar::failure(QStringLiteral("Could not delete the task on this device")));
        co_return;
    }
    m_todos.removeIf([&](const TodoModel& t) { return t.id == todo.id; });
    showTodos();
}

QCoro::Task<bool> HomeTodoCard::askDelete(QString title) {
    ui::DialogBuilder dialog(QStringLiteral("Delete Task?"));
    dialog.icon(QStringLiteral("delete_outline"))
        .destructive()
        .centered()
        .body(QStringLiteral("Are you sure you want to delete \"") + title +
              QStringLiteral("\"? This action cannot be undone."))
        .action(QStringLiteral("cancel"), QStringLiteral("Cancel"), ui::DialogAction::Style::Text)
        .action(QStringLiteral("delete"), QStringLiteral("Delete"), ui::DialogAction::Style::Destructive)
        .objectName(QStringLiteral("deleteTodoDialog"));
    const std::optional<QString> choice = co_await dialog.show(this);
    // Closing the dialog without a button gives no choice, which differs from "delete" and so
    // counts as a no.
    co_return choice == QStringLiteral("delete");
}

QCoro::Task<void> HomeTodoCard::confirmAndDelete(TodoModel todo) {
    const ui::ViewGuard alive(this);
    const bool yes = co_await askDelete(todo.title);
    if (!alive || !yes) co_return;
    co_await deleteTodo(todo);
}

// Does not delete anything itself. A yes closes the editor with the answer "delete", and
// openEditTodoDialog(), which is waiting for that answer, does the deleting. The bin is held by a
// guarded pointer because the editor can close while the question is open.
QCoro::Task<void> HomeTodoCard::confirmDeleteFromEditor(QPointer<QWidget> bin, TodoModel todo) {
    const ui::ViewGuard alive(this);
    const bool yes = co_await askDelete(todo.title);
    if (!alive || !yes || !bin) co_return;
    ui::Route* editor = ui::Route::of(bin);
    // An editor that has already been answered must not be given a second answer.
    if (editor && editor->isActive()) editor->complete(QVariant(QStringLiteral("delete")));
}

// Edits a copy of the to-do, since the list may be replaced while the dialog is open. The index is
// used before the first wait and not again, and one outside the list is ignored.
QCoro::Task<void> HomeTodoCard::openEditTodoDialog(int index) {
    const ui::ViewGuard alive(this);
    if (index < 0 || index >= m_todos.size()) co_return;
    const TodoModel todo = m_todos.at(index);

    // The dialog's own title field and chosen label.
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    auto* field = new ui::TextField({.label = QStringLiteral("Task Title"), .hint = QString(), .password = false, .prefixIcon = {}, .lines = 1});
    field->setObjectName(QStringLiteral("editTodoTitle"));
    field->setText(todo.title);
    col->addWidget(field);
    col->addWidget(new ui::Label(QStringLiteral("Priority"), ui::TextStyles::Label));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // Shared between the chip handlers and this coroutine, which reads it after the dialog has
    // closed. A label of the student's own matches none of the three chips, so then none starts
    // out checked.
    auto chosen = std::make_shared<QString>(todo.priorityString());
    const std::pair<const char*, QRgb> looks[] = {{"High", AppColors::red}, {"Medium", AppColors::amber}, {"Low", AppColors::emerald}};
    auto group = std::make_shared<QList<QPointer<ui::Chip>>>();
    for (const auto& [name, color] : looks) {
        const QString text = QString::fromLatin1(name);
        auto* chip = new ui::Chip(text, ui::Chip::Variant::Choice);
        chip->setObjectName(QStringLiteral("editTodoChip_") + text);
        chip->setAccent(QColor::fromRgba(color));
        chip->setChecked(text == *chosen);
        group->append(chip);
        QObject::connect(chip, &QAbstractButton::clicked, chip, [chip, chosen, group, text] {
            // Choosing the chosen chip again changes nothing.
            *chosen = text;
            for (const auto& other : *group) {
                if (other) other->setChecked(other == chip);
            }
        });
        chips->addWidget(chip);
    }
    chips->addStretch();
    col->addLayout(chips);

    // The title line's bin asks over the open dialog; a yes closes it with
    // "delete", a no leaves it as it is, typing and all.
    auto* bin = new ui::IconButton(QStringLiteral("delete_outline"), QStringLiteral("Delete task"), 18);
    bin->setObjectName(QStringLiteral("editTodoDelete"));
    bin->setColor(QColor::fromRgba(AppColors::red));
    bin->setDiameter(32);
    QObject::connect(bin, &QAbstractButton::clicked, this, [this, bin, todo] { confirmDeleteFromEditor(bin, todo); });

    QPointer<ui::TextField> titleField(field);
    // Filled by the guard while the title field still exists; after the wait the dialog's widgets
    // may be gone, so the text must not be read from the field there.
    auto typed = std::make_shared<QString>();
    // Built apart from the co_await: a capturing lambda inside an awaited
    // expression is miscompiled by GCC 12.
    ui::DialogBuilder dialog(QStringLiteral("Edit Task"));
    dialog.icon(QStringLiteral("edit"))
        .titleTrailing(bin)
        .content(content)
        // "Save Changes" twice as wide as "Cancel".
        .action(QStringLiteral("cancel"), QStringLiteral("Cancel"), ui::DialogAction::Style::Text, {}, 1)
        .action(QStringLiteral("save"), QStringLiteral("Save Changes"), ui::DialogAction::Style::Primary, {}, 2)
        .guard([titleField, typed](const QString& id) {
            // The check concerns saving alone, so the other answers close the dialog even when the
            // title is blank.
            if (id != QLatin1String("save")) return true;
            *typed = titleField ? titleField->text().trimmed() : QString();
            return !typed->isEmpty();  // a blank title keeps the dialog open
        })
        .objectName(QStringLiteral("editTodoDialog"));
    const std::optional<QString> choice = co_await dialog.show(this);
    if (!alive || !choice) co_return;

    if (*choice == QLatin1String("delete")) {
        deleteTodo(todo);
        ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Deleted \"") + todo.title + QStringLiteral("\"")));
        co_return;
    }
    if (*choice != QLatin1String("save") || typed->isEmpty()) co_return;
    const TodoPriority priority = TodoModel::parsePriority(*chosen);
    std::optional<TodoModel> updated;
    try {
        updated = DashboardService::instance().updateTodo(todo.id, *typed, priority);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Todo Update Error"), e);
    }
    if (!updated && !isSample(todo.id)) {
        // Nothing was stored or queued (the to-do is no longer on this
        // device, or the store failed): say so and show the day as stored.
        ui::showSnackBar(this, ui::SnackBar::failure(QStringLiteral("Could not update the task on this device")));
        co_await changeTodoDate(m_selectedDate);
        co_return;
    }
    // For a sample the service may return nothing; the edited copy is then made here from the
    // typed title and the chosen priority.
    const TodoModel shown = updated ? *updated : todo.copyWith(*typed, priority);
    for (TodoModel& t : m_todos) {
        // Both ids are compared because renameTodo() may have given the row a new id while the
        // dialog was open and this copy still has the old one.
        if (t.id == todo.id || t.id == shown.id) t = shown;
    }
    showTodos();
    ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Task updated successfully ✓")));
}

// Asks for a label of the student's own, adds it to the menu's choices and selects it. Cancelling
// keeps the former selection.
QCoro::Task<void> HomeTodoCard::showCustomPriorityDialog() {
    const ui::ViewGuard alive(this);
    auto* field = new ui::TextField({.label = QString(), .hint = QStringLiteral("e.g. Urgent, Revision, Math..."), .password = false, .prefixIcon = {}, .lines = 1});
    field->setObjectName(QStringLiteral("customPriorityField"));
    QPointer<ui::TextField> guarded(field);
    auto typed = std::make_shared<QString>();
    // The field is not on screen until the dialog is shown below, so the focus is set in a later
    // turn of the event loop. With the field as its context, the timer lapses if the field is
    // deleted first.
    QTimer::singleShot(0, field, [guarded] {
        if (guarded) guarded->lineEdit()->setFocus();
    });
    ui::DialogBuilder dialog(QStringLiteral("Add Custom Priority"));
    dialog.content(field)
        .action(QStringLiteral("cancel"), QStringLiteral("Cancel"), ui::DialogAction::Style::Text)
        .action(QStringLiteral("add"), QStringLiteral("Add Priority"), ui::DialogAction::Style::Primary)
        .guard([guarded, typed](const QString& id) {
            if (id != QLatin1String("add")) return true;
            *typed = guarded ? guarded->text().trimmed() : QString();
            return !typed->isEmpty();  // nothing typed: the dialog stays
        })
        .objectName(QStringLiteral("customPriorityDialog"));
    const std::optional<QString> choice = co_await dialog.show(this);
    if (!alive || choice != QStringLiteral("add") || typed->isEmpty()) co_return;
    // A label already in the list is selected without being added twice. The comparison minds
    // upper and lower case, so "Math" and "math" are two labels.
    if (!m_priorityOptions.contains(*typed)) m_priorityOptions.append(*typed);
    m_selectedPriority = *typed;
    updateHeader();
}

void HomeTodoCard::choosePriority(const QString& value) {
    // This value stands for the menu's last entry and is not a label, so it opens the dialog and
    // leaves the selection alone until a label is given.
    if (value == QLatin1String(kCustomValue)) {
        showCustomPriorityDialog();
        return;
    }
    m_selectedPriority = value;
    updateHeader();
}

void HomeTodoCard::removePriority(const QString& label) {
    if (!home::customLabelOf(label) || !m_priorityOptions.contains(label)) return;  // the built-in three stay
    m_priorityOptions.removeAll(label);
    // The selection must be one of the options, so removing the selected label falls back to
    // "High". To-dos that already carry the label are not touched.
    if (m_selectedPriority == label) m_selectedPriority = QStringLiteral("High");
    updateHeader();
    ui::showSnackBar(this, ui::SnackBar::plain(QStringLiteral("Deleted priority \"") + label + QStringLiteral("\"")));
}

QCoro::Task<void> HomeTodoCard::openPriorityMenu() {
    const ui::ViewGuard alive(this);
    // A menu still open from an earlier tap is closed first, so that two do not stand over each
    // other.
    if (m_menu) m_menu->dismiss();
    QList<ui::MenuItem> items;
    for (const QString& label : m_priorityOptions) {
        // Labels of the student's own carry a close button; the built-in three stay.
        items.append({label, label, {}, label == m_selectedPriority, home::customLabelOf(label).has_value(), false,
                      QStringLiteral("priorityOption_") + label});
    }
    items.append({QLatin1String(kCustomValue), QStringLiteral("Custom Priority"), QStringLiteral("add"), false, false, true,
                  QStringLiteral("priorityCustom")});
    ui::MenuOptions options;
    options.within = this;
    options.objectName = QStringLiteral("todoPriorityMenu");
    m_menu = ui::showMenu(m_priorityButton, items, options);
    if (!m_menu) co_return;
    ui::RouteResult result = m_menu->result();
    const std::optional<QVariant> picked = co_await result;
    if (!alive || !picked) co_return;
    const QString value = picked->toString();
    // The close button on a label answers with "remove:" before the label. The prefix has 7
    // characters, so "remove:Math" gives "Math"; an answer without it is the choice itself.
    if (value.startsWith(QLatin1String("remove:"))) removePriority(value.mid(7));
    else choosePriority(value);
}
