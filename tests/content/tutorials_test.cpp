// Tutorial playlists: the records read from the server's objects, the
// wrapped-only fetch with its cache, lesson completion kept on this device,
// and the page's filters and pills.
#include "content/domain/tutorials_service.h"
#include "content_fixture.h"

using contenttest::ContentServiceTest;
using contenttest::parsed;
using testsupport::Reply;
using testsupport::run;

namespace {

class Tutorials : public ContentServiceTest {
protected:
    TutorialsService& tutorials() { return TutorialsService::instance(); }
    // Keeps the list's order, so comparing titles also checks the order of the playlists.
    QStringList titles(const QList<TutorialPlaylistModel>& list) {
        QStringList out;
        for (const auto& p : list) out << p.title;
        return out;
    }
};

// Three elements, of which two are objects. The first playlist has four videos, one of them plain
// text, which leaves three lessons. The second has a null title, an empty category and text where
// its videos should be, so each of its fields needs a fallback.
const char* kTwoPlaylists = R"({"playlists": [
    {"id": 7, "title": "Speed Maths", "targetExamCategory": "Quant",
     "videos": [{"title": "Intro", "durationSecs": 59.9, "videoUrl": "https://v/1", "description": "Why speed matters"},
                "not a lesson",
                {"durationSecs": "3725"},
                {"title": "Long", "durationSecs": 3725}]},
    {"title": null, "targetExamCategory": "", "videos": "broken"},
    "not a playlist"]})";

}  // namespace

TEST(TutorialsRules, DurationsAndCompletionKeys) {
    // Zero and negative lengths count as unknown. Seconds are padded to two digits, and minutes do
    // not roll over into hours: 3725 is 62 times 60 plus 5, shown as "62:05".
    struct Case {
        qint64 seconds;
        const char* text;
    } cases[] = {{0, "--:--"}, {-4, "--:--"}, {5, "0:05"}, {59, "0:59"}, {300, "5:00"}, {3725, "62:05"}};
    for (const Case& c : cases) EXPECT_EQ(TutorialsService::formatDuration(c.seconds), c.text) << c.seconds;
    // An empty playlist id still leaves the separator in the key.
    EXPECT_EQ(tutorials::completionKey("", "Intro"), "::Intro");
}

TEST_F(Tutorials, OnlyTheWrappedListIsTakenAndCached) {
    api.on("GET", "/tutorials/playlists", Reply::json(parsed(kTwoPlaylists)));
    const QList<TutorialPlaylistModel> list = run(tutorials().fetch());
    ASSERT_EQ(list.size(), 2);
    const TutorialPlaylistModel& speed = list[0];
    EXPECT_EQ(speed.id, "7");
    EXPECT_EQ(speed.targetExamCategory, "Quant");
    // The hue follows from the playlist's position in the list, not from its content: the first
    // gets Accent, the second Violet.
    EXPECT_EQ(speed.color, ColorRole::Accent);
    ASSERT_EQ(speed.lessons.size(), 3);
    // 59.9 seconds are cut to 59; rounding would show "1:00".
    EXPECT_EQ(speed.lessons[0].duration, "0:59");
    EXPECT_EQ(speed.lessons[0].videoUrl, std::optional<QString>("https://v/1"));
    EXPECT_EQ(speed.lessons[1].title, "Untitled");
    EXPECT_EQ(speed.lessons[1].duration, "--:--") << "a duration that is no number reads as none";
    EXPECT_EQ(speed.lessons[2].duration, "62:05");
    EXPECT_EQ(list[1].title, "Untitled Playlist");
    // An empty category takes the name of the pill that shows everything.
    EXPECT_EQ(list[1].targetExamCategory, "All Playlists");
    EXPECT_EQ(list[1].color, ColorRole::Violet);
    EXPECT_TRUE(list[1].lessons.isEmpty()) << "videos that are no list: no lessons";
    EXPECT_EQ(ContentStore::getPlaylists().size(), 2u) << "the element that is no object is left out";

    // A bare list, an object without the list and a failure all keep the cache.
    for (Reply reply : {Reply::json(parsed("[{\"title\": \"Bare\"}]")), Reply::json({{"data", Json::array()}}),
                        Reply::json({{"message", "down"}}, 500)}) {
        api.once("GET", "/tutorials/playlists", reply);
        EXPECT_EQ(titles(run(tutorials().fetch())), QStringList({"Speed Maths", "Untitled Playlist"}));
    }
    EXPECT_TRUE(log.has("[Tutorials fetch offline fallback]: "));
    // With the server stopped there is no reply at all, unlike the 500 above, yet the cached list
    // comes back the same way.
    api.stop();
    EXPECT_EQ(titles(run(tutorials().fetch())), QStringList({"Speed Maths", "Untitled Playlist"}));

    // An empty list is an answer: it empties the cache.
    api.start();
    // This differs from the support reports, where an empty list keeps the cache. Here the
    // playlists can really become none.
    api.once("GET", "/tutorials/playlists", Reply::json(parsed(R"({"playlists": []})")));
    EXPECT_TRUE(run(tutorials().fetch()).isEmpty());
    EXPECT_TRUE(tutorials().getCached().isEmpty());
}

