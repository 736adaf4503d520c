/*
 * Shows the user's reports as cards, or a skeleton, an empty page or an error page in their place.
 * loadReports() does the fetching: it sets the loading flag, the list and the error text, and
 * render() picks the page from those three. The constructor starts from the cached reports when
 * there are some and refreshes them silently; otherwise it runs a load that shows the skeleton.
 * Refresh, retry, coming back from a report and the new-report modal's callback all lead to
 * loadReports() again.
 */
#include "content/views/my_reports_screen.h"

#include "base/us_date_format.h"
#include "content/domain/content_error.h"
#include "content/domain/reports_service.h"
#include "content/views/content_palette.h"
#include "content/views/content_widgets.h"
#include "content/views/report_detail_screen.h"
#include "content/views/report_modal.h"
#include "content/views/report_widgets.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/flow_layout.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/lines_label.h"
#include "ui/root_navigator.h"
#include "ui/screen_scaffold.h"
#include "ui/skeletons.h"
#include "ui/style.h"
#include "ui/surface.h"
#include "ui/tap_card.h"
#include "ui/tokens.h"

#include <QBoxLayout>
#include <QStackedWidget>

namespace pal = content::palette;

namespace {

constexpr int kSkeletonBoxHeight = 110;

SkeletonSpec reportsSkeleton() {
    using namespace skeleton;
    std::vector<SkeletonBlock> items;
    for (int i = 0; i < 4; ++i) {
        // Gives box, gap, box, gap, box, gap, box: the test on i leaves out a gap before the
        // first. The fill after the loop takes the remaining height.
        if (i) items.push_back(gap(ui::Space::block));
        items.push_back(box(std::nullopt, kSkeletonBoxHeight, ui::Radius::tile));
    }
    items.push_back(fill(1));
    return {QStringLiteral("myReportsSkeleton"), column(std::move(items), QMargins(16, 12, 16, 12))};
}

// Shared by the empty and the error page. textOut, when not null, receives the body label so the
// caller can change its text later; the card still owns the label. owner is the connection's
// context, so the button stops calling onButton once owner is destroyed.
QWidget* messageCard(const QString& icon, AppColors::Role iconRole, const QString& heading, const QString& text,
                     ui::Label** textOut, const QString& button, const QString& buttonIcon, QObject* owner,
                     std::function<void()> onButton) {
    auto* card = content::listCard(QStringLiteral("reportsMessageCard"));
    auto* col = card->column(24, ui::Space::block);
    auto* mark = new ui::Icon(icon, 40);
    mark->setRole(iconRole);
    col->addWidget(mark, 0, Qt::AlignHCenter);
    auto* title = new ui::Label(heading, ui::TextStyles::Title);
    title->setAlignment(Qt::AlignHCenter);
    col->addWidget(title);
    auto* body = new ui::Label(text, ui::TextStyles::Body, AppColors::Role::TextSecondary);
    body->setAlignment(Qt::AlignHCenter);
    body->setWordWrap(true);
    col->addWidget(body);
    if (textOut) *textOut = body;
    auto* action = new ui::Button(button);
    action->setIconName(buttonIcon);
    QObject::connect(action, &QAbstractButton::clicked, owner, std::move(onButton));
    col->addWidget(action, 0, Qt::AlignHCenter);
    return card;
}

}  // namespace

