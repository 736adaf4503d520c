/*
 * Keeps typed values in a SQLite table mirrored by a hash map, and builds session, avatar,
 * record-list and outbox access on top. Getters answer from the map; setters go through write(),
 * which changes the map and commits one row. JSON texts are parsed on first read and kept in two
 * caches, checked against the address and length of the stored string, so writers need not clear
 * them. The service needs a store from init() or adopt() first; until then prefs() throws.
 */
#include "core/local_storage_service.h"

#include "base/background.h"
#include "base/clock.h"
#include "base/log.h"
#include "base/iso_time.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <qcoro/qcorofuture.h>
#include <sqlite3.h>
#include <algorithm>
#include <sys/stat.h>

// ---------------------------------------------------------------------------
// PreferencesStore

namespace {

QByteArray encodeList(const QStringList& list) {
    return json::of(list).dump().c_str();
}

// Text that is not a JSON array gives an empty list, and elements that are not strings are
// dropped: ["a",1,"b"] gives a and b.
QStringList decodeList(const QByteArray& text) {
    QStringList out;
    auto parsed = json::parse(text);
    if (!parsed || !parsed->is_array()) return out;
    for (const auto& e : *parsed) {
        if (e.is_string()) out << json::qs(e.get<std::string>());
    }
    return out;
}

// Keeps the store readable by its owner only.
void restrictToOwner(const QString& path) {
    // Recent commits sit in the -wal file, so the side files hold the same private data as the
    // store. They may not exist yet.
    for (const QString& p : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        if (QFileInfo::exists(p)) ::chmod(QFile::encodeName(p).constData(), S_IRUSR | S_IWUSR);
    }
}

}  // namespace

// Prepares the folder and file, opens the connection and fills the map. A throw from a constructor
// skips the destructor, so both failure paths below close the handle themselves.
PreferencesStore::PreferencesStore(const QString& filePath) : m_path(filePath) {
    const QFileInfo info(filePath);
    QDir().mkpath(info.absolutePath());
    ::chmod(QFile::encodeName(info.absolutePath()).constData(), S_IRWXU);
    // An existing store must not pass through here: opening it with WriteOnly would truncate it.
    if (!QFileInfo::exists(filePath)) {
        // Create the file owner-only before SQLite opens it.
        QFile f(filePath);
        if (f.open(QIODevice::WriteOnly)) f.close();
        restrictToOwner(filePath);
    }
    // FULLMUTEX serialises calls on the connection, but m_values has no lock of its own, so calls
    // on one store must not overlap.
    const int rc = sqlite3_open_v2(QFile::encodeName(filePath).constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // A failed open usually still yields a handle that must be closed. The message belongs to that
    // handle, so it is copied before the close.
    if (rc != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StorageException("Cannot open the store " + filePath.toStdString() + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 5000);
    try {
        exec("PRAGMA journal_mode=WAL");
        // In write-ahead mode NORMAL syncs at checkpoints, not at each commit. DurableCommit
        // raises the level to FULL and then sets NORMAL again, so the two places must agree.
        exec("PRAGMA synchronous=NORMAL");
        // Must come before reload(), which selects from this table. The type column holds the
        // numbers of the Type enum, so renumbering it would misread existing stores.
        exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value BLOB)");
        reload();
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
    // Runs again because the -wal and -shm files come into being only once the database is used in
    // write-ahead mode.
    restrictToOwner(filePath);
}

PreferencesStore::~PreferencesStore() {
    if (m_db) sqlite3_close(m_db);
}

// Runs SQL whose result rows are not needed. SQLite allocates the error text, so it is copied and
// freed before the throw.
void PreferencesStore::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string message = err ? err : "unknown error";
        sqlite3_free(err);
        throw StorageException("Store error: " + message);
    }
}

// Builds a new map aside and moves it in at the end, so a statement that cannot be prepared leaves
// the old values. The strings get new buffers, so the service's parse caches treat them as
// changed.
void PreferencesStore::reload() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT key, type, value FROM kv", -1, &stmt, nullptr) != SQLITE_OK) {
        throw StorageException(std::string("Store error: ") + sqlite3_errmsg(m_db));
    }
    QHash<QString, Entry> values;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString key = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        const auto type = static_cast<Type>(sqlite3_column_int(stmt, 1));
        QVariant value;
        switch (type) {
        case Type::String: {
            // The length is asked for after the text, because sqlite3_column_text may convert the
            // value and change its byte count. A NULL column reads as an empty string.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            value = QString::fromUtf8(text ? text : "", sqlite3_column_bytes(stmt, 2));
            break;
        }
        case Type::StringList: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_blob(stmt, 2));
            value = decodeList(QByteArray(text ? text : "", sqlite3_column_bytes(stmt, 2)));
            break;
        }
        case Type::Int:
        case Type::Bool: value = static_cast<qint64>(sqlite3_column_int64(stmt, 2)); break;
        case Type::Double: value = sqlite3_column_double(stmt, 2); break;
        // This continues the while loop: a row with an unknown type number stays in the file but
        // is absent from the map.
        default: continue;
        }
        values.insert(key, Entry{type, value});
    }
    sqlite3_finalize(stmt);
    m_values = std::move(values);
}

