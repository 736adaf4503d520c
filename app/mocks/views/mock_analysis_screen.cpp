#include "mocks/views/mock_analysis_screen.h"

#include "base/log.h"
#include "mocks/domain/mock_figures.h"
#include "mocks/domain/mock_screen_rules.h"
#include "mocks/domain/mock_service.h"
#include "mocks/views/mock_view_parts.h"
#include "mocks/views/retest_screen.h"
#include "ui/app_colors.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/root_navigator.h"
#include "ui/screen_scaffold.h"
#include "ui/side_scroller.h"
#include "ui/style.h"
#include "ui/text_styles.h"
#include "ui/titled_card.h"
#include "ui/tokens.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace mocks {

namespace {

constexpr int kCellSide = 44;
constexpr int kCellGap = 8;
constexpr qreal kCellTextPx = 12;
constexpr qreal kCellDot = 5;

// The question grid: one square per attempt, tinted in its outcome's
// colour, "Q<n>" in it and, for an attempt with a mistake tag, a dot under
// the text; the squares flow left to right and wrap onto as many lines as
// the width needs. One painted widget, so that a test of 200 questions
// opens within a frame.
class QuestionGrid : public QWidget {
public:
    struct Cell {
        QString text;
        ColorRole role;
        bool dot;
    };

    explicit QuestionGrid(QWidget* parent = nullptr) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void setAttempts(const QList<MockAttempt>& attempts) {
        m_cells.clear();
        m_cells.reserve(attempts.size());
        for (const MockAttempt& a : attempts) {
            m_cells.append({QStringLiteral("Q") + QString::number(a.questionNumber), attemptRole(a.status),
                            a.mistakeTag.has_value()});
        }
        updateGeometry();
        update();
    }
    QStringList texts() const {
        QStringList out;
        for (const Cell& c : m_cells) out << c.text;
        return out;
    }