MyReportsScreen::MyReportsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MyReportsScreen"));
    m_scaffold = new ui::ScreenScaffold(QStringLiteral("My Reports"), this);
    // Does nothing when the screen isn't inside a route.
    m_scaffold->setOnBack([this] {
        if (auto* route = ui::Route::of(this)) route->dismiss();
    });
    m_scaffold->setSkeleton(reportsSkeleton());
    // Hands the task itself to the scaffold, so it can wait for the load to end; the buttons go
    // through startLoad() and don't wait.
    m_scaffold->setOnRefresh([this]() -> QCoro::Task<void> { return loadReports(false); });
    auto* refresh = new ui::IconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"), 22);
    refresh->setObjectName(QStringLiteral("myReportsRefresh"));
    connect(refresh, &QAbstractButton::clicked, this, [this] { startLoad(false); });
    m_scaffold->addAction(refresh);
    auto* add = new ui::IconButton(QStringLiteral("add"), QStringLiteral("New Report"), 24);
    add->setObjectName(QStringLiteral("myReportsNew"));
    connect(add, &QAbstractButton::clicked, this, &MyReportsScreen::openNewReportModal);
    m_scaffold->addAction(add);

    m_stack = new QStackedWidget;
    auto* list = new ui::PageColumn(720, QMargins(ui::Space::inset, ui::Space::block, ui::Space::inset, 24));
    list->setObjectName(QStringLiteral("myReportsList"));
    // The cards have a widget and layout of their own, so clearing them in render() leaves the
    // page's stretch alone.
    auto* cards = new QWidget;
    m_cards = new QVBoxLayout(cards);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(ui::Space::block);
    list->addWidget(cards);
    list->addStretch();
    m_list = list;
    m_stack->addWidget(list);

    auto* empty = new ui::PageColumn(560, QMargins(ui::Space::inset, 24, ui::Space::inset, 24));
    empty->setObjectName(QStringLiteral("myReportsEmpty"));
    empty->addWidget(messageCard(
        QStringLiteral("assignment_turned_in"), AppColors::Role::Accent, QStringLiteral("No Reports Yet"),
        QStringLiteral("When you report bugs or submit feature suggestions, you can track their status and chat "
                       "directly with our team here."),
        nullptr, QStringLiteral("Submit a Report"), QStringLiteral("add"), this, [this] { openNewReportModal(); }));
    empty->addStretch();
    m_empty = empty;
    m_stack->addWidget(empty);

    auto* error = new ui::PageColumn(560, QMargins(ui::Space::inset, 24, ui::Space::inset, 24));
    error->setObjectName(QStringLiteral("myReportsError"));
    // messageCard() fills m_errorText here; render() writes the message into that label without a
    // null check.
    error->addWidget(messageCard(QStringLiteral("error_outline"), AppColors::Role::Danger,
                                 QStringLiteral("Could not load your reports"), QString(), &m_errorText,
                                 QStringLiteral("Retry"), QStringLiteral("refresh"), this, [this] { startLoad(false); }));
    error->addStretch();
    m_error = error;
    m_stack->addWidget(error);
    m_scaffold->setContent(m_stack);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    ui::onThemeChange(this, [this] { render(); });

    QList<ReportItem> cached;
    try {
        cached = ReportsService::instance().getCachedReports();
    } catch (...) {
        // The load below says why.
    }
    // With cached reports the list is up at once, and the silent load swaps in the new one without
    // a skeleton. A failed cache read leaves cached empty and takes the other branch.
    if (!cached.isEmpty()) {
        m_reports = cached;
        m_isLoading = false;
        render();
        startLoad(true);
    } else {
        render();
        startLoad(false);
    }
}

// Lets slots and the constructor start a load without holding its task.
ui::ViewTask MyReportsScreen::startLoad(bool silent) { co_await loadReports(silent); }

// Fetches the list and redraws. A silent load changes nothing until the answer is in; any other
// first drops the old error and shows the skeleton. loaded() is emitted after success and failure
// alike, but not when the screen was destroyed meanwhile.
QCoro::Task<void> MyReportsScreen::loadReports(bool silent) {
    // The screen can be destroyed during the co_await, so alive is tested after it, before any
    // member is used, on both the success and the failure path.
    const ui::ViewGuard alive(this);
    if (!silent) {
        m_isLoading = true;
        m_errorMessage.reset();
        render();
    }
    try {
        const QList<ReportItem> list = co_await ReportsService::instance().getMyReports();
        if (!alive) co_return;
        m_reports = list;
        m_isLoading = false;
        m_errorMessage.reset();
    } catch (...) {
        const QString text = content::withoutExceptionPrefix(content::currentErrorText());
        if (!alive) co_return;
        m_isLoading = false;
        // The error is kept only when there is no list to show: with 3 reports already loaded, a
        // failed refresh keeps those 3 and sets no message.
        if (!m_reports || m_reports->isEmpty()) m_errorMessage = text;
    }
    render();
    Q_EMIT loaded();
}

// The scaffold is asked first, because the stack keeps its last page while the skeleton is up.
QString MyReportsScreen::shownView() const {
    if (m_scaffold->state() == ui::ScreenScaffold::State::Loading) return QStringLiteral("skeleton");
    if (m_stack->currentWidget() == m_empty) return QStringLiteral("empty");
    if (m_stack->currentWidget() == m_error) return QStringLiteral("error");
    return QStringLiteral("list");
}

