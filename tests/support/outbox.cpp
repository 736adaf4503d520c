/*
 * Writes actions to the outbox and reads them back through LocalStorageService, so tests see what
 * the app's own storage returns. The two kinds are plain values built afresh on each call.
 * FailingOutboxWrites works from outside instead, placing a trigger in the store file over a
 * second connection, so the store must exist by then.
 */
#include "support/outbox.h"

#include "core/data_owner.h"
#include "core/local_storage_service.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

namespace {

// Runs `sql` on a connection of its own to the store file.
void onStoreFile(const char* sql) {
    const QByteArray path = QFile::encodeName(LocalStorageService::instance().prefs().filePath());
    sqlite3* db = nullptr;
    // Without the create flag a missing file is an error, not a new empty database. A failed
    // ASSERT leaves only this function; the caller goes on.
    ASSERT_EQ(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message is copied before its buffer is freed, and the connection closed before the
    // check, which may return early.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

}  // namespace

SyncAction queueAction(const QString& endpoint, const QString& method, std::optional<Json> payload,
                       std::optional<QString> localId) {
    // Counts over the whole run, giving queued-1, queued-2 and so on, and does not restart with a
    // new test.
    static int sequence = 0;
    SyncAction a;
    a.id = QStringLiteral("queued-%1").arg(++sequence);
    a.endpoint = endpoint;
    a.method = method;
    a.payload = std::move(payload);
    a.createdAt = QDateTime::currentDateTime();
    a.localId = std::move(localId);
    // Read at the time of the call, so set the owner first.
    a.ownerId = DataOwner::current();
    LocalStorageService::instance().enqueueAction(a);
    return a;
}

std::vector<SyncAction> outbox() { return LocalStorageService::instance().getOutbox(); }

QStringList outboxIds() {
    QStringList ids;
    for (const auto& a : outbox()) ids << a.id;
    return ids;
}

std::optional<SyncAction> queuedAction(const QString& id) {
    for (auto& a : outbox()) {
        // Returned as a copy, since the vector lives only inside this function.
        if (a.id == id) return a;
    }
    return std::nullopt;
}

LocalIdKind todoKind() {
    LocalIdKind todo;
    todo.name = QStringLiteral("todo");
    todo.prefix = QStringLiteral("td_");
    todo.createEndpoint = QStringLiteral("/todos");
    todo.listKeys = {QStringLiteral("vlr_store_todos")};
    todo.replyMembers = {"data", "todo"};
    todo.noun = QStringLiteral("To-do");
    todo.labelFields = {"title"};
    return todo;
}

LocalIdKind habitKind() {
    LocalIdKind habit;
    habit.name = QStringLiteral("habit");
    habit.prefix = QStringLiteral("hb_");
    habit.createEndpoint = QStringLiteral("/habits");
    // A key prefix, where the to-do kind names one exact key.
    habit.listKeyPrefixes = {QStringLiteral("vlr_cached_habits_")};
    habit.payloadFields = {"habitId"};
    habit.noun = QStringLiteral("Habit");
    habit.labelFields = {"name"};
    return habit;
}

// The trigger is part of the database schema, so it also fires for the app's own connection, and
// ABORT undoes the insert. A second instance alive on the same store fails, as the trigger's name
// is taken.
FailingOutboxWrites::FailingOutboxWrites() {
    onStoreFile(
        "CREATE TRIGGER test_outbox_full BEFORE INSERT ON kv WHEN new.key = 'vlr_sync_outbox' "
        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
}

// Asks for the store's path again, so the same store must still be in use.
FailingOutboxWrites::~FailingOutboxWrites() { onStoreFile("DROP TRIGGER IF EXISTS test_outbox_full;"); }

}  // namespace testsupport
