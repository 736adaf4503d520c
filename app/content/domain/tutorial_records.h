#pragma once
// Tutorial playlists as the page shows them: the records read from the
// server's list (or the stored copy of its last good reply), and the rules
// of the page's search, pills and playlist manager. Pure: no store, no
// network.
//
// A lesson's completion key is "<playlist id>::<lesson title>": lessons of
// one title in one playlist share it, and so do playlists without an id.

#include "base/color_role.h"
#include "base/json.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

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
// "m:ss" for a positive number of seconds, else "--:--".
QString formatDuration(qint64 seconds);
// The playlists of a list as the server writes it, lessons ticked by
// `completed` (completion keys). An element that is no object is left out;
// a "videos" value that is no list reads as no lessons, a lesson that is no
// object is left out, and a "durationSecs" that is no number as none.
QList<TutorialPlaylistModel> playlistsOf(const Json& playlists, const QSet<QString>& completed);

}  // namespace tutorials
