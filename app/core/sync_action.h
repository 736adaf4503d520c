#pragma once
// One pending change in the offline outbox, and the outcome of a replay pass.

#include "base/json.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>

struct SyncAction {
    // Identity in the queue: the caller's custom id, or "<ms>_<hash of endpoint>"
    // ("<ms>-<n>_<hash>" for the n-th further action of the same millisecond).
    QString id;
    // Path below the REST base, e.g. "/todos" or "/mocks/<id>/finalize".
    QString endpoint;
    // "POST", "PUT", "PATCH" or "DELETE".
    QString method;
    std::optional<Json> payload;
    // Local time of recording.
    QDateTime createdAt;
    // The local id of the record a create call makes ("td_…", "hb_…", "mock_…").
    std::optional<QString> localId;
    int attempts = 0;
    std::optional<QString> lastError;
    // The student whose change this is; only that student's session sends it.
    std::optional<QString> ownerId;

    // The stored object: id, endpoint, method, payload, createdAt, localId,
    // attempts, lastError, ownerId; absent values as null.
    Json toJson() const;
    // Throws SyncActionFormatError when a required text is missing, a key holds
    // another type, or createdAt is no date-time.
    static SyncAction fromJson(const Json& object);

    bool operator==(const SyncAction&) const = default;
};

struct SyncActionFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SyncResult {
    bool success = false;
    QString message;
};
