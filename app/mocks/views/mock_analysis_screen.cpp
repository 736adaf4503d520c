/*
 * Shows the report of one mock test: score card, retest banner, sections, diagnostics and a
 * filterable grid of its questions. The page is drawn from m_mock, which may be passed in and is
 * then replaced by what loadAnalysis() gets; refreshViews() builds the whole page again when the
 * record differs or the theme changes. A filter change takes the shorter path through
 * refreshGrid(), which hands the matching attempts to QuestionGrid. That widget paints its squares
 * itself from cached tiles and glyph runs, which it drops and prepares again when font or theme
 * change.
 */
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

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHBoxLayout>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QTimer>
#include <QVBoxLayout>

namespace mocks {

namespace {

// Logical pixels. Square and gap make a step of 52, which columns(), cellRect(), heightForWidth()
// and paintEvent() share; they have to agree, or the widget would get a height its squares do not
// fill and paint the wrong rows.
constexpr int kCellSide = 44;
constexpr int kCellGap = 8;
constexpr qreal kCellTextPx = 12;
// The dot's diameter; in a square with a dot the number is centred in a box shorter by twice this,
// 34 high instead of 44.
constexpr qreal kCellDot = 5;

// The question grid: one square per attempt, tinted in its outcome's
// colour, "Q<n>" in it and, for an attempt with a mistake tag, a dot under
// the text; the squares flow left to right and wrap onto as many lines as
// the width needs. One painted widget, so that a test of 200 questions
// opens within a frame: each look of square (outcome and dot) is drawn once
// into a tile that every square of that look copies, and the numbers are
// set from glyphs looked up once, without shaping a text per square.
class QuestionGrid : public QWidget {
public:
    struct Cell {
        QString text;
        ColorRole role;
        bool dot;
    };

    explicit QuestionGrid(QWidget* parent = nullptr) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Tells the layout to ask heightForWidth(): a narrower page needs more rows, and without
        // this the height would not follow the width.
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
        // paintEvent() prepares the texts again only if their count differs from the squares', so
        // a new selection of the same size would keep the old numbers without this.
        m_texts.clear();
        updateGeometry();
        update();
    }
    qsizetype count() const { return m_cells.size(); }
    QStringList texts() const {
        QStringList out;
        for (const Cell& c : m_cells) out << c.text;
        return out;
    }

    // How many squares fit across `width`.
    static int columns(int width) { return std::max(1, (width + kCellGap) / (kCellSide + kCellGap)); }
    // The squares' block is centred: what a row leaves over is shared by
    // both sides instead of lying as a band at the right.
    static QRect cellRect(int index, int width) {
        // At width 400, columns() gives (400 + 8) / 52 = 7, since the last square needs no gap
        // after it. The row then uses 7 * 52 - 8 = 356 and starts at (400 - 356) / 2 = 22. Index 9
        // is column 2 of row 1, so its square starts at x = 22 + 104 = 126, y = 52. Below a width
        // of 44 the column count stays 1 and left is held at 0.
        const int across = columns(width);
        const int used = across * (kCellSide + kCellGap) - kCellGap;
        const int left = std::max(0, (width - used) / 2);
        return QRect(left + (index % across) * (kCellSide + kCellGap), (index / across) * (kCellSide + kCellGap),
                     kCellSide, kCellSide);
    }
    QRect cellRect(int index) const { return cellRect(index, width()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // Without this, no squares would give 0 rows and a height of -8.
        if (m_cells.isEmpty()) return 0;
        // Rounds up: 20 squares at 7 across give (20 + 6) / 7 = 3 rows, so 3 * 44 + 2 * 8 = 148.
        const int rows = int((m_cells.size() + columns(width) - 1) / columns(width));
        return rows * kCellSide + (rows - 1) * kCellGap;
    }
    QSize sizeHint() const override { return {kCellSide * 8 + kCellGap * 7, heightForWidth(kCellSide * 8 + kCellGap * 7)}; }
    QSize minimumSizeHint() const override { return {kCellSide, 0}; }

protected:
    void changeEvent(QEvent* event) override {
        // A new font or palette (the theme) draws new tiles and texts.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
            event->type() == QEvent::StyleChange) {
            m_tiles.clear();
            m_texts.clear();
        }
        QWidget::changeEvent(event);
    }

