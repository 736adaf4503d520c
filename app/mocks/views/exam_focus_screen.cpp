/*
 * Runs the page of a screen that lists something for one chosen exam. start() builds the frame and
 * begins the first load, which picks a default exam, gets the presets and then the list. The
 * refresh button, the scaffold's own refresh and the exam card all lead to refresh(), and so
 * through fetchData() to the subclass's fetchFor() and then refreshViews(). Coroutines that touch
 * the screen after a wait check a guard first, as it may be gone by then.
 */
#include "mocks/views/exam_focus_screen.h"

#include "base/log.h"
#include "mocks/domain/mock_screen_rules.h"
#include "mocks/domain/mock_service.h"
#include "mocks/views/mock_view_parts.h"
#include "ui/buttons.h"
#include "ui/layouts.h"
#include "ui/root_navigator.h"
#include "ui/screen_scaffold.h"
#include "ui/screen_slots.h"
#include "ui/style.h"
#include "ui/tokens.h"

#include <QVBoxLayout>

namespace mocks {

// m_texts copies pointers, not characters, so the strings have to outlive the screen, as literals
// do.
ExamFocusScreen::ExamFocusScreen(const Texts& texts, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_texts(texts), m_onBack(std::move(onBack)) {
    setObjectName(QString::fromLatin1(texts.name));
}

// Cannot run from this class's constructor: the load leads to fetchFor() and fillList(), which are
// pure virtual here and reach the subclass only once its own constructor is running.
void ExamFocusScreen::start(QWidget* header) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ui::ScreenScaffold(QString::fromUtf8(m_texts.title), this);
    if (m_onBack) {
        m_scaffold->setOnBack(m_onBack);
    } else {
        // The route is looked up on the press, since at construction the screen may not be on one
        // yet.
        m_scaffold->setOnBack([this] {
            if (auto* route = ui::Route::of(this)) route->dismiss();
        });
    }
    // "errorAnalysisBack", "weakTopicsRefresh".
    QString stem = objectName().chopped(int(qstrlen("Screen")));
    // Needs a name longer than "Screen": "ErrorAnalysisScreen" loses 6 characters, then its first
    // letter is lowered to give "errorAnalysis".
    stem[0] = stem[0].toLower();
    m_scaffold->backButton()->setObjectName(stem + QStringLiteral("Back"));
    m_refresh = new ui::IconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"), 22);
    m_refresh->setObjectName(stem + QStringLiteral("Refresh"));
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { startRefresh(); });
    m_scaffold->addAction(m_refresh);
    m_scaffold->setSkeleton(navigation::slot(m_texts.slot).skeleton);
    m_scaffold->setOnRefresh([this]() -> QCoro::Task<void> { return refresh(); });
    root->addWidget(m_scaffold);

    auto* page = new ui::PageColumn(720, QMargins(ui::Space::pageNarrow, ui::Space::pageTop, ui::Space::pageNarrow,
                                                  ui::Space::pageTop));
    m_focus = new ExamFocusCard(QString::fromUtf8(m_texts.heading), QString::fromUtf8(m_texts.badge));
    connect(m_focus, &ExamFocusCard::picked, this, [this](const QString& exam) { startChoice(exam); });
    page->addWidget(m_focus);
    page->addSpacing(ui::Space::inset);
    if (header) {
        page->addWidget(header);
        page->addSpacing(ui::Space::inset);
    }
    auto* list = new QWidget;
    m_list = new QVBoxLayout(list);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(ui::Space::block);
    page->addWidget(list);
    page->addSpacing(ui::Space::bottomClearPortrait);
    page->addStretch();
    m_scaffold->setContent(page);

    ui::onThemeChange(this, [this] { refreshViews(); });
    setLoading(true);
    startInit();
}

ui::ViewTask ExamFocusScreen::startInit() { co_await initExamsAndLoad(); }
ui::ViewTask ExamFocusScreen::startRefresh() { co_await refresh(); }
// Takes the exam by value: the signal's reference may be dead once the coroutine has been
// suspended.
ui::ViewTask ExamFocusScreen::startChoice(QString exam) { co_await chooseExam(exam); }

void ExamFocusScreen::setLoading(bool loading) {
    m_isLoading = loading;
    m_scaffold->setState(loading ? ui::ScreenScaffold::State::Loading : ui::ScreenScaffold::State::Content);
}

QCoro::Task<void> ExamFocusScreen::initExamsAndLoad() {
    const ui::ViewGuard alive(this);
    setLoading(true);
    m_user = signedInStudent();
    m_selectedExam = defaultFocusExam(m_user);
    try {
        const QList<ExamPresetModel> presets = co_await MockService::instance().getExamPresets();
        if (!alive) co_return;
        m_examOptions = focusExamOptions(m_user, presets);
        co_await fetchData();
    } catch (const std::exception& e) {
        vlog::line(QString::fromLatin1(m_texts.logTag) + QStringLiteral(" Init error: ") + vlog::describe(e));
    }
    if (!alive) co_return;
    setLoading(false);
    // fetchData() has drawn already if it ran; this draws the page when the presets failed and it
    // was skipped.
    refreshViews();
    Q_EMIT loaded();
}

QCoro::Task<void> ExamFocusScreen::fetchData() {
    const ui::ViewGuard alive(this);
    try {
        co_await fetchFor(focusExamArgument(m_selectedExam));
    } catch (const std::exception& e) {
        vlog::line(QString::fromLatin1(m_texts.logTag) + QStringLiteral(" Fetch error: ") + vlog::describe(e));
    }
    if (alive) refreshViews();
}

QCoro::Task<void> ExamFocusScreen::refresh() {
    const ui::ViewGuard alive(this);
    setLoading(true);
    co_await fetchData();
    if (!alive) co_return;
    setLoading(false);
    Q_EMIT loaded();
}

QCoro::Task<void> ExamFocusScreen::chooseExam(QString exam) {
    // A null choice or the exam already selected ends here, so neither causes a reload.
    if (exam.isNull() || exam == m_selectedExam) co_return;
    m_selectedExam = exam;
    co_await refresh();
}

void ExamFocusScreen::refreshViews() {
    m_focus->show(m_examOptions, m_selectedExam, m_user);
    // fillList() only adds, so the old cards have to go first or they would stay above the new
    // ones.
    clearLayout(m_list);
    fillList(m_list);
}

}  // namespace mocks
