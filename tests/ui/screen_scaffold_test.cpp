// The screen scaffold: its four states and the offline note, F5 and the pull
// gesture running one refresh at a time, "Retry", and the back arrow.
#include "support/gate.h"
#include "support/navigator.h"
#include "support/sandbox.h"
#include "ui/buttons.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/pull_to_refresh.h"
#include "ui/screen_scaffold.h"
#include "ui/shared_views.h"

#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using State = ui::ScreenScaffold::State;

namespace {

// A refresh that stays open until `gate` opens.
QCoro::Task<void> heldRefresh(testsupport::Gate* gate, int* started, int* finished) {
    // Raised before the wait, so `started` already counts when the call returns, while `finished`
    // counts only refreshes that got through the gate. The pointers must outlive the coroutine;
    // the fixture's members do.
    ++*started;
    co_await gate->wait();
    ++*finished;
}

// Shows one scaffold with content, an empty view and a skeleton as the home of a real window, left
// in its first state. The tests share the gate and its two counters through holdRefreshes(), which
// a test calls when it needs to look at a refresh while it is still running.
class ScreenScaffoldTest : public ::testing::Test {
protected:
    void SetUp() override {
        scaffold = new ui::ScreenScaffold("Reports");
        SkeletonSpec layout = skeleton::list(3);
        // The name comes back as the object name of the skeleton widget.
        layout.name = "reportsSkeleton";
        scaffold->setSkeleton(layout);
        page = new ui::PageColumn(720);
        field = new QLabel("row");
        // A label takes no focus by default, and the F5 tests need something inside the content
        // that does.
        field->setFocusPolicy(Qt::StrongFocus);
        page->addWidget(field);
        scaffold->setContent(page);
        scaffold->setEmpty("inbox", "No reports yet", "Reports you send show up here.");
        navigator = testsupport::showNavigator({800, 600}, scaffold);
        navigator->activateWindow();
        // Key presses and focus need an active window. If it never becomes active, the assertion
        // ends the test before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(navigator));
    }
    void TearDown() override { testsupport::closeNavigator(navigator); }

    // Asks about visibility relative to the scaffold, so only hiding inside it counts. Null reads
    // as not shown.
    bool shown(QWidget* w) const { return w && w->isVisibleTo(scaffold); }
    // The key goes to a widget inside the scaffold, as it would for a user, and has to travel up
    // from there to be noticed.
    void pressF5(QWidget* focus) {
        focus->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focus, Qt::Key_F5);
    }
    // Until the gate opens, a refresh started after this stays pending; once open, later ones end
    // at once.
    void holdRefreshes() {
        scaffold->setOnRefresh([this]() { return heldRefresh(&gate, &started, &finished); });
    }

    // Declared first, so it is set up before the other members and torn down after them.
    testsupport::AppSandbox sandbox;
    ui::RootNavigator* navigator = nullptr;
    ui::ScreenScaffold* scaffold = nullptr;
    ui::PageColumn* page = nullptr;
    QLabel* field = nullptr;
    testsupport::Gate gate;
    int started = 0;
    int finished = 0;
};

