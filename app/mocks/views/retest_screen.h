#pragma once
// A short multiple-choice drill: three built-in questions one at a time,
// one answer each, the right answer and its solution shown after it, a
// score, and a summary at the end. Nothing is stored or sent.

#include "ui/mounted.h"

#include <QString>
#include <QWidget>
#include <optional>

class QVBoxLayout;
namespace ui {
class ScreenScaffold;
}

namespace mocks {

class RetestScreen : public QWidget {
    Q_OBJECT
public:
    explicit RetestScreen(std::optional<QString> topic = std::nullopt, QWidget* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    int currentIndex() const { return m_currentIndex; }
    int score() const { return m_score; }
    bool isAnswered() const { return m_answered; }
    std::optional<int> selectedOption() const { return m_selectedOption; }
    bool isComplete() const;
    // Picks option `index` of the current question (only once).
    void answer(int index);
    void next();

    ui::ScreenScaffold* scaffold() const { return m_scaffold; }

Q_SIGNALS:
    void questionsLoaded();

private:
    ui::ViewTask loadQuestions();
    void refreshViews();
    QWidget* buildQuestionView();
    QWidget* buildCompletedView();
    void close();

    std::optional<QString> m_topic;
    bool m_isLoading = true;
    int m_currentIndex = 0;
    int m_score = 0;
    bool m_answered = false;
    std::optional<int> m_selectedOption;
    int m_questionCount = 0;

    ui::ScreenScaffold* m_scaffold = nullptr;
    QVBoxLayout* m_body = nullptr;
};

}  // namespace mocks
