#pragma once
// The weak topic remediation: the topics with low accuracy in the student's
// mock tests for one exam or all, graded by a fixed threshold, each with a
// way into a practice retest. Reads only.

#include "mocks/domain/mock_insights.h"
#include "mocks/views/exam_focus_screen.h"

#include <QList>

namespace mocks {

class WeakTopicsScreen : public ExamFocusScreen {
    Q_OBJECT
public:
    explicit WeakTopicsScreen(std::function<void()> onBack = {}, QWidget* parent = nullptr);

    const QList<MockWeakTopic>& topics() const { return m_topics; }
    // Pushes the retest for `topic`.
    void openRetest(const QString& topic);

protected:
    QCoro::Task<void> fetchFor(std::optional<QString> exam) override;
    void fillList(QVBoxLayout* list) override;

private:
    QWidget* buildCard(const MockWeakTopic& topic);

    QList<MockWeakTopic> m_topics;
};

}  // namespace mocks
