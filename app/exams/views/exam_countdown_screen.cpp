/*
 * Shows exams as countdown cards drawn from a list of rows that it keeps in step with the exams
 * service. The rows come first from the service's cache and then from a fetch, and refresh
 * discards the body and builds it anew from them after a change of rows, layout, theme or minute.
 * Checklist views of open cards survive such a rebuild: they are lifted out of the old cards and
 * set into the new ones. The dialogs are coroutines that wait for an answer, check that the screen
 * still exists and only then touch the rows.
 */
#include "exams/views/exam_countdown_screen.h"

#include "base/clock.h"
#include "core/screen_catalogue.h"
#include "exams/domain/exams_service.h"
#include "exams/views/exam_checklist_widget.h"
#include "exams/views/exam_dialogs.h"
#include "exams/views/exams_palette.h"
#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/confirm_delete_dialog.h"
#include "ui/flow_layout.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/lines_label.h"
#include "ui/progress_bar.h"
#include "ui/pull_to_refresh.h"
#include "ui/screen_slots.h"
#include "ui/shared_views.h"
#include "ui/skeletons.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/surface.h"
#include "ui/tokens.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace pal = exams::palette;
using examrules::ExamRow;

namespace examcards {
// The fields are given by position, so their order has to follow ExamRow's. The progress is worked
// out now and stored as a plain number; later changes reach the row through setProgress or a new
// load.
ExamRow rowOf(const ExamCountdown& exam) {
    return {exam.id, exam.title, exam.isPrimary, exam.examDate, exam.subjects, exam.progress()};
}
}  // namespace examcards

namespace {

// Stretch factors of the wide layout. Of 1000 px left after the gap, the strategy card gets 400
// and the cards 600, as long as the minimum widths allow it.
constexpr int kStrategyShares = 4;
constexpr int kCardsShares = 6;

using pal::rgba;

ui::Label* plainLine(const QString& text, ui::TextStyles::Name style, AppColors::Role role) {
    auto* label = new ui::Label(text, style);
    label->setRole(role);
    label->setMinimumWidth(0);
    return label;
}

// The days are first turned into an urgency level and the level picks the colour, so the limits
// between levels are changed in examrules and not here.
QColor urgencyColor(qint64 days) { return rgba(examrules::colorOf(examrules::urgency(days))); }

}  // namespace

// The limit itself counts as wide. The constructor and resizeEvent both ask here, so the starting
// layout and the later switches use the same limit.
bool ExamCountdownScreen::isWideWidth(int width) { return width >= pal::kWideFrom; }

ExamCountdownScreen::ExamCountdownScreen(std::function<void(int)> onNavigate, QWidget* parent)
    : QWidget(parent), m_onNavigate(std::move(onNavigate)) {
    setObjectName(QStringLiteral("ExamCountdownScreen"));
    auto& service = ExamsService::instance();
    // With cached exams the page starts on its cards. An empty cache leaves m_loading true,
    // because it cannot tell "no exams" from "not fetched yet", and the skeleton stands until
    // loadExams ends.
    const QList<ExamCountdown> cached = service.getCached();
    if (!cached.isEmpty()) {
        for (const ExamCountdown& exam : cached) m_rows.append(examcards::rowOf(exam));
        m_loading = false;
    }
    connect(&service, &ExamsService::examIdChanged, this, &ExamCountdownScreen::onExamIdChanged);

    // This width is only a first guess, since no layout has placed the screen yet. resizeEvent
    // switches the layout when the real width falls on the other side of the limit.
    m_wide = isWideWidth(width());
    m_page = new ui::PageColumn(pal::kPageMaxWidth, QMargins(ui::Space::pageSide(m_wide), pal::kPageTopBottom,
                                                        ui::Space::pageSide(m_wide), pal::kPageTopBottom));
    m_page->setObjectName(QStringLiteral("examCountdownContent"));
    m_page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pull = new ui::PullToRefresh(m_page, [this]() -> QCoro::Task<void> { return pullRefresh(); });
    QVBoxLayout* body = m_page->body();
    body->setSpacing(pal::kBlockGap);
    body->addWidget(buildHeader());
    // The holder keeps the body's place between the header and the end space, so refresh can swap
    // the one widget in it and leave the rest of the page alone.
    m_bodyHolder = new QVBoxLayout;
    m_bodyHolder->setContentsMargins(0, 0, 0, 0);
    body->addLayout(m_bodyHolder);
    body->addSpacing(pal::kEndSpace);
    body->addStretch();

    auto* skeleton = new ScreenSkeleton(navigation::slot(navigation::kExamCountdowns).skeleton);
    m_loader = new SkeletonLoader(m_loading, skeleton, m_page, 300, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_loader);

    connect(&m_repaint, &ClockTimer::timeout, this, &ExamCountdownScreen::repaint60);
    m_repaint.start(kRepaintMs);
    connect(&m_pullTimer, &ClockTimer::timeout, this, [this] { setLoading(false); });
    ui::onThemeChange(this, [this] { refresh(); });
    // The first build puts cached rows or the empty state in place before the fetch begins. The
    // load has to come last because it ends in setLoading and refresh, which use m_loader and
    // m_bodyHolder.
    refresh();
    startLoad();
}

