#pragma once
// Tutorial playlists: the server's list (GET /tutorials/playlists, only the
// {"playlists": [...]} shape), the last good reply kept in
// vlr_cached_playlists for offline use, the records built from it, and the
// lessons the student ticked (vlr_tutorial_completed_lessons, on this device
// only: never sent, never queued).
//
// The records and the page's rules are in tutorial_records.h.

#include "base/singleton.h"
#include "content/domain/tutorial_records.h"

#include <QObject>
#include <qcoro/qcorotask.h>

class TutorialsService : public QObject, public Singleton<TutorialsService> {
    Q_OBJECT
    friend class Singleton<TutorialsService>;

public:
    // The server's playlists (the reply stored first); the cached ones for
    // any other reply or failure. Never throws for the server or network.
    QCoro::Task<QList<TutorialPlaylistModel>> fetch();
    // The playlists of the last good reply; empty when none can be read.
    QList<TutorialPlaylistModel> getCached() const;
    QList<TutorialPlaylistModel> toModels(const Json& playlists) const;
    static QString formatDuration(qint64 seconds) { return tutorials::formatDuration(seconds); }

    // Sets the lesson's completion to `completed` in the store (the check
    // box's value: a repeated or a shared key never inverts it). Throws
    // StorageException when the store cannot keep it.
    void toggleLessonComplete(const QString& playlistId, const QString& lessonTitle, bool completed);
    QSet<QString> completedLessons() const;

private:
    TutorialsService() = default;
};
