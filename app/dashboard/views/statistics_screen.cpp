/*
 * Builds the statistics page and fills it from one shared record, m_record. The build methods
 * create the cards with their changing texts empty, and the show methods then write texts and
 * values into them from the record, the timeframe and today's date, with applyRecord running the
 * whole set. Data comes from the service's cache at construction, from loadAnalytics at start or
 * on a pull, and from onTimeframeChanged, which replaces subject slices alone. The two trend cards
 * load their own series and are replaced by renewTrendCards. placeBlocks moves finished cards
 * between the wide and narrow arrangements, so the build methods must have run first.
 */
#include "dashboard/views/statistics_screen.h"

#include "base/clock.h"
#include "core/screen_catalogue.h"
#include "dashboard/domain/analytics_service.h"
#include "dashboard/domain/hours_text.h"
#include "dashboard/views/analytics_trend_chart_card.h"
#include "dashboard/views/statistics_geometry.h"
#include "ui/side_scroller.h"
#include "ui/app_colors.h"
#include "ui/bar_chart.h"
#include "ui/buttons.h"
#include "ui/divider.h"
#include "ui/heatmap_grid.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/month_grid.h"
#include "ui/pull_to_refresh.h"
#include "ui/screen_slots.h"
#include "ui/skeletons.h"
#include "ui/stacked_bar.h"
#include "ui/surface.h"
#include "ui/text_styles.h"
#include "ui/badge.h"
#include "ui/tokens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using stats::Timeframe;

// Sizes.
constexpr int kPadWide = ui::Space::pageWide;
constexpr int kPadNarrow = ui::Space::pageNarrow;
constexpr int kPadVertical = ui::Space::pageTop;
constexpr int kBlockGap = ui::Space::inset;
constexpr int kColumnsGap = ui::Space::wideInset;
constexpr int kStatGapWide = ui::Space::md;
constexpr int kStatGapNarrow = ui::Space::row;
constexpr int kCardPadding = ui::Space::inset;
constexpr int kStatPadding = ui::Space::block;
constexpr int kEndSpace = ui::Space::bottomClearPortrait;
constexpr int kHeaderTile = 38;
constexpr int kSwitchHeight = 34;
// The bars' track takes 110 of this height, which leaves 72 for the rest of the chart.
constexpr int kBarChartHeight = 182;
constexpr int kBarChartTop = 18;
constexpr int kSubjectRowGap = 12;
constexpr int kProgressHeight = 5;
// Far wider than a real window, so in practice the page column is not capped and isWideWidth alone
// decides the arrangement.
constexpr int kPageMaxWidth = 100000;
constexpr qreal kFaintLevelOpacity = 0.5;
// Thins the band colours behind the day numbers. The legend's dots use the same colours at full
// strength.
constexpr qreal kCalendarBandOpacity = 0.35;
constexpr qreal kCalendarGoalBorderOpacity = 0.4;
constexpr qreal kCalendarTodayBorder = 1.5;
constexpr qreal kCalendarNoStudyOpacity = 0.5;
constexpr int kCalendarGap = 6;
constexpr qreal kCalendarCellAspect = 0.8;

// Replaces the colour's alpha instead of multiplying it, so an rgb that was already translucent
// ends at exactly this opacity.
QColor withOpacity(QRgb rgb, qreal opacity) {
    QColor c = QColor::fromRgba(rgb);
    c.setAlphaF(opacity);
    return c;
}

// How a day of the month's study calendar looks: filled by its study band,
// bordered for today or a met goal, a star for a met goal and the day's hours.
ui::DayMark calendarMark(const stats::CalendarCell& cell, bool dark) {
    ui::DayMark mark;
    // Only the no-study fill depends on the theme. The three study bands use fixed intensity
    // colours, thinned so that the card shows through in both themes.
    switch (cell.band) {
    case stats::CalendarBand::None: mark.fill = AppColors::cardSurfaceLight.pick(dark); break;
    case stats::CalendarBand::Dark: mark.fill = withOpacity(AppColors::intensity[0], kCalendarBandOpacity); break;
    case stats::CalendarBand::Mid: mark.fill = withOpacity(AppColors::intensity[1], kCalendarBandOpacity); break;
    case stats::CalendarBand::Bright: mark.fill = withOpacity(AppColors::intensity[2], kCalendarBandOpacity); break;
    }
    // A cell has one border kind, so today and a met goal cannot both be drawn here. The star
    // below follows goalMet instead, and therefore still marks today once its goal is met.
    switch (cell.border) {
    case stats::CalendarBorder::Today:
        mark.border = QColor::fromRgba(AppColors::accent);
        mark.borderWidth = kCalendarTodayBorder;
        break;
    case stats::CalendarBorder::GoalMet: mark.border = withOpacity(AppColors::intensity[2], kCalendarGoalBorderOpacity); break;
    case stats::CalendarBorder::Plain: mark.border = AppColors::cardBorder.pick(dark); break;
    }
    // dayColor is set for today alone; other days keep DayMark's default colour and differ only in
    // weight.
    if (cell.isToday) {
        mark.dayColor = QColor::fromRgba(AppColors::accent);
        mark.dayWeight = 900;
    } else {
        mark.dayWeight = 700;
    }
    if (cell.goalMet) {
        mark.badge = QStringLiteral("\u2605");
        mark.badgeColor = QColor::fromRgba(AppColors::amber);
    }
    mark.caption = cell.hoursText;
    // The caption is written for a day without study too, but muted and at half strength, so that
    // studied days stand out.
    if (cell.hours > 0) {
        mark.captionColor = QColor::fromRgba(AppColors::intensity[2]);
    } else {
        mark.captionColor = AppColors::textMuted.pick(dark);
        mark.captionColor.setAlphaF(kCalendarNoStudyOpacity);
    }
    return mark;
}

// Today's local date, read from the clock at each use.
ui::Label* textLabel(const QString& text, ui::TextStyles::Name style, int weight, AppColors::Role role,
                     QWidget* parent = nullptr) {
    // The caller chooses the weight here, while styledLabel leaves it to the style. Text that does
    // not fit is cut with an ellipsis, so a caller whose text must stay whole turns eliding off
    // afterwards.
    auto* label = new ui::Label(text, style, weight, role, parent);
    label->setElide(Qt::ElideRight);
    label->setMinimumWidth(0);
    return label;
}