TEST_F(Tutorials, TheSeventhPlaylistTakesTheFirstHueAgain) {
    Json list = Json::array();
    // Seven entries get the indexes 0 to 6. With six hues the index 6 wraps round to the first,
    // while 5 still takes the last.
    for (int i = 0; i < 7; ++i) list.push_back({{"id", i}, {"title", "P"}});
    const auto models = tutorials().toModels(list);
    EXPECT_EQ(models[5].color, ColorRole::Cyan);
    EXPECT_EQ(models[6].color, ColorRole::Accent);
}

TEST_F(Tutorials, ACheckBoxSetsItsLessonsKeyToItsValue) {
    // Two lessons of the first playlist share a title and therefore one completion key. The second
    // playlist has a lesson of the same title but no id.
    ContentStore::savePlaylists(parsed(R"([{"id": "p1", "title": "P", "videos": [{"title": "Same"}, {"title": "Same"},
                                           {"title": "Other"}]}, {"title": "No id", "videos": [{"title": "Same"}]}])"));
    tutorials().toggleLessonComplete("p1", "Same", true);
    // A second tick of a lesson sharing the key keeps it ticked (a flip would untick it).
    tutorials().toggleLessonComplete("p1", "Same", true);
    tutorials().toggleLessonComplete("p1", "Other", true);
    // Three calls leave two entries: ticking a key that is already stored adds no duplicate.
    EXPECT_EQ(ContentStore::getCompletedLessons(), QStringList({"p1::Same", "p1::Other"}));
    auto cached = tutorials().getCached();
    // Completion is looked up by key when the models are built, so one tick marks both lessons of
    // that title. The other playlist's lesson stays open, because the playlist id is part of the
    // key.
    EXPECT_TRUE(cached[0].lessons[0].isCompleted);
    EXPECT_TRUE(cached[0].lessons[1].isCompleted);
    EXPECT_FALSE(cached[1].lessons[0].isCompleted);

    tutorials().toggleLessonComplete("p1", "Other", false);
    // Clearing a key that is already gone changes nothing.
    tutorials().toggleLessonComplete("p1", "Other", false);
    EXPECT_EQ(ContentStore::getCompletedLessons(), QStringList({"p1::Same"}));
    EXPECT_FALSE(tutorials().getCached()[0].lessons[2].isCompleted);
}

TEST_F(Tutorials, SearchAndPillsFilterThePlaylists) {
    const auto list = tutorials().toModels(parsed(R"([
        {"id": "a", "title": "Mock Review", "targetExamCategory": "Exam Preparation & Strategy",
         "videos": [{"title": "Reading errors", "description": "Improve your SPEED on sums"}]},
        {"id": "b", "title": "Timer Basics", "targetExamCategory": "Study Tools - Features"},
        {"id": "c", "title": "No Category"},
        {"id": "d", "title": "Another", "targetExamCategory": "apples"}])"));
    // The playlist without a category falls under "All Playlists" and adds no second entry of that
    // name.
    EXPECT_EQ(tutorials::categoriesOf(list),
              QStringList({"All Playlists", "Exam Preparation & Strategy", "Study Tools - Features", "apples"}));
    // The expected values are positions in the full list. The search is trimmed and ignores case,
    // and it looks at titles, categories and lesson texts: "  speed " finds the first playlist
    // through a lesson's description. A pill must match its category exactly, including case. Both
    // conditions must hold, so "timer" finds nothing under another category's pill.
    struct Case {
        QString search;
        QString pill;
        QList<int> shown;
    } cases[] = {
        {"", "All Playlists", {0, 1, 2, 3}},
        {"  speed ", "All Playlists", {0}},
        {"TIMER", "All Playlists", {1}},
        {"study tools", "All Playlists", {1}},
        {"", "Study Tools - Features", {1}},
        {"", "study tools - features", {}},
        {"timer", "Exam Preparation & Strategy", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(tutorials::filtered(list, c.search, c.pill), c.shown) << c.search.toStdString();
    // This pill counts all four playlists, not just the one that lacks a category.
    EXPECT_EQ(tutorials::countIn(list, "All Playlists"), 4);
    EXPECT_EQ(tutorials::countIn(list, "apples"), 1);

    // The time passed in becomes the id and the title is trimmed. A blank video address is
    // replaced by the default one, and the single lesson read below shows "5:00". Reading it with
    // value(0) gives an empty lesson, not a crash, if there is none.
    const auto made = tutorials::managerPlaylist(1767772800000, "  Speed Class ", "Study Tools - Features", "  ");
    EXPECT_EQ(made.id, "1767772800000");
    EXPECT_EQ(made.title, "Speed Class");
    EXPECT_EQ(made.lessons.value(0).videoUrl, tutorials::defaultVideoUrl());
    EXPECT_EQ(made.lessons.value(0).duration, "5:00");
}