bool PreferencesStore::containsKey(const QString& key) const { return m_values.contains(key); }

QStringList PreferencesStore::keys() const { return m_values.keys(); }

// The returned string shares the stored one's buffer, as Qt strings do, and parsedOf() relies on
// that to see whether the key was rewritten.
std::optional<QString> PreferencesStore::getString(const QString& key) const {
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || it->type != Type::String) return std::nullopt;
    return it->value.toString();
}

std::optional<QStringList> PreferencesStore::getStringList(const QString& key) const {
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || it->type != Type::StringList) return std::nullopt;
    return it->value.toStringList();
}

std::optional<qint64> PreferencesStore::getInt(const QString& key) const {
    auto it = m_values.constFind(key);
    // Int and Bool are both stored as integers; the type check keeps them apart, so a key written
    // by setBool() yields nullopt here.
    if (it == m_values.constEnd() || it->type != Type::Int) return std::nullopt;
    return it->value.toLongLong();
}

std::optional<double> PreferencesStore::getDouble(const QString& key) const {
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd()) return std::nullopt;
    if (it->type == Type::Double) return it->value.toDouble();
    return std::nullopt;
}

std::optional<bool> PreferencesStore::getBool(const QString& key) const {
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || it->type != Type::Bool) return std::nullopt;
    return it->value.toLongLong() != 0;
}

// The mark lives in this object and not in the file, so it has to be set again each time a store
// is opened.
void PreferencesStore::setDurable(const QString& key) { m_durable.insert(key); }

// A commit of a durable key, flushed to the disk before it returns.
class PreferencesStore::DurableCommit {
public:
    DurableCommit(PreferencesStore& store, bool on) : m_store(store), m_on(on) {
        if (m_on) m_store.exec("PRAGMA synchronous=FULL");
    }
    ~DurableCommit() {
        // Calls SQLite directly and ignores the result, because exec() throws and an exception
        // leaving a destructor ends the program.
        if (m_on) sqlite3_exec(m_store.m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    DurableCommit(const DurableCommit&) = delete;
    DurableCommit& operator=(const DurableCommit&) = delete;

private:
    PreferencesStore& m_store;
    bool m_on;
};

// Every typed setter ends here. No explicit transaction is opened, so the single step both changes
// the row and commits it. INSERT OR REPLACE keeps one row per key, also when the key changes its
// type.
void PreferencesStore::write(const QString& key, Type type, const QVariant& value) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        throw StorageException(std::string("Store error: ") + sqlite3_errmsg(m_db));
    }
    const QByteArray keyUtf8 = key.toUtf8();
    sqlite3_bind_text(stmt, 1, keyUtf8.constData(), static_cast<int>(keyUtf8.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 2, static_cast<int>(type));
    QByteArray bytes;
    // The column form chosen here must match the one reload() reads for the same type: true, for
    // example, is bound as the integer 1 beside type 4.
    switch (type) {
    case Type::String:
        bytes = value.toString().toUtf8();
        sqlite3_bind_text(stmt, 3, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        break;
    case Type::StringList:
        bytes = encodeList(value.toStringList());
        sqlite3_bind_blob(stmt, 3, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        break;
    case Type::Int:
    case Type::Bool: sqlite3_bind_int64(stmt, 3, value.toLongLong()); break;
    case Type::Double: sqlite3_bind_double(stmt, 3, value.toDouble()); break;
    }
    // The in-memory view changes first, so a read-modify-write that starts
    // now sees this value; a failed commit puts the old value back.
    auto previous = m_values.constFind(key) != m_values.constEnd() ? std::optional<Entry>(m_values.value(key))
                                                                    : std::nullopt;
    m_values.insert(key, Entry{type, value});
    // Built before the step, where the commit happens, and destroyed on leaving the function, also
    // when the failure below throws, so the raised level covers just this write.
    const DurableCommit durable(*this, m_durable.contains(key));
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        if (previous) m_values.insert(key, *previous);
        else m_values.remove(key);
        throw StorageException(std::string("Cannot save ") + key.toStdString() + ": " + sqlite3_errmsg(m_db));
    }
}

void PreferencesStore::setString(const QString& key, const QString& value) { write(key, Type::String, value); }
void PreferencesStore::setStringList(const QString& key, const QStringList& value) {
    write(key, Type::StringList, value);
}
void PreferencesStore::setInt(const QString& key, qint64 value) { write(key, Type::Int, value); }
void PreferencesStore::setDouble(const QString& key, double value) { write(key, Type::Double, value); }
void PreferencesStore::setBool(const QString& key, bool value) { write(key, Type::Bool, qint64(value ? 1 : 0)); }

// Follows the order of write(): the map first, then the commit. Deleting an absent key matches no
// row and still ends in SQLITE_DONE, so it is no error.
void PreferencesStore::remove(const QString& key) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "DELETE FROM kv WHERE key = ?1", -1, &stmt, nullptr) != SQLITE_OK) {
        throw StorageException(std::string("Store error: ") + sqlite3_errmsg(m_db));
    }
    const QByteArray keyUtf8 = key.toUtf8();
    sqlite3_bind_text(stmt, 1, keyUtf8.constData(), static_cast<int>(keyUtf8.size()), SQLITE_TRANSIENT);
    auto previous = m_values.constFind(key) != m_values.constEnd() ? std::optional<Entry>(m_values.value(key))
                                                                    : std::nullopt;
    m_values.remove(key);
    const DurableCommit durable(*this, m_durable.contains(key));
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        if (previous) m_values.insert(key, *previous);
        throw StorageException(std::string("Cannot remove ") + key.toStdString() + ": " + sqlite3_errmsg(m_db));
    }
}

