#pragma once
// The typed front of the local key-value store.
//
// The store is SQLite under a full in-memory map: a write changes the map at
// once and is committed to the file before the call returns, so a crash of
// the program right after a write loses nothing. Reads come from the map.
//
// Commits go to the write-ahead log without waiting for the disk, except for
// the keys marked durable (the outbox: changes the server has not seen yet),
// whose commits are flushed to the disk before they return. A power cut may
// so lose the last writes of a cache, never a queued change.

#include "base/json.h"
#include "base/singleton.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <stdexcept>
#include <qcoro/qcorotask.h>
#include <vector>

struct sqlite3;
struct SyncAction;

// A write the store could not commit, or a store file that cannot be opened.
struct StorageException : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Use of the store before LocalStorageService::init().
struct StateError : std::logic_error {
    using std::logic_error::logic_error;
};

// The persistent key-value preferences store (strings, string lists, integers,
// doubles, booleans). Reading a key as another type than it was written with
// yields nullopt.
class PreferencesStore {
public:
    // Opens (or creates) the store file; throws StorageException.
    explicit PreferencesStore(const QString& filePath);
    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    QString filePath() const { return m_path; }

    bool containsKey(const QString& key) const;
    QStringList keys() const;

    std::optional<QString> getString(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;

    // Each write updates the in-memory view first, then commits; a failed
    // commit throws StorageException and leaves the in-memory view as it was.
    void setString(const QString& key, const QString& value);
    void setStringList(const QString& key, const QStringList& value);
    void setInt(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setBool(const QString& key, bool value);
    void remove(const QString& key);
    void clear();

    // Re-reads every value from the file.
    void reload();

    // Writes of `key` reach the disk before they return.
    void setDurable(const QString& key);

private:
    class DurableCommit;
    enum class Type : int { String = 0, StringList = 1, Int = 2, Double = 3, Bool = 4 };
    void write(const QString& key, Type type, const QVariant& value);
    void exec(const char* sql);

    QString m_path;
    sqlite3* m_db = nullptr;
    struct Entry {
        Type type;
        QVariant value;
    };
    QHash<QString, Entry> m_values;
    QSet<QString> m_durable;
};

class LocalStorageService : public Singleton<LocalStorageService> {
    friend class Singleton<LocalStorageService>;

public:
    // Keys of the core services.
    static constexpr const char* kAccessToken = "vlr_access_token";
    static constexpr const char* kRefreshToken = "vlr_refresh_token";
    static constexpr const char* kUserData = "vlr_user_data";
    static constexpr const char* kCustomAvatar = "vlr_custom_avatar_base64";
    static constexpr const char* kAvatarCachedAt = "vlr_avatar_cached_at";
    static constexpr const char* kAvatarSourceUrl = "vlr_avatar_source_url";
    static constexpr const char* kSyncOutbox = "vlr_sync_outbox";
    static constexpr const char* kLastSync = "vlr_last_sync_timestamp";
    static constexpr const char* kFeatureFlags = "vlr_store_feature_flags";
    static constexpr const char* kFlagsUpdatedAt = "vlr_store_flags_updated_at";

    // Where the store file lives: VELORANE_DATA_DIR when set, else the
    // directory given to setDirectoryOverride(), else the user's data folder
    // for "Velorane".
    static QString storageDirectory();
    static void setDirectoryOverride(const QString& dir);
    static QString storeFileName() { return QStringLiteral("store.sqlite3"); }

    // Opens the store once; later calls do nothing. Throws StorageException.
    void init();
    // The store file opened (created on a first start) without touching the
    // service: what init() does, for a thread that is not the UI thread.
    // Throws StorageException.
    static std::shared_ptr<PreferencesStore> openStore();
    // Takes a store opened by openStore(), unless the store is open already.
    void adopt(std::shared_ptr<PreferencesStore> store);
    bool isInitialized() const { return m_prefs != nullptr; }

    // The opened store; throws StateError before init().
    PreferencesStore& prefs() const;

    // Session.
    std::optional<QString> getAccessToken() const;
    void setAccessToken(const QString& token);
    std::optional<QString> getRefreshToken() const;
    void setRefreshToken(const QString& token);
    std::optional<Json> getUserData() const;
    void setUserData(const Json& map);
    void clearAuth();

    // Avatar cache.
    std::optional<QString> getCustomAvatarData() const;
    std::optional<QString> getAvatarSourceUrl() const;
    std::optional<QDateTime> getAvatarLastSyncTime() const;
    void setCustomAvatarData(const std::optional<QString>& data,
                             const std::optional<QString>& sourceUrl = std::nullopt,
                             const std::optional<QDateTime>& timestamp = std::nullopt);

    // Generic record lists: a JSON array of objects under a key.
    //
    // A list or object is parsed once per stored text and kept, shared and
    // read-only, until its key is written again (through this service or
    // prefs()): readers that only look take it with readEntityList() /
    // readGenericJson(), and a screen and its service then share one parse.
    // getEntityList() is the same list as a modifiable copy. A list that may
    // grow without bound is read with readEntityListInBackground() on the UI
    // thread, which parses it on the thread pool when it is not read yet.
    std::shared_ptr<const Json> readEntityList(const QString& key) const;  // never null
    std::shared_ptr<const Json> readGenericJson(const QString& key) const;  // null when none
    // Whether readEntityList(key) answers without parsing.
    bool isEntityListRead(const QString& key) const;
    QCoro::Task<std::shared_ptr<const Json>> readEntityListInBackground(QString key);
    Json getEntityList(const QString& key) const;
    void saveEntityList(const QString& key, const Json& value);
    // Puts `map` in place of the record with its id, else first (or, with
    // `appendNew`, last).
    void saveEntity(const QString& key, const Json& map, bool appendNew = false);
    void deleteEntity(const QString& key, const QString& id);
    std::optional<Json> getGenericJson(const QString& key) const;

    // The outbox entries as stored: one JSON text per queued action, oldest
    // first. The outbox record and its operations live with the sync service.
    QStringList outboxEntries() const;
    void setOutboxEntries(const QStringList& entries);

    // The outbox as actions, oldest first (local_storage_outbox.cpp). An entry
    // that cannot be read is logged and left out, so the next write drops it.
    std::vector<SyncAction> getOutbox() const;
    // Replaces a queued action with the same id and owner and appends at the end.
    void enqueueAction(const SyncAction& action);
    // The same for several actions, in order, with one write.
    void enqueueActions(const std::vector<SyncAction>& added);
    // Replaces the first action with the same id in place; nothing when absent.
    void updateAction(const SyncAction& action);
    // Removes every action with this id (writes also when none matched).
    void removeAction(const QString& id);
    // Stores the whole outbox in the given order.
    void writeOutbox(const std::vector<SyncAction>& actions);

    // Sync time.
    std::optional<QDateTime> getLastSyncTime() const;
    void setLastSyncTime(const QDateTime& time);

    // Feature flags.
    void saveFeatureFlags(const Json& map);
    std::optional<Json> getFeatureFlags() const;

    // The wallet's cache. The caches of a single feature live with that
    // feature (mocks/domain/mock_store.h, content/domain/content_store.h …),
    // over the generic lists above.
    void saveWallet(const Json& map);
    std::optional<Json> getWallet() const;

private:
    LocalStorageService() = default;
    // A stored text as read: the text (its buffer identifies it: a write
    // stores another), its record-list or object reading, and what was wrong.
    struct Parsed {
        QString text;
        std::shared_ptr<const Json> value;
        QString problem;
    };
    enum class Reading { List, Object };
    static Parsed parseText(const QString& text, Reading reading);
    const Parsed* parsedOf(const QString& key, Reading reading) const;
    std::shared_ptr<PreferencesStore> m_prefs;
    mutable QHash<QString, Parsed> m_lists;
    mutable QHash<QString, Parsed> m_objects;
};
