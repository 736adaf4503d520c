#pragma once
// The operating system's credential store (QtKeychain over the desktop's
// secret service, the Windows credential manager or the macOS keychain) as a
// SecretBackend.

#include "core/secret_backend.h"

#include <QString>
#include <memory>

// The system credential store under the service name `service`, or nullptr
// when this machine has none that can be reached (built without QtKeychain,
// VELORANE_NO_KEYCHAIN set, or no D-Bus session on Linux). Each operation
// gives up after `timeoutMs`.
std::unique_ptr<SecretBackend> makeSystemSecretBackend(const QString& service, int timeoutMs = 5000);
