#pragma once
// A place for secrets outside the application's own store: the operating
// system's credential store. The platform layer brings the implementation
// (platform/keychain_backend.h); the app installs it into SecretStore at
// start-up.

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

// The credential store cannot be used (no service, access denied, no answer
// in time). The caller keeps secrets elsewhere for the rest of the run.
struct SecretBackendUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SecretBackend {
public:
    virtual ~SecretBackend() = default;
    // The value under `key`, nullopt when none is stored.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Removing a key that is not stored succeeds.
    virtual QCoro::Task<void> remove(QString key) = 0;
};