TEST_F(ScreenScaffoldTest, EachStateShowsItsOwnViewAndTheOfflineNoteOnlyWithCachedData) {
    EXPECT_EQ(scaffold->state(), State::Loading);
    EXPECT_EQ(scaffold->loader()->currentKey(), "skeleton_view");
    ASSERT_NE(scaffold->skeleton(), nullptr);
    EXPECT_EQ(scaffold->skeleton()->objectName(), "reportsSkeleton");
    EXPECT_TRUE(shown(scaffold->titleLabel()));  // the bar stays while loading
    EXPECT_EQ(scaffold->titleLabel()->text(), "Reports");

    QSignalSpy changes(scaffold, &ui::ScreenScaffold::stateChanged);
    // Told early, before there is any content: the scaffold has to remember it for the states
    // below.
    scaffold->setFromCache(true);
    EXPECT_FALSE(shown(scaffold->offlineNote()));  // nothing shown yet, nothing to qualify

    struct Case {
        State state;
        QWidget* visible;
        bool offlineNote;
    };
    // An error has no cached data on view, so the note goes, and it must come back when content
    // follows without setFromCache() being called again.
    const Case cases[] = {
        {State::Content, page, true},
        {State::Empty, scaffold->emptyView(), true},
        {State::Error, scaffold->errorView(), false},
        {State::Content, page, true},
    };
    for (const Case& c : cases) {
        scaffold->setState(c.state);
        testsupport::settle();
        SCOPED_TRACE(int(c.state));
        // The loader tells just two things apart, skeleton or loaded. Which of the three views is
        // seen is decided inside the loaded part.
        EXPECT_EQ(scaffold->loader()->currentKey(), "loaded_content");
        for (QWidget* w : {static_cast<QWidget*>(page), static_cast<QWidget*>(scaffold->emptyView()), scaffold->errorView()})
            EXPECT_EQ(shown(w), w == c.visible) << w->objectName().toStdString();
        EXPECT_EQ(shown(scaffold->offlineNote()), c.offlineNote);
    }
    // Loading to Content, Empty, Error and back to Content: four real changes.
    EXPECT_EQ(changes.count(), 4);
    scaffold->setState(State::Content);  // the same state again is no change
    EXPECT_EQ(changes.count(), 4);

    scaffold->setFromCache(false);
    EXPECT_FALSE(shown(scaffold->offlineNote()));
    scaffold->setState(State::Loading);
    EXPECT_EQ(scaffold->loader()->currentKey(), "skeleton_view");

    // The empty state says what it was given.
    const auto labels = scaffold->emptyView()->findChildren<ui::Label*>();
    QStringList texts;
    for (auto* l : labels) texts << l->text();
    EXPECT_TRUE(texts.contains("No reports yet"));
    EXPECT_TRUE(texts.contains("Reports you send show up here."));
}

TEST_F(ScreenScaffoldTest, F5RefreshesInEveryStateOneAtATime) {
    holdRefreshes();
    QSignalSpy requested(scaffold, &ui::ScreenScaffold::refreshRequested);
    scaffold->setState(State::Content);
    pressF5(field);
    // The press reaches the refresh within the call, without the event loop, so the counts can be
    // read at once.
    EXPECT_EQ(requested.count(), 1);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(scaffold->isRefreshing());
    EXPECT_TRUE(scaffold->pullToRefresh()->indicator()->isVisible());

    // While it runs, neither F5 nor a pull starts another.
    pressF5(field);
    // 1200 is ten wheel notches of 120, pulled down from the top, so a missing refresh cannot be
    // blamed on too short a pull.
    QWheelEvent pull(QPointF(50, 50), page->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 1200), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page->viewport(), &pull);
    EXPECT_EQ(started, 1);

    gate.open();
    // Opening the gate lets the coroutine go on from the event loop, not necessarily here, so the
    // test waits for the counter.
    ASSERT_TRUE(testsupport::waitUntil([this] { return finished == 1; }));
    testsupport::settle();
    EXPECT_FALSE(scaffold->isRefreshing());
    EXPECT_FALSE(scaffold->pullToRefresh()->indicator()->isVisible());

    // The empty and the error state take F5 too (the gate stays open: these
    // refreshes end at once).
    for (State state : {State::Empty, State::Error}) {
        scaffold->setState(state);
        testsupport::settle();
        // The empty view has no button to focus, so it is given a focus policy itself; the error
        // state uses its "Retry" button.
        QWidget* focus = state == State::Empty ? static_cast<QWidget*>(scaffold->emptyView()) : scaffold->retryButton();
        focus->setFocusPolicy(Qt::StrongFocus);
        pressF5(focus);
        // One refresh has ended before this loop, so the empty state makes it two and the error
        // state three.
        ASSERT_TRUE(testsupport::waitUntil([this, state] { return finished == (state == State::Empty ? 2 : 3); }));
    }
    // One for each state. The F5 and the pull made during the first refresh asked for nothing.
    EXPECT_EQ(requested.count(), 3);
}