    // How many squares fit across `width`.
    static int columns(int width) { return std::max(1, (width + kCellGap) / (kCellSide + kCellGap)); }
    static QRect cellRect(int index, int width) {
        const int across = columns(width);
        return QRect((index % across) * (kCellSide + kCellGap), (index / across) * (kCellSide + kCellGap), kCellSide,
                     kCellSide);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        if (m_cells.isEmpty()) return 0;
        const int rows = int((m_cells.size() + columns(width) - 1) / columns(width));
        return rows * kCellSide + (rows - 1) * kCellGap;
    }
    QSize sizeHint() const override { return {kCellSide * 8 + kCellGap * 7, heightForWidth(kCellSide * 8 + kCellGap * 7)}; }
    QSize minimumSizeHint() const override { return {kCellSide, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // One size for every square: the one the longest text fits at.
        QString longest;
        for (const Cell& c : m_cells) {
            if (c.text.size() > longest.size()) longest = c.text;
        }
        p.setFont(ui::fittedTo(ui::fitFont(kCellTextPx, 800), longest, kCellSide - 6));
        for (int i = 0; i < m_cells.size(); ++i) {
            const QRect cell = cellRect(i, width());
            if (!event->rect().intersects(cell)) continue;
            const Cell& c = m_cells.at(i);
            const QColor color = AppColors::get(c.role, this);
            const QRectF box = QRectF(cell).adjusted(0.5, 0.5, -0.5, -0.5);
            p.setPen(QPen(AppColors::withOpacity(color, 0.7), 1));
            p.setBrush(AppColors::withOpacity(color, 0.14));
            p.drawRoundedRect(box, ui::Radius::badge, ui::Radius::badge);
            p.setPen(color);
            const QRectF textBox = c.dot ? QRectF(cell).adjusted(0, 0, 0, -kCellDot * 2) : QRectF(cell);
            p.drawText(textBox, Qt::AlignCenter, c.text);
            if (c.dot) {
                p.setPen(Qt::NoPen);
                p.setBrush(color);
                p.drawEllipse(QPointF(cell.center().x() + 0.5, cell.bottom() - kCellDot * 2.2), kCellDot / 2, kCellDot / 2);
            }
        }
    }

private:
    QList<Cell> m_cells;
};

}  // namespace

MockAnalysisScreen::MockAnalysisScreen(const QString& mockId, std::optional<MockTest> mock, QWidget* parent)
    : QWidget(parent), m_mockId(mockId), m_mock(std::move(mock)) {
    setObjectName(QStringLiteral("MockAnalysisScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ui::ScreenScaffold(QStringLiteral("Analysis Report Card"), this);
    m_scaffold->setOnBack([this] {
        if (auto* route = ui::Route::of(this)) route->dismiss();
    });
    m_scaffold->backButton()->setObjectName(QStringLiteral("mockAnalysisBack"));
    auto* refresh = new ui::IconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"), 22);
    refresh->setObjectName(QStringLiteral("mockAnalysisRefresh"));
    connect(refresh, &QAbstractButton::clicked, this, [this] { startLoad(); });
    m_scaffold->addAction(refresh);
    m_scaffold->setSkeleton(skeleton::list(4));
    m_scaffold->setEmpty(QStringLiteral("assignment_late"), QStringLiteral("Mock test not found"),
                         QStringLiteral("This mock test is neither stored on this device nor on the server."));
    m_scaffold->setOnRefresh([this]() -> QCoro::Task<void> { return loadAnalysis(); });
    root->addWidget(m_scaffold);

    auto* page = new ui::PageColumn(720, QMargins(ui::Space::pageNarrow, ui::Space::pageTop, ui::Space::pageNarrow,
                                                  ui::Space::pageTop));
    page->setObjectName(QStringLiteral("mockAnalysisPage"));
    auto* body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(ui::Space::inset);
    page->addWidget(body);
    page->addSpacing(40);
    page->addStretch();
    m_scaffold->setContent(page);

    ui::onThemeChange(this, [this] { refreshViews(); });
    refreshViews();
    // The passed record is drawn first; the load (which reads the store)
    // follows once the page is on screen.
    QTimer::singleShot(0, this, [this] { startLoad(); });
}

ui::ViewTask MockAnalysisScreen::startLoad() { co_await loadAnalysis(); }

QCoro::Task<void> MockAnalysisScreen::loadAnalysis() {
    const ui::ViewGuard alive(this);
    try {
        MockTest loaded = co_await MockService::instance().getMock(m_mockId);
        if (!alive) co_return;
        m_mock = std::move(loaded);
    } catch (const std::exception& e) {
        vlog::line(QStringLiteral("[MockAnalysis] Error loading analysis: ") + vlog::describe(e));
        if (!alive) co_return;
    }
    m_isLoading = false;
    refreshViews();
    Q_EMIT loaded();
}

void MockAnalysisScreen::selectFilter(const QString& value) {
    if (value == m_selectedFilter) {
        for (ui::Chip* chip : std::as_const(m_chips)) chip->setChecked(chip->property("filter").toString() == value);
        return;
    }
    m_selectedFilter = value;
    refreshGrid();
}

void MockAnalysisScreen::openRetest() {
    if (auto* nav = ui::RootNavigator::of(this)) nav->pushPage(new RetestScreen);
}

QStringList MockAnalysisScreen::cellTexts() const {
    return m_grid ? static_cast<QuestionGrid*>(m_grid)->texts() : QStringList();
}

void MockAnalysisScreen::refreshViews() {
    m_grid = nullptr;
    m_shownCount = nullptr;
    m_chips.clear();
    clearLayout(m_body);
    if (!m_mock) {
        m_scaffold->setState(m_isLoading ? ui::ScreenScaffold::State::Loading : ui::ScreenScaffold::State::Empty);
        return;
    }
    m_body->addWidget(buildScoreCard(*m_mock));
    m_body->addWidget(buildRetestBanner());
    m_body->addWidget(buildSections(*m_mock));
    m_body->addWidget(buildDiagnostics());
    m_body->addWidget(buildGrid());
    refreshGrid();
    m_scaffold->setState(ui::ScreenScaffold::State::Content);
}

QWidget* MockAnalysisScreen::buildScoreCard(const MockTest& mock) {
    const VlrBand band = analysisBand(mock);
    auto* card = borderedCard(band.color, 0.6);
    card->setObjectName(QStringLiteral("mockScoreCard"));
    auto* c = card->column(ui::Space::wideInset, ui::Space::block);
    auto* top = new QHBoxLayout;
    top->setSpacing(ui::Space::md);
    auto* title = new ui::Label(mock.title, ui::TextStyles::Title);
    title->setObjectName(QStringLiteral("mockScoreTitle"));
    title->setWordWrap(true);
    top->addWidget(title, 1);
    auto* chip = ui::Badge::tinted(band.band, AppColors::get(band.color, this));
    chip->setObjectName(QStringLiteral("mockScoreBand"));
    top->addWidget(chip, 0, Qt::AlignTop);
    c->addLayout(top);
    c->addWidget(roleLabel(mock.examType, ui::TextStyles::Label, ColorRole::AccentInk));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(ui::Space::row);
    const auto tile = [&](const char* name, const QString& label, ColorRole tint, const QString& value) {
        auto* box = tintedBox(tint, 0.12, 0.35, ui::Radius::inner);
        auto* b = box->column(ui::Space::block, ui::Space::xs);
        b->addWidget(roleLabel(label, ui::TextStyles::Small, ColorRole::TextSecondary));
        auto* v = new ui::Label(value, ui::TextStyles::Heading, 800, AppColors::Role::TextPrimary);
        v->setObjectName(QString::fromLatin1(name));
        v->setWordWrap(true);
        b->addWidget(v);
        tiles->addWidget(box, 1);
    };
    tile("mockScoreValue", QStringLiteral("Score"), band.color, analysisScoreText(mock));
    tile("mockAccuracyValue", QStringLiteral("Accuracy"), ColorRole::Emerald, analysisAccuracyText(mock));
    tile("mockPercentileValue", QStringLiteral("Percentile"), ColorRole::Violet, analysisPercentileText(mock));
    c->addLayout(tiles);
    return card;
}

QWidget* MockAnalysisScreen::buildRetestBanner() {
    auto* box = tintedBox(ColorRole::Red, 0.1, 0.35, ui::Radius::tile);
    box->setObjectName(QStringLiteral("retestBanner"));
    auto* r = box->row(ui::Space::inset, ui::Space::block);
    auto* icon = new ui::Icon(QStringLiteral("replay"), 26);
    icon->setColor(AppColors::get(ColorRole::Red, this));
    r->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ui::Space::xs);
    texts->addWidget(roleLabel(QStringLiteral("Retest Mistake Drill"), ui::TextStyles::Label, ColorRole::Danger, 800));
    auto* line = roleLabel(QStringLiteral("Instantly re-attempt questions you missed to cement the concept."),
                           ui::TextStyles::Small, ColorRole::TextSecondary);
    line->setWordWrap(true);
    texts->addWidget(line);
    r->addLayout(texts, 1);
    auto* start = new ui::Button(QStringLiteral("Start Retest"), ui::Button::Variant::Destructive);
    start->setObjectName(QStringLiteral("startRetest"));
    start->setPadding(QMargins(ui::Space::inset, ui::Space::md, ui::Space::inset, ui::Space::md));
    connect(start, &QAbstractButton::clicked, this, &MockAnalysisScreen::openRetest);
    r->addWidget(start, 0, Qt::AlignVCenter);
    return box;
}

QWidget* MockAnalysisScreen::buildSections(const MockTest& mock) {
    auto* card = new ui::TitledCard(QStringLiteral("Sectional Performance"), QStringLiteral("view_list"));
    card->setObjectName(QStringLiteral("mockSectionsCard"));
    if (mock.sections.isEmpty()) {
        auto* none = roleLabel(QStringLiteral("No individual sections recorded."), ui::TextStyles::Body,
                               ColorRole::TextSecondary);
        none->setObjectName(QStringLiteral("mockNoSections"));
        card->body()->addWidget(none);
        return card;
    }
    for (const MockSection& s : mock.sections) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("mockSectionRow"));
        auto* r = new QHBoxLayout(row);
        r->setContentsMargins(0, ui::Space::sm, 0, ui::Space::sm);
        auto* left = new QVBoxLayout;
        left->setSpacing(ui::Space::hair);
        auto* name = new ui::Label(s.name, ui::TextStyles::Label, 800, AppColors::Role::TextPrimary);
        name->setWordWrap(true);
        left->addWidget(name);
        left->addWidget(roleLabel(QString::number(s.totalQuestions) + QStringLiteral(" Questions • ") +
                                      QString::number(s.durationMinutes) + QStringLiteral(" min"),
                                  ui::TextStyles::Small, ColorRole::TextSecondary));
        r->addLayout(left, 1);
        auto* right = new QVBoxLayout;
        right->setSpacing(ui::Space::hair);
        auto* pts = new ui::Label(fixedText(s.score.value_or(0), 1) + QStringLiteral(" pts"), ui::TextStyles::Label, 800,
                                  AppColors::Role::TextPrimary);
        pts->setObjectName(QStringLiteral("mockSectionScore"));
        pts->setAlignment(Qt::AlignRight);
        right->addWidget(pts);
        auto* acc = roleLabel(fixedText(s.accuracy.value_or(0), 0) + QStringLiteral("% acc"), ui::TextStyles::Small,
                              ColorRole::Success, 700);
        acc->setObjectName(QStringLiteral("mockSectionAccuracy"));
        acc->setAlignment(Qt::AlignRight);
        right->addWidget(acc);
        r->addLayout(right);
        card->body()->addWidget(row);
    }
    return card;
}