// The checklists' views go first: a save still waiting leaves with them.
ExamCountdownScreen::~ExamCountdownScreen() {
    // Deleting the views here runs while the screen's members still exist; children left to
    // QWidget's destructor go only after the members are gone. A view that has already been
    // deleted shows up as a null QPointer, and deleting null does nothing.
    for (const QPointer<ExamChecklistWidget>& view : std::as_const(m_checklists)) delete view.data();
}

// ---- State ------------------------------------------------------------------

ui::ViewTask ExamCountdownScreen::startLoad() { co_await loadExams(); }

QCoro::Task<void> ExamCountdownScreen::loadExams() {
    // The screen can be closed during the fetch. The guard is taken before the wait and asked
    // after it, because touching m_rows or m_loader on a deleted screen would be invalid.
    const ui::ViewGuard alive(this);
    const QList<ExamCountdown> exams = co_await ExamsService::instance().fetch();
    if (!alive) co_return;
    // The fetched list replaces the rows as a whole instead of being merged, so an exam missing
    // from it loses its card, and an empty list leads to the empty state.
    m_rows.clear();
    for (const ExamCountdown& exam : exams) m_rows.append(examcards::rowOf(exam));
    setLoading(false);
    refresh();
}

// A pull shows the skeleton a moment and brings back the same cards.
QCoro::Task<void> ExamCountdownScreen::pullRefresh() {
    setLoading(true);
    // The task itself ends at once. The skeleton is taken down by m_pullTimer after
    // kPullSkeletonMs, or sooner if a running loadExams finishes first.
    m_pullTimer.start(kPullSkeletonMs);
    co_return;
}

void ExamCountdownScreen::setLoading(bool loading) {
    // The flag and the loader change together; setting one alone would leave isLoading() at odds
    // with what the page shows.
    m_loading = loading;
    m_loader->setLoading(loading);
}

void ExamCountdownScreen::repaint60() {
    // Each tick starts the timer for the next one, and does so before the mounted check, so a tick
    // that finds the screen unmounted skips the redraw without ending the series.
    m_repaint.start(kRepaintMs);
    if (ui::isMounted(this)) refresh();
}

// Rows, open marks and checklist views are all keyed by the exam's id, so the three have to move
// to the new id together. An id that no row carries changes nothing.
void ExamCountdownScreen::onExamIdChanged(const QString& oldId, const QString& newId) {
    bool changed = false;
    for (ExamRow& row : m_rows) {
        if (row.id != oldId) continue;
        row.id = newId;
        changed = true;
    }
    if (!changed) return;
    if (m_openChecklists.remove(oldId)) m_openChecklists.insert(newId);
    // The view is moved to the new key before refresh runs. Under the old key refresh would find
    // neither an open mark nor a row for it and would delete it.
    if (m_checklists.contains(oldId)) m_checklists.insert(newId, m_checklists.take(oldId));
    refresh();
}

