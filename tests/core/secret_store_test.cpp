// Tokens live in the system credential store when it answers, else in the
// owner-only local store; they move between the two without a second copy.
#include "core/local_storage_service.h"
#include "core/secret_store.h"
#include "support/sandbox.h"

#include <QFile>
#include <gtest/gtest.h>

using testsupport::run;

namespace {

// An in-memory credential store that can be made to fail.
class FakeBackend : public SecretBackend {
public:
    // Both pointers lead to the fixture's members, so a test can still inspect the values or break
    // the store after the backend has been handed over.
    QHash<QString, QString>* values;
    bool* broken;
    FakeBackend(QHash<QString, QString>* v, bool* b) : values(v), broken(b) {}
    QCoro::Task<std::optional<QString>> read(QString key) override {
        // Thrown inside a coroutine, the exception reaches the caller when it awaits the task, not
        // at the call itself.
        if (*broken) throw SecretBackendUnavailable("no service");
        // The separate check keeps a missing key apart from one stored with an empty value.
        if (!values->contains(key)) co_return std::nullopt;
        co_return values->value(key);
    }
    QCoro::Task<void> write(QString key, QString value) override {
        if (*broken) throw SecretBackendUnavailable("no service");
        values->insert(key, value);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override {
        if (*broken) throw SecretBackendUnavailable("no service");
        values->remove(key);
        co_return;
    }
};

class SecretStoreTest : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    QHash<QString, QString> keychain;
    bool broken = false;
    SecretStore& secrets() { return SecretStore::instance(); }
    PreferencesStore& prefs() { return LocalStorageService::instance().prefs(); }
    void useFake() { secrets().setBackend(std::make_unique<FakeBackend>(&keychain, &broken)); }
    // Reads the raw bytes from disk, so a token would be found under whatever key it was written.
    QByteArray storeFile() {
        QFile f(prefs().filePath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

TEST_F(SecretStoreTest, WithACredentialStoreNoTokenReachesTheStoreFile) {
    useFake();
    run(secrets().load());
    run(secrets().write(SecretStore::kAccessToken, "tok-123"));
    EXPECT_EQ(secrets().read(SecretStore::kAccessToken), "tok-123");
    EXPECT_EQ(keychain.value(SecretStore::kAccessToken), "tok-123");
    // Checked twice: through the preferences by key, then in the file itself.
    EXPECT_FALSE(prefs().getString(SecretStore::kAccessToken).has_value());
    EXPECT_FALSE(storeFile().contains("tok-123"));
    run(secrets().remove(SecretStore::kAccessToken));
    EXPECT_FALSE(keychain.contains(SecretStore::kAccessToken));
    EXPECT_FALSE(secrets().read(SecretStore::kAccessToken).has_value());
}

TEST_F(SecretStoreTest, WithoutOneTheLocalStoreKeepsThemUnderTheirNames) {
    broken = true;
    useFake();
    run(secrets().write(SecretStore::kRefreshToken, "ref-1"));
    // The failed write is what switches the store over; the token then lands in the preferences
    // under the same key.
    EXPECT_FALSE(secrets().usesSystemStore());
    EXPECT_EQ(prefs().getString(SecretStore::kRefreshToken), "ref-1");
    EXPECT_EQ(secrets().read(SecretStore::kRefreshToken), "ref-1");
    run(secrets().remove(SecretStore::kRefreshToken));
    EXPECT_FALSE(prefs().getString(SecretStore::kRefreshToken).has_value());
}

TEST_F(SecretStoreTest, ATokenLeftInTheStoreMovesIntoTheCredentialStoreAtLoad) {
    // The access token exists in both places with different values. The local copy wins, replaces
    // "older" in the credential store and is then erased locally, so one copy remains. The refresh
    // token has no local copy and is read unchanged.
    prefs().setString(SecretStore::kAccessToken, "from-fallback");
    keychain.insert(SecretStore::kAccessToken, "older");
    keychain.insert(SecretStore::kRefreshToken, "ref-k");
    useFake();
    EXPECT_EQ(secrets().read(SecretStore::kAccessToken), "from-fallback");  // loads on first read
    EXPECT_EQ(secrets().read(SecretStore::kRefreshToken), "ref-k");
    EXPECT_EQ(keychain.value(SecretStore::kAccessToken), "from-fallback");
    EXPECT_FALSE(prefs().getString(SecretStore::kAccessToken).has_value());
}

TEST_F(SecretStoreTest, ACredentialStoreThatFailsLaterHandsOverToTheLocalStore) {
    useFake();
    run(secrets().write(SecretStore::kAccessToken, "a1"));
    broken = true;
    // The store breaks between two writes, so a1 stays behind in the keychain while a2 goes to the
    // preferences. Reading must give a2, or the session would continue with an outdated token.
    run(secrets().write(SecretStore::kAccessToken, "a2"));
    EXPECT_EQ(prefs().getString(SecretStore::kAccessToken), "a2");
    EXPECT_EQ(secrets().read(SecretStore::kAccessToken), "a2");
}

TEST_F(SecretStoreTest, WithoutAnInstalledCredentialStoreTheLocalStoreHoldsTheSession) {
    // Only the app's start-up installs the system's credential store.
    EXPECT_FALSE(secrets().usesSystemStore());
    // No backend was set in this test, so the write goes straight to the preferences without an
    // exception to trigger it.
    run(secrets().write(SecretStore::kAccessToken, "t"));
    EXPECT_EQ(prefs().getString(SecretStore::kAccessToken), "t");
}

}  // namespace
