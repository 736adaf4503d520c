/*
 * Shows the study goals as cards and keeps them in step with GoalsService. m_goals is the one list
 * behind the page: the cache fills it first, a fetch replaces it, and completing, deleting or
 * adding a goal edits it. The cards follow only when showState runs, so a change to m_goals has to
 * be followed by that call. Waiting on the service or a dialog happens in coroutines; where
 * members are used after the wait, a ViewGuard is checked first. GoalSheet creates a goal through
 * the service and hands it back by callback before it closes its route.
 */
#include "planner/views/goals_screen.h"

#include "planner/domain/goals_service.h"
#include "ui/buttons.h"
#include "ui/confirm_delete_dialog.h"
#include "ui/dialogs.h"
#include "ui/dropdown_field.h"
#include "ui/label.h"
#include "ui/lines_label.h"
#include "ui/layouts.h"
#include "ui/progress_bar.h"
#include "ui/screen_scaffold.h"
#include "ui/sheet_widgets.h"
#include "ui/surface.h"
#include "ui/text_field.h"
#include "ui/window_class.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFont>
#include <QResizeEvent>

namespace goalsview {

constexpr int kGoalsCardGap = 12;
// Empty space below the last card, so that it can be scrolled clear of the floating button, which
// lies over the list.
constexpr int kGoalsEndSpace = 160;

// Keeps the order of the values, one label for each. GoalSheet::create relies on this when it
// turns a chosen label back into the value at the same index.
QStringList labelsOf(const QStringList& values) {
    QStringList out;
    for (const QString& v : values) out << goals::labelFor(v);
    return out;
}

}  // namespace goalsview

using namespace goalsview;

GoalsScreen::GoalsScreen(std::function<void()> onBack, QWidget* parent) : QWidget(parent), m_onBack(std::move(onBack)) {
    setObjectName(QStringLiteral("goalsScreen"));
    m_scaffold = new ui::ScreenScaffold(QStringLiteral("Goals & Streaks"), this);
    m_scaffold->setObjectName(QStringLiteral("goalsScaffold"));
    // The wrapper lets the screen be built without a callback; calling an empty std::function
    // would throw.
    m_scaffold->setOnBack([this] {
        if (m_onBack) m_onBack();
    });
    m_scaffold->backButton()->setObjectName(QStringLiteral("goalsBack"));
    m_scaffold->setSkeleton(skeleton::list(4));
    m_scaffold->setEmpty(QStringLiteral("flag"), QStringLiteral("No goals yet"),
                         QStringLiteral("Set a daily or weekly target and track it automatically from your study sessions."));
    // The cards in the scaffold's column (its bar lines up with it).
    auto* page = new ui::PageColumn(720, QMargins(18, 12, 18, 0));
    page->setObjectName(QStringLiteral("goalsList"));
    m_listLayout = page->body();
    m_listLayout->setSpacing(kGoalsCardGap);
    m_scaffold->setContent(page);
    m_scaffold->setOnRefresh([this]() -> QCoro::Task<void> { return load(); });
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_scaffold);

    // The button is a child of the screen but in no layout, so that it can float over the
    // scaffold. Its place comes from placeFab alone.
    m_fab = new ui::Button(QStringLiteral("New Goal"), ui::Button::Variant::Primary, this);
    m_fab->setObjectName(QStringLiteral("newGoalButton"));
    m_fab->setIconName(QStringLiteral("add"));
    m_fab->setRadius(16);
    connect(m_fab, &QAbstractButton::clicked, this, [this] { showAddGoalSheet(); });

    // The cached goals at once, when there are any.
    m_goals = GoalsService::instance().getCached();
    // With an empty cache the flag stays true and the skeleton shows until the first fetch ends.
    // Otherwise the cached cards show while the fetch runs.
    if (!m_goals.isEmpty()) m_isLoading = false;
    showState();
    placeFab();
    startLoad();
}

// A constructor cannot await, so this wrapper starts load there and lets it run on its own. Pull
// to refresh gets the task of load itself and can wait for its end.
ui::ViewTask GoalsScreen::startLoad() { co_await load(); }

