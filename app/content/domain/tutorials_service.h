#pragma once
// Tutorial playlists: the server's list (GET /tutorials/playlists, only the
// {"playlists": [...]} shape), the last good reply kept in
// vlr_cached_playlists for offline use, the records built from it, and the
// lessons the student ticked (vlr_tutorial_completed_lessons, on this device
// only: never sent, never queued).
//
// A lesson's completion key is "<playlist id>::<lesson title>": lessons of
// one title in one playlist share it, and so do playlists without an id.

#include "base/color_role.h"
#include "base/json.h"
#include "base/singleton.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

struct TutorialLessonModel {
    QString title;
    QString duration;  // "m:ss", or "--:--" for none
    std::optional<QString> videoUrl;  // carried, never opened
    bool isCompleted = false;
    QString description;
    TutorialLessonModel copyWith(bool completed) const {
        TutorialLessonModel out = *this;
        out.isCompleted = completed;
        return out;
    }
};

struct TutorialPlaylistModel {
    QString id;
    QString title;
    QString targetExamCategory;
    // The playlist's hue (by its place in the reply, every six repeating);
    // its banner runs from the hue to the hue at 60 %, or, for a playlist
    // made on the page, over the deep indigo banner.
    ColorRole color = ColorRole::Accent;
    bool deepBanner = false;
    QList<TutorialLessonModel> lessons;
};

namespace tutorials {

inline constexpr const char* kAllPlaylists = "All Playlists";
// The pills before the first load has finished.
QStringList builtInCategories();
// "All Playlists", then the distinct other categories of `playlists`,
// sorted by their UTF-16 code units.
QStringList categoriesOf(const QList<TutorialPlaylistModel>& playlists);
// The playlists the page shows for a search text and a pill, in their order:
// the trimmed, lower-cased text found in the title, the category, or a
// lesson's title or description; the pill matched exactly.
QList<int> filtered(const QList<TutorialPlaylistModel>& playlists, const QString& search, const QString& category);
bool matches(const TutorialPlaylistModel& playlist, const QString& loweredQuery, const QString& category);
// The number of playlists under a pill ("All Playlists": all of them).
int countIn(const QList<TutorialPlaylistModel>& playlists, const QString& category);
// A playlist the page's manager adds: one lesson, never stored.
TutorialPlaylistModel managerPlaylist(qint64 nowMs, const QString& title, const QString& category, const QString& url);
// What the manager's address field falls back to when it is left empty.
QString defaultVideoUrl();
QString completionKey(const QString& playlistId, const QString& lessonTitle);

}  // namespace tutorials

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
    static QString formatDuration(qint64 seconds);

    // Sets the lesson's completion to `completed` in the store (the check
    // box's value: a repeated or a shared key never inverts it). Throws
    // StorageException when the store cannot keep it.
    void toggleLessonComplete(const QString& playlistId, const QString& lessonTitle, bool completed);
    QSet<QString> completedLessons() const;

private:
    TutorialsService() = default;
};
