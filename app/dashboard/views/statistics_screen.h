#pragma once
// The statistics screen (a slot of the main navigation): the student's study
// time as numbers and charts. A header with the Weekly / Monthly switch, four
// stat cards, the week's or the month's bars, the goals and to-dos trend
// cards, the subject allocation, the consistency score, the year's heatmap
// and the month's calendar, all read from one analytics record. The cached
// record shows at once; a fresh one replaces it when it arrives. Read-only
// apart from the switch and the picked bar.

#include "dashboard/domain/analytics_data.h"
#include "dashboard/domain/statistics_rules.h"
#include "dashboard/views/analytics_trend_chart_card.h"
#include "ui/mounted.h"
#include "ui/tokens.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <qcoro/qcorotask.h>


class QBoxLayout;
class QGridLayout;
class QVBoxLayout;
class SkeletonLoader;
namespace ui {
class BarChart;
class Card;
class MonthGrid;
class HeatmapGrid;
class Label;
class PageColumn;
class PullToRefresh;
class SegmentedTabs;
class Badge;
}  // namespace ui

class StatisticsScreen : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsScreen(QWidget* parent = nullptr);

    // The layout is wide from this width of the content on.
    static bool isWideWidth(qreal width) { return width >= ui::Breakpoint::kWideCharts; }

    bool isLoading() const { return m_loading; }
    const AnalyticsData& record() const { return m_record; }
    stats::Timeframe timeframe() const { return m_timeframe; }
    int selectedDayIndex() const { return m_selectedDay; }
    int selectedWeekIndex() const { return m_selectedWeek; }
    QString loadStamp() const { return QString::number(m_loadStamp); }
    bool isWide() const { return m_wide; }

    // Fetches and shows a fresh record (pull to refresh awaits it).
    QCoro::Task<void> loadAnalytics();
    // A tap on the Weekly / Monthly switch.
    void chooseTimeframe(stats::Timeframe timeframe);
    // A tap on bar `index` of the bar chart.
    void selectBar(int index);

    SkeletonLoader* loader() const { return m_loader; }
    ui::BarChart* barChart() const { return m_bars; }
    ui::HeatmapGrid* heatmap() const { return m_heatmap; }
    AnalyticsTrendChartCard* goalsCard() const { return m_goals; }
    AnalyticsTrendChartCard* todosCard() const { return m_todos; }
    ui::PullToRefresh* pullToRefresh() const { return m_pull; }
    // The texts shown now, for tests: the stat cards' values, the bar
    // footer, the subject card's rows ("name|share|caption") or its empty line.
    QStringList statCardValues() const;
    QString barFooterText() const;
    QStringList subjectRows() const;
    QString subjectBadgeText() const;

Q_SIGNALS:
    // A load or a subject fetch has been applied (or ended without a record).
    void analyticsApplied();
    void subjectsApplied();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ui::ViewTask startLoad();
    ui::ViewTask onTimeframeChanged(stats::Timeframe timeframe);
    void applyRecord();

    QWidget* buildHeader();
    QWidget* buildStatCards();
    ui::Card* buildBarChartCard();
    ui::Card* buildSubjectCard();
    ui::Card* buildConsistencyCard();
    ui::Card* buildHeatmapCard();
    ui::Card* buildCalendarCard();
    void placeBlocks(bool wide);
    void renewTrendCards();

    void showHeader();
    void showStatCards();
    void showBarChart();
    void showSubjects();
    void showConsistency();
    void showHeatmap();
    void showCalendar();

    // The state.
    bool m_loading = true;
    AnalyticsData m_record;
    quint64 m_loadStamp = 0;
    stats::Timeframe m_timeframe = stats::Timeframe::Weekly;
    int m_selectedDay = 0;
    int m_selectedWeek = 0;
    bool m_wide = false;
    bool m_placed = false;
    // The period and stamp the trend cards were made for.
    QString m_trendIdentity;

    // The views.
    SkeletonLoader* m_loader = nullptr;
    ui::PageColumn* m_page = nullptr;
    ui::PullToRefresh* m_pull = nullptr;
    QVBoxLayout* m_body = nullptr;
    ui::Label* m_title = nullptr;
    ui::SegmentedTabs* m_switch = nullptr;
    QWidget* m_statCards = nullptr;
    QGridLayout* m_statGrid = nullptr;
    struct StatCardViews {
        QWidget* card = nullptr;
        ui::Label* title = nullptr;
        ui::Label* value = nullptr;
        ui::Label* subtitle = nullptr;
    };
    std::array<StatCardViews, 4> m_stat;
    ui::Card* m_barCard = nullptr;
    ui::Label* m_barTitle = nullptr;
    ui::Badge* m_barTotal = nullptr;
    ui::BarChart* m_bars = nullptr;
    ui::Label* m_barFooter = nullptr;
    QWidget* m_trendRow = nullptr;
    QBoxLayout* m_trendLayout = nullptr;
    QPointer<AnalyticsTrendChartCard> m_goals;
    QPointer<AnalyticsTrendChartCard> m_todos;
    ui::Card* m_subjectCard = nullptr;
    ui::Badge* m_subjectBadge = nullptr;
    QVBoxLayout* m_subjectRows = nullptr;
    QWidget* m_subjectList = nullptr;
    ui::Card* m_consistencyCard = nullptr;
    ui::Label* m_score = nullptr;
    ui::Label* m_scoreLabel = nullptr;
    ui::Card* m_heatmapCard = nullptr;
    ui::Label* m_heatmapTitle = nullptr;
    ui::Label* m_heatmapActive = nullptr;
    ui::HeatmapGrid* m_heatmap = nullptr;
    ui::Card* m_calendarCard = nullptr;
    ui::Badge* m_calendarBadge = nullptr;
    ui::MonthGrid* m_calendar = nullptr;
    QWidget* m_lower = nullptr;
};