// A one-line label in a named style.
ui::Label* styledLabel(const QString& text, ui::TextStyles::Name style, AppColors::Role role) {
    auto* label = new ui::Label(text, style);
    label->setRole(role);
    label->setElide(Qt::ElideRight);
    label->setMinimumWidth(0);
    return label;
}

// Starts from the primary text role and then sets a fixed colour, the same in the light and dark
// themes. Use textLabel with a role where the colour should follow the theme.
ui::Label* colouredLabel(const QString& text, ui::TextStyles::Name style, int weight, QRgb color) {
    auto* label = textLabel(text, style, weight, AppColors::Role::TextPrimary);
    label->setColor(QColor::fromRgba(color));
    return label;
}

// A card's head: icon, title (one line), and whatever stands at the right.
QHBoxLayout* cardHead(const QString& icon, QRgb iconColor, const QString& title, QWidget* right) {
    // The layout is returned without a parent. Its widgets get their parent when the caller adds
    // it to a card's column, so a head that is never added would leak.
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    if (!icon.isEmpty()) {
        auto* glyph = new ui::Icon(icon, 18);
        glyph->setColor(QColor::fromRgba(iconColor));
        head->addWidget(glyph);
    }
    // The stretch of 1 gives the title the spare width and pushes the widget at the right to the
    // card's edge.
    head->addWidget(styledLabel(title, ui::TextStyles::Heading, AppColors::Role::TextPrimary), 1);
    if (right) head->addWidget(right, 0, Qt::AlignVCenter);
    return head;
}

// A card's head led by a sign written as text ("⚡", "🌿").
QHBoxLayout* signHead(const QString& sign, ui::Label* title, QWidget* right) {
    // Unlike cardHead, this takes a finished title label, so the caller can keep the pointer and
    // change the text later, as the heatmap card does with its title.
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(textLabel(sign, ui::TextStyles::Heading, 400, AppColors::Role::TextPrimary));
    head->addWidget(title, 1);
    if (right) head->addWidget(right, 0, Qt::AlignVCenter);
    return head;
}

// The word serves both as the period handed to the trend cards and as the second half of their
// identity, so the two cannot drift apart.
QString statsPeriod(Timeframe timeframe) {
    return timeframe == Timeframe::Monthly ? QStringLiteral("month") : QStringLiteral("week");
}

// For places that want a light and dark pair when the colour is the same in both.
ColorPair solid(QRgb rgb) { return {rgb, rgb}; }

}  // namespace

// The order here matters. The record comes first, because the selected week is worked out from it;
// the build methods come next, because placeBlocks and applyRecord use the widgets they create;
// the load starts last, because loadAnalytics writes to m_loader and to the cards.
StatisticsScreen::StatisticsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatisticsScreen"));
    // A cached record lets the page open with content and no skeleton. The load at the end of the
    // constructor still runs and replaces it when fresh data arrives.
    if (std::optional<AnalyticsData> cached = AnalyticsService::instance().getCached()) {
        m_record = std::move(*cached);
        m_loading = false;
    }
    const QDate now = Clock::current().today();
    // Today's bar and the current week start out selected. Later loads do not reset these, so a
    // refresh keeps the bar the user chose.
    m_selectedDay = stats::todayIndex(now);
    m_selectedWeek = stats::currentWeekIndex(stats::monthlyWeeks(m_record, now));

    // The narrow margins are only a start; placeBlocks sets the real ones for the current width.
    m_page = new ui::PageColumn(kPageMaxWidth, QMargins(kPadNarrow, kPadVertical, kPadNarrow, kPadVertical));
    m_page->setObjectName(QStringLiteral("statisticsContent"));
    m_page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_body = m_page->body();
    m_body->setSpacing(0);
    // A pull runs the same loadAnalytics as the first load, so both end by renewing the cards and
    // sending the same signal.
    m_pull = new ui::PullToRefresh(m_page, [this]() -> QCoro::Task<void> { return loadAnalytics(); });

    m_body->addWidget(buildHeader());
    m_body->addSpacing(kBlockGap);
    m_body->addWidget(buildStatCards());
    m_body->addSpacing(kBlockGap);
    m_body->addWidget(buildBarChartCard());
    m_body->addSpacing(kBlockGap);
    m_trendRow = new QWidget;
    m_trendLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_trendRow);
    m_trendLayout->setContentsMargins(0, 0, 0, 0);
    m_trendLayout->setSpacing(kBlockGap);
    m_body->addWidget(m_trendRow);
    m_body->addSpacing(kBlockGap);
    // These four cards are kept in members and not added to the page here, since their place
    // depends on the width. placeBlocks puts them in.
    buildSubjectCard();
    buildConsistencyCard();
    buildHeatmapCard();
    buildCalendarCard();
    m_lower = new QWidget;
    m_body->addWidget(m_lower);
    m_body->addSpacing(kEndSpace);
    m_body->addStretch();

    auto* skeleton = new ScreenSkeleton(navigation::slot(navigation::kStatistics).skeleton);
    m_loader = new SkeletonLoader(m_loading, skeleton, m_page, 300, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_loader);

    // Called directly so that the cards have their places before any resize event arrives.
    placeBlocks(isWideWidth(width()));
    renewTrendCards();
    applyRecord();
    startLoad();
}

// ---- State ----------------------------------------------------------------

ui::ViewTask StatisticsScreen::startLoad() { co_await loadAnalytics(); }

QCoro::Task<void> StatisticsScreen::loadAnalytics() {
    // Must be taken before the co_await. The screen can be destroyed while the fetch is pending,
    // and after that not even a member may be read, so the guard is checked first on return.
    const ui::ViewGuard alive(this);
    std::optional<AnalyticsData> fresh = co_await AnalyticsService::instance().fetch();
    if (!alive) co_return;  // the screen went while the reads ran
    if (fresh) {
        m_record = std::move(*fresh);
        // Goes up only when a load succeeded. It is what makes renewTrendCards see a new identity
        // and replace the trend cards after a refresh, even though the period is the same.
        ++m_loadStamp;
    }
    // A load that could not read a reply keeps the record shown; either way
    // the skeleton ends.
    m_loading = false;
    m_loader->setLoading(false);
    // Without fresh data the trend cards are left alone, so a failed refresh does not make them
    // load again. The other cards are still redrawn, which also brings them up to date if the day
    // has changed.
    if (fresh) renewTrendCards();
    applyRecord();
    // Sent after failed loads as well, once the cards show their final state. It is not sent when
    // the screen has gone.
    Q_EMIT analyticsApplied();
}