QCoro::Task<void> GoalsScreen::load() {
    // The screen may be destroyed while the fetch is under way. The result therefore goes into a
    // local first, and members are touched only after the guard has been checked.
    const ui::ViewGuard alive(this);
    QList<StudyGoal> fetched = co_await GoalsService::instance().fetch();
    if (!alive) co_return;
    m_goals = std::move(fetched);
    m_isLoading = false;
    showState();
    // Emitted after showState, so a listener finds the new goals and their cards in place.
    Q_EMIT loaded();
}

// Rebuilds the whole list from m_goals and m_isLoading, without comparing old and new cards. Both
// passes keep the order of m_goals within their group.
void GoalsScreen::showState() {
    int completed = 0;
    for (const StudyGoal& g : m_goals) completed += g.isCompleted() ? 1 : 0;
    // The active count is what the completed ones leave: 5 goals with 2 completed read "3 active •
    // 2 completed".
    m_scaffold->setSubtitle(QString::number(m_goals.size() - completed) + QStringLiteral(" active • ") +
                            QString::number(completed) + QStringLiteral(" completed"));
    // takeAt hands over the layout item, but an item does not own its widget, so the two are
    // released separately. Spacing and stretch items have no widget. The card cleared here may be
    // the one whose button was just clicked, as in markComplete.
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) ui::dispose(w);
        delete item;
    }
    // Loading is tested before emptiness, or "No goals yet" would show before the first fetch has
    // answered.
    if (m_isLoading) {
        m_scaffold->setState(ui::ScreenScaffold::State::Loading);
        return;
    }
    if (m_goals.isEmpty()) {
        m_scaffold->setState(ui::ScreenScaffold::State::Empty);
        return;
    }
    for (const StudyGoal& g : m_goals) {
        if (!g.isCompleted()) m_listLayout->addWidget(goalCard(g));
    }
    if (completed > 0) {
        auto* heading = new ui::Label(QStringLiteral("Completed"), ui::TextStyles::Heading);
        heading->setObjectName(QStringLiteral("completedHeading"));
        m_listLayout->addWidget(heading);
        for (const StudyGoal& g : m_goals) {
            if (g.isCompleted()) m_listLayout->addWidget(goalCard(g));
        }
    }
    m_listLayout->addSpacing(kGoalsEndSpace);
    m_listLayout->addStretch();
    m_scaffold->setState(ui::ScreenScaffold::State::Content);
}

// Builds a card without a parent; adding it to the list's layout gives it one. The card is a
// snapshot of the goal, so a later change needs a new card.
QWidget* GoalsScreen::goalCard(const StudyGoal& goal) {
    auto* card = new ui::Card;
    card->setObjectName(QStringLiteral("goalCard_") + goal.id);
    auto* col = card->column(16, 10);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    // At most two lines, cut with an ellipsis.
    auto* title = new ui::LinesLabel(goal.title, ui::TextStyles::Heading, 2);
    title->setObjectName(QStringLiteral("goalTitle"));
    if (goal.isCompleted()) {
        // font() returns a const reference, so the strike-out is set on a copy. The new font must
        // be in place before refit is called.
        QFont struck = title->font();
        struck.setStrikeOut(true);
        title->setFont(struck);
        title->refit();
    }
    top->addWidget(title, 1);
    if (!goal.isCompleted()) {
        auto* done = new ui::IconButton(QStringLiteral("check_circle"), QStringLiteral("Mark completed"), 22);
        done->setObjectName(QStringLiteral("goalComplete"));
        done->setColor(QColor::fromRgba(AppColors::accent));
        // The handlers capture copies, since a reference to the goal would dangle once m_goals is
        // replaced or edited.
        const QString id = goal.id;
        connect(done, &QAbstractButton::clicked, this, [this, id] { markComplete(id); });
        top->addWidget(done, 0, Qt::AlignTop);
    }
    auto* bin = new ui::IconButton(QStringLiteral("delete"), QStringLiteral("Delete goal"), 22);
    bin->setObjectName(QStringLiteral("goalDelete"));
    bin->setColor(QColor::fromRgba(AppColors::danger));
    connect(bin, &QAbstractButton::clicked, this, [this, goal] { confirmDelete(goal); });
    top->addWidget(bin, 0, Qt::AlignTop);
    col->addLayout(top);
    auto* bar = new ui::ProgressBar;
    bar->setThickness(7);
    bar->setColor(QColor::fromRgba(goal.isCompleted() ? AppColors::success : AppColors::accent));
    bar->setValue(goal.progress());
    col->addWidget(bar);
    auto* bottom = new QHBoxLayout;
    auto* amount = new ui::Label(goals::amountText(goal), ui::TextStyles::Caption, AppColors::Role::TextSecondary);
    amount->setObjectName(QStringLiteral("goalAmount"));
    auto* kind = new ui::Label(goals::labelFor(goal.frequency) + QStringLiteral(" • ") + goals::labelFor(goal.type),
                               ui::TextStyles::Caption, AppColors::Role::TextMuted);
    kind->setObjectName(QStringLiteral("goalKind"));
    kind->setElide(Qt::ElideRight);
    bottom->addWidget(amount);
    bottom->addStretch();
    bottom->addWidget(kind);
    col->addLayout(bottom);
    return card;
}