QWidget* MockAnalysisScreen::buildDiagnostics() {
    auto* card = new ui::TitledCard(QStringLiteral("Mistake Diagnostics"), QStringLiteral("insights"));
    card->setObjectName(QStringLiteral("mockDiagnosticsCard"));
    auto* line = roleLabel(QStringLiteral("Primary errors observed during this test session"), ui::TextStyles::Caption,
                           ColorRole::TextSecondary);
    line->setWordWrap(true);
    card->body()->addWidget(line);
    card->body()->addSpacing(ui::Space::sm);
    for (const MistakeDiagnostic& d : mistakeDiagnostics()) {
        auto* box = tintedBox(d.role, 0.1, 0.3, ui::Radius::inner);
        auto* r = box->row(ui::Space::block, ui::Space::md);
        r->addWidget(ui::Badge::dot(d.role, 8), 0, Qt::AlignVCenter);
        r->addWidget(new ui::Label(d.label, ui::TextStyles::Label), 1);
        auto* count = roleLabel(d.countText, ui::TextStyles::Caption, d.role, 800);
        count->setObjectName(QStringLiteral("mockDiagnosticCount"));
        r->addWidget(count);
        card->body()->addWidget(box);
        card->body()->addSpacing(ui::Space::sm);
    }
    return card;
}

