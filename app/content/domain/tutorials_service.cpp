/*
 * Serves the tutorial playlists from the server with the stored copy as fallback, and keeps the
 * lesson ticks in ContentStore. fetch stores a good reply before building records from it, and
 * getCached reads that copy back. Both go through toModels, which reads the ticks anew on each
 * call, so a changed tick shows the next time records are built.
 */
#include "content/domain/tutorials_service.h"

#include "base/log.h"
#include "content/domain/content_store.h"
#include "core/api_client.h"

QSet<QString> TutorialsService::completedLessons() const {
    const QStringList keys = ContentStore::getCompletedLessons();
    return QSet<QString>(keys.begin(), keys.end());
}

void TutorialsService::toggleLessonComplete(const QString& playlistId, const QString& lessonTitle, bool completed) {
    const QString key = tutorials::completionKey(playlistId, lessonTitle);
    QStringList keys = ContentStore::getCompletedLessons();
    keys.removeDuplicates();
    // When the store already holds the wanted state, nothing is written.
    if (keys.contains(key) == completed) return;
    if (completed) keys << key;
    else keys.removeAll(key);
    ContentStore::saveCompletedLessons(keys);
}

QList<TutorialPlaylistModel> TutorialsService::toModels(const Json& playlists) const {
    return tutorials::playlistsOf(playlists, completedLessons());
}

QList<TutorialPlaylistModel> TutorialsService::getCached() const {
    try {
        return toModels(ContentStore::getPlaylists());
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Tutorials cache read"), e);
        return {};
    }
}

QCoro::Task<QList<TutorialPlaylistModel>> TutorialsService::fetch() {
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/tutorials/playlists"));
        const Json* list = json::member(reply, "playlists");
        if (!list || !list->is_array()) co_return getCached();
        // An empty list is a good answer too: `kept` stays [] and replaces the stored copy.
        Json kept = Json::array();
        for (const Json& item : *list) {
            if (item.is_object()) kept.push_back(item);
        }
        ContentStore::savePlaylists(kept);
        co_return toModels(kept);
    } catch (...) {
        vlog::line(QStringLiteral("[Tutorials fetch offline fallback]: ") + vlog::describeCurrent());
    }
    co_return getCached();
}