// The page switches at once using the record already held, and the subject slices for the new
// period follow when their fetch returns. m_timeframe has to be set first, because renewTrendCards
// and the show methods read it. Choosing the current timeframe again does nothing and so causes no
// second fetch.
void StatisticsScreen::chooseTimeframe(Timeframe timeframe) {
    if (timeframe == m_timeframe) return;
    m_timeframe = timeframe;
    renewTrendCards();
    applyRecord();
    onTimeframeChanged(timeframe);
}

ui::ViewTask StatisticsScreen::onTimeframeChanged(Timeframe timeframe) {
    // Taken from the argument and not from m_timeframe. If the user switches back while the fetch
    // runs, the reply is still stored under the period it was asked for.
    const bool monthly = timeframe == Timeframe::Monthly;
    const QString period = monthly ? QStringLiteral("month") : QStringLiteral("week");
    QList<SubjectSlice> slices = co_await AnalyticsService::instance().fetchSubjects(period);
    // An empty reply changes nothing, so slices already in the record stay on screen instead of
    // giving way to the empty text.
    if (!slices.isEmpty()) {
        // The week's slices are copyWith's first argument and the month's its second. The copy is
        // made from the record as it stands after the wait, so a full load that finished meanwhile
        // is not undone.
        m_record = monthly ? m_record.copyWith(std::nullopt, std::move(slices)) : m_record.copyWith(std::move(slices));
        applyRecord();
    }
    // Sent whether or not the reply held slices, so a listener learns that the fetch is over, not
    // that the rows changed.
    Q_EMIT subjectsApplied();
}

// Stores the choice for the current timeframe only, so the week's and the month's selections
// survive switching between them. The index is brought into range: with four weeks, index 5
// becomes 3.
void StatisticsScreen::selectBar(int index) {
    if (m_timeframe == Timeframe::Weekly) {
        m_selectedDay = std::clamp(index, 0, 6);
    } else {
        const int weeks = int(stats::monthlyWeeks(m_record, Clock::current().today()).size());
        // With no weeks the inner max turns -1 into 0. std::clamp requires that its upper bound is
        // not below its lower one.
        m_selectedWeek = std::clamp(index, 0, std::max(0, weeks - 1));
    }
    // The other cards do not depend on the selected bar, so redrawing the chart is enough.
    showBarChart();
}

// Can be called at any time after construction, and as often as needed: each method overwrites
// what it showed before. The trend cards are not included, since redrawing them would mean loading
// their series again.
void StatisticsScreen::applyRecord() {
    showHeader();
    showStatCards();
    showBarChart();
    showSubjects();
    showConsistency();
    showHeatmap();
    showCalendar();
}

// Keeps both cards while the load stamp and the period are unchanged, and otherwise replaces both.
// Only the last identity is remembered, so going from week to month and back to week makes new
// cards twice.
void StatisticsScreen::renewTrendCards() {
    const QString period = statsPeriod(m_timeframe);
    const QString identity = loadStamp() + QLatin1Char('_') + period;
    if (identity == m_trendIdentity && m_goals && m_todos) return;
    m_trendIdentity = identity;
    // A new identity is a new card that loads its series afresh.
    for (QPointer<AnalyticsTrendChartCard>* card : {&m_goals, &m_todos}) {
        // The members are QPointers, which become null when a card is deleted elsewhere. That is
        // why the test above also checks them and why a null entry is skipped here.
        if (*card) ui::dispose(card->data());
    }
    m_goals = new AnalyticsTrendChartCard({QStringLiteral("Goals Completed"), QStringLiteral("track_changes"),
                                           QStringLiteral("goals"), QColor::fromRgba(AppColors::emerald), QStringLiteral("goal"), period});
    m_goals->setObjectName(QStringLiteral("trend_goals_") + identity);
    m_todos = new AnalyticsTrendChartCard({QStringLiteral("Todos Completed"), QStringLiteral("check_box"),
                                           QStringLiteral("todos"), QColor::fromRgba(AppColors::violet), QStringLiteral("todo"), period});
    m_todos->setObjectName(QStringLiteral("trend_todos_") + identity);
    m_trendLayout->addWidget(m_goals, 1, Qt::AlignTop);
    m_trendLayout->addWidget(m_todos, 1, Qt::AlignTop);
}

// ---- Layout ---------------------------------------------------------------

void StatisticsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = isWideWidth(event->size().width());
    // Dragging a window edge sends many resize events, so the blocks are moved only when the width
    // crosses between narrow and wide.
    if (wide != m_wide || !m_placed) placeBlocks(wide);
}

