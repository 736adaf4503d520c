#include "support/sandbox.h"

#include "core/api_client.h"
#include "core/local_storage_service.h"

#include <QEventLoop>

namespace testsupport {

AppSandbox::AppSandbox(bool openStore) {
    Singletons::resetAll();
    LocalStorageService::setDirectoryOverride(m_dir.path());
    if (openStore) LocalStorageService::instance().init();
}

AppSandbox::~AppSandbox() {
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

void settle(int ms) {
    QDeadlineTimer deadline(ms);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (!deadline.hasExpired());
}

}  // namespace testsupport