    void paintEvent(QPaintEvent* event) override {
        if (m_cells.isEmpty()) return;
        QPainter p(this);
        const bool dark = AppColors::isDark(this);
        // Tiles hold finished pixels, so a switch between light and dark or a move to a screen of
        // another pixel ratio makes all of them stale. The ratio starts at 0, so the first paint
        // takes this branch too, with nothing to clear.
        if (dark != m_tilesDark || !qFuzzyCompare(devicePixelRatioF(), m_tilesRatio)) m_tiles.clear();
        m_tilesDark = dark;
        m_tilesRatio = devicePixelRatioF();
        if (m_texts.size() != m_cells.size()) prepareTexts();
        // Only the rows the exposed rect crosses.
        const int across = columns(width());
        const int step = kCellSide + kCellGap;
        const QRect exposed = event->rect();
        // An exposed strip from y = 60 to 110 touches rows 60 / 52 = 1 to 110 / 52 = 2; at 7
        // across that is index 7 to 20, or up to the last square if there are fewer. A rect below
        // the squares gives a first beyond last and paints nothing.
        const int firstRow = std::max(0, exposed.top() / step);
        const int lastRow = exposed.bottom() / step;
        const int first = firstRow * across;
        const int last = std::min(int(m_cells.size()) - 1, (lastRow + 1) * across - 1);
        for (int i = first; i <= last; ++i) {
            const QRect cell = cellRect(i, width());
            if (!exposed.intersects(cell)) continue;
            const Cell& c = m_cells.at(i);
            p.drawPixmap(cell.topLeft(), tile(c.role, c.dot));
            // Read after tile(), which sets the ink of a role when it draws its tile; in the other
            // order the first square of a role would get an invalid colour.
            const QColor color = m_inks.value(int(c.role));
            const QGlyphRun& run = m_texts.at(i);
            if (!run.isEmpty()) {
                p.setPen(color);
                p.drawGlyphRun(QPointF(cell.topLeft()), run);
            } else {
                // A character the font has no glyph for: laid out as text.
                p.setFont(m_font);
                p.setPen(color);
                const QRectF textBox = c.dot ? QRectF(cell).adjusted(0, 0, 0, -kCellDot * 2) : QRectF(cell);
                p.drawText(textBox, Qt::AlignCenter, c.text);
            }
        }
    }

private:
    // The square of one look, drawn once at the screen's pixel ratio.
    const QPixmap& tile(ColorRole role, bool dot) {
        // Two keys for each role: role 3 gives 6 without the dot and 7 with it, so no two looks
        // share a tile.
        const int key = int(role) * 2 + (dot ? 1 : 0);
        auto it = m_tiles.find(key);
        if (it != m_tiles.end()) return it.value();
        const QColor color = AppColors::get(role, this);
        // The grey of an unattempted square is too dim for its number on the
        // dark card: there the number and the dot take the lighter grey of
        // secondary text.
        const QColor ink = role == ColorRole::TextMuted && AppColors::isDark(this)
                               ? AppColors::get(ColorRole::TextSecondary, this)
                               : color;
        // Keyed by role alone, as the dot does not change the ink. Drawing a tile again after a
        // theme change overwrites the old entry, so m_inks needs no clearing along with m_tiles.
        m_inks.insert(int(role), ink);
        const qreal ratio = devicePixelRatioF();
        // Device pixels: at a ratio of 2 the pixmap is 88 by 88 and, with the ratio set on it,
        // still covers 44 by 44 and is painted in those units.
        QPixmap pixmap(QSize(kCellSide, kCellSide) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen of width 1 reaches half a pixel to each side of its path; the inset keeps the
        // whole border inside the tile.
        const QRectF box = QRectF(0, 0, kCellSide, kCellSide).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(AppColors::withOpacity(color, 0.7), 1));
        p.setBrush(AppColors::withOpacity(color, 0.14));
        p.drawRoundedRect(box, ui::Radius::badge, ui::Radius::badge);
        if (dot) {
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            const QRect square(0, 0, kCellSide, kCellSide);
            // QRect counts its last pixel, so bottom() is 43 and the dot's centre lies at y = 43 -
            // 11 = 32, while the number of such a square is centred at 17.
            p.drawEllipse(QPointF(square.center().x() + 0.5, square.bottom() - kCellDot * 2.2), kCellDot / 2,
                          kCellDot / 2);
        }
        p.end();
        return m_tiles.insert(key, pixmap).value();
    }