// Moves the existing cards and does not rebuild them, so their contents, the selection and the
// trend cards' loaded series survive a change of width.
void StatisticsScreen::placeBlocks(bool wide) {
    m_wide = wide;
    m_placed = true;
    const int pad = wide ? kPadWide : kPadNarrow;
    m_body->setContentsMargins(pad, kPadVertical, pad, kPadVertical);
    m_title->setTextStyle(wide ? ui::TextStyles::Title : ui::TextStyles::Heading, 800);

    // Stat cards: one row of four, or two rows of two.
    for (const StatCardViews& s : m_stat) m_statGrid->removeWidget(s.card);
    m_statGrid->setHorizontalSpacing(wide ? kStatGapWide : kStatGapNarrow);
    m_statGrid->setVerticalSpacing(kStatGapNarrow);
    // Stretch belongs to the grid and outlives the cards taken out of it. Without this reset,
    // going from four columns to two would leave columns 2 and 3 empty but still claiming half the
    // width.
    for (int c = 0; c < 4; ++c) {
        m_statGrid->setColumnStretch(c, 0);
    }
    for (int i = 0; i < 4; ++i) {
        // For example, the fourth card (i = 3) goes to row 0, column 3 when wide, and to row 1,
        // column 1 when narrow.
        const int row = wide ? 0 : i / 2;
        const int col = wide ? i : i % 2;
        m_statGrid->addWidget(m_stat[i].card, row, col);
        m_statGrid->setColumnStretch(col, 1);
    }

    // Trend cards side by side, or one below the other.
    m_trendLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);

    // The four chart cards: two columns, or one.
    QWidget* old = m_lower;
    // The new container is filled while the old one still exists. Adding a card to the new layout
    // also takes it out of the old container, which by the end owns none of the four.
    m_lower = new QWidget;
    if (wide) {
        auto* columns = new QHBoxLayout(m_lower);
        columns->setContentsMargins(0, 0, 0, 0);
        columns->setSpacing(kColumnsGap);
        auto* left = new QVBoxLayout;
        auto* right = new QVBoxLayout;
        left->setSpacing(kBlockGap);
        right->setSpacing(kBlockGap);
        left->addWidget(m_subjectCard);
        left->addWidget(m_consistencyCard);
        // The two columns seldom have equal heights. The stretch at the foot of each takes up the
        // difference, so the cards keep their own height and stay at the top.
        left->addStretch();
        right->addWidget(m_heatmapCard);
        right->addWidget(m_calendarCard);
        right->addStretch();
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);
    } else {
        auto* column = new QVBoxLayout(m_lower);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(kBlockGap);
        // Reading order for one column. Consistency comes last here, although it stands second in
        // the wide arrangement's left column.
        for (QWidget* card : {static_cast<QWidget*>(m_subjectCard), static_cast<QWidget*>(m_heatmapCard),
                              static_cast<QWidget*>(m_calendarCard), static_cast<QWidget*>(m_consistencyCard)}) {
            column->addWidget(card);
        }
    }
    m_body->replaceWidget(old, m_lower);
    // Deleting a widget deletes its children, so this must stay after the cards have moved to the
    // new container. Done earlier, it would destroy them while the members still point to them.
    delete old;
}

// ---- Header ---------------------------------------------------------------

QWidget* StatisticsScreen::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* tile = new ui::Card;
    tile->setFixedSize(kHeaderTile, kHeaderTile);
    // The tint comes from the fixed accent colour, so the widget passed in, which other
    // decorations use to find the theme, is not needed.
    tile->setDecoration([](const QWidget*) {
        BoxDecoration d;
        QColor tint = QColor::fromRgba(AppColors::accent);
        tint.setAlphaF(0.15);
        d.color = tint;
        d.radius = CornerRadii::all(10);
        return d;
    });
    auto* tileRow = tile->row(0);
    auto* insights = new ui::Icon(QStringLiteral("insights"), 22);
    insights->setColor(QColor::fromRgba(AppColors::accent));
    tileRow->addWidget(insights, 0, Qt::AlignCenter);
    row->addWidget(tile, 0, Qt::AlignVCenter);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    // The size given here is provisional; placeBlocks chooses between the Title and Heading styles
    // by width.
    m_title = textLabel(QStringLiteral("Study Analytics & Heatmap"), ui::TextStyles::Heading, 800, AppColors::Role::TextPrimary);
    titles->addWidget(m_title);
    titles->addWidget(textLabel(QStringLiteral("Pacing, retention & consistency"), ui::TextStyles::Caption, 500,
                                AppColors::Role::TextSecondary));
    row->addLayout(titles, 1);

    // The order of the tabs carries meaning: the handler below and showHeader both take index 1 as
    // monthly and 0 as weekly.
    m_switch = new ui::SegmentedTabs({stats::timeframeText(Timeframe::Weekly), stats::timeframeText(Timeframe::Monthly)});
    m_switch->setObjectName(QStringLiteral("timeframeSwitch"));
    m_switch->setSelectedColors(QColor::fromRgba(AppColors::accent), QColor::fromRgba(AppColors::onColor));
    m_switch->setFixedHeight(kSwitchHeight);
    connect(m_switch, &ui::SegmentedTabs::currentChanged, this,
            [this](int index) { chooseTimeframe(index == 1 ? Timeframe::Monthly : Timeframe::Weekly); });
    row->addSpacing(8);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    return header;
}

// Brings the switch into line with m_timeframe, for the case where the timeframe was not chosen
// through the switch.
void StatisticsScreen::showHeader() {
    const int index = m_timeframe == Timeframe::Monthly ? 1 : 0;
    if (m_switch->currentIndex() != index) {
        // Without the blocker, setCurrentIndex could send currentChanged and call chooseTimeframe
        // again from inside a redraw.
        const QSignalBlocker block(m_switch);
        m_switch->setCurrentIndex(index);
    }
}

// ---- Stat cards -----------------------------------------------------------

QWidget* StatisticsScreen::buildStatCards() {
    // The cards are created here but get no grid cell; placeBlocks assigns the cells, as they
    // differ between wide and narrow.
    m_statCards = new QWidget;
    m_statGrid = new QGridLayout(m_statCards);
    m_statGrid->setContentsMargins(0, 0, 0, 0);
    // The order must match the texts from stats::statCards, because showStatCards pairs the two by
    // index. A change in one place alone would put an icon and colour beside the wrong figure.
    static const std::array<std::pair<QRgb, const char*>, 4> looks = {
        {{AppColors::accent, "trending_up"}, {AppColors::emerald, "schedule"}, {AppColors::red, "local_fire_department"}, {AppColors::violet, "military_tech"}}};
    for (int i = 0; i < 4; ++i) {
        auto* card = new ui::Card;
        card->setObjectName(QStringLiteral("statCard%1").arg(i + 1));
        card->setDecoration([](const QWidget* w) {
            BoxDecoration d;
            // The theme is looked up each time the decoration is asked for, not stored when the
            // card is built.
            const bool dark = AppColors::isDark(w);
            d.color = AppColors::cardSurface.pick(dark);
            d.borderColor = AppColors::cardBorder.pick(dark);
            d.borderWidth = 1;
            d.radius = CornerRadii::all(12);
            return d;
        });
        QVBoxLayout* column = card->column(kStatPadding, 4);
        auto* top = new QHBoxLayout;
        top->setSpacing(6);
        auto* icon = new ui::Icon(QString::fromLatin1(looks[i].second), 16);
        icon->setColor(QColor::fromRgba(looks[i].first));
        top->addWidget(icon);
        m_stat[i].title = textLabel(QString(), ui::TextStyles::Caption, 600, AppColors::Role::TextMuted);
        top->addWidget(m_stat[i].title, 1);
        column->addLayout(top);
        m_stat[i].value = styledLabel(QString(), ui::TextStyles::Numeric, AppColors::Role::TextPrimary);
        column->addWidget(m_stat[i].value);
        m_stat[i].subtitle = colouredLabel(QString(), ui::TextStyles::Caption, 600, looks[i].first);
        column->addWidget(m_stat[i].subtitle);
        m_stat[i].card = card;
    }
    return m_statCards;
}

