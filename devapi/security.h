#pragma once
// Passwords, tokens and one-time codes.
//
// Passwords are hashed with libsodium's crypto_pwhash (Argon2id). Tokens are
// 32 random bytes in URL-safe Base64; only their BLAKE2b hash is stored, so a
// copy of the database does not hand out sessions. One-time codes are six
// random digits, stored hashed as well.

#include <QByteArray>
#include <QString>

namespace security {

// Initialises libsodium; false when the library cannot be used.
bool init();

// An Argon2id hash string of `password` (empty on failure, e.g. out of memory).
QByteArray hashPassword(const QString& password);
bool verifyPassword(const QByteArray& hash, const QString& password);

// A fresh random token for a client (URL-safe Base64, no padding).
QString newToken();
// The stored form of a token or code: hex BLAKE2b-256.
QByteArray digest(const QString& secret);

// A fresh record id: 24 hex characters.
QString newId();
// Six random digits.
QString newCode();
// A referral code such as "VLR-7KQ2MX" (no look-alike characters).
QString newReferralCode();

// Compares two byte strings in constant time.
bool equal(const QByteArray& a, const QByteArray& b);

}  // namespace security