    // Every square's number as glyphs placed in its square (left-top at
    // 0,0), centred as a text drawn into the square would be: one size for
    // every square, the one the longest text fits at. A text with a
    // character the font lacks is left empty and laid out when painted.
    void prepareTexts() {
        // The text with the most characters sets the size: with Q7, Q42 and Q100 all are set at
        // the size at which Q100 fits 44 - 6 = 38 pixels. Of texts of equal length the first
        // counts.
        QString longest;
        for (const Cell& c : m_cells) {
            if (c.text.size() > longest.size()) longest = c.text;
        }
        m_font = ui::fittedTo(ui::fitFont(kCellTextPx, 800), longest, kCellSide - 6);
        const QRawFont raw = QRawFont::fromFont(m_font);
        const QFontMetricsF metrics(m_font);
        // Remembers glyph and advance for each character, so Q1 to Q200 need only eleven lookups:
        // Q and the ten digits.
        QHash<QChar, std::pair<quint32, qreal>> glyphs;
        m_texts.clear();
        m_texts.reserve(m_cells.size());
        for (const Cell& c : m_cells) {
            QList<quint32> indexes;
            QList<QPointF> positions;
            qreal x = 0;
            bool known = raw.isValid();
            for (const QChar ch : c.text) {
                if (!known) break;
                auto it = glyphs.find(ch);
                if (it == glyphs.end()) {
                    const QList<quint32> found = raw.glyphIndexesForString(QString(ch));
                    // Glyph 0 is the font's mark for a missing character; it is stored too, so the
                    // same character is not looked up again.
                    const quint32 glyph = found.size() == 1 ? found.first() : 0;
                    const QList<QPointF> advance = glyph ? raw.advancesForGlyphIndexes(found) : QList<QPointF>();
                    it = glyphs.insert(ch, {glyph, advance.isEmpty() ? 0 : advance.first().x()});
                }
                if (it->first == 0) known = false;
                indexes.append(it->first);
                positions.append(QPointF(x, 0));
                x += it->second;
            }
            QGlyphRun run;
            if (known && !indexes.isEmpty()) {
                const qreal boxHeight = c.dot ? kCellSide - kCellDot * 2 : kCellSide;
                // Glyph positions lie on the baseline, hence the ascent. A number 24 wide starts
                // at x = (44 - 24) / 2 = 10; with a font height of 16 and an ascent of 12 its
                // baseline is at (44 - 16) / 2 + 12 = 26, or at (34 - 16) / 2 + 12 = 21 above a
                // dot.
                const QPointF origin((kCellSide - x) / 2,
                                     (boxHeight - metrics.height()) / 2 + metrics.ascent());
                for (QPointF& at : positions) at += origin;
                run.setRawFont(raw);
                run.setGlyphIndexes(indexes);
                run.setPositions(positions);
            }
            // An empty run is added as well: paintEvent() reads the runs by the index of the
            // square, and the two lists must be of one length.
            m_texts.append(run);
        }
    }

    QList<Cell> m_cells;
    // Either empty, which asks for prepareTexts(), or one run for each entry of m_cells in the
    // same order.
    QList<QGlyphRun> m_texts;
    QFont m_font;
    QHash<int, QPixmap> m_tiles;
    QHash<int, QColor> m_inks;
    bool m_tilesDark = false;
    qreal m_tilesRatio = 0;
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
    // With a record passed the page is drawn at once: no skeleton to build.
    if (!m_mock) m_scaffold->setSkeleton(skeleton::list(4));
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

