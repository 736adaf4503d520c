/*
 * Turns secrets into forms fit for storage and draws new random values, all through libsodium.
 * Passwords get a slow, salted hash, so verifyPassword has to repeat the work with the settings
 * held in the hash string. digest is fast and gives equal output for equal input, so a token can
 * be looked up by it. Call init before the rest.
 */
#include "security.h"

#include <sodium.h>

namespace security {

// sodium_init returns 1 when it has already run, so a repeated call still counts as success.
bool init() { return sodium_init() >= 0; }

QByteArray hashPassword(const QString& password) {
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return {};
    }
    return QByteArray(out);
}

bool verifyPassword(const QByteArray& hash, const QString& password) {
    if (hash.isEmpty()) return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

QString newToken() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    const QByteArray raw(reinterpret_cast<const char*>(bytes), sizeof bytes);
    sodium_memzero(bytes, sizeof bytes);
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray digest(const QString& secret) {
    const QByteArray utf8 = secret.toUtf8();
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(utf8.constData()),
                       static_cast<unsigned long long>(utf8.size()), nullptr, 0);
    return QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex();
}

QString newId() {
    unsigned char bytes[12];
    randombytes_buf(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
}

QString newCode() {
    // Padding keeps leading zeros: a draw of 42 becomes "000042".
    return QStringLiteral("%1").arg(randombytes_uniform(1'000'000), 6, 10, QLatin1Char('0'));
}

QString newReferralCode() {
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString code = QStringLiteral("VLR-");
    // The subtraction leaves out the terminating NUL, so the index runs from 0 to 31.
    for (int i = 0; i < 6; ++i) code += QLatin1Char(alphabet[randombytes_uniform(sizeof alphabet - 1)]);
    return code;
}

bool equal(const QByteArray& a, const QByteArray& b) {
    // sodium_memcmp needs two buffers of one length, so differing sizes must end the comparison
    // first.
    return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

}  // namespace security