void StatisticsScreen::showStatCards() {
    const auto texts = stats::statCards(m_record, m_timeframe, Clock::current().today());
    for (int i = 0; i < 4; ++i) {
        m_stat[i].title->setText(texts[i].title);
        // simplified() trims the ends and turns each run of white space into one space, so "2h
        // 15m " is shown as "2h 15m".
        m_stat[i].value->setText(texts[i].value.simplified());
        m_stat[i].subtitle->setText(texts[i].subtitle);
    }
}

// Reads the labels themselves, so the result is the text handed to them after simplified(), in
// card order.
QStringList StatisticsScreen::statCardValues() const {
    QStringList values;
    for (const StatCardViews& s : m_stat) values << s.value->text();
    return values;
}

// ---- Bar chart ------------------------------------------------------------

ui::Card* StatisticsScreen::buildBarChartCard() {
    m_barCard = new ui::Card;
    m_barCard->setObjectName(QStringLiteral("barChartCard"));
    QVBoxLayout* column = m_barCard->column(kCardPadding, 0);
    m_barTotal = ui::Badge::tinted(QString(), QColor::fromRgba(AppColors::accent));
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* icon = new ui::Icon(QStringLiteral("bar_chart"), 18);
    icon->setColor(QColor::fromRgba(AppColors::accent));
    head->addWidget(icon);
    m_barTitle = styledLabel(QString(), ui::TextStyles::Heading, AppColors::Role::TextPrimary);
    head->addWidget(m_barTitle, 1);
    head->addWidget(m_barTotal, 0, Qt::AlignVCenter);
    column->addLayout(head);
    column->addSpacing(kBarChartTop);

    m_bars = new ui::BarChart;
    m_bars->setObjectName(QStringLiteral("studyBars"));
    m_bars->setFixedHeight(kBarChartHeight);
    m_bars->setTrackHeight(stats::kBarTrackHeight);
    // Passes on the limits that barHeight is described with. Under that rule and a scale of 8, 4
    // hours take 55 of the track's 110, a quarter of an hour would take 3.4 and is raised to 16,
    // and a bar without a value gets 4.
    m_bars->setHeightRule({stats::kBarTrackHeight, stats::kBarMinHeight, stats::kBarEmptyHeight, stats::kBarValueThreshold});
    m_bars->setValueLine(ui::BarChart::ValueLine::SelectedPill);
    m_bars->setDotsVisible(true);
    m_bars->setDeselectable(false);
    m_bars->setAnimationDuration(350);
    connect(m_bars, &ui::BarChart::selectionChanged, this, [this](int index) {
        // A negative index means that no bar is selected. It has to be dropped here, because
        // selectBar would clamp -1 to 0 and select the first bar.
        if (index >= 0) selectBar(index);
    });
    column->addWidget(m_bars);
    column->addSpacing(10);
    auto* divider = new ui::Divider;
    divider->setObjectName(QStringLiteral("barDivider"));
    column->addWidget(divider);
    column->addSpacing(10);
    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    m_barFooter = textLabel(QString(), ui::TextStyles::Caption, 600, AppColors::Role::TextSecondary);
    footer->addWidget(m_barFooter, 1);
    auto* log = new ui::Button(QStringLiteral("Log Session"), ui::Button::Variant::Text);
    log->setObjectName(QStringLiteral("logSessionLink"));
    log->setIconName(QStringLiteral("play_arrow"), 16);
    log->setColors(Qt::transparent, QColor::fromRgba(AppColors::accent));
    log->setPadding(QMargins(4, 2, 4, 2));
    log->setTextStyle(ui::TextStyles::Caption, 700);
    footer->addWidget(log);  // inert: the session is logged from the timer
    column->addLayout(footer);
    return m_barCard;
}

// Rebuilds the whole chart on each call, also when only the selection changed, because a bar's
// value text depends on whether it is the selected one.
void StatisticsScreen::showBarChart() {
    const QDate today = Clock::current().today();
    const bool weekly = m_timeframe == Timeframe::Weekly;
    const QList<stats::MonthWeek> weeks = stats::monthlyWeeks(m_record, today);
    QList<double> hours;
    QStringList labels;
    // -1 stands for no current bar, so that none is given the current look.
    int current = -1;
    if (weekly) {
        hours = stats::weeklyHours(m_record.weekly, today);
        for (int i = 0; i < 7; ++i) labels << stats::dayLabel(i);
        current = stats::todayIndex(today);
    } else {
        for (const stats::MonthWeek& w : weeks) {
            hours << w.hours;
            labels << w.label;
        }
        current = stats::currentWeekIndex(weeks);
        // The index counts only if the week found there is really flagged as current. The empty
        // test must come first, since weeks[current] would otherwise read from an empty list.
        if (weeks.isEmpty() || !weeks[current].isCurrent) current = -1;
    }
    // A newer record can have fewer weeks than when the selection was stored, so the index is
    // limited again for the chart: a stored 4 becomes 3 when four weeks remain.
    const int selected = weekly ? m_selectedDay : std::clamp(m_selectedWeek, 0, std::max(0, int(weeks.size()) - 1));
    const QList<stats::BarKind> kinds = stats::barKinds(hours, current);
    QList<ui::BarChart::Bar> bars;
    for (int i = 0; i < hours.size(); ++i) {
        ui::BarChart::Bar bar(labels.value(i), stats::shownHours(hours[i]),
                              stats::barValueText(hours[i], i == selected));
        // Translates the domain's kinds into the widget's own. The two enums are separate types,
        // so a new kind needs a case here.
        switch (kinds.value(i)) {
        case stats::BarKind::Current: bar.kind = ui::BarChart::BarKind::Current; break;
        case stats::BarKind::Peak: bar.kind = ui::BarChart::BarKind::Peak; break;
        case stats::BarKind::Normal: bar.kind = ui::BarChart::BarKind::Normal; break;
        }
        bars.append(bar);
    }
    const double scale = stats::barScale(stats::barMaximum(hours));
    const stats::BarGuides guides = stats::barGuides(scale);
    m_bars->setScaleMax(scale);
    // The guides lie at the top of the scale and at its half: a scale of 8 puts them at 8 and 4.
    // The bars use the same scale, so their heights can be read against these lines.
    m_bars->setGuides({{scale, guides.upper}, {scale / 2, guides.lower}});
    m_bars->setBars(bars);
    // Comes after setBars because the index refers to the new list, which may differ in length
    // from the one before it.
    m_bars->setSelectedIndex(selected);

    m_barTitle->setText(stats::barChartTitle(m_timeframe, today));
    m_barTotal->setText(stats::barChartTotalText(stats::barChartTotalHours(m_record, weeks, m_timeframe)));
    m_barFooter->setText(weekly ? stats::weeklyFooterText(m_selectedDay, hours)
                                : stats::monthlyFooterText(weeks, m_selectedWeek));
}

