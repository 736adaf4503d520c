#pragma once
// Where the session's tokens are kept: the operating system's credential store
// when one is installed and answers, else the local store (whose file is
// readable by its owner only). The names are those of the local store,
// vlr_access_token and vlr_refresh_token. Values are never logged.
//
// Reads are synchronous and come from memory; load() fills it once. Writes
// change memory at once and complete when the value is persisted.

#include "base/singleton.h"
#include "core/secret_backend.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class SecretStore : public QObject, public Singleton<SecretStore> {
    Q_OBJECT
    friend class Singleton<SecretStore>;

public:
    static constexpr const char* kAccessToken = "vlr_access_token";
    static constexpr const char* kRefreshToken = "vlr_refresh_token";

    // Reads both tokens once. Start-up awaits it after the local store is
    // open and before the session restore; later calls return at once.
    QCoro::Task<void> load();
    bool isLoaded() const { return m_loaded; }

    // The value now. Before load() has completed this loads synchronously
    // (bounded by the credential store's time-out).
    std::optional<QString> read(const QString& key);

    QCoro::Task<void> write(QString key, QString value);
    QCoro::Task<void> remove(QString key);

    // Whether the credential store is in use (false once it has failed).
    bool usesSystemStore() const { return m_backend != nullptr; }

    // Replaces the credential store (nullptr: the local store alone). The app
    // installs the system's at start-up, before the first use; without one
    // the local store alone holds the session.
    void setBackend(std::unique_ptr<SecretBackend> backend);

Q_SIGNALS:
    void loadFinished();
    void keyPersisted(const QString& key);

private:
    SecretStore();
    QCoro::Task<void> loadValues();
    QCoro::Task<void> persist(QString key);
    void disableBackend(const std::exception& reason);
    void keepInLocalStore(const QString& key, const std::optional<QString>& value);

    std::unique_ptr<SecretBackend> m_backend;
    QHash<QString, std::optional<QString>> m_values;
    QSet<QString> m_persisting;
    bool m_loaded = false;
    bool m_loading = false;
};
