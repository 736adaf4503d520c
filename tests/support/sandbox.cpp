#include "support/sandbox.h"

#include "core/api_client.h"
#include "core/local_storage_service.h"

#include "core/http.h"

#include <QEventLoop>
#include <QNetworkReply>

namespace testsupport {

AppSandbox::AppSandbox(bool openStore) {
    Singletons::resetAll();
    LocalStorageService::setDirectoryOverride(m_dir.path());
    if (openStore) LocalStorageService::instance().init();
}

namespace {
QList<QNetworkReply*> unfinishedReplies(bool withEventStreams = true) {
    QList<QNetworkReply*> out;
    for (QNetworkReply* r : Http::manager().findChildren<QNetworkReply*>()) {
        if (r->isFinished()) continue;
        if (!withEventStreams && r->request().rawHeader("Accept") == "text/event-stream") continue;
        out << r;
    }
    return out;
}
}  // namespace

AppSandbox::~AppSandbox() {
    settle();
    // A request still open would otherwise finish after the services below
    // are gone and resume code that uses them.
    for (QNetworkReply* r : unfinishedReplies()) r->abort();
    settle();
    Singletons::resetAll();
    LocalStorageService::setDirectoryOverride({});
}

void AppSandbox::useApi(const QString& baseUrl) { ApiClient::instance().setBaseUrlForTesting(baseUrl); }

namespace detail {
QCoro::Task<void> runVoid(QCoro::Task<void> task, std::exception_ptr& error, bool& done, QEventLoop& loop) {
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
}  // namespace detail

void run(QCoro::Task<void>&& task) {
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    detail::runVoid(std::move(task), error, done, loop);
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

bool waitForReplies(int timeoutMs) {
    return waitUntil([] { return unfinishedReplies(/*withEventStreams=*/false).isEmpty(); }, timeoutMs);
}

int openReplies() { return static_cast<int>(unfinishedReplies().size()); }

void settle(int ms) {
    QDeadlineTimer deadline(ms);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (!deadline.hasExpired());
}

}  // namespace testsupport