// The reverse order of write(): the rows go first, so if the deletion throws, the map keeps its
// values. The commit is flushed whatever the keys, and the durable marks stay in force.
void PreferencesStore::clear() {
    const DurableCommit durable(*this, true);
    exec("DELETE FROM kv");
    m_values.clear();
}

// ---------------------------------------------------------------------------
// LocalStorageService

namespace {
QString g_dirOverride;
const char* kNotInitialized = "LocalStorageService must be initialized via init()";
}  // namespace

QString LocalStorageService::storageDirectory() {
    const QString env = qEnvironmentVariable("VELORANE_DATA_DIR");
    if (!env.isEmpty()) return env;
    if (!g_dirOverride.isEmpty()) return g_dirOverride;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Velorane");
}

void LocalStorageService::setDirectoryOverride(const QString& dir) { g_dirOverride = dir; }

// If openStore() throws, m_prefs stays null and a later call tries again.
void LocalStorageService::init() {
    if (m_prefs) return;
    m_prefs = openStore();
}

std::shared_ptr<PreferencesStore> LocalStorageService::openStore() {
    auto store = std::make_shared<PreferencesStore>(storageDirectory() + QLatin1Char('/') + storeFileName());
    // Changes the server has not seen yet survive a power cut.
    store->setDurable(QString::fromLatin1(kSyncOutbox));
    return store;
}

void LocalStorageService::adopt(std::shared_ptr<PreferencesStore> store) {
    if (!m_prefs) m_prefs = std::move(store);
}

PreferencesStore& LocalStorageService::prefs() const {
    if (!m_prefs) throw StateError(kNotInitialized);
    return *m_prefs;
}

std::optional<QString> LocalStorageService::getAccessToken() const { return prefs().getString(kAccessToken); }
void LocalStorageService::setAccessToken(const QString& token) { prefs().setString(kAccessToken, token); }
std::optional<QString> LocalStorageService::getRefreshToken() const { return prefs().getString(kRefreshToken); }
void LocalStorageService::setRefreshToken(const QString& token) { prefs().setString(kRefreshToken, token); }

std::optional<Json> LocalStorageService::getUserData() const { return getGenericJson(kUserData); }
void LocalStorageService::setUserData(const Json& map) { prefs().setString(kUserData, json::dump(map)); }

// Removes the session and the avatar cache but leaves the outbox and other keys. Each removal is
// its own commit, so if one throws, the keys after it are still stored.
void LocalStorageService::clearAuth() {
    auto& p = prefs();
    for (const char* key : {kAccessToken, kRefreshToken, kUserData, kCustomAvatar, kAvatarCachedAt, kAvatarSourceUrl}) {
        p.remove(key);
    }
}