// The order of the tests matters: loading wins, then empty without an error, then the error. Past
// them m_reports is set and not empty, so the loop can read it without a check.
void MyReportsScreen::render() {
    if (m_isLoading) {
        m_scaffold->setState(ui::ScreenScaffold::State::Loading);
        return;
    }
    m_scaffold->setState(ui::ScreenScaffold::State::Content);
    if (!m_errorMessage && (!m_reports || m_reports->isEmpty())) {
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    if (m_errorMessage) {
        m_errorText->setText(*m_errorMessage);
        m_stack->setCurrentWidget(m_error);
        return;
    }
    content::clearLayout(m_cards);
    for (const ReportItem& r : *m_reports) m_cards->addWidget(reportCard(r));
    m_stack->setCurrentWidget(m_list);
}

QWidget* MyReportsScreen::reportCard(const ReportItem& report) {
    auto* card = new ui::TapCard;
    card->setObjectName(QStringLiteral("reportCard"));
    card->setCursor(Qt::PointingHandCursor);
    auto* col = card->column(ui::Space::inset, ui::Space::md);
    auto* top = new QHBoxLayout;
    top->setSpacing(ui::Space::sm);
    top->addWidget(content::reportTypeChip(report, this));
    top->addWidget(content::reportStatusChip(report.status, this));
    if (report.hasImage()) top->addWidget(content::reportImageChip(this));
    top->addStretch();
    auto* date = new ui::Label(usdate::format(report.createdAt, QStringLiteral("MMM d")), ui::TextStyles::Caption,
                               AppColors::Role::TextMuted);
    date->setObjectName(QStringLiteral("reportDate"));
    top->addWidget(date);
    col->addLayout(top);
    auto* title = new ui::LinesLabel(report.title, ui::TextStyles::Heading, 2);
    title->setObjectName(QStringLiteral("reportTitle"));
    col->addWidget(title);
    auto* description = new ui::LinesLabel(report.description, ui::TextStyles::Body, 2);
    description->setRole(AppColors::Role::TextSecondary);
    col->addWidget(description);
    const QString chat = reports::chatLabel(report);
    // The row is made when at least one mark goes in it; an empty one would still add spacing to
    // the card.
    if (report.assignedTo || report.eta || !chat.isEmpty()) {
        auto* marks = new QWidget;
        auto* flow = new ui::FlowLayout(marks, ui::Space::md, ui::Space::sm);
        if (report.assignedTo) {
            flow->addWidget(content::reportMark(report.assignedTo->name, QStringLiteral("person"),
                                                pal::ink(AppColors::get(AppColors::Role::Indigo, this), this)));
        }
        if (report.eta) {
            flow->addWidget(content::reportMark(QStringLiteral("ETA ") + usdate::format(*report.eta, QStringLiteral("MMM d")),
                                                QStringLiteral("schedule"), AppColors::getAccentInk(this)));
        }
        if (!chat.isEmpty()) {
            auto* mark = content::reportMark(chat, QStringLiteral("chat"),
                                             report.isConversationOpen() ? AppColors::getSuccess(this)
                                                                         : AppColors::getTextMuted(this));
            mark->setObjectName(QStringLiteral("reportChatMark"));
            flow->addWidget(mark);
        }
        col->addWidget(marks);
    }
    // Keeps its own copy of the report, since a later load replaces m_reports.
    connect(card, &ui::TapCard::tapped, this, [this, report] { openReport(report); });
    return card;
}

void MyReportsScreen::openReport(const ReportItem& report) { pushDetail(report); }

// Takes the report by value because the coroutine outlasts the call, and a redraw while the detail
// page is open can remove the card and the lambda holding the other copy. The reload afterwards
// picks up what changed in the meantime.
ui::ViewTask MyReportsScreen::pushDetail(ReportItem report) {
    co_await ui::pushPage<QVariant>(this, new ReportDetailScreen(report.id, report));
    co_await loadReports(false);
}

void MyReportsScreen::openNewReportModal() {
    // The callback may run after this screen is gone; the QPointer is null then and nothing is
    // loaded.
    QPointer<MyReportsScreen> self(this);
    ReportModal::show(this, QStringLiteral("BUG"), [self] {
        if (self) self->startLoad(false);
    });
}
