#pragma once
// Test helpers: a fresh store in a temporary folder, fresh services, and a
// way to run a coroutine to its end from a test body.

#include "base/clock.h"
#include "base/singleton.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <exception>
#include <optional>
#include <QTemporaryDir>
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

// Installs a fake clock for the lifetime of this object.
class FakeClockScope {
public:
    explicit FakeClockScope(qint64 startMs = 1'767'225'600'000) : clock(startMs) { Clock::setCurrent(&clock); }
    ~FakeClockScope() { Clock::setCurrent(nullptr); }
    FakeClock clock;
};

}  // namespace testsupport
