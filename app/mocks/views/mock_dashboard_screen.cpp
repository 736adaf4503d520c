/*
 * Draws the mock test dashboard as one column that is rebuilt whole from the last loaded data, and
 * opens the pages reached from it. loadDashboard() raises the loading flag, fetches through
 * MockService and stores the data or an error text. It calls refreshViews() before and after the
 * fetch, which shows the skeleton or fills the body with the build methods' widgets. Those
 * builders read m_data and don't fetch, so the data must be stored before a refresh. openEntry()
 * waits for the entry page's result and loads again after a save. Work that resumes after a wait
 * checks its ViewGuard before it touches a member.
 */
#include "mocks/views/mock_dashboard_screen.h"

#include "core/auth_service.h"
#include "core/screen_catalogue.h"
#include "mocks/domain/mock_figures.h"
#include "mocks/domain/mock_screen_rules.h"
#include "mocks/domain/mock_service.h"
#include "mocks/views/error_analysis_screen.h"
#include "mocks/views/mock_analysis_screen.h"
#include "mocks/views/mock_entry_screen.h"
#include "mocks/views/mock_view_parts.h"
#include "mocks/views/weak_topics_screen.h"
#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/progress_bar.h"
#include "ui/root_navigator.h"
#include "ui/screen_scaffold.h"
#include "ui/screen_slots.h"
#include "ui/stat_tile.h"
#include "ui/tap_card.h"
#include "ui/titled_card.h"
#include "ui/tokens.h"
#include "ui/window_class.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mocks {

namespace {

// Room under the last row so that the floating button never covers it.
constexpr int kFabClearance = 160;
constexpr int kBadgeSide = 46;

// Resolves a role to a plain QColor at the moment of the call. An icon given that value keeps it
// until refreshViews() builds the icon again.
QColor roleColor(ColorRole role, const QWidget* w) { return AppColors::get(role, w); }

}  // namespace