    // Cards take many of their colours when they are built, so a theme change needs new ones; the
    // record is not loaded again.
    ui::onThemeChange(this, [this] { refreshViews(); });
    refreshViews();
    // The passed record is drawn first; the load (which reads the store)
    // follows once the page is on screen.
    QTimer::singleShot(0, this, [this] { startLoad(); });
}

ui::ViewTask MockAnalysisScreen::startLoad() { co_await loadAnalysis(); }

// Errors derived from std::exception are logged and end like a success: loading is over, loaded()
// is sent, and an earlier record stays on the page.
QCoro::Task<void> MockAnalysisScreen::loadAnalysis() {
    const ui::ViewGuard alive(this);
    // The page is built again only when the record differs from the one it
    // shows (a list that opens it passes the stored record): else it stays
    // as it is, its filter and scroll included.
    bool changed = true;
    try {
        MockTest record = co_await MockService::instance().getMock(m_mockId);
        if (!alive) co_return;
        changed = !m_mock || m_mock->toJson() != record.toJson();
        m_mock = std::move(record);
    } catch (const std::exception& e) {
        vlog::line(QStringLiteral("[MockAnalysis] Error loading analysis: ") + vlog::describe(e));
        if (!alive) co_return;
        // After a failure only a page without a record changes: its skeleton gives way to the
        // empty state.
        changed = !m_mock;
    }
    // Set before refreshViews(), which reads it to choose between skeleton and empty state.
    m_isLoading = false;
    if (changed) refreshViews();
    Q_EMIT loaded();
}

void MockAnalysisScreen::selectFilter(const QString& value) {
    // The tapped chip has unchecked itself; lighting it again is all there is to do, and the grid
    // is left alone.
    if (value == m_selectedFilter) {
        for (ui::Chip* chip : std::as_const(m_chips)) chip->setChecked(chip->property("filter").toString() == value);
        return;
    }
    m_selectedFilter = value;
    refreshGrid();
}

void MockAnalysisScreen::openRetest() {
    // Without a navigator above the screen nothing is opened and no page is created.
    if (auto* nav = ui::RootNavigator::of(this)) nav->pushPage(new RetestScreen);
}

QStringList MockAnalysisScreen::cellTexts() const {
    return m_grid ? static_cast<QuestionGrid*>(m_grid)->texts() : QStringList();
}

// In the grid's own coordinates at its present width, so the rects are out of date after a resize.
QList<QRect> MockAnalysisScreen::cellRects() const {
    QList<QRect> out;
    if (!m_grid) return out;
    const auto* grid = static_cast<QuestionGrid*>(m_grid);
    for (qsizetype i = 0; i < grid->count(); ++i) out << grid->cellRect(int(i));
    return out;
}

void MockAnalysisScreen::refreshViews() {
    // The pointers go before the widgets do, so nothing can reach a removed chip, label or grid,
    // and without a record they stay empty.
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
    // buildGrid() leaves the chips unlit and the grid empty; this fills them from
    // m_selectedFilter, which outlives the rebuild.
    refreshGrid();
    m_scaffold->setState(ui::ScreenScaffold::State::Content);
}

QWidget* MockAnalysisScreen::buildScoreCard(const MockTest& mock) {
    // One band colours the border, the badge and the score tile, so the three agree.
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
        // One line in every tile: a long score is drawn smaller, not broken.
        v->setShrinkToFit(0.5);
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
        // The stretch gives the name the spare width, so the points stay at the right edge and a
        // long name wraps.
        r->addLayout(left, 1);
        auto* right = new QVBoxLayout;
        right->setSpacing(ui::Space::hair);
        // A section without a score is shown as 0 points, and one without an accuracy, below, as 0
        // %.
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
    // Kept for refreshGrid(), which writes the count; it is set along with m_grid, so the check of
    // m_grid there covers both.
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
        // The property is what selectFilter() and refreshGrid() compare to tell the chips apart.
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
    // Squares are numbered by question, not by place: if only questions 3 and 17 match, the grid
    // shows Q3 and Q17 side by side and the count reads "2 shown".
    static_cast<QuestionGrid*>(m_grid)->setAttempts(shown);
    m_shownCount->setText(QString::number(shown.size()) + QStringLiteral(" shown"));
}

}  // namespace mocks
