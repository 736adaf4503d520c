/*
 * Gives each test new services over a temporary store and takes them down in an order that leaves
 * no request to resume into them. run() drives a coroutine with a nested event loop and raises its
 * exception in the caller.
 */
#include "support/sandbox.h"

#include "core/api_client.h"
#include "core/http.h"
#include "core/local_storage_service.h"

#include <QEventLoop>
#include <QNetworkReply>

namespace testsupport {

AppSandbox::AppSandbox(bool openStore) {
    Singletons::resetAll();
    // Must come before init(), which opens the store in this folder.
    LocalStorageService::setDirectoryOverride(m_dir.path());
    if (openStore) LocalStorageService::instance().init();
}

AppSandbox::~AppSandbox() {
    settle();
    // A request still open would otherwise finish after the services below
    // are gone and resume code that uses them.
    for (QNetworkReply* r : Http::manager().findChildren<QNetworkReply*>()) {
        if (!r->isFinished()) r->abort();
    }
    // Lets code woken by the aborts finish while the services still exist.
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
    // A task that never suspended is already done; its quit() came before exec(), which would then
    // wait for ever.
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
}

}  // namespace testsupport
