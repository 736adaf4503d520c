/*
 * Builds the cards of the home page and fills them from figures handed in by the page. Each card
 * makes its widgets in the constructor with placeholder data, then a setter stores new data and
 * rewrites labels, or rebuilds a block when the number of rows or tiles can change. User actions
 * leave as Qt signals, so no card navigates by itself. The cards lean on shared helpers for
 * headings, link buttons and inner boxes. Colours copied into a widget as plain values must be set
 * again after a theme change, while roles and decoration callbacks look theirs up from the widget.
 */
#include "dashboard/views/home_cards.h"

#include "base/clock.h"
#include "core/feature_flag_service.h"
#include "dashboard/domain/hours_text.h"
#include "dashboard/views/dashboard_sizes.h"
#include "ui/app_colors.h"
#include "ui/badge.h"
#include "ui/bar_chart.h"
#include "ui/buttons.h"
#include "ui/divider.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/lines_label.h"
#include "ui/ring_chart.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/tap_card.h"
#include "ui/text_styles.h"
#include "ui/titled_card.h"
#include "ui/tokens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>

namespace sizes = dashboard::sizes;

namespace home {

namespace {

// Goes through fromRgba because QColor's own QRgb constructor drops the alpha and makes every
// colour opaque.
QColor rgba(QRgb c) { return QColor::fromRgba(c); }

// With no parent given, the label belongs to nobody until it is added to a layout, which reparents
// it to the widget the layout serves.
ui::Label* label(const QString& text, ui::TextStyles::Name style, QWidget* parent = nullptr) {
    return new ui::Label(text, style, parent);
}

// The heading of a titled card: its icon in `iconColor`, an action at the
// right, and the rest of the card below it.
QVBoxLayout* setUpTitled(ui::TitledCard* card, const QColor& iconColor, QWidget* trailing, int spacing) {
    // Returns the card's body layout, so the caller adds its content there and never touches the
    // heading row. `trailing` may be null, which leaves the right end of the heading as it is.
    card->setIconColor(iconColor);
    // An explicit minimum replaces the label's own size hint in Qt's layouts, so the title can
    // shrink to 40 pixels on a narrow card instead of holding the card wide.
    card->titleLabel()->setMinimumWidth(40);
    if (trailing) card->setTrailing(trailing);
    card->body()->setSpacing(spacing);
    return card->body();
}

// A text button that leads somewhere ("Details →").
ui::Button* linkButton(const QString& text, const QString& name) {
    // The button is returned without a parent and without a connection; the caller hands it to
    // setUpTitled as the trailing widget and wires its click.
    auto* link = new ui::Button(text, ui::Button::Variant::Text);
    link->setObjectName(name);
    link->setPadding(QMargins(6, 4, 6, 4));
    link->setTextStyle(ui::TextStyles::Caption, 700);
    return link;
}

// A card on the card's own surface: the inner boxes of the cards.
void decorateInner(ui::Card* card, qreal radius) {
    // The callback outlives this call, so `radius` is captured by value. The colours are looked up
    // from the widget inside the callback and not stored, which keeps them right in both looks.
    card->setDecoration([radius](const QWidget* w) {
        BoxDecoration d;
        d.color = AppColors::getCardSurfaceLight(w);
        d.borderColor = AppColors::getCardBorder(w);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(radius);
        return d;
    });
}

}  // namespace

// ---------------------------------------------------------------------------
// Hero greeting

HeroGreetingCard::HeroGreetingCard(QWidget* parent) : ui::Card(parent) {
    // Creates every part once, but places only the streak strip. The greeting, the line and the
    // motto are put into a layout by arrange(), which also sets the margins of the column made
    // here.
    setObjectName(QStringLiteral("homeHeroCard"));
    m_column = column(16, 10);
    m_greeting = new ui::LinesLabel(QString(), ui::TextStyles::Display, 2, this);
    m_greeting->setObjectName(QStringLiteral("homeGreeting"));
    m_line = label(QStringLiteral("Ready to crush your study goals today?"), ui::TextStyles::Body);
    m_line->setObjectName(QStringLiteral("homeGreetingLine"));
    m_line->setRole(AppColors::Role::TextSecondary);
    // Together with eliding or wrapping this lets the line become narrower than its text; without
    // it the sentence would set the smallest width of the whole card. The other small minimum
    // widths below serve the same end.
    m_line->setMinimumWidth(20);
    m_motto = ui::Badge::tinted(QString(), QColor::fromRgba(AppColors::accent));
    m_motto->setObjectName(QStringLiteral("homeMotto"));
    m_motto->setText(QStringLiteral("PRESS ON UNTIL YOU WIN"));

    // The streak strip stays as it is whatever the width.
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_streak = label(QString(), ui::TextStyles::Label);
    m_streak->setObjectName(QStringLiteral("homeStreak"));
    row->addWidget(m_streak);
    auto* dot = ui::Badge::dot(AppColors::Role::TextMuted, 4);
    dot->setObjectName(QStringLiteral("homeStreakDot"));
    row->addWidget(dot, 0, Qt::AlignVCenter);
    auto* medal = label(QStringLiteral("3 days to Bronze Medal 🛡️"), ui::TextStyles::Caption);
    medal->setObjectName(QStringLiteral("homeMedalLine"));
    medal->setElide(Qt::ElideRight);
    medal->setMinimumWidth(20);
    // The stretch of 1 gives the medal line all the width left by the streak and the dot, so it is
    // the part that is cut short when room runs out.
    row->addWidget(medal, 1);
    m_column->addWidget(strip);
    // Gives the empty streak label a first text until the page sets the real count.
    setStreak(1);
    // Called directly, since setWide() returns early when the flag does not change and would leave
    // the upper block unbuilt.
    arrange();
}

// Keeps the whole line in a member beside the label, which is limited to two lines.
void HeroGreetingCard::setGreeting(const QString& line) {
    m_greetingText = line;
    m_greeting->setFullText(line);
}

void HeroGreetingCard::setStreak(int days) { m_streak->setText(QStringLiteral("🔥 %1 day streak").arg(days)); }

QString HeroGreetingCard::streakText() const { return m_streak->text(); }

// The early return makes repeated calls during a resize cheap: the block is rebuilt only when the
// layout really switches.
void HeroGreetingCard::setWide(bool wide) {
    if (wide == m_wide) return;
    m_wide = wide;
    arrange();
}

// Rebuilds the upper block for the current width mode. The three widgets are moved out of the old
// container, the container is dropped, and a new one with a row (wide) or a column (narrow) takes
// them in. Texts and other state survive because the widgets themselves are reused.
void HeroGreetingCard::arrange() {
    // The parts stay; only the block above the streak strip is made again.
    for (QWidget* w : {static_cast<QWidget*>(m_greeting), static_cast<QWidget*>(m_line), static_cast<QWidget*>(m_motto)}) {
        // Must come before the old container is deleted: a Qt parent destroys its children, so
        // widgets left inside would go with it and their members would dangle.
        w->setParent(this);
    }
    // Null on the first run from the constructor, when there is nothing to take away. Later the
    // container leaves the layout at once, while its deletion waits for the event loop.
    if (m_top) {
        m_column->removeWidget(m_top);
        m_top->deleteLater();
    }
    const int pad = m_wide ? 20 : 16;
    m_column->setContentsMargins(pad, pad, pad, pad);
    // Narrow: the greeting slightly smaller, the fixed line free to wrap.
    if (m_wide) m_greeting->setTextStyle(ui::TextStyles::Display);
    else m_greeting->setTextStyle(ui::TextStyles::Headline);
    // Wrapping and eliding are switched against each other: wide keeps one line and cuts it with
    // an ellipsis, narrow shows the full sentence over several lines.
    m_line->setWordWrap(!m_wide);
    m_line->setElide(m_wide ? Qt::ElideRight : Qt::ElideNone);
    m_top = new QWidget(this);
    if (m_wide) {
        auto* row = new QHBoxLayout(m_top);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(6);
        texts->addWidget(m_greeting);
        texts->addWidget(m_line);
        // The texts take the spare width, and the motto keeps its own size in the top right
        // corner.
        row->addLayout(texts, 1);
        row->addWidget(m_motto, 0, Qt::AlignTop | Qt::AlignRight);
    } else {
        auto* col = new QVBoxLayout(m_top);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        col->addWidget(m_motto, 0, Qt::AlignLeft);
        col->addWidget(m_greeting);
        col->addWidget(m_line);
    }
    // Index 0 keeps the block above the streak strip, which has stayed in the column since the
    // constructor.
    m_column->insertWidget(0, m_top);
    // The style and the parent of the greeting have just changed, so its lines are fitted again
    // once it stands in the new block.
    m_greeting->refit();
}

// ---------------------------------------------------------------------------
// Start Studying

StartStudyingCard::StartStudyingCard(QWidget* parent)
    : ui::TitledCard(QStringLiteral("Start Studying"), QStringLiteral("play_circle"), parent) {
    // Builds one tile for each entry of a local table. A tap emits modeChosen with the tile's
    // title, so the title is more than a caption: it is also the signal's value and part of the
    // object name, and changing it affects whoever compares either.
    setObjectName(QStringLiteral("homeStartStudying"));
    auto* launch = label(QStringLiteral("1-Tap Launch"), ui::TextStyles::Caption);
    QVBoxLayout* col = setUpTitled(this, QColor::fromRgba(AppColors::accent), launch, 12);

    // The accent is a fixed colour used for the title alone, while background and border are
    // roles, because those two differ between the light and the dark look.
    struct Mode {
        const char* emoji;
        const char* title;
        const char* subtitle;
        QRgb accent;
        AppColors::Role bg;
        AppColors::Role border;
    };
    const Mode modes[] = {
        {"🍅", "Pomodoro", "25m / 5m", AppColors::red, AppColors::Role::PomodoroBg, AppColors::Role::PomodoroBorder},
        {"⏱️", "Stopwatch", "Count-up", AppColors::accent, AppColors::Role::StopwatchBg, AppColors::Role::StopwatchBorder},
        {"⏳", "Timed", "Custom", AppColors::violet, AppColors::Role::TimedBg, AppColors::Role::TimedBorder},
    };
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    for (const Mode& mode : modes) {
        const QString title = QString::fromUtf8(mode.title);
        auto* tile = new ui::TapCard;
        tile->setObjectName(QStringLiteral("homeMode_") + title);
        tile->setAccessibleName(title);
        // Copied out of the table entry because the decoration callback lives on with the tile,
        // long after the local array is gone.
        const AppColors::Role bg = mode.bg;
        const AppColors::Role border = mode.border;
        tile->setDecoration([bg, border](const QWidget* w) {
            BoxDecoration d;
            d.color = AppColors::get(bg, w);
            d.borderColor = AppColors::get(border, w);
            d.borderWidth = 1;
            d.radius = CornerRadii::all(16);
            return d;
        });
        QVBoxLayout* inner = tile->column(10, 4);
        auto* emoji = new ui::Label(QString::fromUtf8(mode.emoji), ui::TextStyles::Display, 400, AppColors::Role::TextPrimary);
        emoji->setAlignment(Qt::AlignCenter);
        inner->addWidget(emoji);
        auto* name = label(title, ui::TextStyles::Label);
        name->setColor(rgba(mode.accent));
        name->setTextStyle(ui::TextStyles::Label, 800);
        name->setAlignment(Qt::AlignCenter);
        name->setElide(Qt::ElideRight);
        name->setMinimumWidth(10);
        inner->addWidget(name);
        auto* sub = label(QString::fromUtf8(mode.subtitle), ui::TextStyles::Caption);
        sub->setAlignment(Qt::AlignCenter);
        sub->setElide(Qt::ElideRight);
        sub->setMinimumWidth(10);
        inner->addWidget(sub);
        // `title` is captured by value, as it is local to one turn of the loop.
        connect(tile, &ui::TapCard::tapped, this, [this, title] { Q_EMIT modeChosen(title); });
        // Equal stretch gives the tiles the same width whatever their texts. They are created
        // without a parent and get one through the layouts they are added to.
        row->addWidget(tile, 1);
    }
    col->addLayout(row);
}

// ---------------------------------------------------------------------------
// Today's Summary

TodaySummaryCard::TodaySummaryCard(QWidget* parent)
    : ui::TitledCard(QStringLiteral("Today's Summary"), QStringLiteral("insert_chart"), parent) {
    // Lays out, from the top, the ring with its texts, two tiles and the log button, joined by
    // stretches. At its natural height the stretches are empty; when setSpread() fixes a larger
    // height, they share the extra room evenly.
    setObjectName(QStringLiteral("homeSummaryCard"));
    auto* print = new ui::IconButton(QStringLiteral("print"), QStringLiteral("Export Today's Summary"), 18);
    print->setObjectName(QStringLiteral("homeSummaryPrint"));
    print->setDiameter(30);
    connect(print, &QAbstractButton::clicked, this, [this] {
        ui::showSnackBar(this, ui::SnackBar::plain(QStringLiteral("Exporting Today's Summary PDF...")).withDuration(4000));
    });
    // The spacing is 0 because the gaps in this column are written out: each fixed space below is
    // the least gap, and the stretch next to it grows on top of that.
    m_column = setUpTitled(this, QColor::fromRgba(AppColors::accent), print, 0);
    m_column->addStretch(1);

    auto* figures = new QHBoxLayout;
    figures->setSpacing(16);
    m_ring = new ui::ProgressRing;
    m_ring->setObjectName(QStringLiteral("homeSummaryRing"));
    m_ring->setDiameter(ui::ChartStyle::ringDiameter);
    m_ring->setStrokeWidth(ui::ChartStyle::ringStroke);
    m_ring->setColor(QColor::fromRgba(AppColors::accent));
    // The track takes a plain colour and not a role, so it would keep the old look's shade after a
    // switch. The theme callback below reads it again.
    m_ring->setTrackColor(AppColors::getCardSurfaceLight(this));
    ui::onThemeChange(m_ring, [ring = m_ring] { ring->setTrackColor(AppColors::getCardSurfaceLight(ring)); });
    figures->addWidget(m_ring, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* timeRow = new QHBoxLayout;
    timeRow->setSpacing(6);
    m_time = label(QString(), ui::TextStyles::Numeric);
    m_time->setObjectName(QStringLiteral("homeSummaryTime"));
    timeRow->addWidget(m_time, 0, Qt::AlignBottom);
    m_goal = label(QString(), ui::TextStyles::Caption);
    m_goal->setObjectName(QStringLiteral("homeSummaryGoal"));
    timeRow->addWidget(m_goal, 0, Qt::AlignBottom);
    timeRow->addStretch(1);
    texts->addLayout(timeRow);
    m_sessions = label(QString(), ui::TextStyles::Caption);
    m_sessions->setObjectName(QStringLiteral("homeSummarySessions"));
    m_sessions->setElide(Qt::ElideRight);
    m_sessions->setMinimumWidth(20);
    texts->addWidget(m_sessions);
    figures->addLayout(texts, 1);
    m_column->addLayout(figures);
    m_column->addSpacing(14);
    m_column->addStretch(1);

    // Two fixed tiles.
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    const std::pair<const char*, const char*> fixed[] = {{"Efficiency", "⚡ 94%"}, {"Pace Rating", "🔥 On Track"}};
    for (const auto& [caption, value] : fixed) {
        auto* tile = new ui::Card;
        tile->setObjectName(QStringLiteral("homeSummaryTile"));
        // The radius of 12 is smaller than that of the mode tiles (16), as these boxes lie inside
        // a card.
        decorateInner(tile, 12);
        QVBoxLayout* inner = tile->column(10, 2);
        auto* c = label(QString::fromUtf8(caption), ui::TextStyles::Caption);
        c->setElide(Qt::ElideRight);
        c->setMinimumWidth(10);
        inner->addWidget(c);
        auto* v = label(QString::fromUtf8(value), ui::TextStyles::Label);
        v->setTextStyle(ui::TextStyles::Body, 800);
        v->setElide(Qt::ElideRight);
        v->setMinimumWidth(10);
        inner->addWidget(v);
        tiles->addWidget(tile, 1);
    }
    m_column->addLayout(tiles);
    m_column->addSpacing(12);
    m_column->addStretch(1);

    auto* log = new ui::Button(QStringLiteral("+ Log Session Manually"), ui::Button::Variant::Secondary);
    log->setObjectName(QStringLiteral("homeLogSession"));
    log->setPadding(QMargins(14, 9, 14, 9));
    connect(log, &QAbstractButton::clicked, this, &TodaySummaryCard::logSessionClicked);
    m_column->addWidget(log);

    // Fills the ring and the labels, created empty above, through the same path that later updates
    // use.
    setFigures(summaryFigures(0, 120, 0));
}

// Only spreads finished values over the widgets; nothing is calculated here. Ring fill and
// percentage arrive as separate fields, so they must already agree. A percent of 45 is shown as
// "45%".
void TodaySummaryCard::setFigures(const SummaryFigures& figures) {
    m_figures = figures;
    m_ring->setValue(figures.progress);
    m_ring->setCenterText(QString::number(figures.percent) + QLatin1Char('%'));
    m_time->setText(figures.timeText);
    m_goal->setText(figures.goalText);
    m_sessions->setText(figures.sessionsText);
}

// With a height the card is fixed to it and its stretches open up; with nullopt it goes back to
// the height of its content.
void TodaySummaryCard::setSpread(std::optional<int> height) {
    if (height) {
        setFixedHeight(*height);
    } else {
        // setFixedHeight() sets both the minimum and the maximum, so both have to be released.
        // Resetting only one would leave the card unable to shrink or unable to grow.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

// ---------------------------------------------------------------------------
// This Week Activity

ThisWeekCard::ThisWeekCard(QWidget* parent)
    : ui::TitledCard(QStringLiteral("This Week Activity"), QStringLiteral("bar_chart"), parent) {
    // Sets up the chart and the footer, which stay empty until setWeek() is called. The
    // constructor only registers the theme callback and does not fill the card itself.
    setObjectName(QStringLiteral("homeWeekCard"));
    auto* details = linkButton(QStringLiteral("Details →"), QStringLiteral("homeWeekDetails"));
    connect(details, &QAbstractButton::clicked, this, &ThisWeekCard::detailsClicked);
    QVBoxLayout* col = setUpTitled(this, QColor::fromRgba(AppColors::accent), details, 12);

    m_chart = new ui::BarChart;
    m_chart->setObjectName(QStringLiteral("homeWeekBars"));
    m_chart->setTracksVisible(false);
    m_chart->setTrackHeight(sizes::kWeekBarMax);
    // Every day stands at least at the minimum, so a day without time is a
    // bar too (in the empty colour, or the accent while selected).
    m_chart->setHeightRule({qreal(sizes::kWeekBarMax), qreal(sizes::kWeekBarMin), qreal(sizes::kWeekBarMin), -1});
    m_chart->setValueLine(ui::BarChart::ValueLine::Values);
    m_chart->setDotsVisible(false);
    m_chart->setDeselectable(false);
    m_chart->setMaxBarWidth(28);
    m_chart->setAnimationDuration(250);
    m_chart->setFixedHeight(sizes::kWeekChartHeight);
    // A negative index means that no bar is selected and is not passed on, so receivers of
    // daySelected get an index from 0 up.
    connect(m_chart, &ui::BarChart::selectionChanged, this, [this](int index) {
        if (index >= 0) Q_EMIT daySelected(index);
    });
    col->addWidget(m_chart);

    col->addWidget(new ui::Divider);
    auto* footer = new QHBoxLayout;
    footer->setSpacing(10);
    m_totals = label(QString(), ui::TextStyles::Caption);
    m_totals->setObjectName(QStringLiteral("homeWeekTotals"));
    m_totals->setElide(Qt::ElideRight);
    m_totals->setMinimumWidth(20);
    // The totals take the spare width and are elided when short of it; the selected day at the
    // right has no such minimum and keeps its text.
    footer->addWidget(m_totals, 1);
    m_selected = label(QString(), ui::TextStyles::Caption);
    m_selected->setObjectName(QStringLiteral("homeWeekSelected"));
    m_selected->setTextStyle(ui::TextStyles::Caption, 800);
    m_selected->setColor(QColor::fromRgba(AppColors::accent));
    footer->addWidget(m_selected, 0, Qt::AlignRight);
    col->addLayout(footer);
    // The empty bars take the look's own surface colour.
    ui::onThemeChange(this, [this] { setWeek(m_week, m_selectedIndex, m_totalHours, m_averageHours); });
}

// Stores its arguments first, since the theme callback repeats the call with them, then makes all
// bars anew. Colours are resolved here for the current look, which is why a theme change needs the
// full pass.
void ThisWeekCard::setWeek(const QList<WeeklyActivityDay>& week, int selected, double totalHours,
                           double averageHours) {
    m_week = week;
    m_selectedIndex = selected;
    m_totalHours = totalHours;
    m_averageHours = averageHours;
    const double scale = barScale(week);
    QList<ui::BarChart::Bar> bars;
    const QColor empty = AppColors::getCardSurfaceLight(this);
    // Read once for each call, so the bold label moves to the new day after midnight only when the
    // week is set again.
    const int today = todayColumn(Clock::current().now().date());
    for (int i = 0; i < week.size(); ++i) {
        const WeeklyActivityDay& day = week.at(i);
        ui::BarChart::Bar bar(day.dayLabel, day.hours, hourstext::formatHours(day.hours));
        // Selection comes before the hours: a selected day without time gets the accent, not the
        // empty colour. With day 3 selected and day 5 being today without time, bar 3 is accent
        // and bar 5 has the empty colour under a bold label.
        if (i == selected) bar.color = QColor::fromRgba(AppColors::accent);
        else if (day.hours > 0) bar.color = AppColors::withOpacity(AppColors::blueDeep, sizes::kWeekBarOpacity);
        else bar.color = empty;
        // The selected day's label in the accent, today's bold in the primary
        // text colour, the others in the secondary one.
        if (i == selected) {
            bar.labelColor = QColor::fromRgba(AppColors::accent);
            bar.labelStrong = true;
        } else if (i == today) {
            bar.labelColor = AppColors::getTextPrimary(this);
            bar.labelStrong = true;
        } else {
            bar.labelColor = AppColors::getTextSecondary(this);
            bar.labelStrong = false;
        }
        bars.append(bar);
    }
    // The value that fills the bar's full height at this week's scale.
    m_chart->setScaleMax(sizes::kWeekBarMax / scale);
    m_chart->setBars(bars);
    // Follows setBars() because the index refers to the bars just handed over.
    m_chart->setSelectedIndex(selected);
    m_totals->setText(weekTotalsText(totalHours, averageHours));
    // An index of -1 or one past the end of the week clears the text, so the list is never read
    // out of range.
    m_selected->setText(selected >= 0 && selected < week.size() ? selectedDayText(week.at(selected)) : QString());
}

QString ThisWeekCard::totalsText() const { return m_totals->text(); }
QString ThisWeekCard::selectedText() const { return m_selected->text(); }

// ---------------------------------------------------------------------------
// Study Tools

namespace {

// The tiles in rows of a given count at a given width-to-height ratio.
class ToolGrid : public QWidget {
public:
    // A grid without a Qt layout: column count and aspect follow from the width through
    // toolColumns() and toolAspect(), and place() sets each tile's geometry. The policy tells the
    // surrounding layout that the height depends on the width.
    explicit ToolGrid(QWidget* parent = nullptr) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // Keeps plain pointers and does not own or show the tiles. Whoever deletes tiles must pass a
    // new list before the next resize, or place() would touch dead widgets.
    void setTiles(const QList<QWidget*>& tiles) {
        m_tiles = tiles;
        updateGeometry();
        place();
    }
    static constexpr int kGap = 10;
    int rowsFor(int width) const {
        const int columns = toolColumns(width);
        // Division rounded up: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows, and no tiles give 0
        // rows.
        return (int(m_tiles.size()) + columns - 1) / columns;
    }
    int tileHeight(int width) const {
        const int columns = toolColumns(width);
        const double tileWidth = double(width - (columns - 1) * kGap) / columns;
        // The width without the gaps is shared among the columns and divided by the aspect. With 3
        // columns in 380 pixels a tile is (380 - 20) / 3 = 120 wide, and at an aspect of 1.2 it is
        // 100 high. The lower limit of 1 covers widths too small even for the gaps.
        return std::max(1, int(std::lround(tileWidth / toolAspect(width))));
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const int rows = rowsFor(width);
        // Gaps lie only between rows: 3 rows of 100 take 300 + 2 * 10 = 320. The case of no rows
        // is separate because the formula would give a negative height of -10.
        return rows == 0 ? 0 : rows * tileHeight(width) + (rows - 1) * kGap;
    }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }
    // Zero lets the parent layout squeeze the grid freely instead of being held by a fixed least
    // size.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    // Uses the same columns and tile height as heightForWidth(), so the tiles fill exactly the
    // height that was asked for. The two must change together.
    void place() {
        const int w = width();
        if (w <= 0) return;
        const int columns = toolColumns(w);
        const int h = tileHeight(w);
        const double tileWidth = double(w - (columns - 1) * kGap) / columns;
        for (int i = 0; i < m_tiles.size(); ++i) {
            const int r = i / columns, c = i % columns;
            const int x = int(std::lround(c * (tileWidth + kGap)));
            // Both edges are rounded from the exact position, and the width is their difference,
            // so rounding errors do not add up. At 400 pixels and 3 columns the tiles span 0 to
            // 127, 137 to 263 and 273 to 400, ending flush with the right edge.
            const int right = int(std::lround(c * (tileWidth + kGap) + tileWidth));
            m_tiles[i]->setGeometry(x, r * (h + kGap), right - x, h);
        }
    }
    QList<QWidget*> m_tiles;
};

// One tool: its icon on a tinted square, the title and the subtitle, framed
// in the tool's colour; the server's badge pulses in the top right corner.
class ToolTile : public ui::TapCard {
public:
    // Reads the tool and its badge once, during construction. A later change of the flags shows up
    // only when StudyToolsSection::refresh() makes new tiles.
    ToolTile(const StudyTool& tool, QWidget* parent) : ui::TapCard(parent) {
        setObjectName(QStringLiteral("homeTool_") + tool.flag);
        setAccessibleName(tool.title);
        const QColor color = AppColors::get(tool.tint);
        setDecoration([color](const QWidget* w) {
            BoxDecoration d;
            // Asked inside the callback, so the frame's strength follows the look, while the
            // tool's own colour stays as captured.
            const bool dark = AppColors::isDark(w);
            d.color = AppColors::getCardSurface(w);
            d.borderColor = AppColors::withOpacity(color, dark ? 0.55 : 0.35);
            d.borderWidth = 1;
            d.radius = CornerRadii::all(16);
            return d;
        });
        QVBoxLayout* col = column(10, 4);
        // With its partner at the end this centres the content vertically, as the grid decides the
        // tile's height and not the content.
        col->addStretch(1);
        auto* square = new ui::Card;
        square->setDecoration([color](const QWidget*) {
            BoxDecoration d;
            d.color = AppColors::withOpacity(color, 0.15);
            d.radius = CornerRadii::all(10);
            return d;
        });
        square->setFixedSize(36, 36);
        QVBoxLayout* inner = square->column(0, 0);
        auto* icon = new ui::Icon(tool.icon, 20);
        icon->setColor(color);
        inner->addWidget(icon, 0, Qt::AlignCenter);
        col->addWidget(square, 0, Qt::AlignHCenter);
        col->addSpacing(4);
        auto* title = new ui::Label(tool.title, ui::TextStyles::Label);
        title->setObjectName(QStringLiteral("homeToolTitle"));
        title->setTextStyle(ui::TextStyles::Label, 800);
        title->setAlignment(Qt::AlignCenter);
        title->setElide(Qt::ElideRight);
        title->setMinimumWidth(10);
        col->addWidget(title);
        auto* subtitle = new ui::Label(tool.subtitle, ui::TextStyles::Caption);
        subtitle->setTextStyle(ui::TextStyles::Small);
        subtitle->setAlignment(Qt::AlignCenter);
        subtitle->setElide(Qt::ElideRight);
        subtitle->setMinimumWidth(10);
        col->addWidget(subtitle);
        col->addStretch(1);

        auto& flags = FeatureFlagService::instance();
        // No value means no badge: m_badge then stays null, and resizeEvent() has nothing to
        // place.
        if (const std::optional<QString> badge = flags.getBadge(tool.flag)) {
            m_badge = ui::Badge::label(*badge, rgba(flags.getBadgeColor(tool.flag)), this);
            m_badge->setObjectName(QStringLiteral("homeToolBadge"));
            // A white dot of 3.5 and the text in the primary text colour.
            m_badge->setInk(AppColors::Role::OnColor, AppColors::Role::TextPrimary, 3.5);
            // Measured before pulsing is switched on; the difference from the size afterwards is
            // the room for the glow. A hint that grows from 50 to 62 gives (62 - 50) / 2 = 6 on
            // each side. Swapping these steps would make the room 0.
            const QSize still = m_badge->sizeHint();
            m_badge->setPulsing(true);
            // The swell and the glow take room on every side of the pill.
            m_badgeRoom = (m_badge->sizeHint().width() - still.width()) / 2;
            // The badge is in no layout and overlaps the content, so it has to be on top.
            m_badge->raise();
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        ui::TapCard::resizeEvent(event);
        if (!m_badge) return;
        // The pill itself sits 8 from the top and 8 from the right; its glow
        // room lies around it.
        const QSize size = m_badge->sizeHint();
        // With a tile 120 wide, a badge of 62 and a room of 6, x is 120 - 8 - 62 + 6 = 56. The
        // pill then runs from 62 to 112, which is 8 short of the edge, and y = 8 - 6 = 2 puts its
        // top at 8.
        m_badge->setGeometry(width() - 8 - size.width() + m_badgeRoom, 8 - m_badgeRoom, size.width(), size.height());
    }

private:
    ui::Badge* m_badge = nullptr;
    int m_badgeRoom = 0;
};

}  // namespace

// Stacks the heading with its tool count over the grid. The grid must exist before refresh() runs,
// since the new tiles become its children.
StudyToolsSection::StudyToolsSection(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("homeStudyTools"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    m_heading = new ui::SectionTitle(QStringLiteral("Study Tools"));
    m_count = label(QString(), ui::TextStyles::Caption);
    m_count->setObjectName(QStringLiteral("homeToolsCount"));
    m_heading->setTrailing(m_count);
    col->addWidget(m_heading);
    m_grid = new ToolGrid(this);
    m_grid->setObjectName(QStringLiteral("homeToolsGrid"));
    col->addWidget(m_grid);
    refresh();
}

// Reads the feature flags again and replaces all tiles, so it has to be called whenever the flags
// change. The "study_tools" flag is passed to shownTools() beside a check for the single tools.
void StudyToolsSection::refresh() {
    const auto& flags = FeatureFlagService::instance();
    m_tools = shownTools(flags.isEnabled(QStringLiteral("study_tools")),
                         [&flags](const QString& flag) { return flags.isEnabled(flag); });
    // deleteLater() and not delete, because a refresh may be set off by a tap on one of these
    // tiles, which must outlive its own signal.
    for (QWidget* tile : m_tiles) tile->deleteLater();
    m_tiles.clear();
    for (const StudyTool& tool : m_tools) {
        auto* tile = new ToolTile(tool, m_grid);
        const int page = tool.page;
        // The page number is copied because `tool` refers to an entry of m_tools, which the next
        // refresh replaces.
        connect(tile, &ui::TapCard::tapped, this, [this, page] { Q_EMIT toolChosen(page); });
        // Qt does not show a child added to a parent that is already visible, and there is no
        // layout here to do it.
        tile->show();
        m_tiles.append(tile);
    }
    // Hands over the new list in the same call that scheduled the old tiles for deletion, so the
    // grid does not keep pointers to them.
    static_cast<ToolGrid*>(m_grid)->setTiles(m_tiles);
    m_count->setText(QStringLiteral("%1 Tools").arg(m_tools.size()));
    // No tool: the section takes no room at all.
    setVisible(!m_tools.isEmpty());
    place();
    updateGeometry();
}

// Returns null for an index out of range. The pointer is good only until the next refresh().
QWidget* StudyToolsSection::tile(int index) const { return index >= 0 && index < m_tiles.size() ? m_tiles.at(index) : nullptr; }

void StudyToolsSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// Only records the column count for the section's width; the tiles themselves are placed by the
// grid.
void StudyToolsSection::place() { m_columns = toolColumns(width()); }

// ---------------------------------------------------------------------------
// Weekly Leaderboard

WeeklyLeaderboardCard::WeeklyLeaderboardCard(QWidget* parent)
    : ui::TitledCard(QStringLiteral("Weekly Leaderboard"), QStringLiteral("emoji_events"), parent) {
    // Needs m_column before rebuild(), which adds the rows to it. The theme callback rebuilds
    // everything because chip colours are chosen while the rows are made.
    setObjectName(QStringLiteral("homeLeaderboardCard"));
    auto* viewAll = linkButton(QStringLiteral("View all →"), QStringLiteral("homeLeaderboardViewAll"));
    connect(viewAll, &QAbstractButton::clicked, this, &WeeklyLeaderboardCard::openLeaderboard);
    m_column = setUpTitled(this, QColor::fromRgba(AppColors::gold), viewAll, 12);
    setCompact(false);
    rebuild();
    ui::onThemeChange(this, [this] { rebuild(); });
}

// Keeps a copy, as a theme change builds the rows again without a new result. With nullopt the
// card falls back to its empty text.
void WeeklyLeaderboardCard::setResult(const std::optional<LeaderboardResult>& result) {
    m_result = result;
    rebuild();
}

// Changes only the card's outer margins, so the rows need no rebuild.
void WeeklyLeaderboardCard::setCompact(bool compact) {
    const int pad = compact ? 14 : 18;
    layout()->setContentsMargins(pad, pad, pad, pad);
}

QStringList WeeklyLeaderboardCard::rows() const { return m_rows; }

// Puts all rows into a single container widget, which makes replacing them one step. Alongside the
// widgets it fills m_rows with a plain text for each line shown, its parts joined by "|"; whatever
// changes a row has to change both.
void WeeklyLeaderboardCard::rebuild() {
    if (m_body) {
        // Taken out of the layout at once so that old and new rows do not both claim space. The
        // deletion is deferred because a tap on the own row, which lies inside this body, may have
        // led here.
        m_column->removeWidget(m_body);
        m_body->deleteLater();
    }
    m_rows.clear();
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("homeLeaderboardRows"));
    auto* col = new QVBoxLayout(m_body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);

    struct Medal {
        const char* emoji;
        QRgb color;
    };
    const Medal medals[] = {{"🥇", AppColors::gold}, {"🥈", AppColors::slate}, {"🥉", AppColors::bronze}};
    // mid() returns fewer entries when the list is shorter. The limit of 3 matches the medal
    // table, which is indexed with the same i; raising it alone would read past the table's end.
    const QList<LeaderboardUser> top = m_result ? m_result->users.mid(0, 3) : QList<LeaderboardUser>();
    for (int i = 0; i < top.size(); ++i) {
        const LeaderboardUser& user = top.at(i);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* medal = new ui::Label(QString::fromUtf8(medals[i].emoji), ui::TextStyles::Numeric, 400, AppColors::Role::TextPrimary);
        row->addWidget(medal, 0, Qt::AlignVCenter);
        auto* names = new QVBoxLayout;
        names->setSpacing(1);
        auto* name = label(user.name, ui::TextStyles::Label);
        name->setElide(Qt::ElideRight);
        name->setMinimumWidth(20);
        names->addWidget(name);
        // A missing exam and an empty one are treated alike: no second line, so the name stands
        // alone beside the medal.
        if (user.targetExam && !user.targetExam->isEmpty()) {
            auto* exam = label(*user.targetExam, ui::TextStyles::Caption);
            exam->setTextStyle(ui::TextStyles::Small);
            exam->setElide(Qt::ElideRight);
            exam->setMinimumWidth(20);
            names->addWidget(exam);
        }
        row->addLayout(names, 1);
        const QColor tint = rgba(medals[i].color);
        // The look is checked only here, at build time. On the light look a factor of 165 divides
        // the colour's brightness by 1.65, so a value of 200 becomes about 121.
        auto* chip = ui::Badge::tinted(QString(), AppColors::isDark(this) ? tint : tint.darker(sizes::kMedalInkOnLight));
        chip->setText(user.durationFormatted());
        row->addWidget(chip, 0, Qt::AlignVCenter);
        col->addLayout(row);
        // The exam keeps its place even when missing, which leaves two separators in a row, so the
        // duration is always the fourth part.
        m_rows << QStringList({QString::fromUtf8(medals[i].emoji), user.name, user.targetExam.value_or(QString()),
                               user.durationFormatted()})
                      .join(QLatin1Char('|'));
    }
    // Covers both a missing result and one without users. The own row below is decided separately
    // and can still follow this text.
    if (top.isEmpty()) {
        auto* none = label(QStringLiteral("No rankings recorded this week yet"), ui::TextStyles::Caption);
        none->setObjectName(QStringLiteral("homeLeaderboardEmpty"));
        none->setRole(AppColors::Role::TextMuted);
        none->setWordWrap(true);
        col->addWidget(none);
        m_rows << none->text();
    }
    // The user's own row depends only on currentUser; a user who is also among the top three
    // appears twice.
    if (m_result && m_result->currentUser) {
        const LeaderboardUser& me = *m_result->currentUser;
        auto* own = new ui::TapCard;
        own->setObjectName(QStringLiteral("homeLeaderboardOwn"));
        own->setAccessibleName(QStringLiteral("Your standing"));
        decorateInner(own, 12);
        QHBoxLayout* row = own->row(10, 10);
        const bool unranked = isUnranked(me);
        // The muted colour for an unranked user is read from the current look and stored in the
        // chip, another reason for the rebuild on a theme change.
        auto* rank = ui::Badge::tinted(QString(), unranked ? AppColors::getTextMuted(this) : QColor::fromRgba(AppColors::accent));
        rank->setObjectName(QStringLiteral("homeLeaderboardOwnRank"));
        rank->setText(ownChipText(me));
        row->addWidget(rank, 0, Qt::AlignVCenter);
        auto* name = label(ownName(me), ui::TextStyles::Label);
        name->setElide(Qt::ElideRight);
        name->setMinimumWidth(20);
        row->addWidget(name, 1, Qt::AlignVCenter);
        auto* time = label(me.durationFormatted() + QStringLiteral(" 🌟"), ui::TextStyles::Label);
        time->setTextStyle(ui::TextStyles::Caption, 800);
        row->addWidget(time, 0, Qt::AlignVCenter);
        connect(own, &ui::TapCard::tapped, this, &WeeklyLeaderboardCard::openLeaderboard);
        col->addWidget(own);
        m_rows << QStringList({QStringLiteral("own"), ownChipText(me), ownName(me), time->text()}).join(QLatin1Char('|'));
    }
    m_column->addWidget(m_body);
}

// ---------------------------------------------------------------------------
// Daily Journal

DailyJournalCard::DailyJournalCard(QWidget* parent)
    : ui::TitledCard(QStringLiteral("Daily Journal"), QStringLiteral("menu_book"), parent) {
    // The link in the heading and the button in the box both emit openJournal, so the page handles
    // a single signal for reading and writing.
    setObjectName(QStringLiteral("homeJournalCard"));
    auto* past = linkButton(QStringLiteral("Past entries →"), QStringLiteral("homeJournalPast"));
    connect(past, &QAbstractButton::clicked, this, &DailyJournalCard::openJournal);
    QVBoxLayout* col = setUpTitled(this, QColor::fromRgba(AppColors::violet), past, 12);

    auto* box = new ui::Card;
    box->setObjectName(QStringLiteral("homeJournalBox"));
    decorateInner(box, 14);
    QHBoxLayout* row = box->row(14, 12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_label = label(QString(), ui::TextStyles::Label);
    m_label->setObjectName(QStringLiteral("homeJournalLabel"));
    m_label->setElide(Qt::ElideRight);
    m_label->setMinimumWidth(20);
    texts->addWidget(m_label);
    m_text = new ui::LinesLabel(QString(), ui::TextStyles::Body, 2);
    m_text->setObjectName(QStringLiteral("homeJournalText"));
    texts->addWidget(m_text);
    row->addLayout(texts, 1);
    m_button = new ui::Button(QString(), ui::Button::Variant::Primary);
    m_button->setObjectName(QStringLiteral("homeJournalButton"));
    m_button->setPadding(QMargins(16, 8, 16, 8));
    connect(m_button, &QAbstractButton::clicked, this, &DailyJournalCard::openJournal);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    col->addWidget(box);
    // Puts the card into its state without an entry, so label, text and button are filled before
    // any data arrives.
    setEntry(std::nullopt);
}

// journalCard() decides the wording and whether the day counts as logged; this method only applies
// the result. It can be called again with or without an entry, so each branch has to set
// everything the other one changes.
void DailyJournalCard::setEntry(const std::optional<StudyJournalEntryModel>& entry) {
    m_shown = journalCard(entry);
    m_label->setText(m_shown.label);
    // Set on every call, before the branch, so that the italic of an earlier state without an
    // entry does not stay on a logged one.
    m_text->setTextStyle(ui::TextStyles::Body);
    if (m_shown.logged) {
        m_label->setColor(QColor::fromRgba(AppColors::emerald));
    } else {
        // A role and not a fixed colour, as the muted text differs between the looks; the emerald
        // of the other branch is the same in both.
        m_label->setRole(AppColors::Role::TextMuted);
        // Works on a copy of the font that setTextStyle() has just set, so size and weight stay
        // and only the slant is added.
        QFont italic = m_text->font();
        italic.setItalic(true);
        m_text->setFont(italic);
    }
    m_button->setText(m_shown.button);
    // The text goes in last, once style and slant are settled.
    m_text->setFullText(m_shown.text);
}

}  // namespace home