TEST_F(ScreenScaffoldTest, ThePullGestureOfTheEmptyStateRefreshes) {
    QSignalSpy requested(scaffold, &ui::ScreenScaffold::refreshRequested);
    scaffold->setState(State::Empty);
    testsupport::settle();
    // The scroll area is not handed out by the scaffold, so it is found by climbing from the empty
    // view.
    auto* area = scaffold->emptyView()->parentWidget();
    while (area && !qobject_cast<QAbstractScrollArea*>(area)) area = area->parentWidget();
    ASSERT_NE(area, nullptr);
    // Exactly the pull distance: reaching it is enough, it need not be passed.
    QWheelEvent pull(QPointF(50, 50), area->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, ui::PullToRefresh::kPullDistance),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Scroll areas take wheel events on their viewport, so the event is sent there and not to the
    // area itself.
    QCoreApplication::sendEvent(static_cast<QAbstractScrollArea*>(area)->viewport(), &pull);
    ASSERT_TRUE(testsupport::waitUntil([&] { return requested.count() == 1; }));
}

TEST_F(ScreenScaffoldTest, RetryRunsItsCallbackElseARefresh) {
    QSignalSpy requested(scaffold, &ui::ScreenScaffold::refreshRequested);
    int retried = 0;
    scaffold->setError("Could not load your reports", [&retried] { ++retried; });
    scaffold->setState(State::Error);
    testsupport::settle();
    EXPECT_EQ(scaffold->errorLabel()->text(), "Could not load your reports");
    EXPECT_EQ(scaffold->retryButton()->text(), "Retry");
    scaffold->retryButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(scaffold->retryButton(), Qt::Key_Return);
    EXPECT_EQ(retried, 1);
    // With a callback of its own, "Retry" must not ask for a refresh as well.
    EXPECT_EQ(requested.count(), 0);

    holdRefreshes();
    // An empty callback takes the earlier one away, so the same button now falls back to the
    // refresh; `retried` stays at 1.
    scaffold->setError("Offline", {});
    QTest::mouseClick(scaffold->retryButton(), Qt::LeftButton);
    EXPECT_EQ(retried, 1);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(scaffold->retryButton()->isBusy());  // no second press while it runs
    gate.open();
    ASSERT_TRUE(testsupport::waitUntil([this] { return finished == 1; }));
    EXPECT_FALSE(scaffold->retryButton()->isBusy());
}

TEST_F(ScreenScaffoldTest, TheBackArrowShowsOnlyWithSomewhereToGo) {
    EXPECT_FALSE(shown(scaffold->backButton()));
    int backs = 0;
    // The arrow depends on the callback alone: having one shows it, without any change of state.
    scaffold->setOnBack([&backs] { ++backs; });
    EXPECT_TRUE(shown(scaffold->backButton()));
    EXPECT_EQ(scaffold->backButton()->toolTip(), "Back");
    QTest::mouseClick(scaffold->backButton(), Qt::LeftButton);
    EXPECT_EQ(backs, 1);

    scaffold->setSubtitle("3 unread");
    EXPECT_TRUE(shown(scaffold->subtitleLabel()));
    // An empty subtitle hides its label rather than leaving a blank line.
    scaffold->setSubtitle(QString());
    EXPECT_FALSE(shown(scaffold->subtitleLabel()));
}

TEST_F(ScreenScaffoldTest, ContentThatDoesNotScrollIsPutIntoAScrollArea) {
    auto* plain = new QLabel("plain");
    scaffold->setContent(plain);
    scaffold->setState(State::Content);
    testsupport::settle();
    // The scaffold answers with the widget it was given, not with the scroll area it put around
    // it.
    EXPECT_EQ(scaffold->content(), plain);
    QWidget* up = plain->parentWidget();
    while (up && !qobject_cast<QScrollArea*>(up)) up = up->parentWidget();
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(static_cast<QScrollArea*>(up)->widget(), plain);
    EXPECT_TRUE(shown(plain));
    // With the scroll area in place, plain content gets the pull gesture too.
    EXPECT_NE(scaffold->pullToRefresh(), nullptr);
}

}  // namespace