QWidget* MockAnalysisScreen::buildGrid() {
    auto* card = new ui::TitledCard(QStringLiteral("Question Grid Matrix"), QStringLiteral("apps"));
    card->setObjectName(QStringLiteral("mockGridCard"));
    auto* count = roleLabel(QString(), ui::TextStyles::Caption, ColorRole::TextSecondary);
    count->setObjectName(QStringLiteral("mockGridShown"));
    m_shownCount = count;
    card->setTrailing(count);
    auto* strip = new QWidget;
    auto* chips = new QHBoxLayout(strip);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(ui::Space::md);
    for (const AttemptFilter& f : attemptFilters()) {
        const QString value = QString::fromLatin1(f.value);
        auto* chip = new ui::Chip(QString::fromLatin1(f.label), ui::Chip::Variant::Filter);
        chip->setObjectName(QStringLiteral("gridFilter") + value);
        chip->setProperty("filter", value);
        chip->setCheckable(true);
        chip->setAccent(AppColors::getAccent());
        connect(chip, &QAbstractButton::clicked, this, [this, value] { selectFilter(value); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch();
    card->body()->addWidget(new ui::SideScroller(strip));
    card->body()->addSpacing(ui::Space::block);
    auto* grid = new QuestionGrid;
    grid->setObjectName(QStringLiteral("mockGridCells"));
    m_grid = grid;
    card->body()->addWidget(grid);
    return card;
}

void MockAnalysisScreen::refreshGrid() {
    if (!m_grid || !m_mock) return;
    for (ui::Chip* chip : std::as_const(m_chips)) chip->setChecked(chip->property("filter").toString() == m_selectedFilter);
    const QList<MockAttempt> shown = shownAttempts(*m_mock, m_selectedFilter);
    static_cast<QuestionGrid*>(m_grid)->setAttempts(shown);
    m_shownCount->setText(QString::number(shown.size()) + QStringLiteral(" shown"));
}

}  // namespace mocks