qsizetype ExamCountdownScreen::rowIndex(const QString& id) const {
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == id) return i;
    }
    // Callers have to test for -1 before they index m_rows; refresh also uses it to see whether an
    // exam still exists.
    return -1;
}

ExamChecklistWidget* ExamCountdownScreen::checklistOf(const QString& id) const {
    // An open id that has no view gives a default, null QPointer, so the answer is nullptr there
    // too.
    return m_openChecklists.contains(id) ? m_checklists.value(id).data() : nullptr;
}

void ExamCountdownScreen::toggleChecklist(const QString& id) {
    // remove() reports whether the id was in the set: if it was, the card is now closed, and if
    // not, it is opened. The refresh then deletes the view of a closed card or has checklistFor
    // make one for an opened card.
    if (!m_openChecklists.remove(id)) m_openChecklists.insert(id);
    refresh();
}

void ExamCountdownScreen::setProgress(const QString& id, int percent) {
    // The widget reports whole percents and the row keeps a fraction: 40 becomes 0.4, and 130
    // would be held at 1.0.
    const double progress = std::clamp(percent / 100.0, 0.0, 1.0);
    bool changed = false;
    for (ExamRow& row : m_rows) {
        // The same percent gives the same fraction, so a second report of 40 finds 0.4 already
        // stored and does not rebuild the page.
        if (row.id != id || row.progress == progress) continue;
        row.progress = progress;
        changed = true;
    }
    if (changed) refresh();
}

ExamChecklistWidget* ExamCountdownScreen::checklistFor(const ExamRow& row) {
    QPointer<ExamChecklistWidget> view = m_checklists.value(row.id);
    // A view serves one exam title: a renamed exam gets a new one.
    if (view && view->examTitle() != row.title) {
        delete view.data();
        view = nullptr;
    }
    if (!view) {
        const QString id = row.id;
        const QPointer<ExamCountdownScreen> self(this);
        // The callback holds the screen through a QPointer, so a report that arrives after the
        // screen is gone or unmounted is dropped. The view is made without a parent; adding it to
        // the card's layout gives it one.
        view = new ExamChecklistWidget(row.title, [self, id](int percent) {
            if (self && ui::isMounted(self)) self->setProgress(id, percent);
        });
        view->setObjectName(QStringLiteral("examChecklist"));
        m_checklists.insert(row.id, view);
    }
    return view;
}

// ---- Dialogs ----------------------------------------------------------------

QCoro::Task<void> ExamCountdownScreen::showAddExamDialog() {
    const ui::ViewGuard alive(this);
    const std::optional<examdialogs::NewExam> draft = co_await examdialogs::askNewExam(this);
    // No draft means the dialog ended without a save. The screen is checked again after the create
    // call below, since each wait is another chance for it to be closed.
    if (!alive || !draft) co_return;
    // The colour follows the days left now and stays with the exam.
    const quint32 color = examrules::creationColor(draft->date, Clock::current().now());
    const std::optional<ExamCountdown> created = co_await ExamsService::instance().create(
        draft->title, draft->date, color, draft->isPrimary, draft->subjects);
    if (!alive) co_return;
    // The page is changed only once the service has returned an exam; without one the rows stay as
    // they were and only the message appears.
    if (!created) {
        ui::showSnackBar(this, ui::SnackBar::failure(QStringLiteral("Could not add exam. The date must be in the future.")));
        co_return;
    }
    // The row is made from the exam the service returned and not from the draft, because it needs
    // the id that the later edit and delete calls pass on.
    examrules::addRow(m_rows, examcards::rowOf(*created));
    refresh();
    ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Added \"") + draft->title + QStringLiteral("\" countdown ✓")));
}

