/*
 * Builds a card whose body is a stack of three pages, a skeleton, an empty text and a chart, and
 * fills it from a series fetched asynchronously. Construction and a changed metric or period both
 * go through loadData, which shows the skeleton, waits for the series and then lets showSeries
 * pick the page and fill it. The pick lives in two places, m_selected and the chart, and is kept
 * in step from both sides: the chart reports its own changes by signal, and tapBucket sets both.
 */
#include "dashboard/views/analytics_trend_chart_card.h"

#include "dashboard/domain/analytics_service.h"
#include "dashboard/domain/trend_rules.h"
#include "dashboard/views/statistics_geometry.h"
#include "ui/app_colors.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/skeletons.h"
#include "ui/surface.h"
#include "ui/text_styles.h"
#include "ui/trend_chart.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kPadding = 16;
// Shared by the skeleton's bars and the empty text, so the body keeps this height between those
// two pages.
constexpr int kBodyHeight = 160;
constexpr int kChartRowHeight = 130;
// A bar at the axis top stands this high in the chart row; the smallest bar
// above 0 this high.
constexpr int kBarFull = 120;
// Keeps a tiny value visible next to a large one, where its true share of the height would be next
// to nothing.
constexpr int kBarMin = 4;
constexpr int kSkeletonGap = 3;
constexpr int kFooterGap = 12;
constexpr qreal kIconPx = 18;

}  // namespace

AnalyticsTrendChartCard::AnalyticsTrendChartCard(Inputs inputs, QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("trend_") + m_inputs.metric);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new ui::Card(this);
    outer->addWidget(card);
    QVBoxLayout* column = card->column(kPadding, 0);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* icon = new ui::Icon(m_inputs.icon, kIconPx, card);
    icon->setColor(QColor::fromRgba(AppColors::accent));  // sky blue, whatever the card's accent
    m_title = new ui::Label(m_inputs.title, ui::TextStyles::Heading, card);
    m_title->setRole(AppColors::Role::TextPrimary);
    m_title->setElide(Qt::ElideRight);
    head->addWidget(icon);
    head->addWidget(m_title, 1);
    column->addLayout(head);
    column->addSpacing(kPadding);

    auto* bodyHost = new QWidget(card);
    m_body = new QStackedLayout(bodyHost);
    // Added first and remembered as a pointer, because pages are chosen and recognised by widget,
    // not by index.
    m_skeleton = buildSkeleton();
    m_body->addWidget(m_skeleton);

    m_empty = new ui::Label(QString(), ui::TextStyles::Body, AppColors::Role::TextMuted);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setFixedHeight(kBodyHeight);
    m_body->addWidget(m_empty);

    m_chartPage = new QWidget;
    auto* chartColumn = new QVBoxLayout(m_chartPage);
    chartColumn->setContentsMargins(0, 0, 0, 0);
    chartColumn->setSpacing(0);
    m_chart = new ui::TrendChart(m_chartPage);
    m_chart->setMode(ui::TrendChart::Mode::Columns);
    m_chart->setPlotHeight(kChartRowHeight);
    m_chart->setColumnFullHeight(kBarFull);
    m_chart->setMinColumnHeight(kBarMin);
    m_chart->setValuePillVisible(true);
    m_chart->setDeselectable(true);
    // The filter is asked about one label at a time, so the whole slot list is made anew for each
    // question. The range check covers an index outside the list, which is empty when count is 0.
    m_chart->setLabelFilter([](int index, int count, int selected) {
        const QList<bool> shown = trend::labelSlots(count, selected);
        return index >= 0 && index < shown.size() && shown[index];
    });
    m_chart->setAxisFormat([](qreal v) { return QString::number(qint64(v)); });
    // The chart says "nothing picked" with a negative index, which becomes an empty optional here;
    // tapBucket translates the other way with -1.
    connect(m_chart, &ui::TrendChart::selectionChanged, this, [this](int index) {
        m_selected = index >= 0 ? std::optional<int>(index) : std::nullopt;
    });
    chartColumn->addWidget(m_chart);
    chartColumn->addSpacing(kFooterGap);
    auto* footer = new QHBoxLayout;
    footer->setSpacing(0);
    m_footerLead = new ui::Label(QString(), ui::TextStyles::Small, AppColors::Role::TextMuted);
    m_footerTotal = new ui::Label(QString(), ui::TextStyles::Small, 800, AppColors::Role::TextPrimary);
    m_footerTail = new ui::Label(QString(), ui::TextStyles::Small, AppColors::Role::TextMuted);
    m_footerTail->setElide(Qt::ElideRight);
    footer->addWidget(m_footerLead);
    footer->addWidget(m_footerTotal);
    footer->addWidget(m_footerTail, 1);
    chartColumn->addLayout(footer);
    m_body->addWidget(m_chartPage);
    column->addWidget(bodyHost);

    // Comes last because loadData switches m_body to the skeleton at once, before its first wait,
    // so the pages must already exist.
    loadData();
}

