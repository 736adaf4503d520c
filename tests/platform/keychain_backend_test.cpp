// The system credential store is offered only where it can be reached.
#include "platform/keychain_backend.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

namespace {

TEST(KeychainBackend, NoneWhenSwitchedOffOrWithoutASessionBus) {
    qputenv("VELORANE_NO_KEYCHAIN", "1");
    EXPECT_EQ(makeSystemSecretBackend("Velorane"), nullptr);
    qunsetenv("VELORANE_NO_KEYCHAIN");
    // On Linux the secret service lives on the session bus.
    if (!QDBusConnection::sessionBus().isConnected()) {
        EXPECT_EQ(makeSystemSecretBackend("Velorane"), nullptr);
    }
}

}  // namespace