QCoro::Task<void> ExamCountdownScreen::showEditExamDialog(const QString& id) {
    const qsizetype at = rowIndex(id);
    if (at < 0) co_return;
    const ui::ViewGuard alive(this);
    // The row is copied because the list may be replaced while the dialog is open, which would
    // leave a reference dangling. For the same reason the id parameter is used only before the
    // wait: it may belong to a card that a rebuild has deleted.
    const ExamRow before = m_rows.at(at);
    const examdialogs::ExamEdit edit = co_await examdialogs::askExamEdit(this, before);
    if (!alive || edit.choice == examdialogs::ExamEdit::Choice::Cancel) co_return;
    if (edit.choice == examdialogs::ExamEdit::Choice::Delete) {
        // The card disappears first and the service is told afterwards, so the page does not wait
        // for the answer. The message uses the copied title, as the row no longer exists.
        examrules::removeRows(m_rows, before.id);
        refresh();
        ExamsService::instance().remove(before.id);
        ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Deleted \"") + before.title + QStringLiteral("\" ✓")));
        co_return;
    }
    // The row keeps its place: the list is not sorted again.
    examrules::setPrimary(m_rows, before.id, edit.isPrimary);
    // Title and date are written into the row before refresh, which computes the days left, and
    // with them the urgency colour, from the new date.
    for (ExamRow& row : m_rows) {
        if (row.id != before.id) continue;
        row.title = edit.title;
        row.date = edit.date;
    }
    refresh();
    ExamsService::instance().update(before.id, edit.title, edit.date, edit.isPrimary);
    ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Exam details updated ✓")));
}

QCoro::Task<void> ExamCountdownScreen::confirmDelete(const QString& id) {
    const qsizetype at = rowIndex(id);
    if (at < 0) co_return;
    const ui::ViewGuard alive(this);
    const ExamRow row = m_rows.at(at);
    // The question names the exam by its copied title, and the same copy supplies the id and the
    // message after the wait, when the row may have left the list.
    const bool yes = co_await showConfirmDeleteDialog(this, QStringLiteral("Exam \"") + row.title + QStringLiteral("\""),
                                                      QStringLiteral("Are you sure you want to remove this exam countdown?"));
    if (!alive || !yes) co_return;
    examrules::removeRows(m_rows, row.id);
    refresh();
    ExamsService::instance().remove(row.id);
    ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Removed \"") + row.title + QStringLiteral("\" ✓")));
}

// ---- Layout -----------------------------------------------------------------

void ExamCountdownScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = isWideWidth(event->size().width());
    // Only crossing the limit needs a rebuild. Within one layout the widgets adapt to the new size
    // by themselves, so dragging the window edge does not build the cards at each step.
    if (wide == m_wide) return;
    m_wide = wide;
    const int side = ui::Space::pageSide(m_wide);
    // The page's margins lie outside the rebuilt body, so refresh would not update them.
    m_page->column()->layout()->setContentsMargins(side, pal::kPageTopBottom, side, pal::kPageTopBottom);
    refresh();
}

void ExamCountdownScreen::refresh() {
    // Checklist views of open cards outlive the cards they sit in; the
    // others go (a save they hold is sent as they go).
    for (auto it = m_checklists.begin(); it != m_checklists.end();) {
        ExamChecklistWidget* view = it.value().data();
        // A view is kept only if it still exists, its card is open and its exam still has a row.
        // An exam that vanishes while open keeps its mark in m_openChecklists, so it would come
        // back open but with a new view.
        const bool kept = view && m_openChecklists.contains(it.key()) && rowIndex(it.key()) >= 0;
        if (!kept) {
            delete view;
            it = m_checklists.erase(it);
            continue;
        }
        // The view is still a child of its old card, and deleting m_body below would delete it
        // too. The screen becomes its parent until buildExamCard puts it into the new card.
        view->hide();
        view->setParent(this);
        ++it;
    }
    if (m_body) {
        m_bodyHolder->removeWidget(m_body);
        delete m_body;
    }
    if (!m_wide) {
        m_body = buildCardsColumn();
    } else {
        m_body = new QWidget;
        auto* row = new QHBoxLayout(m_body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(pal::kColumnsGap);
        // Top alignment keeps the shorter of the two at its own height instead of stretching it to
        // match the other.
        row->addWidget(buildStrategyCard(), kStrategyShares, Qt::AlignTop);
        row->addWidget(buildCardsColumn(), kCardsShares, Qt::AlignTop);
    }
    m_bodyHolder->addWidget(m_body);
    // Sent last, when the new cards are in place. Pointers to widgets of the former body are
    // invalid from here on and have to be looked up again.
    emit rebuilt();
}

// Called once, from the constructor. The header stands outside m_body, so a rebuild does not
// replace it.
QWidget* ExamCountdownScreen::buildHeader() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("examHeader"));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ui::Space::block);
    column->addWidget(new SectionHeader(QStringLiteral("Study  >  Exams"), QStringLiteral("Exam Countdowns"),
                                        QStringLiteral("Track days left and syllabus progress"), QStringLiteral("schedule"),
                                        rgba(AppColors::orange)));
    auto* add = new ui::Button(QStringLiteral("Add Exam"));
    add->setObjectName(QStringLiteral("examAddButton"));
    add->setIconName(QStringLiteral("add"));
    add->setColors(rgba(AppColors::accent), AppColors::getOnColor(this));
    add->setIconColor(AppColors::getOnColor(this));
    connect(add, &QAbstractButton::clicked, this, [this] { showAddExamDialog(); });
    column->addWidget(add, 0, Qt::AlignLeft);
    return header;
}