QWidget* AnalyticsTrendChartCard::buildSkeleton() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bars = new QWidget(page);
    bars->setFixedHeight(kBodyHeight);
    auto* row = new QHBoxLayout(bars);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Each bar has the gap on both sides, so neighbours stand 6 apart and the row begins and ends
    // with 3. The heights run from 30 to 103 for these twelve bars and fit the body height of 160.
    for (int i = 0; i < trend::kSkeletonBars; ++i) {
        row->addSpacing(kSkeletonGap);
        row->addWidget(new SkeletonBox(SkeletonBox::kInfinite, trend::skeletonBarHeight(i), 4), 1, Qt::AlignBottom);
        row->addSpacing(kSkeletonGap);
    }
    column->addWidget(bars);
    column->addSpacing(kFooterGap);
    column->addWidget(new SkeletonLine(140, 12), 0, Qt::AlignLeft);
    return page;
}

void AnalyticsTrendChartCard::setInputs(Inputs inputs) {
    // Compared before the move below overwrites the old inputs; afterwards both sides would be the
    // same.
    const bool reload = inputs.metric != m_inputs.metric || inputs.period != m_inputs.period;
    m_inputs = std::move(inputs);
    m_title->setText(m_inputs.title);
    if (reload) loadData();
}

ui::ViewTask AnalyticsTrendChartCard::loadData() {
    // Every call takes the next number and keeps it in its own frame, while the member moves on
    // with later calls.
    const int serial = ++m_loadSerial;
    m_isLoading = true;
    m_body->setCurrentWidget(m_skeleton);
    // Local copies hold this request's values steady, as setInputs may replace m_inputs during the
    // wait.
    const QString metric = m_inputs.metric;
    const QString period = m_inputs.period;
    TrendData series = co_await AnalyticsService::instance().fetchTrends(metric, period);
    // If load 1 answers after load 2 has begun, 1 differs from 2 and the late series is dropped.
    // The loading flag is left alone, since it then belongs to the newer load.
    if (serial != m_loadSerial) co_return;  // a newer load is under way
    m_trendData = std::move(series);
    m_isLoading = false;
    // An index picked in the old series would point at an unrelated bucket in the new one.
    m_selected.reset();
    showSeries();
    Q_EMIT loaded();
}

void AnalyticsTrendChartCard::showSeries() {
    // Any period other than "week" is worded as months.
    const bool week = m_inputs.period == QLatin1String("week");
    m_empty->setText(trend::emptyText(week));
    // loadData clears the flag before it calls this; with the flag still set, an older series must
    // not replace the skeleton.
    if (m_isLoading) {
        m_body->setCurrentWidget(m_skeleton);
        return;
    }
    if (!m_trendData || !trend::showsChart(*m_trendData)) {
        m_body->setCurrentWidget(m_empty);
        return;
    }
    const trend::Axis axis = trend::axisOf(m_trendData->buckets);
    QList<ui::TrendChart::Point> points;
    points.reserve(m_trendData->buckets.size());
    for (const TrendBucket& b : m_trendData->buckets) {
        // Negative or non-finite values stand as none; the text shows the value as sent.
        const double value = std::isfinite(b.value) ? std::max(0.0, b.value) : 0.0;
        // The bar and its text part ways for a negative value: -2 with "goal" draws a bar of 0 but
        // reads "-2 goals". Line breaks and runs of spaces in the label become single spaces.
        points.append({b.label.simplified(), value, trend::formatValue(b.value, m_inputs.unit)});
    }
    m_chart->setAccent(m_inputs.accent);
    // Only the step is handed over; the 4 matches the four steps axisOf divides the largest value
    // into, so the two have to change together.
    m_chart->setAxisTicks(ui::axisTicksWithStep(qreal(axis.step), 4));
    m_chart->setPoints(points);
    m_chart->setSelectedIndex(-1);
    const trend::Footer footer = trend::footerOf(*m_trendData, m_inputs.unit, week);
    m_footerLead->setText(footer.lead);
    m_footerTotal->setText(footer.total);
    m_footerTail->setText(footer.tail);
    // Shown only after points, ticks and footer are set, so the page does not appear with the
    // previous series.
    m_body->setCurrentWidget(m_chartPage);
}

void AnalyticsTrendChartCard::tapBucket(int index) {
    if (!m_trendData || index < 0 || index >= m_trendData->buckets.size()) return;
    // Tapping bucket 3 twice picks it and then clears it. An empty optional equals no index, so
    // the first tap always picks.
    m_selected = m_selected == index ? std::nullopt : std::optional<int>(index);
    m_chart->setSelectedIndex(m_selected.value_or(-1));
}

// Read from the page on top rather than from the loading flag and the series, so it tells what is
// really displayed.
QString AnalyticsTrendChartCard::bodyKind() const {
    if (m_body->currentWidget() == m_skeleton) return QStringLiteral("skeleton");
    if (m_body->currentWidget() == m_empty) return QStringLiteral("empty");
    return QStringLiteral("chart");
}

QString AnalyticsTrendChartCard::footerText() const {
    return m_footerLead->text() + m_footerTotal->text() + m_footerTail->text();
}

QString AnalyticsTrendChartCard::emptyText() const { return m_empty->text(); }