QString StatisticsScreen::barFooterText() const { return m_barFooter->text(); }

// ---- Subject time allocation ---------------------------------------------

ui::Card* StatisticsScreen::buildSubjectCard() {
    m_subjectCard = new ui::Card;
    m_subjectCard->setObjectName(QStringLiteral("subjectCard"));
    QVBoxLayout* column = m_subjectCard->column(kCardPadding, 0);
    // The badge text stays empty until showSubjects knows the total, which covers the shown slices
    // only.
    m_subjectBadge = ui::Badge::tinted(QString(), QColor::fromRgba(AppColors::violet));
    column->addLayout(cardHead(QStringLiteral("pie_chart"), AppColors::violet, QStringLiteral("Subject Time Allocation"),
                               m_subjectBadge));
    column->addSpacing(16);
    m_subjectList = new QWidget;
    m_subjectRows = new QVBoxLayout(m_subjectList);
    m_subjectRows->setContentsMargins(0, 0, 0, 0);
    m_subjectRows->setSpacing(kSubjectRowGap);
    column->addWidget(m_subjectList);
    return m_subjectCard;
}

// Throws away the old rows and builds new ones, since the number of subjects can change with each
// record or timeframe.
void StatisticsScreen::showSubjects() {
    const QList<SubjectSlice> shown = stats::shownSubjects(m_record, m_timeframe);
    m_subjectBadge->setText(stats::subjectBadgeText(stats::subjectTotalHours(shown), m_timeframe));
    // takeAt hands over the layout item but not the widget inside it, so each is released by
    // itself. The old rows leave the layout at once, and subjectRows therefore cannot read them
    // afterwards.
    while (QLayoutItem* item = m_subjectRows->takeAt(0)) {
        if (QWidget* w = item->widget()) ui::dispose(w);
        delete item;
    }
    // The empty state is a single label placed directly in the rows' layout. subjectRows
    // recognises it by its type, as real rows are plain widgets.
    if (shown.isEmpty()) {
        auto* empty = new ui::Label(stats::subjectEmptyText(m_timeframe), ui::TextStyles::Caption, AppColors::Role::TextMuted);
        empty->setObjectName(QStringLiteral("subjectEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        empty->setContentsMargins(0, 20, 0, 20);
        m_subjectRows->addWidget(empty);
        return;
    }
    for (const stats::SubjectAllocation& entry : stats::subjectAllocation(shown)) {
        auto* row = new QWidget;
        // The object names set on the labels in this loop are what subjectRows searches for, so
        // renaming one here means renaming it there.
        row->setObjectName(QStringLiteral("subjectRow"));
        auto* column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        const QColor color = AppColors::chartSeriesColor(entry.series, this);
        line->addWidget(ui::Badge::dot(color), 0, Qt::AlignVCenter);
        auto* name = textLabel(entry.subject.simplified(), ui::TextStyles::Label, 600, AppColors::Role::TextPrimary);
        name->setObjectName(QStringLiteral("subjectName"));
        line->addWidget(name, 1);
        auto* share = colouredLabel(stats::subjectShareText(entry), ui::TextStyles::Caption, 700, color.rgba());
        share->setObjectName(QStringLiteral("subjectShare"));
        // The share is kept whole. When the line is too narrow, the name beside it, which has the
        // stretch and may be cut, gives way.
        share->setElide(Qt::ElideNone);
        line->addWidget(share);
        column->addLayout(line);
        column->addSpacing(6);
        auto* bar = new ui::StackedBar;
        bar->setObjectName(QStringLiteral("subjectProgress"));
        bar->setLegendVisible(false);
        bar->setBarHeight(kProgressHeight);
        bar->setGap(0);
        // The bar is drawn as two segments that add up to 1: a fraction of 0.35 gives 0.35 in the
        // subject's colour and 0.65 in the track's. With no gap and no legend they read as one
        // progress bar.
        const double filled = stats::subjectBarFraction(entry.pct);
        bar->setSegments({ui::StackedBar::Segment(entry.subject.simplified(), filled,
                                                  stats::subjectShareText(entry), color),
                          ui::StackedBar::Segment(QString(), 1.0 - filled, QString(),
                                                  AppColors::get(AppColors::Role::ProgressTrack, this))});
        column->addWidget(bar);
        column->addSpacing(3);
        auto* caption = styledLabel(stats::subjectCaption(entry), ui::TextStyles::Caption, AppColors::Role::TextMuted);
        caption->setObjectName(QStringLiteral("subjectCaption"));
        column->addWidget(caption);
        m_subjectRows->addWidget(row);
    }
}

// Gives each row as "name|share|caption" from the labels on screen. In the empty state the list
// holds one entry, the empty message.
QStringList StatisticsScreen::subjectRows() const {
    QStringList rows;
    for (int i = 0; i < m_subjectRows->count(); ++i) {
        QWidget* w = m_subjectRows->itemAt(i)->widget();
        if (!w) continue;
        if (auto* empty = qobject_cast<ui::Label*>(w)) {
            rows << empty->text();
            continue;
        }
        // The pointers are used below without a null check, which relies on showSubjects having
        // put all three named labels into the row.
        const auto* name = w->findChild<ui::Label*>(QStringLiteral("subjectName"));
        const auto* share = w->findChild<ui::Label*>(QStringLiteral("subjectShare"));
        const auto* caption = w->findChild<ui::Label*>(QStringLiteral("subjectCaption"));
        rows << name->text() + QLatin1Char('|') + share->text() + QLatin1Char('|') + caption->text();
    }
    return rows;
}

QString StatisticsScreen::subjectBadgeText() const { return m_subjectBadge->text(); }

// ---- Consistency score ----------------------------------------------------

ui::Card* StatisticsScreen::buildConsistencyCard() {
    m_consistencyCard = new ui::Card;
    m_consistencyCard->setObjectName(QStringLiteral("consistencyCard"));
    QVBoxLayout* column = m_consistencyCard->column(kCardPadding, 0);
    column->addLayout(signHead(QStringLiteral("\u26A1"),
                               styledLabel(QStringLiteral("Consistency Score"), ui::TextStyles::Heading, AppColors::Role::TextPrimary),
                               nullptr));
    column->addSpacing(12);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_score = colouredLabel(QString(), ui::TextStyles::Display, 900, AppColors::accent);
    m_score->setObjectName(QStringLiteral("consistencyScore"));
    m_scoreLabel = textLabel(QString(), ui::TextStyles::Caption, 500, AppColors::Role::TextSecondary);
    texts->addWidget(m_score);
    texts->addWidget(m_scoreLabel);
    row->addLayout(texts, 1);
    auto* start = new ui::Button(QStringLiteral("Start Focus"), ui::Button::Variant::Primary);
    start->setObjectName(QStringLiteral("startFocusButton"));
    start->setColors(QColor::fromRgba(AppColors::accent), QColor::fromRgba(AppColors::onColor));
    start->setPadding(QMargins(14, 8, 14, 8));
    start->setTextStyle(ui::TextStyles::Caption, 700);
    row->addWidget(start, 0, Qt::AlignVCenter);  // inert, as the screen is read-only
    column->addLayout(row);
    return m_consistencyCard;
}

// The score comes from the week's active days and the current streak, not from the timeframe, so
// switching between week and month leaves it unchanged.
void StatisticsScreen::showConsistency() {
    const int score = stats::consistencyScore(m_record.weeklyActiveDays, m_record.currentStreak);
    m_score->setText(stats::consistencyScoreText(score));
    m_scoreLabel->setText(stats::consistencyLabel(score));
}

// ---- Activity heatmap -----------------------------------------------------

ui::Card* StatisticsScreen::buildHeatmapCard() {
    m_heatmapCard = new ui::Card;
    m_heatmapCard->setObjectName(QStringLiteral("heatmapCard"));
    QVBoxLayout* column = m_heatmapCard->column(kCardPadding, 0);
    m_heatmapTitle = styledLabel(QString(), ui::TextStyles::Heading, AppColors::Role::TextPrimary);
    m_heatmapActive = colouredLabel(QString(), ui::TextStyles::Caption, 700, AppColors::intensity[2]);
    // The count of active days is never cut; a long title gives way to it.
    m_heatmapActive->setElide(Qt::ElideNone);
    column->addLayout(signHead(QStringLiteral("\U0001F33F"), m_heatmapTitle, m_heatmapActive));
    column->addSpacing(14);
    m_heatmap = new ui::HeatmapGrid;
    m_heatmap->setObjectName(QStringLiteral("activityHeatmap"));
    // A cell and its gap make a step of 14, the number used in the geometry rules.
    m_heatmap->setCellSize(stats::kHeatCell, stats::kHeatGap);
    // By the rule in statistics_geometry.h, an inner width of 400 gives 403.5 ÷ 14, so 28 columns.
    // A width of 280 gives 20, which is raised to 22; that grid is 304.5 wide and has to scroll.
    m_heatmap->setColumnsForWidth(stats::kHeatMinColumns, stats::kHeatMaxColumns);
    m_heatmap->setWeekStart(Qt::Monday);
    m_heatmap->setMonthName([](int month) { return stats::monthShortName(month); });
    m_heatmap->setMonthLabelSpacing(3);
    // A colour's position in this list is its level, and the level is the numeric value of the
    // band from heatmapBand. The list must therefore keep the order of that enum. Only the first
    // colour is a theme pair; the study levels look the same in both themes.
    m_heatmap->setLevels({AppColors::cardSurfaceLight.faded(kFaintLevelOpacity), solid(AppColors::intensity[0]), solid(AppColors::intensity[1]),
                          solid(AppColors::intensity[2])},
                         [](qreal hours) {
                             ui::HeatmapGrid::Band band;
                             band.level = int(stats::heatmapBand(hours));
                             // Tests the shown hours, the same figure that the tip prints, so the
                             // border and the tip agree on which days count as empty.
                             band.hairline = stats::shownHours(hours) == 0;
                             return band;
                         });
    m_heatmap->setTipText([](const QDate& date, qreal hours) {
        return stats::dateKey(date) + QStringLiteral(" \u2022 ") + hourstext::formatHours(stats::shownHours(hours));
    });
    m_heatmap->setLegend(QStringLiteral("Less"), QStringLiteral("More"), QStringLiteral("Goal: \u2265 3.5h/d"));
    column->addWidget(m_heatmap);
    return m_heatmapCard;
}

void StatisticsScreen::showHeatmap() {
    const QDate today = Clock::current().today();
    m_heatmapTitle->setText(stats::heatmapTitle(today));
    m_heatmapActive->setText(stats::heatmapActiveDaysText(m_record.yearActiveDays));
    // Set again on each redraw, so the grid moves on when the page stays open past midnight.
    m_heatmap->setLastDay(today);
    // Only the cells on screen are looked up, each in the record's day index.
    const QMap<QString, double> hours = m_record.heatmap;
    // The lookup holds its own copy of the day index, which QMap shares until one side is changed.
    // A later change of m_record does not reach it, so showHeatmap must run again for each new
    // record. Days missing from the index count as 0 hours.
    m_heatmap->setValueLookup(
        [hours](const QDate& day) { return stats::shownHours(hours.value(stats::dateKey(day), 0.0)); });
}

// ---- Monthly calendar -----------------------------------------------------

ui::Card* StatisticsScreen::buildCalendarCard() {
    m_calendarCard = new ui::Card;
    m_calendarCard->setObjectName(QStringLiteral("calendarCard"));
    QVBoxLayout* column = m_calendarCard->column(kCardPadding, 0);
    m_calendarBadge = ui::Badge::tinted(QString(), QColor::fromRgba(AppColors::emerald));
    column->addLayout(cardHead(QStringLiteral("calendar_month"), AppColors::emerald, QStringLiteral("Monthly Study Calendar"),
                               m_calendarBadge));
    column->addSpacing(12);
    column->addWidget(textLabel(QStringLiteral("Productivity Heatmap:"), ui::TextStyles::Caption, 600, AppColors::Role::TextMuted));
    column->addSpacing(8);

    auto* legend = new QWidget;
    auto* legendRow = new QHBoxLayout(legend);
    legendRow->setContentsMargins(0, 0, 0, 0);
    legendRow->setSpacing(6);
    legendRow->addWidget(colouredLabel(QStringLiteral("\u2605"), ui::TextStyles::Caption, 700, AppColors::amber));
    auto* goal = textLabel(QStringLiteral("Goal Met"), ui::TextStyles::Caption, 600, AppColors::Role::TextSecondary);
    goal->setElide(Qt::ElideNone);
    legendRow->addWidget(goal);
    legendRow->addSpacing(8);
    // The first entry has no fixed colour because the no-study fill depends on the theme; its
    // decoration picks the colour when asked.
    const std::array<std::pair<std::optional<QRgb>, const char*>, 4> entries = {
        {{std::nullopt, "0h"}, {AppColors::intensity[0], "< 2h"}, {AppColors::intensity[1], "2h - 4h"}, {AppColors::intensity[2], "\u2265 4h"}}};
    for (const auto& [rgb, text] : entries) {
        auto* dot = new ui::Card;
        dot->setFixedSize(8, 8);
        // The colour is copied into the lambda because the decoration is used long after this
        // local array is gone.
        dot->setDecoration([rgb = rgb](const QWidget* w) {
            BoxDecoration d;
            const QColor c = rgb ? QColor::fromRgba(*rgb) : AppColors::cardSurfaceLight.pick(AppColors::isDark(w));
            QColor edge = c;
            edge.setAlphaF(0.6);
            d.color = c;
            d.borderColor = edge;
            d.borderWidth = 1;
            d.radius = CornerRadii::all(2);
            return d;
        });
        legendRow->addWidget(dot, 0, Qt::AlignVCenter);
        // fromUtf8 is needed for the "≥" in the last entry, which Latin-1 does not contain.
        auto* label = textLabel(QString::fromUtf8(text), ui::TextStyles::Caption, 500, AppColors::Role::TextSecondary);
        label->setElide(Qt::ElideNone);
        legendRow->addWidget(label);
        legendRow->addSpacing(6);
    }
    legendRow->addStretch();
    // The legend's labels are not cut, so on a narrow card the row can be wider than its space and
    // is scrolled sideways.
    auto* legendArea = new ui::SideScroller(legend);
    // Must come after the loop: the size hint covers only the entries already added. Two pixels
    // are added as room to spare.
    legendArea->setFixedHeight(legend->sizeHint().height() + 2);
    column->addWidget(legendArea);
    column->addSpacing(14);

    auto* initials = new QHBoxLayout;
    // The same gap as in the grid below, with equal stretch for the seven letters, keeps each one
    // above its column.
    initials->setSpacing(kCalendarGap);
    for (const char* d : {"M", "T", "W", "T", "F", "S", "S"}) {
        auto* label = new ui::Label(QString::fromLatin1(d), ui::TextStyles::Caption, 700, AppColors::Role::TextMuted);
        label->setAlignment(Qt::AlignHCenter);
        initials->addWidget(label, 1);
    }
    column->addLayout(initials);
    column->addSpacing(8);
    m_calendar = new ui::MonthGrid;
    m_calendar->setObjectName(QStringLiteral("monthCalendarGrid"));
    // The grid's own header is turned off because the row of initials above replaces it.
    m_calendar->setWeekdayHeader(false);
    m_calendar->setSpacing(kCalendarGap);
    m_calendar->setCellAspect(kCalendarCellAspect);
    column->addWidget(m_calendar);
    return m_calendarCard;
}

// Shows the month that holds today, whichever timeframe is chosen, so the calendar follows the
// clock and not the switch.
void StatisticsScreen::showCalendar() {
    const QDate today = Clock::current().today();
    m_calendarBadge->setText(stats::calendarBadgeText(today));
    m_calendar->setToday(today);
    m_calendar->setMonth(today.year(), today.month());
    const stats::CalendarLayout layout = stats::calendarLayout(today);
    // Works on copies of the record and of today's date, so the marks stay consistent with each
    // other until showCalendar installs a new function. The theme is the exception: it is read
    // through the screen when a day is drawn.
    m_calendar->setMarks([this, record = m_record, today, blanks = layout.leadingBlanks](const QDate& day) {
        // Turns a date into its position in the grid, counting the blanks before the first. March
        // 2025 starts on a Saturday, which makes 5 blanks in a week that starts on Monday, so 4
        // March is cell 5 + 4 − 1 = 8.
        const std::optional<stats::CalendarCell> cell = stats::calendarCell(record, blanks + day.day() - 1, today);
        // The position uses only the day of the month, so a date from a neighbouring month would
        // land on this month's cell: 28 February would find 28 March. Comparing the full date
        // gives such days an empty mark.
        return cell && cell->date == day ? calendarMark(*cell, AppColors::isDark(this)) : ui::DayMark{};
    });
}