std::optional<QString> LocalStorageService::getCustomAvatarData() const { return prefs().getString(kCustomAvatar); }
std::optional<QString> LocalStorageService::getAvatarSourceUrl() const { return prefs().getString(kAvatarSourceUrl); }

std::optional<QDateTime> LocalStorageService::getAvatarLastSyncTime() const {
    auto ms = prefs().getInt(kAvatarCachedAt);
    if (!ms) return std::nullopt;
    return isodate::fromMsecs(*ms);
}

void LocalStorageService::setCustomAvatarData(const std::optional<QString>& data,
                                              const std::optional<QString>& sourceUrl,
                                              const std::optional<QDateTime>& timestamp) {
    auto& p = prefs();
    // No data, or an empty string, means no avatar: the time and source URL go too, since they
    // describe that picture.
    if (!data || data->isEmpty()) {
        p.remove(kCustomAvatar);
        p.remove(kAvatarCachedAt);
        p.remove(kAvatarSourceUrl);
        return;
    }
    p.setString(kCustomAvatar, *data);
    p.setInt(kAvatarCachedAt, timestamp ? timestamp->toMSecsSinceEpoch() : Clock::current().nowMs());
    if (sourceUrl && !sourceUrl->isEmpty()) p.setString(kAvatarSourceUrl, *sourceUrl);
}

namespace {
// The one empty list every missing or unreadable key reads as.
const std::shared_ptr<const Json>& noRecords() {
    static const auto none = std::make_shared<const Json>(Json::array());
    return none;
}
}  // namespace

// Uses no instance members, which lets readEntityListInBackground() run it on a pool thread. A
// List reading always sets a value, the shared empty array when nothing can be used, while an
// Object reading leaves it null for malformed text or another shape.
LocalStorageService::Parsed LocalStorageService::parseText(const QString& text, Reading reading) {
    Parsed out;
    out.text = text;
    if (reading == Reading::List) {
        if (text.isEmpty()) {
            out.value = noRecords();
            return out;
        }
        json::ParseFailure failure{};
        auto parsed = json::parse(text, &failure);
        if (!parsed) {
            out.problem = json::describe(failure);
            out.value = noRecords();
            return out;
        }
        if (!parsed->is_array()) {
            out.value = noRecords();
            return out;
        }
        // An element that is not a record is left out (and logged) rather
        // than emptying the whole list, so the next save keeps the readable
        // records.
        const auto skipped = std::count_if(parsed->begin(), parsed->end(), [](const Json& e) { return !e.is_object(); });
        // For [{"id":"1"},5,{"id":"2"}] skipped is 1 and two records are kept in their order. A
        // clean list avoids this rebuilding.
        if (skipped > 0) {
            Json records = Json::array();
            for (auto& element : *parsed) {
                if (element.is_object()) records.push_back(std::move(element));
            }
            *parsed = std::move(records);
            out.problem = QStringLiteral("%1 element(s) are not JSON objects").arg(skipped);
        }
        out.value = std::make_shared<const Json>(std::move(*parsed));
        return out;
    }
    auto parsed = json::parse(text);
    if (parsed && parsed->is_object()) out.value = std::make_shared<const Json>(std::move(*parsed));
    return out;
}

// Returns the kept reading of a key, parsing when the stored text has changed. The pointer leads
// into the hash and holds until that cache is next changed, so callers copy the shared value out
// at once.
const LocalStorageService::Parsed* LocalStorageService::parsedOf(const QString& key, Reading reading) const {
    QHash<QString, Parsed>& cache = reading == Reading::List ? m_lists : m_objects;
    const std::optional<QString> text = prefs().getString(key);
    if (!text) {
        cache.remove(key);
        return nullptr;
    }
    auto it = cache.find(key);
    // The stored text's buffer is the same only while the key is unwritten:
    // the kept copy holds it, so no later text can reuse its address.
    if (it == cache.end() || it->text.constData() != text->constData() || it->text.size() != text->size()) {
        it = cache.insert(key, parseText(*text, reading));
    }
    return &*it;
}

std::shared_ptr<const Json> LocalStorageService::readEntityList(const QString& key) const {
    const Parsed* parsed = parsedOf(key, Reading::List);
    if (!parsed) return noRecords();
    // The problem is kept with the parse, so it is logged on each read and not just on the first.
    if (!parsed->problem.isEmpty()) {
        vlog::line(QStringLiteral("Error reading store ") + key + QStringLiteral(": ") + parsed->problem);
    }
    return parsed->value;
}

std::shared_ptr<const Json> LocalStorageService::readGenericJson(const QString& key) const {
    const Parsed* parsed = parsedOf(key, Reading::Object);
    return parsed ? parsed->value : nullptr;
}

