#pragma once
// The error analysis matrix: the student's recurring error clusters for one
// exam or all, narrowed by mistake type. Reads only.

#include "mocks/domain/mock_insights.h"
#include "mocks/views/exam_focus_screen.h"

#include <QList>

namespace ui {
class Chip;
}

namespace mocks {

class ErrorAnalysisScreen : public ExamFocusScreen {
    Q_OBJECT
public:
    explicit ErrorAnalysisScreen(std::function<void()> onBack = {}, QWidget* parent = nullptr);

    const QList<ErrorAnalysisItem>& items() const { return m_items; }
    const QString& selectedFilter() const { return m_selectedFilter; }
    void selectFilter(const QString& value);
    QList<ui::Chip*> filterChips() const { return m_chips; }
    // The topics of the cards shown, in order.
    QStringList shownTopics() const;

protected:
    QCoro::Task<void> fetchFor(std::optional<QString> exam) override;
    void fillList(QVBoxLayout* list) override;

private:
    QWidget* buildCard(const ErrorAnalysisItem& item);

    QList<ErrorAnalysisItem> m_items;
    QString m_selectedFilter = QStringLiteral("ALL");
    QList<ui::Chip*> m_chips;
    QStringList m_shown;
};

}  // namespace mocks
