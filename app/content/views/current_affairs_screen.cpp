/*
 * Shows news cards filtered by category in one tab and steps through a scored quiz in the other.
 * Both tabs work the same way: a method changes the members, then showNews or showQuiz throws the
 * old widgets away and builds new ones from those members. The two loads run independently of each
 * other, and each redraws its own tab before it emits its signal. No quiz state lives in the
 * widgets, so a redraw at any moment, such as on a theme change, loses neither the answer nor the
 * score.
 */
#include "content/views/current_affairs_screen.h"

#include "content/domain/learning_content.h"
#include "content/views/content_palette.h"
#include "content/views/content_widgets.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/progress_bar.h"
#include "ui/screen_scaffold.h"
#include "ui/shared_views.h"
#include "ui/sheet_widgets.h"
#include "ui/style.h"
#include "ui/surface.h"
#include "ui/tap_card.h"
#include "ui/tokens.h"

#include <QBoxLayout>
#include <QStackedWidget>

namespace pal = content::palette;

namespace {

constexpr int kColumnWidth = 720;
constexpr int kMarkSize = 20;  // a right or wrong choice's mark

// Wraps `inner` in a holder that keeps it at the top centre, 60 below the holder's edge. The
// holder becomes the parent of `inner`, which showNews relies on to hide the spinner together with
// its margins.
QWidget* centred(QWidget* inner) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(ui::Space::inset, 60, ui::Space::inset, ui::Space::inset);
    layout->addWidget(inner, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch();
    return holder;
}

}  // namespace