QWidget* ExamCountdownScreen::buildCardsColumn() {
    auto* cards = new QWidget;
    cards->setObjectName(QStringLiteral("examCards"));
    auto* column = new QVBoxLayout(cards);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(pal::kCardGap);
    // The empty state takes the place of the cards inside the same column, so in the wide layout
    // it stands beside the strategy card.
    if (m_rows.isEmpty()) {
        auto* empty = new EmptyStateView(QStringLiteral("school"), QStringLiteral("No Exams Configured"),
                                         QStringLiteral("Click \"+ Add Exam\" to start countdown tracking!"));
        empty->setObjectName(QStringLiteral("examsEmpty"));
        column->addWidget(empty);
        return cards;
    }
    for (const ExamRow& row : std::as_const(m_rows)) column->addWidget(buildExamCard(row));
    return cards;
}

QWidget* ExamCountdownScreen::buildExamCard(const ExamRow& row) {
    // Days, hours and colour come from one reading of the clock, so they agree with each other.
    // They stay fixed in this card; the minute's rebuild is what moves them on.
    const examrules::Countdown left = examrules::countdown(row.date, Clock::current().now());
    const QColor urgency = urgencyColor(left.days);
    // The click handlers below keep this copy, since row refers into m_rows and the list can
    // change before a click.
    const QString id = row.id;

    auto* card = new ui::Card;
    card->setObjectName(QStringLiteral("examCard"));
    card->setProperty("examId", id);
    card->setDecoration([](const QWidget* w) { return AppTheme::cardDecoration(w); });
    auto* outer = new QHBoxLayout(card);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* stripe = new ui::Card;
    stripe->setObjectName(QStringLiteral("examStripe"));
    stripe->setFixedWidth(pal::kStripe);
    stripe->setDecoration([urgency](const QWidget*) {
        BoxDecoration d;
        d.color = urgency;
        d.radius = {qreal(ui::Radius::card), 0, 0, qreal(ui::Radius::card)};
        return d;
    });
    outer->addWidget(stripe);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(ui::Space::inset, ui::Space::block, ui::Space::inset, ui::Space::inset);
    content->setSpacing(ui::Space::md);
    outer->addLayout(content, 1);

    // 1. Edit and delete.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(ui::Space::xs);
    actions->addStretch();
    auto* edit = new ui::IconButton(QStringLiteral("edit"), QStringLiteral("Edit exam"), 18);
    edit->setObjectName(QStringLiteral("examEdit"));
    edit->setRole(AppColors::Role::TextMuted);
    connect(edit, &QAbstractButton::clicked, this, [this, id] { showEditExamDialog(id); });
    auto* bin = new ui::IconButton(QStringLiteral("delete_outline"), QStringLiteral("Delete exam"), 18);
    bin->setObjectName(QStringLiteral("examDelete"));
    bin->setColor(rgba(AppColors::red));
    connect(bin, &QAbstractButton::clicked, this, [this, id] { confirmDelete(id); });
    actions->addWidget(edit);
    actions->addWidget(bin);
    content->addLayout(actions);

    // 2. The days, and the hours beyond them.
    auto* days = new ui::Label(QString::number(left.days), ui::TextStyles::Hero);
    days->setObjectName(QStringLiteral("examDays"));
    days->setColor(urgency);
    days->setAlignment(Qt::AlignHCenter);
    content->addWidget(days);
    // Continues the large number above it: with 12 days and 5 hours left the two labels read "12"
    // and "days 5h left".
    auto* hours = plainLine(QStringLiteral("days %1h left").arg(left.hours), ui::TextStyles::Caption,
                       AppColors::Role::TextSecondary);
    hours->setObjectName(QStringLiteral("examHoursLeft"));
    hours->setAlignment(Qt::AlignHCenter);
    content->addWidget(hours);

    // 3. The title and the primary mark.
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(ui::Space::md);
    auto* title = new ui::LinesLabel(row.title, ui::TextStyles::Heading, 2);
    title->setObjectName(QStringLiteral("examTitle"));
    title->setRole(AppColors::Role::TextPrimary);
    titleRow->addWidget(title, 1);
    if (row.isPrimary) {
        auto* primary = ui::Badge::tinted(QStringLiteral("Primary"), rgba(AppColors::blue));
        primary->setObjectName(QStringLiteral("examPrimary"));
        titleRow->addWidget(primary, 0, Qt::AlignVCenter);
    }
    content->addLayout(titleRow);

    // 4. The date as the student reads it.
    auto* date = plainLine(examdialogs::dateText(row.date), ui::TextStyles::Caption, AppColors::Role::TextMuted);
    date->setObjectName(QStringLiteral("examDate"));
    content->addWidget(date);

    // 5. The subjects.
    if (!row.subjects.isEmpty()) {
        auto* tags = new QWidget;
        auto* flow = new ui::FlowLayout(tags, ui::Space::sm, ui::Space::sm);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString& subject : row.subjects) flow->addWidget(ui::Badge::tag(subject, pal::ink(AppColors::slate, this)));
        content->addWidget(tags);
    }

    // 6. The checklist's progress and its toggle.
    const bool open = m_openChecklists.contains(id);
    auto* progressRow = new QHBoxLayout;
    progressRow->setSpacing(ui::Space::sm);
    auto* listIcon = new ui::Icon(QStringLiteral("checklist"), 16);
    listIcon->setRole(AppColors::Role::TextSecondary);
    progressRow->addWidget(listIcon);
    progressRow->addWidget(plainLine(QStringLiteral("Checklist progress"), ui::TextStyles::Caption,
                                AppColors::Role::TextSecondary));
    auto* toggle = new ui::IconButton(open ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                                      open ? QStringLiteral("Hide checklist") : QStringLiteral("Show checklist"), 18);
    toggle->setObjectName(QStringLiteral("examChecklistToggle"));
    if (open) toggle->setColor(rgba(AppColors::accent));
    else toggle->setRole(AppColors::Role::TextMuted);
    connect(toggle, &QAbstractButton::clicked, this, [this, id] { toggleChecklist(id); });
    progressRow->addWidget(toggle);
    progressRow->addStretch();
    auto* percent = plainLine(QString::number(examrules::progressPercent(row.progress)) + QLatin1Char('%'),
                         ui::TextStyles::Label, AppColors::Role::TextPrimary);
    percent->setObjectName(QStringLiteral("examProgressPercent"));
    progressRow->addWidget(percent);
    content->addLayout(progressRow);

    // 7. The bar in the urgency colour.
    auto* bar = new ui::ProgressBar;
    bar->setObjectName(QStringLiteral("examProgressBar"));
    bar->setThickness(pal::kProgressHeight);
    bar->setColor(urgency);
    // The bar takes the stored fraction directly, while the label above it shows the percent that
    // examrules derives from the same value.
    bar->setValue(row.progress);
    content->addWidget(bar);

    // 8. The checklist itself.
    if (open) {
        // Asked for open cards only, so a checklist view is not created until its card is first
        // opened.
        ExamChecklistWidget* checklist = checklistFor(row);
        content->addWidget(checklist);
        // refresh hid a kept view explicitly, and such a widget does not reappear just because its
        // new parent is shown.
        checklist->show();
    }
    return card;
}

