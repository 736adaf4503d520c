/*
 * Turns the server's playlist JSON into the records the page draws, and answers the page's search,
 * pill and count questions over them. The functions keep no state: the completed keys, the clock
 * time and the playlists come in as arguments. playlistsOf builds the records and ticks their
 * lessons through completionKey; filtered and countIn then work on such a list. filtered returns
 * positions in it, so they hold only while that list stays unchanged.
 */
#include "content/domain/tutorial_records.h"

#include <algorithm>

namespace {

// Indexed by the playlist's position modulo the array's size, so reordering or adding entries
// recolours playlists. The seventh playlist (position 6) gets 6 % 6 = 0, Accent again.
constexpr ColorRole kPlaylistHues[] = {ColorRole::Accent, ColorRole::Violet, ColorRole::Emerald,
                                       ColorRole::Amber,  ColorRole::Red,    ColorRole::Cyan};

// Gives nullopt when json::member finds nothing, so each caller picks its own default with
// value_or.
std::optional<QString> playlistText(const Json& obj, std::string_view key) {
    const Json* v = json::member(obj, key);
    if (!v) return std::nullopt;
    return json::toText(*v);
}

}  // namespace

namespace tutorials {

QStringList builtInCategories() {
    return {QString::fromLatin1(kAllPlaylists), QStringLiteral("Sign In & Create Account"),
            QStringLiteral("Study Tools - Features"), QStringLiteral("Exam Preparation & Strategy"),
            QStringLiteral("AI Study Assistant Tips")};
}

QStringList categoriesOf(const QList<TutorialPlaylistModel>& playlists) {
    QStringList others;
    for (const TutorialPlaylistModel& p : playlists) {
        // The fixed first pill is skipped here because it is put in front after the sort;
        // otherwise it would be listed twice.
        if (p.targetExamCategory != QLatin1String(kAllPlaylists) && !others.contains(p.targetExamCategory))
            others << p.targetExamCategory;
    }
    std::sort(others.begin(), others.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    return QStringList{QString::fromLatin1(kAllPlaylists)} + others;
}

// Expects `q` already trimmed and lower-cased, as filtered passes it: only the records' side is
// lowered here, so a capital in `q` never matches. The pill is tested first, so a text hit cannot
// bring in another category.
bool matches(const TutorialPlaylistModel& playlist, const QString& q, const QString& category) {
    if (category != QLatin1String(kAllPlaylists) && playlist.targetExamCategory != category) return false;
    if (q.isEmpty()) return true;
    if (playlist.title.toLower().contains(q) || playlist.targetExamCategory.toLower().contains(q)) return true;
    return std::any_of(playlist.lessons.begin(), playlist.lessons.end(), [&](const TutorialLessonModel& l) {
        return l.title.toLower().contains(q) || l.description.toLower().contains(q);
    });
}

QList<int> filtered(const QList<TutorialPlaylistModel>& playlists, const QString& search, const QString& category) {
    const QString q = search.trimmed().toLower();
    QList<int> out;
    for (int i = 0; i < playlists.size(); ++i) {
        if (matches(playlists[i], q, category)) out << i;
    }
    return out;
}

int countIn(const QList<TutorialPlaylistModel>& playlists, const QString& category) {
    if (category == QLatin1String(kAllPlaylists)) return static_cast<int>(playlists.size());
    return static_cast<int>(std::count_if(playlists.begin(), playlists.end(), [&](const TutorialPlaylistModel& p) {
        return p.targetExamCategory == category;
    }));
}

QString defaultVideoUrl() { return QStringLiteral("https://www.youtube.com/watch?v=velorane-intro"); }

TutorialPlaylistModel managerPlaylist(qint64 nowMs, const QString& title, const QString& category, const QString& url) {
    TutorialPlaylistModel p;
    // The creation time in milliseconds serves as the id, and so as the first part of the lesson's
    // completion key.
    p.id = QString::number(nowMs);
    p.title = title.trimmed();
    p.targetExamCategory = category;
    p.color = ColorRole::Indigo;
    p.deepBanner = true;
    const QString address = url.trimmed().isEmpty() ? defaultVideoUrl() : url.trimmed();
    p.lessons.append({QStringLiteral("Lesson 1: Introduction & Roadmap"), QStringLiteral("5:00"), address, false,
                      QStringLiteral("Core overview and preparation milestones.")});
    return p;
}

QString completionKey(const QString& playlistId, const QString& lessonTitle) {
    return playlistId + QStringLiteral("::") + lessonTitle;
}

QString formatDuration(qint64 seconds) {
    if (seconds <= 0) return QStringLiteral("--:--");
    // The seconds are padded to two digits and the minutes are not split into hours: 65 gives
    // "1:05", 3600 gives "60:00".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QList<TutorialPlaylistModel> playlistsOf(const Json& playlists, const QSet<QString>& completed) {
    QList<TutorialPlaylistModel> out;
    if (!playlists.is_array()) return out;
    int position = 0;
    for (const Json& item : playlists) {
        if (!item.is_object()) continue;
        TutorialPlaylistModel p;
        p.id = playlistText(item, "id").value_or(QString());
        p.title = playlistText(item, "title").value_or(QStringLiteral("Untitled Playlist"));
        const QString category = playlistText(item, "targetExamCategory").value_or(QString());
        // A missing and an empty category both become "All Playlists", for which categoriesOf adds
        // no further pill.
        p.targetExamCategory = category.isEmpty() ? QString::fromLatin1(tutorials::kAllPlaylists) : category;
        // `position` moves on only for elements that are objects, so a skipped one uses up no hue.
        p.color = kPlaylistHues[position % std::size(kPlaylistHues)];
        ++position;
        // A "videos" value that is no list reads as no lessons.
        if (const Json* videos = json::member(item, "videos"); videos && videos->is_array()) {
            for (const Json& v : *videos) {
                if (!v.is_object()) continue;
                TutorialLessonModel lesson;
                lesson.title = playlistText(v, "title").value_or(QStringLiteral("Untitled"));
                // A duration that is no number reads as none.
                const Json* secs = json::member(v, "durationSecs");
                const std::optional<qint64> whole =
                    secs && secs->is_number() ? json::wholeNumber(secs->get<double>()) : std::nullopt;
                lesson.duration = formatDuration(whole.value_or(0));
                lesson.videoUrl = playlistText(v, "videoUrl");
                // The key is built from the id and title after their defaults are applied, so both
                // must be set before this line.
                lesson.isCompleted = completed.contains(tutorials::completionKey(p.id, lesson.title));
                lesson.description = playlistText(v, "description").value_or(QString());
                p.lessons.append(std::move(lesson));
            }
        }
        out.append(std::move(p));
    }
    return out;
}

}  // namespace tutorials