CurrentAffairsScreen::CurrentAffairsScreen(std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_news(std::make_shared<ContentFeed<CurrentAffairsItem>>(content::newsKind())) {
    setObjectName(QStringLiteral("CurrentAffairsScreen"));
    m_scaffold = new ui::ScreenScaffold(QStringLiteral("Daily Current Affairs"), this);
    if (onBack) m_scaffold->setOnBack(std::move(onBack));

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, ui::Space::md, 0, 0);
    column->setSpacing(ui::Space::block);
    // The order of the tabs has to match the order in which the pages are added to m_stack below,
    // news at 0 and quiz at 1, because the tab's index is used directly as the page's index.
    m_tabs = new ui::SegmentedTabs(QList<ui::TabItem>{{QStringLiteral("News Feed"), QStringLiteral("newspaper"), {}, {}},
                                                      {QStringLiteral("Today's 10-Q Quiz"), QStringLiteral("quiz"), {}, {}}});
    m_tabs->setObjectName(QStringLiteral("currentAffairsTabs"));
    m_tabs->setSelectedColors(AppColors::getAccent(this), AppColors::getOnPrimary(this));
    // The tabs keep to the pages' column, centred with it.
    auto* tabColumn = new QWidget;
    auto* tabInset = new QHBoxLayout(tabColumn);
    tabInset->setContentsMargins(ui::Space::inset, 0, ui::Space::inset, 0);
    tabInset->addWidget(m_tabs);
    column->addWidget(ui::centredColumn(tabColumn, kColumnWidth));
    m_stack = new QStackedWidget;
    column->addWidget(m_stack, 1);

    // The news tab.
    auto* news = new ui::PageColumn(kColumnWidth, QMargins(ui::Space::inset, 0, ui::Space::inset, 24));
    news->setObjectName(QStringLiteral("currentAffairsNews"));
    news->keepClearOfBottomBar();
    m_newsPage = news;
    m_newsSpinner = new ui::Spinner(28);
    m_newsSpinner->setObjectName(QStringLiteral("currentAffairsNewsSpinner"));
    news->addWidget(centred(m_newsSpinner));
    m_chips = content::categoryChips(CurrentAffairsItem::categories(), m_category,
                                     [this](const QString& c) { selectCategory(c); });
    news->addWidget(m_chips);
    news->addSpacing(ui::Space::block);
    // The cards get a column of their own, so that showNews can empty it without touching the
    // spinner and the chips on the same page.
    m_cards = content::cardColumn(news);
    news->addStretch();
    m_stack->addWidget(news);

    // The quiz tab.
    auto* quiz = new ui::PageColumn(kColumnWidth, QMargins(ui::Space::inset, 0, ui::Space::inset, 24));
    quiz->setObjectName(QStringLiteral("currentAffairsQuiz"));
    quiz->keepClearOfBottomBar();
    m_quizPage = quiz;
    // Likewise the quiz has its own holder: showQuiz clears all of m_quizBody, while the page and
    // its closing stretch stay.
    auto* quizHolder = new QWidget;
    m_quizBody = new QVBoxLayout(quizHolder);
    m_quizBody->setContentsMargins(0, 0, 0, 0);
    m_quizBody->setSpacing(ui::Space::block);
    quiz->addWidget(quizHolder);
    quiz->addStretch();
    m_stack->addWidget(quiz);

    connect(m_tabs, &ui::SegmentedTabs::currentChanged, this, [this](int i) { m_stack->setCurrentIndex(i); });
    m_scaffold->setContent(body);
    m_scaffold->setState(ui::ScreenScaffold::State::Content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    // Cards, badges and answer rows take their colours when they are built, so a new theme needs
    // both tabs built again.
    ui::onThemeChange(this, [this] {
        showNews();
        showQuiz();
    });
    // The store is read before the first draw, so that showNews works from whatever the feed
    // already holds while the load is still to come.
    m_news->readStore();
    showNews();
    loadNews();
    loadDailyQuiz();
}

ui::ViewTask CurrentAffairsScreen::loadNews() {
    co_await ContentFeed<CurrentAffairsItem>::load(m_news);
    showNews();
    Q_EMIT newsLoaded();
}

// The flag goes up before the first showQuiz, and showQuiz tests it before it looks at the list.
// Otherwise the still empty m_quiz would read as "No daily quiz available today." until the
// questions arrive.
ui::ViewTask CurrentAffairsScreen::loadDailyQuiz() {
    m_quizLoading = true;
    showQuiz();
    const QList<QuizQuestion> quiz = co_await content::loadDailyQuiz();
    m_quiz = quiz;
    m_quizLoading = false;
    showQuiz();
    Q_EMIT quizLoaded();
}

// Goes through the tabs and not the stack: their currentChanged signal moves the stack, so the
// marked tab and the visible page cannot disagree.
void CurrentAffairsScreen::showTab(int index) { m_tabs->setCurrentIndex(index); }

void CurrentAffairsScreen::selectCategory(const QString& category) {
    // Choosing the current category again stops here and spares a rebuild of the cards.
    if (category == m_category) return;
    m_category = category;
    m_chips->setSelected(category);
    showNews();
}

void CurrentAffairsScreen::showNews() {
    const bool loading = m_news->loading;
    // Hides the holder made by centred(), not just the spinner, since the holder's margins would
    // otherwise leave a gap above the chips.
    m_newsSpinner->parentWidget()->setVisible(loading);
    m_chips->setVisible(!loading);
    // The old cards go even while loading, so that the spinner stands alone on the page.
    content::clearLayout(m_cards);
    if (loading) return;
    for (const CurrentAffairsItem& item : m_news->items) {
        if (content::inCategory(item.category, m_category)) m_cards->addWidget(newsCard(item));
    }
}

QWidget* CurrentAffairsScreen::newsCard(const CurrentAffairsItem& item) {
    auto* card = content::listCard(QStringLiteral("currentAffairsCard"));
    auto* column = card->column(ui::Space::inset, ui::Space::md);
    auto* top = new QHBoxLayout;
    top->addWidget(content::accentBadge(item.category, AppColors::getAccent(this), this));
    top->addStretch();
    auto* date = new ui::Label(content::showDate(item.date, QStringLiteral("MMM dd, yyyy")), ui::TextStyles::Caption);
    date->setObjectName(QStringLiteral("currentAffairsDate"));
    date->setRole(AppColors::Role::TextMuted);
    top->addWidget(date);
    column->addLayout(top);
    auto* title = new ui::Label(item.title, ui::TextStyles::Heading);
    title->setObjectName(QStringLiteral("currentAffairsTitle"));
    title->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(content::paragraph(item.summary, QStringLiteral("currentAffairsSummary")));
    return card;
}

// --- The quiz ----------------------------------------------------------------------

void CurrentAffairsScreen::choose(int index) {
    // The first answer is final, so a question adds at most one point however often its rows are
    // tapped. The second test covers an empty quiz and the finished one, where there is no
    // question at m_position to compare with.
    if (m_answered || m_position >= m_quiz.size()) return;
    m_chosen = index;
    m_answered = true;
    // The point is added here and not in showQuiz, which also runs on a theme change and would
    // count it again.
    if (m_quiz[m_position].correct == index) ++m_score;
    showQuiz();
}

// Moves on only from an answered question. After the last one m_position equals the size of the
// quiz, which showQuiz takes as finished; with ten questions it goes from 9 to 10. As m_answered
// is then false, further calls do nothing and the position never runs past the size.
void CurrentAffairsScreen::nextQuestion() {
    if (!m_answered) return;
    ++m_position;
    m_chosen.reset();
    m_answered = false;
    showQuiz();
}

// Starts over on the questions already in m_quiz, without another load. All four members are reset
// together, since a leftover m_answered would show the first question as already answered.
void CurrentAffairsScreen::tryAgain() {
    m_position = 0;
    m_score = 0;
    m_chosen.reset();
    m_answered = false;
    showQuiz();
}

// Draws one of four states, and the order of the tests matters: loading, no questions, finished,
// then the question at m_position. With an empty quiz both m_position and n are 0, so the finished
// test would also hold and announce a score of 0 out of 0 if it came first.
void CurrentAffairsScreen::showQuiz() {
    content::clearLayout(m_quizBody);
    const int n = int(m_quiz.size());
    if (m_quizLoading) {
        auto* spinner = new ui::Spinner(28);
        spinner->setObjectName(QStringLiteral("currentAffairsQuizSpinner"));
        m_quizBody->addWidget(centred(spinner));
        return;
    }
    if (n == 0) {
        auto* none = new ui::Label(QStringLiteral("No daily quiz available today."), ui::TextStyles::Body);
        none->setObjectName(QStringLiteral("currentAffairsNoQuiz"));
        none->setRole(AppColors::Role::TextSecondary);
        m_quizBody->addWidget(centred(none));
        return;
    }
    const QColor accent = AppColors::getAccent(this);
    if (m_position >= n) {
        auto* done = new QWidget;
        done->setObjectName(QStringLiteral("currentAffairsQuizDone"));
        auto* col = new QVBoxLayout(done);
        col->setSpacing(ui::Space::block);
        auto* medal = new ui::Icon(QStringLiteral("military_tech"), 64);
        medal->setRole(AppColors::Role::Amber);
        col->addWidget(medal, 0, Qt::AlignHCenter);
        auto* title = new ui::Label(QStringLiteral("Daily Quiz Completed! 🌟"), ui::TextStyles::Title);
        title->setAlignment(Qt::AlignHCenter);
        col->addWidget(title);
        auto* result = new ui::Label(QStringLiteral("You scored %1 out of %2 points today.").arg(m_score).arg(n),
                                     ui::TextStyles::Body, AppColors::Role::TextSecondary);
        result->setObjectName(QStringLiteral("currentAffairsQuizScore"));
        result->setAlignment(Qt::AlignHCenter);
        result->setWordWrap(true);
        col->addWidget(result);
        auto* again = new ui::Button(QStringLiteral("Try Again"));
        again->setObjectName(QStringLiteral("currentAffairsTryAgain"));
        again->setIconName(QStringLiteral("replay"));
        again->setColors(accent, AppColors::getOnPrimary(this));
        connect(again, &QAbstractButton::clicked, this, &CurrentAffairsScreen::tryAgain);
        col->addWidget(again, 0, Qt::AlignHCenter);
        m_quizBody->addWidget(centred(done));
        return;
    }

    // The index is in range here, because the tests above have returned for an empty and for a
    // finished quiz. The reference points into m_quiz, so the list must not change while this
    // question is being built.
    const QuizQuestion& q = m_quiz[m_position];
    // A question that came without choices cannot be answered: it shows
    // what it has and lets the student go on, scoring nothing.
    if (q.options.isEmpty()) m_answered = true;
    auto* head = new QHBoxLayout;
    auto* counter = new ui::Label(QStringLiteral("Question %1 of %2").arg(m_position + 1).arg(n), ui::TextStyles::Label);
    counter->setObjectName(QStringLiteral("currentAffairsQuestionCounter"));
    head->addWidget(counter);
    head->addStretch();
    auto* score = new ui::Label(QStringLiteral("Score: %1").arg(m_score), ui::TextStyles::Label);
    score->setObjectName(QStringLiteral("currentAffairsScore"));
    score->setColor(content::palette::ink(accent, this));
    head->addWidget(score);
    m_quizBody->addLayout(head);
    auto* bar = new ui::ProgressBar;
    bar->setColor(accent);
    // The cast keeps this from being an integer division, which would give 0 up to the last
    // question. The question on screen counts as reached: the third of ten gives 0.3, the last
    // 1.0.
    bar->setValue(double(m_position + 1) / n);
    m_quizBody->addWidget(bar);

    auto* questionCard = content::listCard(QStringLiteral("currentAffairsQuestion"));
    auto* qc = questionCard->column(ui::Space::inset);
    auto* question = new ui::Label(q.q, ui::TextStyles::Heading);
    question->setObjectName(QStringLiteral("currentAffairsQuestionText"));
    question->setWordWrap(true);
    qc->addWidget(question);
    m_quizBody->addWidget(questionCard);

    const QColor right = AppColors::get(AppColors::Role::Emerald, this);
    const QColor wrong = AppColors::get(AppColors::Role::Red, this);
    for (int i = 0; i < q.options.size(); ++i) {
        auto* row = new ui::TapCard;
        row->setObjectName(QStringLiteral("currentAffairsOption%1").arg(i));
        // If choice 2 is correct and the student took 0, row 2 turns green, row 0 red and the
        // others stay plain. A correct answer marks just its own row. Before an answer both flags
        // are false, and an empty m_chosen equals no index.
        const bool isRight = m_answered && q.correct == i;
        const bool isWrong = m_answered && m_chosen == i && q.correct != i;
        // The flags and colours are captured by value, so the decoration does not depend on the
        // locals of this call.
        row->setDecoration([isRight, isWrong, right, wrong](const QWidget* w) {
            BoxDecoration d = AppTheme::cardDecoration(w);
            d.radius = CornerRadii::all(ui::Radius::inner);
            d.shadows.clear();
            if (isRight || isWrong) {
                const QColor c = isRight ? right : wrong;
                d.color = AppColors::withOpacity(c, pal::kSoftTint);
                d.borderColor = c;
                d.borderWidth = 1.5;
            }
            return d;
        });
        // The rows stay connected after an answer and choose() ignores their taps; the plain arrow
        // tells the student so.
        row->setCursor(m_answered ? Qt::ArrowCursor : Qt::PointingHandCursor);
        auto* r = row->row(ui::Space::block);
        // 65 is the code of "A", so the rows are lettered A, B, C and so on from index 0.
        auto* text = new ui::Label(QString(QChar(65 + i)) + QStringLiteral(".  ") + q.options[i], ui::TextStyles::Body);
        text->setWordWrap(true);
        r->addWidget(text, 1);
        // Every row keeps the mark's room, so that no row moves when one is marked.
        auto* mark = new ui::Icon(isRight ? QStringLiteral("check_circle") : isWrong ? QStringLiteral("cancel") : QString(),
                                  kMarkSize);
        mark->setFixedSize(kMarkSize, kMarkSize);
        if (isRight || isWrong) mark->setColor(isRight ? right : wrong);
        r->addWidget(mark);
        // A tap rebuilds the quiz while this row is still sending its signal, which works because
        // clearLayout defers the deletion.
        connect(row, &ui::TapCard::tapped, this, [this, i] { choose(i); });
        m_quizBody->addWidget(row);
    }

    // The explanation and the button wait for an answer, so the student cannot read the solution
    // or skip ahead.
    if (!m_answered) return;
    // Without an explanation there is no box to show.
    if (q.explanation) {
        auto* box = new ui::Card;
        box->setObjectName(QStringLiteral("currentAffairsExplanation"));
        box->setDecoration([accent](const QWidget*) {
            BoxDecoration d;
            d.color = AppColors::withOpacity(accent, pal::kFlippedTint);
            d.radius = CornerRadii::all(ui::Radius::inner);
            return d;
        });
        auto* explanation = new ui::Label(QStringLiteral("Explanation: ") + *q.explanation, ui::TextStyles::Body,
                                          AppColors::Role::TextSecondary);
        explanation->setObjectName(QStringLiteral("currentAffairsExplanationText"));
        explanation->setWordWrap(true);
        box->column(ui::Space::block)->addWidget(explanation);
        m_quizBody->addWidget(box);
    }
    // On the last of ten questions m_position is 9 and 10 < 10 fails, so the button reads
    // "Complete Quiz". Both wordings call nextQuestion, and the step past the end brings up the
    // result.
    auto* next = new ui::Button(m_position + 1 < n ? QStringLiteral("Next Question") : QStringLiteral("Complete Quiz"));
    next->setObjectName(QStringLiteral("currentAffairsNext"));
    next->setColors(accent, AppColors::getOnPrimary(this));
    connect(next, &QAbstractButton::clicked, this, &CurrentAffairsScreen::nextQuestion);
    m_quizBody->addWidget(next);
}