QWidget* ExamCountdownScreen::buildMilestone(const QString& title, const QString& subtitle, const QColor& accent) {
    auto* tile = new ui::Card;
    tile->setObjectName(QStringLiteral("examMilestone"));
    // The accent is captured by value because the decoration is asked for later, after the
    // caller's colour is gone. The surface colour is looked up at that time for the widget being
    // painted.
    tile->setDecoration([accent](const QWidget* w) {
        BoxDecoration d;
        d.color = AppColors::get(AppColors::Role::SunkenSurface, w);
        d.borderColor = AppColors::withOpacity(accent, pal::kDoneBorder);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(ui::Radius::inner);
        return d;
    });
    auto* row = tile->row(ui::Space::block, ui::Space::row);
    auto* mark = new ui::Card;
    // Only the width is fixed; the row gives the mark its height, so it grows with the tile when
    // the texts wrap.
    mark->setFixedWidth(ui::Space::xs);
    mark->setDecoration([accent](const QWidget*) {
        BoxDecoration d;
        d.color = accent;
        d.radius = CornerRadii::all(ui::Radius::mark);
        return d;
    });
    row->addWidget(mark);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ui::Space::hair);
    auto* heading = plainLine(title, ui::TextStyles::Label, AppColors::Role::TextPrimary);
    heading->setWordWrap(true);
    texts->addWidget(heading);
    auto* sub = plainLine(subtitle, ui::TextStyles::Caption, AppColors::Role::TextSecondary);
    sub->setWordWrap(true);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    return tile;
}

