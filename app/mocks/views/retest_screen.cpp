/*
 * Runs the drill as a small state machine over the loading flag, the question index, the answered
 * flag and the score. The constructor builds the fixed frame and starts the load, and from then on
 * answer() and next() change the members and call refreshViews(), which throws the body away and
 * builds it anew from them. The views therefore hold no state of their own. The index runs from 0
 * up to the question count, and reaching the count is what marks the drill as complete.
 */
#include "mocks/views/retest_screen.h"

#include "mocks/domain/mock_screen_rules.h"
#include "mocks/views/mock_view_parts.h"
#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/progress_bar.h"
#include "ui/root_navigator.h"
#include "ui/screen_scaffold.h"
#include "ui/style.h"
#include "ui/tap_card.h"
#include "ui/text_styles.h"
#include "ui/tokens.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace mocks {

namespace {

constexpr int kLetterSide = 28;
constexpr int kTrophySide = 84;

}  // namespace

// The scaffold and m_body have to exist before refreshViews() runs, since it uses both without a
// check. m_isLoading starts out true, so that first refresh shows the skeleton instead of asking
// for a question.
RetestScreen::RetestScreen(std::optional<QString> topic, QWidget* parent) : QWidget(parent), m_topic(std::move(topic)) {
    setObjectName(QStringLiteral("RetestScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ui::ScreenScaffold(QString(), this);
    m_scaffold->setOnBack([this] { close(); });
    m_scaffold->backButton()->setObjectName(QStringLiteral("retestClose"));
    m_scaffold->backButton()->setIconName(QStringLiteral("close"));
    m_scaffold->setSkeleton(skeleton::list(3));
    root->addWidget(m_scaffold);

    auto* page = new ui::PageColumn(720, QMargins(ui::Space::pageNarrow, ui::Space::pageTop, ui::Space::pageNarrow,
                                                  ui::Space::pageTop));
    page->setObjectName(QStringLiteral("retestPage"));
    auto* body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    // The body fills the page's height: the question view keeps its room at
    // the bottom, the completed view sits in the middle.
    page->addWidget(body, 1);
    m_scaffold->setContent(page);

    // Several colours are read once, while a view is built, so a theme change needs a full
    // rebuild. The answer and the score survive it because they live in the members.
    ui::onThemeChange(this, [this] { refreshViews(); });
    refreshViews();
    loadQuestions();
}

// Holds the skeleton for 300 ms, then takes the question count and shows the first question. The
// count is set before the loading flag drops, because isComplete() compares against it as soon as
// loading is over. The signal comes last, so a listener finds the views already built.
ui::ViewTask RetestScreen::loadQuestions() {
    using namespace std::chrono_literals;
    m_isLoading = true;
    refreshViews();
    co_await QCoro::sleepFor(300ms);
    m_questionCount = static_cast<int>(retestQuestions().size());
    m_isLoading = false;
    refreshViews();
    Q_EMIT questionsLoaded();
}

// The loading test matters: until the load ends the count is 0, and index 0 >= 0 would pass for a
// finished drill. With three questions this turns true at index 3.
bool RetestScreen::isComplete() const { return !m_isLoading && m_currentIndex >= m_questionCount; }

// The first answer to a question is final: m_answered blocks further ones until next() clears it,
// so a question can add one point at most. The completion test has to come before the lookup, as
// the index then lies past the last question. An option index out of range is ignored and leaves
// the question open.
void RetestScreen::answer(int index) {
    if (m_answered || isComplete() || m_isLoading) return;
    const RetestQuestion& q = retestQuestions().at(m_currentIndex);
    if (index < 0 || index >= q.options.size()) return;
    m_selectedOption = index;
    m_answered = true;
    if (index == q.correct) ++m_score;
    refreshViews();
}

// A question can't be skipped, since this does nothing before an answer. After the last question
// the index becomes equal to the count and the refresh shows the summary. It can't go further,
// because answer() refuses a completed drill and m_answered then stays false.
void RetestScreen::next() {
    if (!m_answered) return;
    ++m_currentIndex;
    m_answered = false;
    m_selectedOption.reset();
    refreshViews();
}

// Without a surrounding route this does nothing, so the close button has no effect on a screen
// that was not pushed as one.
void RetestScreen::close() {
    if (auto* route = ui::Route::of(this)) route->dismiss();
}

void RetestScreen::refreshViews() {
    // The bar has no title or buttons of its own while the questions load.
    m_scaffold->setTitle(m_isLoading ? QString() : retestTitle(m_topic));
    m_scaffold->backButton()->setVisible(!m_isLoading);
    // Returns before the body is touched: the question view divides by the count, which is still 0
    // here.
    if (m_isLoading) {
        m_scaffold->setState(ui::ScreenScaffold::State::Loading);
        return;
    }
    // The old view goes first, so that the body holds one view at a time, and the scaffold
    // switches to its content once the new one is in place.
    clearLayout(m_body);
    m_body->addWidget(isComplete() ? buildCompletedView() : buildQuestionView());
    m_scaffold->setState(ui::ScreenScaffold::State::Content);
}

// Needs a current index below the question count, which refreshViews() ensures by asking
// isComplete() first. The same function draws the question before and after the answer; m_answered
// decides on the marks, the solution and the button.
QWidget* RetestScreen::buildQuestionView() {
    const RetestQuestion& q = retestQuestions().at(m_currentIndex);
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("retestQuestionView"));
    auto* c = new QVBoxLayout(view);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(ui::Space::inset);
    auto* top = new QHBoxLayout;
    auto* progress = roleLabel(QStringLiteral("Question ") + QString::number(m_currentIndex + 1) + QStringLiteral(" of ") +
                                   QString::number(m_questionCount),
                               ui::TextStyles::Label, ColorRole::TextMuted);
    progress->setObjectName(QStringLiteral("retestProgress"));
    top->addWidget(progress, 1);
    auto* score = roleLabel(QStringLiteral("Score: ") + QString::number(m_score), ui::TextStyles::Label,
                            ColorRole::AccentInk, 800);
    score->setObjectName(QStringLiteral("retestScore"));
    top->addWidget(score);
    c->addLayout(top);
    auto* bar = new ui::ProgressBar;
    bar->setObjectName(QStringLiteral("retestBar"));
    bar->setColor(AppColors::getAccent());
    // The cast avoids an integer division, which would give 0 for all but the last question. The
    // current question counts as reached before it is answered: the first of three gives 1/3 and
    // the third 1.0.
    bar->setValue(double(m_currentIndex + 1) / m_questionCount);
    c->addWidget(bar);

    auto* card = new ui::Card;
    auto* question = new ui::Label(q.question, ui::TextStyles::Heading);
    question->setObjectName(QStringLiteral("retestQuestion"));
    question->setWordWrap(true);
    card->column(ui::Space::wideInset)->addWidget(question);
    c->addWidget(card);

    auto* options = new QVBoxLayout;
    options->setSpacing(ui::Space::row);
    for (int i = 0; i < q.options.size(); ++i) {
        // Stays empty until the question is answered. With option 2 correct and option 0 picked,
        // tile 2 turns Emerald, tile 0 Red and the others keep their plain look. The correct
        // option is tested first, so a right pick is Emerald too.
        std::optional<ColorRole> mark;
        if (m_answered && i == q.correct) mark = ColorRole::Emerald;
        else if (m_answered && m_selectedOption == i) mark = ColorRole::Red;
        auto* tile = new ui::TapCard;
        tile->setObjectName(QStringLiteral("retestOption%1").arg(i));
        // An invalid QVariant leaves the property unset, which tells an unmarked tile from one
        // whose role has the number 0.
        tile->setProperty("marked", mark ? QVariant(int(*mark)) : QVariant());
        // The decoration is called after this loop pass has ended, so it captures `mark` by value.
        tile->setDecoration([mark](const QWidget* w) {
            BoxDecoration d = AppTheme::cardDecoration(w);
            d.radius = CornerRadii::all(ui::Radius::tile);
            if (mark) {
                d.color = AppColors::get(*mark, 0.12, w);
                d.borderColor = AppColors::get(*mark, w);
                d.borderWidth = 1.5;
            }
            return d;
        });
        tile->setEnabled(!m_answered);
        auto* r = tile->row(ui::Space::inset, ui::Space::block);
        auto* letter = tintedBox(mark.value_or(ColorRole::Accent), 0.16, 0.5, ui::Radius::pill);
        letter->setFixedSize(kLetterSide, kLetterSide);
        // 65 is the code of 'A', so option 0 gets A and option 2 gets C. The letters hold for up
        // to 26 options.
        auto* l = new ui::Label(QString(QChar(65 + i)), ui::TextStyles::Label, 800,
                                mark.value_or(ColorRole::AccentInk));
        l->setAlignment(Qt::AlignCenter);
        letter->row(0)->addWidget(l);
        r->addWidget(letter, 0, Qt::AlignVCenter);
        auto* text = new ui::Label(q.options.at(i), ui::TextStyles::Body);
        text->setWordWrap(true);
        r->addWidget(text, 1);
        connect(tile, &ui::TapCard::tapped, this, [this, i] { answer(i); });
        options->addWidget(tile);
    }
    c->addLayout(options);

    // The button to go on exists only after an answer, which matches the check in next().
    if (m_answered) {
        auto* box = tintedBox(ColorRole::Accent, 0.1, 0.35, ui::Radius::inner);
        box->setObjectName(QStringLiteral("retestSolution"));
        auto* r = box->row(ui::Space::block, ui::Space::md);
        auto* info = new ui::Icon(QStringLiteral("info"), 20);
        info->setRole(AppColors::Role::AccentInk);
        r->addWidget(info, 0, Qt::AlignTop);
        auto* text = new ui::Label(QStringLiteral("Solution: ") + q.solution, ui::TextStyles::Body);
        text->setWordWrap(true);
        r->addWidget(text, 1);
        c->addWidget(box);
        // With three questions this is true at index 2, where the next step leads to the summary.
        const bool last = m_currentIndex + 1 >= m_questionCount;
        auto* next = new ui::Button(last ? QStringLiteral("Complete Retest") : QStringLiteral("Next Question"));
        next->setObjectName(QStringLiteral("retestNext"));
        next->setColors(AppColors::getAccent(), ui::readableInkOn(AppColors::getAccent()));
        connect(next, &QAbstractButton::clicked, this, &RetestScreen::next);
        c->addWidget(next);
    }
    c->addStretch(1);
    return view;
}

// The stretches above and below share the spare height equally. The view reads just the score and
// the count, both of which are final by now.
QWidget* RetestScreen::buildCompletedView() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("retestCompleted"));
    auto* c = new QVBoxLayout(view);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(ui::Space::inset);
    c->addStretch(1);
    auto* trophy = tintedBox(ColorRole::Emerald, 0.16, 0.5, ui::Radius::pill);
    trophy->setObjectName(QStringLiteral("retestTrophy"));
    trophy->setFixedSize(kTrophySide, kTrophySide);
    auto* icon = new ui::Icon(QStringLiteral("emoji_events"), 40);
    icon->setColor(AppColors::get(ColorRole::Emerald, this));
    trophy->row(0)->addWidget(icon, 0, Qt::AlignCenter);
    c->addWidget(trophy, 0, Qt::AlignHCenter);
    auto* title = new ui::Label(QStringLiteral("Retest Completed!"), ui::TextStyles::Title);
    title->setAlignment(Qt::AlignHCenter);
    c->addWidget(title);
    auto* line = roleLabel(QStringLiteral("You answered ") + QString::number(m_score) + QStringLiteral(" out of ") +
                               QString::number(m_questionCount) + QStringLiteral(" questions correctly."),
                           ui::TextStyles::Body, ColorRole::TextSecondary);
    line->setObjectName(QStringLiteral("retestSummary"));
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignHCenter);
    c->addWidget(line);
    auto* back = new ui::Button(QStringLiteral("Back to Analysis"));
    back->setObjectName(QStringLiteral("retestDone"));
    back->setColors(AppColors::getAccent(), ui::readableInkOn(AppColors::getAccent()));
    connect(back, &QAbstractButton::clicked, this, [this] { close(); });
    c->addWidget(back);
    c->addStretch(1);
    return view;
}

}  // namespace mocks
