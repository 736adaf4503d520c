#pragma once
// Test helpers: a fresh store in a temporary folder, fresh services, and a
// way to run a coroutine to its end from a test body.

#include "base/clock.h"
#include "base/singleton.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <exception>
#include <optional>
#include <QTemporaryDir>
#include <functional>
#include <qcoro/qcorotask.h>

namespace testsupport {

// Every service starts afresh; the store lives in a temporary folder and is
// opened. Use as a member of a test fixture.
class AppSandbox {
public:
    explicit AppSandbox(bool openStore = true);
    ~AppSandbox();
    QString dataDir() const { return m_dir.path(); }
    // Points the REST client at `baseUrl` (the fixture's).
    void useApi(const QString& baseUrl);

private:
    QTemporaryDir m_dir;
};

namespace detail {
template <typename T>
QCoro::Task<void> runInto(QCoro::Task<T> task, std::optional<T>& out, std::exception_ptr& error, bool& done,
                          QEventLoop& loop) {
    try {
        out.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
QCoro::Task<void> runVoid(QCoro::Task<void> task, std::exception_ptr& error, bool& done, QEventLoop& loop);
}  // namespace detail

// Runs the task to its end under a nested event loop and returns its value;
// an exception of the task is raised here. (QCoro::waitFor would swallow it
// and never return.)
template <typename T>
T run(QCoro::Task<T>&& task) {
    QEventLoop loop;
    std::optional<T> out;
    std::exception_ptr error;
    bool done = false;
    detail::runInto<T>(std::move(task), out, error, done, loop);
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
    return std::move(*out);
}
void run(QCoro::Task<void>&& task);

// How long a wait for an event may take before the test fails. Generous, so
// that a loaded machine never fails a test: every wait ends as soon as its
// event is in.
inline constexpr int kEventBudgetMs = 30'000;

// Spins the event loop until `condition` holds or `timeoutMs` passes.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kEventBudgetMs);

// Lets queued events and zero-time timers run.
void settle(int ms = 0);

// Waits until every request on the app's network manager has its reply, so
// that the code awaiting those replies has taken them. An open event stream
// does not count: its reply ends only with the stream.
bool waitForReplies(int timeoutMs = kEventBudgetMs);
// How many requests on the app's network manager still wait for their reply
// (open event streams included).
int openReplies();

// Installs a fake clock for the lifetime of this object.
class FakeClockScope {
public:
    explicit FakeClockScope(qint64 startMs = 1'767'225'600'000) : clock(startMs) { Clock::setCurrent(&clock); }
    ~FakeClockScope() { Clock::setCurrent(nullptr); }
    FakeClock clock;
};

}  // namespace testsupport
