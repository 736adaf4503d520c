#pragma once
// The revision tracker (a slot of the main navigation): the header with the
// exam selector and the buttons that make trackers and topics, five metrics,
// the search with its topic chips and the subject selector, the legend of
// the five stages, and one card per tracker of the chosen exam and subject.
// The stored trackers show at once; the server's replace them when they
// come. Every change is shown first and then handed to the service.

#include "journal/domain/revision_models.h"
#include "ui/mounted.h"
#include "ui/tokens.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QVBoxLayout;
namespace ui {
class Chip;
class DropdownField;
class Label;
class PageColumn;
class ScreenScaffold;
class SearchField;
class StatTile;
}  // namespace ui

namespace journal {

class TrackerCard;

class RevisionScreen : public QWidget {
    Q_OBJECT
public:
    explicit RevisionScreen(QWidget* parent = nullptr);

    static constexpr int kWideFrom = ui::Breakpoint::kWideCharts;
    bool isWide() const { return m_wide; }

    bool isLoading() const { return m_isLoading; }
    const QList<RevisionTracker>& trackers() const { return m_trackers; }
    const QString& selectedExam() const { return m_selectedExam; }
    const QString& selectedFilter() const { return m_selectedFilter; }
    const QString& selectedSubject() const { return m_selectedSubject; }
    const QString& searchQuery() const { return m_searchQuery; }
    const QSet<QString>& expandedTopics() const { return m_expandedTopics; }
    const QSet<QString>& collapsedTrackers() const { return m_collapsedTrackers; }
    QList<RevisionTracker> filteredTrackers() const;

    // Fetches the trackers and shows them.
    QCoro::Task<void> loadRevision();
    void selectExam(const QString& exam);
    void selectSubject(const QString& subject);
    void selectFilter(const QString& filter);
    void setSearchText(const QString& text);
    void toggleTrackerFold(const QString& trackerId);
    void toggleTopicFold(const QString& topicKey);
    // A tap on a stage of a topic, or of its subtopic.
    void onToggleStage(const RevisionTracker& tracker, const QString& stageKey, int topicIndex,
                       std::optional<int> subtopicIndex = std::nullopt);
    void onChangeConfidence(const RevisionTracker& tracker, const QString& confidence, int topicIndex);
    void removeSubtopic(const RevisionTracker& tracker, int topicIndex, int subtopicIndex);

    // The dialogs, and what their answers do.
    QCoro::Task<void> showNewTrackerModal();
    QCoro::Task<void> showAddTopicModal(std::optional<RevisionTracker> targetTracker = std::nullopt);
    QCoro::Task<void> showAddSubtopicModal(RevisionTracker tracker, int topicIndex);
    QCoro::Task<void> showEditTopicModal(RevisionTracker tracker, int topicIndex);
    QCoro::Task<void> deleteTracker(RevisionTracker tracker);

    ui::ScreenScaffold* scaffold() const { return m_scaffold; }
    ui::PageColumn* page() const { return m_page; }
    QComboBox* examSelector() const;
    QComboBox* subjectSelector() const;
    ui::SearchField* searchField() const { return m_search; }
    const QList<ui::StatTile*>& metricTiles() const { return m_metrics; }
    QList<TrackerCard*> cards() const;
    QWidget* emptyState() const { return m_empty; }

Q_SIGNALS:
    // A load has been applied.
    void loaded();
    // A dialog's change has been made and told.
    void changeEnded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ui::ViewTask startLoad();
    ui::ViewTask startNewTracker();
    ui::ViewTask startAddTopic(std::optional<RevisionTracker> target);
    ui::ViewTask startAddSubtopic(RevisionTracker tracker, int topicIndex);
    ui::ViewTask startEditTopic(RevisionTracker tracker, int topicIndex);
    ui::ViewTask startDelete(RevisionTracker tracker);
    void updateTrackerTopics(const RevisionTracker& tracker, const QList<RevisionTopic>& topics);
    void replaceTracker(const RevisionTracker& tracker, const QList<RevisionTopic>& topics);
    void onTrackerIdReplaced(const QString& oldId, const QString& newId);
    void setLoading(bool loading);
    QWidget* buildHeader();
    QWidget* buildSearchAndFilters();
    QWidget* buildMetrics();
    QWidget* buildLegend();
    void placeLegend(bool wide);
    void placeMetrics(bool wide);
    QWidget* buildEmptyState();
    void refresh();
    void refreshSelectors();
    void refreshCards();
    void arrange(bool wide);

    QList<RevisionTracker> m_trackers;
    bool m_isLoading = true;
    QString m_selectedExam;
    QString m_selectedFilter;
    QString m_selectedSubject;
    QString m_searchQuery;
    QSet<QString> m_expandedTopics;
    QSet<QString> m_collapsedTrackers;
    bool m_wide = false;

    ui::ScreenScaffold* m_scaffold = nullptr;
    ui::PageColumn* m_page = nullptr;
    QWidget* m_wideHeader = nullptr;
    QWidget* m_narrowHeader = nullptr;
    ui::DropdownField* m_examWide = nullptr;
    ui::DropdownField* m_examNarrow = nullptr;
    ui::DropdownField* m_subject = nullptr;
    QWidget* m_subjectBox = nullptr;
    ui::SearchField* m_search = nullptr;
    QList<ui::Chip*> m_filterChips;
    QList<ui::StatTile*> m_metrics;
    QGridLayout* m_metricsGrid = nullptr;
    QGridLayout* m_legend = nullptr;
    QList<QWidget*> m_legendItems;
    QVBoxLayout* m_cardsColumn = nullptr;
    QWidget* m_empty = nullptr;
};

}  // namespace journal
