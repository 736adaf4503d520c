#pragma once
// Daily current affairs (a slot of the main navigation): the news feed with
// its category chips, and today's quiz, in two tabs. The news comes through
// the content lists' one load (stored first, then the server, else the
// built-ins); the quiz from the server, else the built-in one. Answers and
// the score stay on the screen.

#include "content/domain/content_feed.h"
#include "content/domain/content_records.h"
#include "ui/mounted.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class CategoryPillBar;
class QStackedWidget;
class QVBoxLayout;
namespace ui {
class ScreenScaffold;
class SegmentedTabs;
}  // namespace ui

class CurrentAffairsScreen : public QWidget {
    Q_OBJECT
public:
    explicit CurrentAffairsScreen(std::function<void()> onBack, QWidget* parent = nullptr);

    bool isNewsLoading() const { return m_news->loading; }
    bool isQuizLoading() const { return m_quizLoading; }
    const QList<CurrentAffairsItem>& news() const { return m_news->items; }
    const QList<QuizQuestion>& quiz() const { return m_quiz; }
    QString selectedCategory() const { return m_category; }
    int position() const { return m_position; }
    int score() const { return m_score; }
    std::optional<int> chosen() const { return m_chosen; }
    bool answered() const { return m_answered; }

    void selectCategory(const QString& category);
    void showTab(int index);
    // The quiz: a tap on the choice at `index`, the button under the
    // explanation, and "Try Again".
    void choose(int index);
    void nextQuestion();
    void tryAgain();

    ui::ScreenScaffold* scaffold() const { return m_scaffold; }
    ui::SegmentedTabs* tabs() const { return m_tabs; }
    QWidget* quizPage() const { return m_quizPage; }

Q_SIGNALS:
    void newsLoaded();
    void quizLoaded();

private:
    ui::ViewTask loadNews();
    ui::ViewTask loadDailyQuiz();
    void showNews();
    void showQuiz();
    QWidget* newsCard(const CurrentAffairsItem& item);

    std::shared_ptr<ContentFeed<CurrentAffairsItem>> m_news;
    QList<QuizQuestion> m_quiz;
    bool m_quizLoading = false;
    QString m_category = QString::fromLatin1(content::kAll);
    int m_position = 0;
    int m_score = 0;
    std::optional<int> m_chosen;
    bool m_answered = false;

    ui::ScreenScaffold* m_scaffold = nullptr;
    ui::SegmentedTabs* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    CategoryPillBar* m_chips = nullptr;
    QVBoxLayout* m_cards = nullptr;
    QWidget* m_newsSpinner = nullptr;
    QWidget* m_newsPage = nullptr;
    QWidget* m_quizPage = nullptr;
    QVBoxLayout* m_quizBody = nullptr;
};