// Builds the fixed frame once: the scaffold, an empty body column and the floating button. What
// goes into the body comes from refreshViews(), so m_scaffold and m_body must exist before its
// first call at the end.
MockDashboardScreen::MockDashboardScreen(std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_onBack(std::move(onBack)) {
    setObjectName(QStringLiteral("MockDashboardScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ui::ScreenScaffold(QStringLiteral("Mock Test Analytics"), this);
    // The parameter has been moved from by now, so the member is the one to test and pass on.
    if (m_onBack) m_scaffold->setOnBack(m_onBack);
    m_scaffold->backButton()->setObjectName(QStringLiteral("mockDashboardBack"));
    m_scaffold->subtitleLabel()->setRole(AppColors::Role::AccentInk);
    auto* refresh = new ui::IconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"), 22);
    refresh->setObjectName(QStringLiteral("mockDashboardRefresh"));
    connect(refresh, &QAbstractButton::clicked, this, [this] { startLoad(); });
    m_scaffold->addAction(refresh);
    m_scaffold->setSkeleton(navigation::slot(navigation::kMockDashboard).skeleton);
    m_scaffold->setOnRefresh([this]() -> QCoro::Task<void> { return loadDashboard(); });
    root->addWidget(m_scaffold);

    auto* page = new ui::PageColumn(720, QMargins(ui::Space::pageNarrow, ui::Space::pageTop, ui::Space::pageNarrow, 0));
    page->setObjectName(QStringLiteral("mockDashboardPage"));
    auto* body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(ui::Space::section);
    page->addWidget(body);
    // The room is added to the page and not to m_body, so that clearing the body on a refresh
    // leaves it in place.
    page->addSpacing(kFabClearance);
    page->addStretch();
    m_scaffold->setContent(page);

    // Present in every state, the loading one too.
    m_fab = new ui::Button(QStringLiteral("Log Mock Test"), ui::Button::Variant::Primary, this);
    m_fab->setObjectName(QStringLiteral("logMockFab"));
    m_fab->setIconName(QStringLiteral("add"));
    m_fab->setRadius(ui::Radius::tile);
    ui::AboveNavFabLocation::attach(m_fab);
    // The button is a child of the screen and not of the page, so it is raised to lie above the
    // scaffold and stays when the body is rebuilt.
    m_fab->raise();
    connect(m_fab, &QAbstractButton::clicked, this, [this] { startEntry(); });

    // m_isLoading starts as true and m_data is empty, so this first call puts up the skeleton and
    // builds no cards.
    refreshViews();
    startLoad();
}

// Lets code that can't co_await, such as the constructor and the refresh button's handler, start a
// load. A caller that wants to know when it ends awaits loadDashboard() instead.
ui::ViewTask MockDashboardScreen::startLoad() { co_await loadDashboard(); }

ui::ViewTask MockDashboardScreen::startEntry() { co_await openEntry(); }

// Ends in the same way after success and failure: flag down, views refreshed, loaded() emitted. If
// the screen is destroyed during the wait, it returns at once and emits nothing. A failed load
// leaves m_data as it was, so figures from an earlier load stay below the error box.
QCoro::Task<void> MockDashboardScreen::loadDashboard() {
    const ui::ViewGuard alive(this);
    m_isLoading = true;
    m_errorMessage.reset();
    // Shows the start of the load. With recent tests already in m_data the old cards stay on
    // screen, while an error box from the last attempt goes, since the message was reset first.
    refreshViews();
    try {
        // The reply goes into a local first, because the screen may have gone during the wait and
        // m_data with it.
        MockDashboardData data = co_await MockService::instance().getDashboard();
        if (!alive) co_return;
        m_data = std::move(data);
    } catch (const std::exception& e) {
        if (!alive) co_return;
        m_errorMessage = QString::fromUtf8(e.what());
    }
    m_isLoading = false;
    refreshViews();
    Q_EMIT loaded();
}

QCoro::Task<void> MockDashboardScreen::openEntry() {
    const ui::ViewGuard alive(this);
    auto* entry = new MockEntryScreen;
    const std::optional<bool> saved = co_await ui::pushPage<bool>(this, entry);
    // The guard is tested first, as the wait may outlast this screen. An empty result or false
    // means that nothing was saved and no reload is needed. After a save the entry page pushes the
    // report card just before it reports true, so the reload runs underneath that page.
    if (!alive || !saved || !*saved) co_return;
    co_await loadDashboard();
}

void MockDashboardScreen::openErrorAnalysis() {
    // The page is created inside the condition, so without a navigator above this widget the tap
    // does nothing and no page is left without an owner. openWeakTopics() and openMock() follow
    // the same pattern.
    if (auto* nav = ui::RootNavigator::of(this)) nav->pushPage(new ErrorAnalysisScreen);
}

void MockDashboardScreen::openWeakTopics() {
    if (auto* nav = ui::RootNavigator::of(this)) nav->pushPage(new WeakTopicsScreen);
}

void MockDashboardScreen::openMock(const MockTest& mock) {
    if (auto* nav = ui::RootNavigator::of(this)) nav->pushPage(new MockAnalysisScreen(mock.id, mock));
}

// Rebuilds the body from m_data, m_errorMessage and m_isLoading and reuses no card from the
// previous round. Pointers to widgets in the body are therefore good only until the next call.
void MockDashboardScreen::refreshViews() {
    const QString examLabel = dashboardExamLabel(signedInStudent());
    m_scaffold->setSubtitle(QStringLiteral("Target: ") + examLabel);
    // The skeleton is for a load with nothing to show. With 3 recent tests in m_data a refresh
    // goes on to the code below and keeps the cards; with none the skeleton comes up again.
    if (m_isLoading && m_data.recentMocks.isEmpty()) {
        m_scaffold->setState(ui::ScreenScaffold::State::Loading);
        return;
    }
    clearLayout(m_body);
    // The tiles belong to the layout just cleared and buildFigures() appends, so without this
    // figureTiles() would return 6 entries after a second refresh, 3 of them stale.
    m_tiles.clear();
    if (m_errorMessage) {
        auto* box = tintedBox(ColorRole::Red, 0.12, 0.4, ui::Radius::inner);
        box->setObjectName(QStringLiteral("mockDashboardError"));
        auto* text = roleLabel(*m_errorMessage, ui::TextStyles::Body, ColorRole::Danger);
        text->setWordWrap(true);
        box->column(ui::Space::block)->addWidget(text);
        m_body->addWidget(box);
    }
    m_body->addWidget(buildBandCard(examLabel));
    m_body->addWidget(buildQuickActions());
    m_body->addWidget(buildFigures());
    m_body->addWidget(buildMistakes());
    m_body->addWidget(buildRecent());
    m_scaffold->setState(ui::ScreenScaffold::State::Content);
}

// Shows what dashboardBand() derives from the loaded data. Its colour role tints the frame, the
// chip and the icons, so the card changes colour as a whole with the band.
QWidget* MockDashboardScreen::buildBandCard(const QString& examLabel) {
    const VlrBand band = dashboardBand(m_data);
    const ColorRole role = band.color;
    auto* card = new ui::Card;
    card->setObjectName(QStringLiteral("mockBandCard"));
    // The card keeps this function after the builder has returned, so role is captured by value.
    // The colours are looked up for the widget passed in at that time, with the fill fading from
    // 0.24 to 0.06 opacity across the card.
    card->setDecoration([role](const QWidget* w) {
        BoxDecoration d;
        d.gradient = LinearGradientSpec{{-1, -1}, {1, 1}, {{0, AppColors::get(role, 0.24, w)}, {1, AppColors::get(role, 0.06, w)}}};
        d.borderColor = AppColors::get(role, 0.45, w);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(ui::Radius::card);
        return d;
    });
    auto* column = card->column(ui::Space::wideInset, ui::Space::block);
    auto* top = new QHBoxLayout;
    auto* chip = tintedBox(role, 0.16, 0.5, ui::Radius::pill);
    auto* chipRow = chip->row(0, ui::Space::sm);
    chipRow->setContentsMargins(ui::Space::row, ui::Space::xs, ui::Space::block, ui::Space::xs);
    auto* medal = new ui::Icon(QStringLiteral("military_tech"), 16);
    medal->setColor(roleColor(role, this));
    chipRow->addWidget(medal);
    auto* bandText = new ui::Label(band.band, ui::TextStyles::Caption, 800, role);
    bandText->setObjectName(QStringLiteral("mockBandText"));
    chipRow->addWidget(bandText);
    top->addWidget(chip);
    top->addStretch();
    top->addWidget(roleLabel(QStringLiteral("AI Predicted Tier"), ui::TextStyles::Caption, ColorRole::TextSecondary));
    column->addLayout(top);
    auto* title = new ui::Label(band.title, ui::TextStyles::Headline);
    title->setObjectName(QStringLiteral("mockBandTitle"));
    title->setWordWrap(true);
    column->addWidget(title);
    auto* line = roleLabel(QStringLiteral("Calibrated against standard past paper benchmarks for ") + examLabel,
                           ui::TextStyles::Caption, ColorRole::TextSecondary);
    line->setObjectName(QStringLiteral("mockBandLine"));
    line->setWordWrap(true);
    column->addWidget(line);
    auto* stats = new QHBoxLayout;
    stats->setSpacing(ui::Space::row);
    // Adds one box to the stats row. Both boxes get stretch 1 and so share the width. The captures
    // may be by reference because the helper is called within this method and not kept.
    const auto subStat = [&](const char* name, const QString& icon, const QString& label, const QString& value) {
        auto* box = tintedBox(ColorRole::CardSurface, 0.6, 0, ui::Radius::inner);
        auto* c = box->column(ui::Space::block, ui::Space::xs);
        auto* head = new QHBoxLayout;
        head->setSpacing(ui::Space::sm);
        auto* i = new ui::Icon(icon, 16);
        i->setColor(roleColor(role, this));
        head->addWidget(i);
        head->addWidget(roleLabel(label, ui::TextStyles::Small, ColorRole::TextSecondary), 1);
        c->addLayout(head);
        auto* v = new ui::Label(value, ui::TextStyles::Heading, 800, AppColors::Role::TextPrimary);
        v->setObjectName(QString::fromLatin1(name));
        c->addWidget(v);
        stats->addWidget(box, 1);
    };
    subStat("mockBandScore", QStringLiteral("score"), QStringLiteral("Avg Mock Score"),
            fixedText(band.score, 1) + QStringLiteral(" pts"));
    subStat("mockBandPercentile", QStringLiteral("trending_up"), QStringLiteral("Estimated Percentile"),
            fixedText(band.percentile, 1) + QStringLiteral("%ile"));
    column->addLayout(stats);
    return card;
}

QWidget* MockDashboardScreen::buildQuickActions() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ui::Space::block);
    // The action is a pointer to a member function, so connect() binds the tap straight to this
    // screen and drops the link when either side is destroyed.
    const auto tile = [&](const char* name, ColorRole accent, const QString& icon, const QString& title,
                          const QString& subtitle, void (MockDashboardScreen::*action)()) {
        auto* card = new ui::TapCard;
        card->setObjectName(QString::fromLatin1(name));
        auto* r = card->row(ui::Space::block, ui::Space::row);
        auto* iconBox = tintedBox(accent, 0.15, 0, ui::Radius::icon);
        auto* ib = iconBox->row(ui::Space::md);
        auto* i = new ui::Icon(icon, 20);
        i->setColor(AppColors::get(accent, this));
        ib->addWidget(i);
        r->addWidget(iconBox, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(ui::Space::hair);
        // Two tiles share a narrow window: the texts wrap rather than cut.
        auto* t = new ui::Label(title, ui::TextStyles::Label, 800, AppColors::Role::TextPrimary);
        t->setWordWrap(true);
        texts->addWidget(t);
        auto* s = roleLabel(subtitle, ui::TextStyles::Small, ColorRole::TextSecondary);
        s->setWordWrap(true);
        texts->addWidget(s);
        r->addLayout(texts, 1);
        auto* chevron = new ui::Icon(QStringLiteral("chevron_right"), 20);
        chevron->setRole(AppColors::Role::TextMuted);
        r->addWidget(chevron, 0, Qt::AlignVCenter);
        connect(card, &ui::TapCard::tapped, this, action);
        layout->addWidget(card, 1);
    };
    tile("errorMatrixTile", ColorRole::Red, QStringLiteral("grid_view"), QStringLiteral("Error Matrix"),
         QStringLiteral("Multi-Exam analysis"), &MockDashboardScreen::openErrorAnalysis);
    tile("weakTopicsTile", ColorRole::Amber, QStringLiteral("track_changes"), QStringLiteral("Weak Topics"),
         QStringLiteral("Targeted drill engine"), &MockDashboardScreen::openWeakTopics);
    return row;
}

QWidget* MockDashboardScreen::buildFigures() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("mockFigures"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ui::Space::row);
    // Tiles are recorded in the order they are laid out, so figureTiles() gives tests, questions,
    // accuracy. The list must be empty on entry, which refreshViews() sees to.
    const auto tile = [&](const QString& label, const QString& icon, ColorRole accent, const QString& value) {
        auto* t = new ui::StatTile(label, icon, AppColors::get(accent, this));
        t->setValue(value);
        layout->addWidget(t, 1);
        m_tiles.append(t);
    };
    tile(QStringLiteral("Total Tests"), QStringLiteral("assignment_turned_in"), ColorRole::Accent,
         QString::number(m_data.totalMocks));
    tile(QStringLiteral("Questions"), QStringLiteral("quiz"), ColorRole::Violet,
         QString::number(m_data.totalQuestionsAttempted));
    tile(QStringLiteral("Accuracy"), QStringLiteral("gps_fixed"), ColorRole::Emerald,
         fixedText(m_data.overallAccuracy, 1) + QLatin1Char('%'));
    return row;
}

QWidget* MockDashboardScreen::buildMistakes() {
    auto* card = new ui::TitledCard(QStringLiteral("Mistake Pattern Breakdown"), QStringLiteral("pie_chart"));
    card->setObjectName(QStringLiteral("mockMistakeCard"));
    card->setIconColor(AppColors::get(ColorRole::Red, this));
    card->setTrailing(roleLabel(QStringLiteral("AI Audited"), ui::TextStyles::Caption, ColorRole::TextMuted));
    // shownMistakes() decides which patterns appear and in what order; with none, the card keeps
    // its title and gets no rows. The tag picks the bar's colour and the percentage its length.
    for (const MockMistakeStat& stat : shownMistakes(m_data)) {
        auto* entry = new QWidget;
        entry->setObjectName(QStringLiteral("mockMistakeRow"));
        auto* c = new QVBoxLayout(entry);
        c->setContentsMargins(0, ui::Space::xs, 0, ui::Space::xs);
        c->setSpacing(ui::Space::sm);
        auto* line = new QHBoxLayout;
        auto* label = new ui::Label(stat.label, ui::TextStyles::Label);
        label->setElide(Qt::ElideRight);
        line->addWidget(label, 1);
        auto* count = roleLabel(mistakeCountText(stat), ui::TextStyles::Caption, ColorRole::TextSecondary);
        count->setObjectName(QStringLiteral("mockMistakeCount"));
        line->addWidget(count);
        c->addLayout(line);
        auto* bar = new ui::ProgressBar;
        bar->setObjectName(QStringLiteral("mockMistakeBar"));
        bar->setThickness(ui::Space::sm);
        bar->setColor(AppColors::get(mistakeBarRole(stat.tag), this));
        bar->setValue(mistakeBarFill(stat.percentage));
        c->addWidget(bar);
        card->body()->addWidget(entry);
    }
    return card;
}

QWidget* MockDashboardScreen::buildRecent() {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("mockRecentSection"));
    auto* c = new QVBoxLayout(section);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(ui::Space::row);
    auto* title = new ui::SectionTitle(QStringLiteral("Recent Mock Logs"));
    auto* count = roleLabel(QString::number(m_data.recentMocks.size()) + QStringLiteral(" logged"),
                            ui::TextStyles::Caption, ColorRole::TextSecondary);
    count->setObjectName(QStringLiteral("mockRecentCount"));
    title->setTrailing(count);
    c->addWidget(title);
    // With no tests a card with a hint takes the place of the rows, under the same title, whose
    // count then reads "0 logged".
    if (m_data.recentMocks.isEmpty()) {
        auto* empty = new ui::Card;
        empty->setObjectName(QStringLiteral("mockRecentEmpty"));
        auto* e = empty->column(ui::Space::wideInset, ui::Space::sm);
        auto* icon = new ui::Icon(QStringLiteral("assignment"), 36);
        icon->setRole(AppColors::Role::TextMuted);
        e->addWidget(icon, 0, Qt::AlignHCenter);
        auto* t = new ui::Label(QStringLiteral("No mock tests logged yet"), ui::TextStyles::Heading);
        t->setAlignment(Qt::AlignHCenter);
        e->addWidget(t);
        auto* s = roleLabel(QStringLiteral("Log your first score via manual entry or instant screenshot OCR!"),
                            ui::TextStyles::Caption, ColorRole::TextSecondary);
        s->setWordWrap(true);
        s->setAlignment(Qt::AlignHCenter);
        e->addWidget(s);
        c->addWidget(empty);
        return section;
    }
    for (const MockTest& mock : m_data.recentMocks) {
        auto* row = new ui::TapCard;
        row->setObjectName(QStringLiteral("mockRecentRow"));
        auto* r = row->row(ui::Space::block, ui::Space::block);
        auto* badge = tintedBox(ColorRole::Accent, 0.14, 0.4, ui::Radius::inner);
        badge->setFixedSize(kBadgeSide, kBadgeSide);
        auto* b = badge->row(0);
        auto* score = new ui::Label(fixedText(mock.score, 0), ui::TextStyles::Label, 800, AppColors::Role::AccentInk);
        score->setAlignment(Qt::AlignCenter);
        b->addWidget(score);
        r->addWidget(badge, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(ui::Space::xs);
        auto* name = new ui::Label(mock.title, ui::TextStyles::Label, 800, AppColors::Role::TextPrimary);
        name->setObjectName(QStringLiteral("mockRecentTitle"));
        name->setElide(Qt::ElideRight);
        texts->addWidget(name);
        auto* meta = roleLabel(mock.examType + QStringLiteral(" • ") + recentMockDate(mock.scheduledAt),
                               ui::TextStyles::Small, ColorRole::TextSecondary);
        meta->setElide(Qt::ElideRight);
        texts->addWidget(meta);
        r->addLayout(texts, 1);
        auto* right = new QVBoxLayout;
        right->setSpacing(ui::Space::xs);
        auto* acc = ui::Badge::tinted(fixedText(mock.accuracy, 0) + QStringLiteral("% acc"),
                                      AppColors::get(ColorRole::Success, this));
        right->addWidget(acc, 0, Qt::AlignRight);
        auto* chevron = new ui::Icon(QStringLiteral("chevron_right"), 18);
        chevron->setRole(AppColors::Role::TextMuted);
        right->addWidget(chevron, 0, Qt::AlignRight);
        r->addLayout(right);
        // mock refers into m_data, which the next load replaces, so the handler keeps its own
        // copy. Captured by reference, it could point into a list that is gone by the time of the
        // tap.
        connect(row, &ui::TapCard::tapped, this, [this, mock] { openMock(mock); });
        c->addWidget(row);
    }
    return section;
}

}  // namespace mocks