// Sets the status locally and rebuilds, so the card moves under "Completed" before the service is
// called. An unknown id changes no goal here.
void GoalsScreen::markComplete(const QString& id) {
    for (StudyGoal& g : m_goals) {
        if (g.id == id) g.status = QStringLiteral("COMPLETED");
    }
    showState();
    GoalsService::instance().markComplete(id);
}

// The goal is taken by value so that the coroutine holds its own copy while the dialog is open; a
// reference might not outlive the wait.
ui::ViewTask GoalsScreen::confirmDelete(StudyGoal goal) {
    const ui::ViewGuard alive(this);
    const QString label = QStringLiteral("Goal \"") + goal.title + QLatin1Char('"');
    const bool yes = co_await showConfirmDeleteDialog(this, label, QStringLiteral("Are you sure you want to delete this goal?"));
    if (!alive || !yes) co_return;
    // Matched by id and not by position, because a load may have replaced the list while the
    // dialog was open.
    m_goals.removeIf([&](const StudyGoal& g) { return g.id == goal.id; });
    showState();
    GoalsService::instance().deleteGoal(goal.id);
}

ui::ViewTask GoalsScreen::showAddGoalSheet() {
    const ui::ViewGuard alive(this);
    // The sheet calls back after its own wait, when this screen may be gone. The QPointer turns
    // null in that case, and the goal is then not added here.
    QPointer<GoalsScreen> self(this);
    auto* sheet = new GoalSheet([self](const StudyGoal& goal) {
        if (!self || !ui::isMounted(self)) return;
        self->m_goals.append(goal);
        self->showState();
    });
    ui::SheetOptions options;
    options.objectName = QStringLiteral("goalSheetRoute");
    // The result of the route is not needed, as the new goal arrives through the callback above.
    co_await ui::showSheet<QVariant>(this, sheet, options);
}

void GoalsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFab();
}

// Where the kit puts a screen's floating button (clear of the bottom bar on
// a narrow window), within what shows of the page: it may reach past the
// window's edges while the frame lays out.
void GoalsScreen::placeFab() {
    const QSize size = m_fab->sizeHint();
    const QWidget* top = window();
    // The window's bottom right corner in this screen's own coordinates. If the screen is 800 high
    // but the window ends at 700, the shown height is 700 and the button stays in view.
    const QPoint windowEnd = top ? mapFrom(top, QPoint(top->width(), top->height())) : QPoint(width(), height());
    const QSizeF shown(std::min(width(), windowEnd.x()), std::min(height(), windowEnd.y()));
    const QPointF at = ui::AboveNavFabLocation(this).getOffset(shown, QSizeF(size));
    m_fab->setGeometry(QRect(at.toPoint(), size));
    // The scaffold is a sibling that fills the screen, so the button has to stay on top of it in
    // the stacking order.
    m_fab->raise();
}

// The place depends on where the screen sits in its window, which may have changed without a
// resize since the last call.
void GoalsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeFab();
}

// ---- The sheet -----------------------------------------------------------------------

