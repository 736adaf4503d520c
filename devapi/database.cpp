#include "database.h"

#include <sqlite3.h>

namespace {

[[noreturn]] void fail(sqlite3* db, const char* what) {
    throw DbError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

// Run at each open, so each statement is IF NOT EXISTS; editing a table here does not alter one
// that already exists. The trigger's times are milliseconds since 1970, worked out from the Julian
// day: one day after the epoch gives 1 * 86400000. Its check on users matters when a user is
// deleted: the cascade removes the records after the user row is gone, and a new deleted_requests
// row would break its foreign key.
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  name TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '',
  bio TEXT NOT NULL DEFAULT '',
  city TEXT NOT NULL DEFAULT '',
  avatar TEXT NOT NULL DEFAULT '',
  role TEXT NOT NULL DEFAULT 'STUDENT',
  preparing_exams TEXT NOT NULL DEFAULT '[]',
  referral_code TEXT NOT NULL UNIQUE,
  referred_by TEXT,
  beta_status TEXT NOT NULL DEFAULT 'NONE',
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS tokens (
  hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  session_id TEXT NOT NULL,
  kind TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  revoked INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS tokens_session ON tokens(session_id);
CREATE INDEX IF NOT EXISTS tokens_user ON tokens(user_id);
CREATE TABLE IF NOT EXISTS codes (
  id INTEGER PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  purpose TEXT NOT NULL,
  target TEXT NOT NULL DEFAULT '',
  code_hash TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  used INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS notifications (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  body TEXT NOT NULL,
  type TEXT NOT NULL,
  link TEXT,
  is_read INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS notifications_user ON notifications(user_id, created_at);
CREATE TABLE IF NOT EXISTS records (
  collection TEXT NOT NULL,
  id TEXT NOT NULL,
  owner TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  data TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (collection, id)
);
CREATE INDEX IF NOT EXISTS records_owner ON records(owner, collection, created_at);
CREATE TABLE IF NOT EXISTS popups (
  id TEXT PRIMARY KEY,
  data TEXT NOT NULL,
  active INTEGER NOT NULL DEFAULT 1,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS popup_votes (
  popup_id TEXT NOT NULL REFERENCES popups(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  option_index INTEGER NOT NULL,
  PRIMARY KEY (popup_id, user_id)
);
CREATE TABLE IF NOT EXISTS popup_dismissals (
  popup_id TEXT NOT NULL REFERENCES popups(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  until INTEGER NOT NULL,
  PRIMARY KEY (popup_id, user_id)
);
CREATE TABLE IF NOT EXISTS uploads (
  key TEXT PRIMARY KEY,
  owner TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  token_hash TEXT NOT NULL UNIQUE,
  content_type TEXT NOT NULL,
  size INTEGER NOT NULL,
  data TEXT,
  expires_at INTEGER NOT NULL
);
-- The clientRequestId of a deleted record, kept for 30 days so that a create
-- sent again after the deletion (a replayed change) makes nothing new.
CREATE TABLE IF NOT EXISTS deleted_requests (
  collection TEXT NOT NULL,
  owner TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  request_id TEXT NOT NULL,
  record_id TEXT NOT NULL,
  deleted_at INTEGER NOT NULL,
  PRIMARY KEY (collection, owner, request_id)
);
CREATE TRIGGER IF NOT EXISTS records_keep_deleted_request AFTER DELETE ON records
WHEN json_valid(old.data) AND json_type(old.data, '$.clientRequestId') = 'text'
  AND EXISTS (SELECT 1 FROM users WHERE id = old.owner)
BEGIN
  DELETE FROM deleted_requests
    WHERE deleted_at < CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER) - 30 * 86400000;
  INSERT OR REPLACE INTO deleted_requests (collection, owner, request_id, record_id, deleted_at)
    VALUES (old.collection, old.owner, json_extract(old.data, '$.clientRequestId'), old.id,
            CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER));
END;
CREATE TABLE IF NOT EXISTS push_devices (
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  token TEXT NOT NULL,
  data TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, token)
);
)SQL";

}  // namespace

// Compiles only the first statement in `sql`. When this throws, the destructor does not run, but
// SQLite has left m_stmt null, so nothing leaks.
Statement::Statement(sqlite3* db, const char* sql) : m_db(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) fail(db, "prepare");
}

Statement::~Statement() {
    if (m_stmt) sqlite3_finalize(m_stmt);
}

// The source gives up its handle, so the query is finalized once, by the new owner.
Statement::Statement(Statement&& other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt) { other.m_stmt = nullptr; }

Statement& Statement::bind(int index, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy; `utf8` is gone when this returns. Parameter
    // indexes start at 1.
    if (sqlite3_bind_text(m_stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

// Bytes are bound as text, not as an SQLite blob, and blob() reads them back the same way.
Statement& Statement::bind(int index, const QByteArray& value) {
    if (sqlite3_bind_text(m_stmt, index, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Statement& Statement::bind(int index, qint64 value) {
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK) fail(m_db, "bind");
    return *this;
}

Statement& Statement::bind(int index, std::nullptr_t) {
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK) fail(m_db, "bind");
    return *this;
}

// Stepping on ends the life of the current row's column pointers, which is why text() and blob()
// return copies.
bool Statement::next() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(m_db, "step");
}

void Statement::exec() {
    while (next()) {
    }
}

// Columns count from 0, unlike bind(). The text is fetched before its length, since fetching may
// convert the value and change the byte count. NULL gives a null QString.
QString Statement::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column)) : QString();
}

QByteArray Statement::blob(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return p ? QByteArray(p, sqlite3_column_bytes(m_stmt, column)) : QByteArray();
}

// NULL reads as 0; isNull() tells the two apart.
qint64 Statement::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

// Ask before text() or blob() reads the same column: SQLite leaves the type undefined after a
// conversion.
bool Statement::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

Database::~Database() { close(); }

void Database::open(const QString& path) {
    close();
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails; it holds the message, so read
        // that before close() releases it.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        close();
        throw DbError("open: " + message);
    }
    sqlite3_busy_timeout(m_db, 2000);
    // SQLite's foreign key setting belongs to the connection, not the file. Without it the
    // schema's ON DELETE CASCADE clauses would do nothing.
    exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    exec(kSchema);
}

void Database::close() {
    // The v2 call lets Statements outlive this: SQLite keeps the connection until the last one is
    // finalized.
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Runs several statements in turn and stops at the first failure; it binds no values.
void Database::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied first, because the message is SQLite's memory and is freed before the throw.
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DbError("exec: " + message);
    }
}

Statement Database::prepare(const char* sql) {
    if (!m_db) throw DbError("database is not open");
    return Statement(m_db, sql);
}

int Database::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }

// IMMEDIATE takes the write lock now, waiting up to the busy timeout, instead of failing at a
// later write. Transactions do not nest: a second BEGIN throws.
Database::Transaction::Transaction(Database& db) : m_db(db) { m_db.exec("BEGIN IMMEDIATE"); }

Database::Transaction::~Transaction() {
    if (!m_done) {
        // A destructor must not throw, and ROLLBACK fails when SQLite has already rolled back by
        // itself.
        try {
            m_db.exec("ROLLBACK");
        } catch (const DbError&) {
        }
    }
}

void Database::Transaction::commit() {
    m_db.exec("COMMIT");
    // Set only after COMMIT succeeds; if it throws, the destructor still rolls back.
    m_done = true;
}
