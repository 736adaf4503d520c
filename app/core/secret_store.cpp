/*
 * Keeps the session's secrets in memory and mirrors them to the credential store, or to the local
 * store when there is no usable backend. load() fills m_values once; afterwards read() answers
 * from memory, while write() and remove() change m_values first and then let persist() bring the
 * stores into line. Concurrent loads, and concurrent writes of one key, wait for each other
 * through the loadFinished and keyPersisted signals.
 */
#include "core/secret_store.h"

#include "core/local_storage_service.h"
#include "base/log.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>

SecretStore::SecretStore() = default;

void SecretStore::setBackend(std::unique_ptr<SecretBackend> backend) {
    m_backend = std::move(backend);
    // Forgetting the cached values makes the next access load through the new backend.
    m_loaded = false;
    m_values.clear();
}

void SecretStore::disableBackend(const std::exception& reason) {
    if (!m_backend) return;
    vlog::debug(QStringLiteral("SecretStore"),
                QStringLiteral("the system credential store is unavailable, keeping the session in the local store: ") +
                    vlog::describe(reason));
    // From here on persist() uses the local store, until setBackend() installs another backend.
    m_backend.reset();
}

void SecretStore::keepInLocalStore(const QString& key, const std::optional<QString>& value) {
    auto& prefs = LocalStorageService::instance().prefs();
    if (value) prefs.setString(key, *value);
    else prefs.remove(key);
}

QCoro::Task<void> SecretStore::load() {
    if (m_loaded) co_return;
    QPointer<SecretStore> self(this);
    if (m_loading) {
        co_await qCoro(this, &SecretStore::loadFinished);
        co_return;
    }
    m_loading = true;
    try {
        co_await loadValues();
    } catch (...) {
        if (self) {
            m_loading = false;
            // Callers waiting in load() resume only on this signal, so it is sent on failure too.
            // m_loaded stays false, and a later access tries again.
            Q_EMIT loadFinished();
        }
        throw;
    }
}

QCoro::Task<void> SecretStore::loadValues() {
    QPointer<SecretStore> self(this);
    auto& prefs = LocalStorageService::instance().prefs();
    for (const QString& key : {QString::fromLatin1(kAccessToken), QString::fromLatin1(kRefreshToken)}) {
        // A copy in the local store was written while the credential store
        // failed, so it is the newer one; it moves into the credential store.
        const std::optional<QString> local = prefs.getString(key);
        std::optional<QString> value = local;
        if (m_backend) {
            bool failed = false;
            std::optional<QString> fromBackend;
            try {
                // The local copy is removed only after this write succeeded; if it throws, the
                // copy stays and its value is still the one used.
                if (local) co_await m_backend->write(key, *local);
                else fromBackend = co_await m_backend->read(key);
            } catch (const std::exception& e) {
                if (self) disableBackend(e);
                failed = true;
            }
            if (!self) co_return;
            if (!failed) {
                if (local) {
                    try {
                        prefs.remove(key);
                    } catch (const std::exception& e) {
                        vlog::debug(QStringLiteral("SecretStore"), e);
                    }
                } else {
                    value = fromBackend;
                }
            }
        }
        m_values.insert(key, value);
    }
    // Set before the signal so that resumed waiters find the values ready.
    m_loaded = true;
    m_loading = false;
    Q_EMIT loadFinished();
}

namespace {
// QCoro::waitFor never returns from a task that throws; this one cannot.
QCoro::Task<void> loadCatching(SecretStore* store, std::exception_ptr* error) {
    try {
        co_await store->load();
    } catch (...) {
        *error = std::current_exception();
    }
}
}  // namespace

std::optional<QString> SecretStore::read(const QString& key) {
    if (!m_loaded) {
        std::exception_ptr error;
        // Blocks the caller but runs an event loop meanwhile, so other events may be handled
        // before read() returns.
        QCoro::waitFor(loadCatching(this, &error));
        if (error) std::rethrow_exception(error);
    }
    return m_values.value(key);
}

QCoro::Task<void> SecretStore::write(QString key, QString value) {
    // Loading comes first because a later load would replace the new value in m_values with the
    // stored one.
    if (!m_loaded) co_await load();
    m_values.insert(key, value);
    co_await persist(key);
}

QCoro::Task<void> SecretStore::remove(QString key) {
    if (!m_loaded) co_await load();
    // The key stays in the map with an empty value, which persist() takes as a removal.
    m_values.insert(key, std::nullopt);
    co_await persist(key);
}

QCoro::Task<void> SecretStore::persist(QString key) {
    QPointer<SecretStore> self(this);
    // One write per key at a time; a later change is picked up by the loop.
    while (m_persisting.contains(key)) {
        co_await qCoro(this, &SecretStore::keyPersisted);
        if (!self) co_return;
    }
    m_persisting.insert(key);
    for (;;) {
        const std::optional<QString> wanted = m_values.value(key);
        bool inBackend = false;
        if (m_backend) {
            try {
                if (wanted) co_await m_backend->write(key, *wanted);
                else co_await m_backend->remove(key);
                inBackend = true;
            } catch (const std::exception& e) {
                if (self) disableBackend(e);
            }
            if (!self) co_return;
        }
        // Never leave a second copy behind in the local store.
        try {
            // A value held by the backend, or a removed one, passes nullopt and so deletes the
            // local copy.
            keepInLocalStore(key, inBackend ? std::nullopt : wanted);
        } catch (...) {
            m_persisting.remove(key);
            Q_EMIT keyPersisted(key);
            throw;
        }
        // The value may have changed during the wait: if "a" was being written and write() has
        // since set "b", the loop runs again and stores "b".
        if (m_values.value(key) == wanted) break;
    }
    m_persisting.remove(key);
    Q_EMIT keyPersisted(key);
}
