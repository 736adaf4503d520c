#pragma once
// The revision tracker's cards: one per tracker, with its header (fold,
// subject, topic count, parent, progress, add topic, delete) and, while open,
// its topics as the screen's search and chip leave them: each topic with its
// last review, confidence badge and menu, its buttons, five stage pills and,
// when open, its subtopics with their own compact pills. A card is drawn from
// the screen's state and says what the student did; it keeps nothing.

#include "journal/domain/revision_models.h"
#include "ui/mounted.h"
#include "ui/surface.h"

#include <QAbstractButton>
#include <QColor>
#include <QSet>
#include <QString>
#include <optional>

namespace ui {
class Label;
}

namespace journal {

// A stage's tile: a tick or an empty circle, the label and (not compact) a
// second line; tinted in the stage's colour when done.
class StagePill : public QAbstractButton {
    Q_OBJECT
public:
    StagePill(const QColor& color, bool done, const QString& label, const QString& subLabel, bool compact,
              QWidget* parent = nullptr);
    bool isDone() const { return m_done; }
    bool isCompact() const { return m_compact; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    bool m_done;
    QString m_sub;
    bool m_compact;
};

// What the screen's state says about one card.
struct TrackerCardView {
    RevisionTracker tracker;
    QList<int> shownTopics;  // positions in tracker.topics that pass the search and chip
    bool collapsed = false;
    QSet<QString> expandedTopics;  // topic keys whose subtopics show
};

class TrackerCard : public ui::Card {
    Q_OBJECT
public:
    explicit TrackerCard(const TrackerCardView& view, QWidget* parent = nullptr);
    const RevisionTracker& tracker() const { return m_tracker; }

Q_SIGNALS:
    void foldToggled(const QString& trackerId);
    void addTopicClicked(const RevisionTracker& tracker);
    void deleteClicked(const RevisionTracker& tracker);
    void topicFoldToggled(const QString& topicKey);
    void stageToggled(const RevisionTracker& tracker, const QString& stageKey, int topicIndex,
                      std::optional<int> subtopicIndex);
    void confidenceChosen(const RevisionTracker& tracker, const QString& confidence, int topicIndex);
    void addSubtopicClicked(const RevisionTracker& tracker, int topicIndex);
    void editTopicClicked(const RevisionTracker& tracker, int topicIndex);
    void removeSubtopicClicked(const RevisionTracker& tracker, int topicIndex, int subtopicIndex);

private:
    QWidget* buildHeader(bool collapsed);
    QWidget* buildTopicRow(const RevisionTopic& topic, int topicIndex, bool expanded);
    QWidget* buildSubtopicRow(const RevisionSubtopic& subtopic, int subtopicIndex, int topicIndex);
    // The confidence menu under the topic's badge.
    ui::ViewTask chooseConfidence(QWidget* badge, QString current, int topicIndex);
    QWidget* buildStagePills(const RevisionStages& stages, bool compact, int topicIndex,
                             std::optional<int> subtopicIndex);

    RevisionTracker m_tracker;
};

}  // namespace journal
