#include "core/local_storage_service.h"

#include "base/clock.h"
#include "base/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sqlite3.h>
#include <sys/stat.h>

// ---------------------------------------------------------------------------
// PreferencesStore

namespace {

QByteArray encodeList(const QStringList& list) {
    return json::of(list).dump().c_str();
}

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
    for (const QString& p : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        if (QFileInfo::exists(p)) ::chmod(QFile::encodeName(p).constData(), S_IRUSR | S_IWUSR);
    }
}

}  // namespace

PreferencesStore::PreferencesStore(const QString& filePath) : m_path(filePath) {
    const QFileInfo info(filePath);
    QDir().mkpath(info.absolutePath());
    ::chmod(QFile::encodeName(info.absolutePath()).constData(), S_IRWXU);
    if (!QFileInfo::exists(filePath)) {
        // Create the file owner-only before SQLite opens it.
        QFile f(filePath);
        if (f.open(QIODevice::WriteOnly)) f.close();
        restrictToOwner(filePath);
    }
    const int rc = sqlite3_open_v2(QFile::encodeName(filePath).constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StorageException("Cannot open the store " + filePath.toStdString() + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 5000);
    try {
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value BLOB)");
        reload();
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
    restrictToOwner(filePath);
}

PreferencesStore::~PreferencesStore() {
    if (m_db) sqlite3_close(m_db);
}

void PreferencesStore::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string message = err ? err : "unknown error";
        sqlite3_free(err);
        throw StorageException("Store error: " + message);
    }
}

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
        default: continue;
        }
        values.insert(key, Entry{type, value});
    }
    sqlite3_finalize(stmt);
    m_values = std::move(values);
}

bool PreferencesStore::containsKey(const QString& key) const { return m_values.contains(key); }

QStringList PreferencesStore::keys() const { return m_values.keys(); }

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
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        if (previous) m_values.insert(key, *previous);
        throw StorageException(std::string("Cannot remove ") + key.toStdString() + ": " + sqlite3_errmsg(m_db));
    }
}

void PreferencesStore::clear() {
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

void LocalStorageService::init() {
    if (m_prefs) return;
    m_prefs = std::make_unique<PreferencesStore>(storageDirectory() + QLatin1Char('/') + storeFileName());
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
    return QDateTime::fromMSecsSinceEpoch(*ms);
}

void LocalStorageService::setCustomAvatarData(const std::optional<QString>& data,
                                              const std::optional<QString>& sourceUrl,
                                              const std::optional<QDateTime>& timestamp) {
    auto& p = prefs();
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

Json LocalStorageService::getEntityList(const QString& key) const {
    const auto text = prefs().getString(key);
    if (!text || text->isEmpty()) return Json::array();
    json::ParseFailure failure{};
    auto parsed = json::parse(*text, &failure);
    if (!parsed) {
        vlog::line(QStringLiteral("Error reading store ") + key + QStringLiteral(": ") + json::describe(failure));
        return Json::array();
    }
    if (!parsed->is_array()) return Json::array();
    // An element that is not a record is left out (and logged) rather than
    // emptying the whole list, so the next save keeps the readable records.
    Json records = Json::array();
    int skipped = 0;
    for (auto& element : *parsed) {
        if (element.is_object()) records.push_back(std::move(element));
        else ++skipped;
    }
    if (skipped > 0) {
        vlog::line(QStringLiteral("Error reading store ") + key +
                   QStringLiteral(": %1 element(s) are not JSON objects").arg(skipped));
    }
    return records;
}

void LocalStorageService::saveEntityList(const QString& key, const Json& value) {
    prefs().setString(key, json::dump(value));
}

void LocalStorageService::saveEntity(const QString& key, const Json& map, bool appendNew) {
    Json list = getEntityList(key);
    const QString id = json::idOf(map);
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

void LocalStorageService::deleteEntity(const QString& key, const QString& id) {
    Json list = getEntityList(key);
    Json kept = Json::array();
    for (auto& record : list) {
        if (json::idOf(record) != id) kept.push_back(std::move(record));
    }
    saveEntityList(key, kept);
}

std::optional<Json> LocalStorageService::getGenericJson(const QString& key) const {
    const auto text = prefs().getString(key);
    if (!text) return std::nullopt;
    auto parsed = json::parse(*text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

QStringList LocalStorageService::outboxEntries() const {
    return prefs().getStringList(kSyncOutbox).value_or(QStringList{});
}

void LocalStorageService::setOutboxEntries(const QStringList& entries) { prefs().setStringList(kSyncOutbox, entries); }

std::optional<QDateTime> LocalStorageService::getLastSyncTime() const {
    auto ms = prefs().getInt(kLastSync);
    if (!ms) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms);
}

void LocalStorageService::setLastSyncTime(const QDateTime& time) { prefs().setInt(kLastSync, time.toMSecsSinceEpoch()); }

void LocalStorageService::saveFeatureFlags(const Json& map) {
    prefs().setString(kFeatureFlags, json::dump(map));
    prefs().setString(kFlagsUpdatedAt, Clock::current().now().toString(Qt::ISODateWithMs));
}

std::optional<Json> LocalStorageService::getFeatureFlags() const { return getGenericJson(kFeatureFlags); }

void LocalStorageService::saveWallet(const Json& map) {
    prefs().setString(QStringLiteral("vlr_cached_wallet"), json::dump(map));
}

std::optional<Json> LocalStorageService::getWallet() const {
    return getGenericJson(QStringLiteral("vlr_cached_wallet"));
}
