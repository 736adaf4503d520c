#pragma once
// A card charting one metric of the student over the last twelve weeks or
// months: one column per bucket on a five-step whole-number axis, a bar that
// can be picked to show its value, and a footer with the total and the
// number of active buckets. The card loads its own series (the server's, the
// stored one, or an empty one) and shows a skeleton while it waits; a new
// metric or period loads it again.

#include "dashboard/domain/analytics_data.h"
#include "ui/mounted.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

class QStackedLayout;
namespace ui {
class Card;
class Label;
class TrendChart;
}  // namespace ui

class AnalyticsTrendChartCard : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString title;
        QString icon;
        QString metric;  // "goals", "todos"
        QColor accent;
        QString unit;  // singular ("goal"), "h" for hours, "" for bare numbers
        QString period = QStringLiteral("week");
        bool operator==(const Inputs&) const = default;
    };

    explicit AnalyticsTrendChartCard(Inputs inputs, QWidget* parent = nullptr);

    // New inputs: a new metric or period loads the series again.
    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return m_inputs; }

    bool isLoading() const { return m_isLoading; }
    const std::optional<TrendData>& trendData() const { return m_trendData; }
    std::optional<int> selectedBucketIndex() const { return m_selected; }
    // Picks bucket `index`, or clears the pick when it is already picked.
    void tapBucket(int index);

    // What the body shows now: "skeleton", "empty" or "chart".
    QString bodyKind() const;
    ui::TrendChart* chart() const { return m_chart; }
    QString footerText() const;
    QString emptyText() const;

Q_SIGNALS:
    void loaded();

private:
    ui::ViewTask loadData();
    void showSeries();
    QWidget* buildSkeleton();

    Inputs m_inputs;
    std::optional<TrendData> m_trendData;
    bool m_isLoading = true;
    std::optional<int> m_selected;
    // Each load's number: a series that arrives after a newer load began is dropped.
    int m_loadSerial = 0;

    ui::Label* m_title = nullptr;
    QStackedLayout* m_body = nullptr;
    QWidget* m_skeleton = nullptr;
    ui::Label* m_empty = nullptr;
    QWidget* m_chartPage = nullptr;
    ui::TrendChart* m_chart = nullptr;
    ui::Label* m_footerLead = nullptr;
    ui::Label* m_footerTotal = nullptr;
    ui::Label* m_footerTail = nullptr;
};
