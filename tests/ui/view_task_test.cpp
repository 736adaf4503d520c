// A view's coroutine (ui::ViewTask) goes on while its view is shown and ends
// quietly, at the step it waits for, once the view has gone.
#include "base/value_notifier.h"
#include "support/log_capture.h"
#include "support/sandbox.h"
#include "ui/mounted.h"
#include "ui/root_navigator.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>
#include <memory>
#include <stdexcept>

namespace {

// A step that finishes when the test opens it.
struct Gate {
    ValueNotifier<bool> isOpen{false};
    void open() { isOpen = true; }
    QCoro::Task<int> wait(int value) {
        // An open gate is not opened again, so waiting for its signal then would hang. With the
        // check, wait(1) on an open gate returns 1 without suspending.
        if (!isOpen.value()) co_await qCoro(&isOpen, &ValueNotifierBase::changed);
        co_return value;
    }
};

// Counts its destruction: the coroutine's locals end with it.
struct Local {
    // The counter is borrowed and must outlive the coroutine that holds this object.
    explicit Local(int* destroyed) : m_destroyed(destroyed) {}
    ~Local() { ++*m_destroyed; }
    int* m_destroyed;
};

// Holds the coroutines under test as members. The log and the counter belong to the test, so both
// can still be read after the page is deleted.
class Page : public QWidget {
public:
    Page(QStringList* log, int* destroyed) : m_log(log), m_destroyed(destroyed) {}

    // Logs around each wait, so the log tells how far the body ran. The part up to the first
    // closed gate runs inside the call itself.
    ui::ViewTask twoSteps(Gate* first, Gate* second) {
        // Lives in the coroutine's frame, so it counts a normal finish and an early end alike.
        const Local local(m_destroyed);
        m_log->append(QStringLiteral("start"));
        const int a = co_await first->wait(1);
        m_log->append(QStringLiteral("first %1").arg(a));
        const int b = co_await second->wait(2);
        m_log->append(QStringLiteral("second %1").arg(b));
    }

    // A step that is done at once.
    ui::ViewTask readyStep() {
        const Local local(m_destroyed);
        const int a = co_await ready();
        m_log->append(QStringLiteral("ready %1").arg(a));
    }

    ui::ViewTask awaitRoute(ui::Route* route) {
        // As a local, the result stays in the coroutine's frame for the whole wait and is
        // destroyed with it.
        ui::RouteResult result = route->result();
        const std::optional<QVariant> value = co_await result;
        m_log->append(QStringLiteral("route %1").arg(value ? value->toString() : QStringLiteral("none")));
    }

    ui::ViewTask failing(Gate* gate) {
        // Waiting first means the exception is thrown on resumption, when the caller of failing()
        // has already returned and cannot catch it.
        co_await gate->wait(0);
        throw std::runtime_error("the step failed");
    }

private:
    static QCoro::Task<int> ready() { co_return 7; }
    QStringList* m_log;
    int* m_destroyed;
};

class ViewTaskTest : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    QStringList log;
    int destroyed = 0;
    Gate first, second;
};

TEST_F(ViewTaskTest, GoesOnWhileTheViewIsShown) {
    Page page(&log, &destroyed);
    page.twoSteps(&first, &second);
    EXPECT_EQ(log, QStringList({"start"}));
    first.open();
    testsupport::settle();
    second.open();
    testsupport::settle();
    EXPECT_EQ(log, QStringList({"start", "first 1", "second 2"}));
    EXPECT_EQ(destroyed, 1);
    page.readyStep();
    EXPECT_EQ(log.last(), "ready 7");
}

TEST_F(ViewTaskTest, EndsAtTheStepWhenTheViewIsDeletedOrDisposed) {
    auto* deleted = new Page(&log, &destroyed);
    deleted->twoSteps(&first, &second);
    delete deleted;
    // Emits the signal the deleted page's step was waiting for; nothing after that wait may run.
    first.open();
    testsupport::settle();
    EXPECT_EQ(log, QStringList({"start"}));
    EXPECT_EQ(destroyed, 1) << "the coroutine's locals are gone with it";

    log.clear();
    // The fixture's first gate is already open, so a fresh closed one is needed to hold the second
    // step.
    Gate later;
    auto* disposed = new Page(&log, &destroyed);
    disposed->twoSteps(&first, &later);  // the first step is done at once
    EXPECT_EQ(log, QStringList({"start", "first 1"}));
    ui::dispose(disposed);  // still there until the event loop deletes it
    later.open();
    testsupport::settle();
    EXPECT_EQ(log, QStringList({"start", "first 1"}));
    // One local from the deleted page and one from the disposed page.
    EXPECT_EQ(destroyed, 2);
}

TEST_F(ViewTaskTest, AStepDoneAtOnceForAViewAlreadyGoneEndsThere) {
    QWidget parent;
    auto* page = new Page(&log, &destroyed);
    page->setParent(&parent);
    ui::markDisposed(&parent);  // an ancestor is going
    // Only the parent is marked, not the page. The body still starts, so its local is made and
    // destroyed, but "ready 7" is not logged.
    page->readyStep();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ViewTaskTest, AwaitsARouteHeldByTheCoroutine) {
    ui::RootNavigator navigator;
    auto* page = new Page(&log, &destroyed);
    navigator.setHome(page);
    auto* route = navigator.showDialog(new QLabel("question"));
    page->awaitRoute(route);
    route->complete(QVariant(QStringLiteral("yes")));
    // The answer comes through the event queue, so the log is still being waited for after
    // complete() returns.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !log.isEmpty(); }));
    EXPECT_EQ(log, QStringList({"route yes"}));

    log.clear();
    // Hides the fixture's gate of the same name for the rest of this test.
    auto* second = navigator.showDialog(new QLabel("again"));
    page->awaitRoute(second);
    ui::dispose(page);
    second->dismiss();
    testsupport::settle();  // the route hands its answer over from the event queue: this delivers it
    // Any entry, even "route none", would mean the body had resumed after its page was disposed.
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(ViewTaskTest, AFailureThatEscapesIsLoggedNotThrown) {
    // In place before the gate opens, so the failure's message is caught.
    testsupport::LogCapture capture;
    Page page(&log, &destroyed);
    page.failing(&first);
    first.open();
    testsupport::settle();
    EXPECT_TRUE(capture.contains("the step failed")) << capture.all().toStdString();
}

}  // namespace