bool LocalStorageService::isEntityListRead(const QString& key) const {
    const std::optional<QString> text = prefs().getString(key);
    if (!text || text->isEmpty()) return true;
    auto it = m_lists.constFind(key);
    // The same test as in parsedOf(); the two must change together.
    return it != m_lists.constEnd() && it->text.constData() == text->constData() && it->text.size() == text->size();
}

// The key is taken by value because a reference could dangle while the coroutine is suspended.
QCoro::Task<std::shared_ptr<const Json>> LocalStorageService::readEntityListInBackground(QString key) {
    if (!isEntityListRead(key)) {
        // This copy lives across the await and holds the buffer, so an equal address afterwards
        // shows that the key was not rewritten in between.
        const QString text = prefs().getString(key).value_or(QString());
        auto work = background::run([text] { return parseText(text, Reading::List); });
        Parsed parsed = co_await work;
        // The service may have gone meanwhile (tests reset it): only the
        // instance there is now is used from here on.
        if (!exists() || !instance().isInitialized()) co_return noRecords();
        LocalStorageService& store = instance();
        // Kept when the store still holds what was parsed and no read has
        // taken it meanwhile.
        if (!store.isEntityListRead(key)) {
            const std::optional<QString> stored = store.prefs().getString(key);
            if (stored && stored->constData() == text.constData() && stored->size() == text.size()) {
                store.m_lists.insert(key, std::move(parsed));
            }
        }
        // If the key was rewritten during the parse, the result was dropped and this read parses
        // the new text itself. It also logs any problem found in the background.
        co_return store.readEntityList(key);
    }
    co_return readEntityList(key);
}

Json LocalStorageService::getEntityList(const QString& key) const { return *readEntityList(key); }

void LocalStorageService::saveEntityList(const QString& key, const Json& value) {
    prefs().setString(key, json::dump(value));
}

// Changes a copy and writes the whole list back. With ids a and b stored, saving b replaces it
// where it stands, while saving c gives c, a, b, or a, b, c with appendNew.
void LocalStorageService::saveEntity(const QString& key, const Json& map, bool appendNew) {
    Json list = getEntityList(key);
    const QString id = json::idOf(map);
    // A record without an id is never matched with another; it is inserted as new each time.
    if (!id.isEmpty()) {
        for (auto& record : list) {
            if (json::idOf(record) == id) {
                record = map;
                saveEntityList(key, list);
                return;
            }
        }
    }
    if (appendNew) list.push_back(map);
    else list.insert(list.begin(), map);
    saveEntityList(key, list);
}

// Drops all records with the id and writes the list back even when none matched.
void LocalStorageService::deleteEntity(const QString& key, const QString& id) {
    Json list = getEntityList(key);
    Json kept = Json::array();
    for (auto& record : list) {
        if (json::idOf(record) != id) kept.push_back(std::move(record));
    }
    saveEntityList(key, kept);
}

std::optional<Json> LocalStorageService::getGenericJson(const QString& key) const {
    const std::shared_ptr<const Json> value = readGenericJson(key);
    if (!value) return std::nullopt;
    return *value;
}

QStringList LocalStorageService::outboxEntries() const {
    return prefs().getStringList(kSyncOutbox).value_or(QStringList{});
}

void LocalStorageService::setOutboxEntries(const QStringList& entries) { prefs().setStringList(kSyncOutbox, entries); }

std::optional<QDateTime> LocalStorageService::getLastSyncTime() const {
    auto ms = prefs().getInt(kLastSync);
    if (!ms) return std::nullopt;
    return isodate::fromMsecs(*ms);
}

void LocalStorageService::setLastSyncTime(const QDateTime& time) { prefs().setInt(kLastSync, time.toMSecsSinceEpoch()); }

void LocalStorageService::saveFeatureFlags(const Json& map) {
    // Two commits, flags first: if this one throws, the update time is not advanced.
    prefs().setString(kFeatureFlags, json::dump(map));
    prefs().setString(kFlagsUpdatedAt, isodate::toLocalText(Clock::current().now()));
}

std::optional<Json> LocalStorageService::getFeatureFlags() const { return getGenericJson(kFeatureFlags); }

void LocalStorageService::saveWallet(const Json& map) {
    // getWallet() spells the same key, so a change here must be made there as well.
    prefs().setString(QStringLiteral("vlr_cached_wallet"), json::dump(map));
}

std::optional<Json> LocalStorageService::getWallet() const {
    return getGenericJson(QStringLiteral("vlr_cached_wallet"));
}