// The content is fixed and does not depend on the rows. refresh asks for this card in the wide
// layout only, so the syllabus button is absent from the narrow one.
QWidget* ExamCountdownScreen::buildStrategyCard() {
    auto* card = new ui::Card;
    card->setObjectName(QStringLiteral("examStrategy"));
    card->setDecoration([](const QWidget* w) { return AppTheme::cardDecoration(w); });
    auto* column = card->column(ui::Space::wideInset, ui::Space::block);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(ui::Space::md);
    titleRow->addWidget(plainLine(QStringLiteral("🎯"), ui::TextStyles::Heading, AppColors::Role::TextPrimary));
    titleRow->addWidget(plainLine(QStringLiteral("Preparation Strategy"), ui::TextStyles::Heading, AppColors::Role::TextPrimary), 1);
    column->addLayout(titleRow);
    column->addWidget(buildMilestone(QStringLiteral("Sprint Review (Next 10 Days)"),
                                     QStringLiteral("Focus on weak chapters in Math & Physics"), rgba(AppColors::red)));
    column->addWidget(buildMilestone(QStringLiteral("Full Mock Drilling"),
                                     QStringLiteral("Complete 3 timed sectional mocks weekly"), rgba(AppColors::orange)));
    column->addWidget(buildMilestone(QStringLiteral("Formula Revision R3"), QStringLiteral("Daily 30m flashcard active recall"),
                                     rgba(AppColors::emerald)));
    auto* open = new ui::Button(QStringLiteral("Open Syllabus Checklist"));
    open->setObjectName(QStringLiteral("examOpenSyllabus"));
    open->setIconName(QStringLiteral("check_circle"));
    open->setColors(rgba(AppColors::violet), AppColors::getOnColor(this));
    open->setIconColor(AppColors::getOnColor(this));
    open->setFixedHeight(pal::kStrategyButtonHeight);
    connect(open, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a screen made without a navigation callback
        // ignores the click.
        if (m_onNavigate) m_onNavigate(navigation::kSyllabus);
    });
    column->addWidget(open);
    return card;
}
