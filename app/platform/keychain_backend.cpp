/*
 * Keeps secrets in the system's credential store, with one QtKeychain job for each read, write or
 * removal. The operations share run(), which awaits the job with a time limit, and fail(), which
 * turns a job's error into SecretBackendUnavailable. The factory gives null where no store can be
 * used, so callers need to handle that.
 */
#include "platform/keychain_backend.h"

#ifdef VELORANE_HAVE_KEYCHAIN
#include <QDBusConnection>
#include <QPointer>
#include <chrono>
#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace {

class KeychainBackend final : public SecretBackend {
public:
    KeychainBackend(QString service, int timeoutMs) : m_service(std::move(service)), m_timeoutMs(timeoutMs) {}

    QCoro::Task<std::optional<QString>> read(QString key) override {
        auto* job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(key);
        const QKeychain::Error error = co_await run(job);
        if (error == QKeychain::EntryNotFound) co_return std::nullopt;
        if (error != QKeychain::NoError) fail(job);
        // The text is copied out before the job is scheduled for deletion.
        QString value = job->textData();
        job->deleteLater();
        co_return value;
    }

    QCoro::Task<void> write(QString key, QString value) override {
        auto* job = new QKeychain::WritePasswordJob(m_service);
        job->setKey(key);
        job->setTextData(value);
        const QKeychain::Error error = co_await run(job);
        if (error != QKeychain::NoError) fail(job);
        job->deleteLater();
    }

    QCoro::Task<void> remove(QString key) override {
        auto* job = new QKeychain::DeletePasswordJob(m_service);
        job->setKey(key);
        const QKeychain::Error error = co_await run(job);
        // Removing a key that is not there counts as success, so a removal can be repeated.
        if (error != QKeychain::NoError && error != QKeychain::EntryNotFound) fail(job);
        job->deleteLater();
    }

private:
    // Starts the job and waits for it; a job that does not answer in time is
    // left to finish on its own and counts as unavailable.
    QCoro::Task<QKeychain::Error> run(QKeychain::Job* job) {
        // The job must survive its finished signal, because its error and text are read
        // afterwards; deleting it is up to this class.
        job->setAutoDelete(false);
        // Without a secure store the job reports an error rather than falling back to plain-text
        // storage.
        job->setInsecureFallback(false);
        // The wait is set up before start(), so an early finish is not missed.
        auto finished = qCoro(job, &QKeychain::Job::finished, std::chrono::milliseconds(m_timeoutMs));
        job->start();
        const auto result = co_await std::move(finished);
        if (!result) {
            // The job may still be working, so it is not deleted here but when it finally
            // finishes.
            QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
            throw SecretBackendUnavailable("the credential store did not answer in time");
        }
        co_return job->error();
    }

    // Also schedules the job's deletion, so callers do that themselves only where they do not come
    // here.
    [[noreturn]] static void fail(QKeychain::Job* job) {
        const std::string message = "credential store error " + std::to_string(static_cast<int>(job->error())) +
                                    ": " + job->errorString().toStdString();
        job->deleteLater();
        throw SecretBackendUnavailable(message);
    }

    QString m_service;
    int m_timeoutMs;
};

}  // namespace

std::unique_ptr<SecretBackend> makeSystemSecretBackend(const QString& service, int timeoutMs) {
    // Any non-empty value switches the store off, even "0".
    if (!qEnvironmentVariableIsEmpty("VELORANE_NO_KEYCHAIN")) return nullptr;
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // The desktop's secret service lives on the session bus; without one the
    // keychain can only fail.
    if (!QDBusConnection::sessionBus().isConnected()) return nullptr;
#endif
    return std::make_unique<KeychainBackend>(service, timeoutMs);
}

#else

std::unique_ptr<SecretBackend> makeSystemSecretBackend(const QString&, int) { return nullptr; }

#endif