GoalSheet::GoalSheet(std::function<void(const StudyGoal&)> onCreated, QWidget* parent)
    : QWidget(parent), m_onCreated(std::move(onCreated)) {
    // The dropdowns hold labels, not the values the service expects; create translates them. The
    // error line starts hidden and takes no room until showError gives it a text.
    setObjectName(QStringLiteral("goalSheet"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 8, 20, 20);
    col->setSpacing(12);
    col->addWidget(ui::sheetHandle(), 0, Qt::AlignHCenter);
    auto* heading = new ui::Label(QStringLiteral("New study goal"), ui::TextStyles::Title);
    col->addWidget(heading);
    m_title = new ui::TextField({.label = QStringLiteral("Goal title"), .hint = QString(), .password = false,
                                 .prefixIcon = {}, .lines = 1});
    m_title->setObjectName(QStringLiteral("goalTitleField"));
    col->addWidget(m_title);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_type = new ui::DropdownField({.label = QStringLiteral("Type"), .prefixIcon = {}});
    m_type->setObjectName(QStringLiteral("goalType"));
    m_type->setItems(labelsOf(goals::types()));
    row->addWidget(m_type, 1);
    m_target = new ui::TextField({.label = QStringLiteral("Target"), .hint = QString(), .password = false,
                                  .prefixIcon = {}, .lines = 1});
    m_target->setObjectName(QStringLiteral("goalTarget"));
    m_target->setText(QStringLiteral("2"));
    m_target->setFixedWidth(96);
    row->addWidget(m_target);
    col->addLayout(row);
    m_frequency = new ui::DropdownField({.label = QStringLiteral("Frequency"), .prefixIcon = {}});
    m_frequency->setObjectName(QStringLiteral("goalFrequency"));
    m_frequency->setItems(labelsOf(goals::frequencies()));
    col->addWidget(m_frequency);
    m_error = new ui::Label(QString(), ui::TextStyles::Caption, AppColors::Role::Danger);
    m_error->setObjectName(QStringLiteral("goalError"));
    m_error->setWordWrap(true);
    m_error->hide();
    col->addWidget(m_error);
    m_create = new ui::Button(QStringLiteral("Create goal"), ui::Button::Variant::Primary);
    m_create->setObjectName(QStringLiteral("createGoalButton"));
    m_create->setFixedHeight(46);
    connect(m_create, &QAbstractButton::clicked, this, [this] { create(); });
    col->addWidget(m_create);
}

void GoalSheet::showError(const QString& text) {
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

ui::ViewTask GoalSheet::create() {
    const ui::ViewGuard alive(this);
    // Stops a second call while the first is still waiting, which would otherwise create the goal
    // twice.
    if (m_create->isBusy()) co_return;
    const QString title = m_title->text().trimmed();
    const std::optional<double> target = goals::parseTarget(m_target->text());
    if (title.isEmpty() || !target) {
        showError(QStringLiteral("Enter a title and a target above zero."));
        co_return;
    }
    // Looks up the label's index and takes the value at that index. If the text matches no label,
    // indexOf gives -1 and value falls back to the first entry.
    const QString type = goals::types().value(int(labelsOf(goals::types()).indexOf(m_type->currentText())),
                                              goals::types().first());
    const QString frequency = goals::frequencies().value(
        int(labelsOf(goals::frequencies()).indexOf(m_frequency->currentText())), goals::frequencies().first());
    // Set only after the checks, so a refused form can be corrected and sent again at once.
    m_create->setBusy(true);
    showError(QString());
    const QString unit = type == QLatin1String("SESSIONS_COUNT") ? QStringLiteral("sessions") : QStringLiteral("hours");
    std::optional<StudyGoal> made = co_await GoalsService::instance().create(title, type, *target, unit, frequency);
    if (!alive) co_return;
    if (!made) {
        // The sheet stays open with its inputs untouched, and the button must be freed for another
        // try.
        m_create->setBusy(false);
        showError(QStringLiteral("Could not create the goal. Check the values."));
        co_return;
    }
    // The callback runs first so that the list has the goal when the sheet closes. Completing the
    // route comes last, as no member is used after it; a sheet shown outside a route just skips
    // it.
    if (m_onCreated) m_onCreated(*made);
    if (ui::Route* route = ui::Route::of(this)) route->complete(QVariant(true));
}
