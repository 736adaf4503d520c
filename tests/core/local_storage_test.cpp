/*
 * Exercises the store behind LocalStorageService from two sides: entity lists and typed values go
 * in through the service or straight through prefs(), and come out through the other. The tests
 * rest on the stored text being the truth, with parsed lists kept only as long as that text
 * stands. Later tests go below the service, to the preferences file itself, its access rights and
 * a writer process that is killed. An AppSandbox has to exist before store() is used, except in
 * the last test, which opens the file through a PreferencesStore of its own.
 */
#include "core/local_storage_service.h"
#include "support/build_paths.h"
#include "support/log_capture.h"
#include "support/sandbox.h"

#include <QFileInfo>
#include <QProcess>
#include <QSemaphore>
#include <QThreadPool>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using testsupport::AppSandbox;

namespace {
LocalStorageService& store() { return LocalStorageService::instance(); }

// Holds the global thread pool: work started meanwhile waits behind a task
// that runs until release() (or the end of the scope), so it is still under
// way for whatever the test does first.
class HeldThreadPool {
public:
    // The initializer reads the old thread count before the body lowers it to 1, so release() can
    // put that count back. With a single slot taken by the blocked task, later work has to queue.
    HeldThreadPool() : m_threads(pool().maxThreadCount()) {
        pool().setMaxThreadCount(1);
        // The gate starts with no permits, so acquire() blocks. The task holds its own shared_ptr
        // copy because it may still be inside the semaphore after this object is gone.
        pool().start([gate = m_gate] { gate->acquire(); });
    }
    ~HeldThreadPool() { release(); }
    void release() {
        // An explicit release() is followed by a second call from the destructor. The flag makes
        // that one do nothing, so a thread count set in between is not overwritten.
        if (m_released) return;
        m_released = true;
        m_gate->release();
        pool().setMaxThreadCount(m_threads);
    }

private:
    static QThreadPool& pool() { return *QThreadPool::globalInstance(); }
    const int m_threads;
    const std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    bool m_released = false;
};
}  // namespace

TEST(LocalStorage, UseBeforeInitFailsWithItsMessage) {
    AppSandbox sandbox(/*openStore=*/false);
    try {
        store().getAccessToken();
        // Without this line a call that does not throw would leave the try block quietly and the
        // test would pass.
        FAIL() << "expected StateError";
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(), "LocalStorageService must be initialized via init()");
    }
}

TEST(LocalStorage, StoredTextReadsLeniently) {
    AppSandbox sandbox;
    struct Case {
        const char* stored;  // nullptr: key missing
        size_t listSize;
        bool objectReadable;
    };
    // The two readers differ in what they accept: a list needs an array and counts only its
    // objects, so [{"id":1},7,"x"] gives 1, while the generic reader needs an object at the top
    // level.
    const Case cases[] = {
        {nullptr, 0, false},
        {"", 0, false},
        {"{}", 0, true},
        {"[]", 0, false},
        {"[1,2,3]", 0, false},
        {"not json", 0, false},
        {R"([{"id":1},{"id":"2"}])", 2, false},
        {R"([{"id":1},7,"x"])", 1, false},
        {R"({"a":1})", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "<missing>");
        // A row with a null text writes nothing after this, so the removal is what keeps it from
        // reading the text of an earlier row.
        store().prefs().remove("k");
        if (c.stored) store().prefs().setString("k", c.stored);
        EXPECT_EQ(store().getEntityList("k").size(), c.listSize);
        EXPECT_EQ(store().getGenericJson("k").has_value(), c.objectReadable);
    }
    // A list that is not JSON stays as it was until the next save; one with
    // unreadable elements keeps its records through the next save.
    store().prefs().setString("k", R"([{"id":1},7])");
    // The save builds on the elements that could be read: record 1 is kept, the 7 is not counted,
    // and record 2 brings the list to 2.
    store().saveEntity("k", Json{{"id", 2}});
    EXPECT_EQ(store().getEntityList("k").size(), 2u);
    store().prefs().setString("k", "not json");
    // The result is dropped on purpose: what matters is that reading an unreadable text does not
    // write anything back.
    store().getEntityList("k");
    EXPECT_EQ(store().prefs().getString("k"), QString("not json"));
}

TEST(LocalStorage, AStoredListIsParsedOncePerTextAndSharedUntilItsKeyIsWritten) {
    AppSandbox sandbox;
    testsupport::LogCapture log;
    store().saveEntityList("k", Json::parse(R"([{"id":1},{"id":2}])"));
    const auto first = store().readEntityList("k");
    ASSERT_EQ(first->size(), 2u);
    // This compares the handles, not the lists behind them, so two equal but separately parsed
    // lists would fail here.
    EXPECT_EQ(store().readEntityList("k"), first) << "one parse, shared";
    Json copy = store().getEntityList("k");
    copy.push_back(Json{{"id", 3}});
    EXPECT_EQ(store().readEntityList("k")->size(), 2u) << "a modified copy leaves the kept list as it was";

    // Writes through the service or past it, and removals, are read afresh.
    store().saveEntity("k", Json{{"id", 3}});
    const auto second = store().readEntityList("k");
    EXPECT_NE(second, first);
    EXPECT_EQ(second->size(), 3u);
    EXPECT_EQ(first->size(), 2u) << "a reader's list stays as it was read";
    // This write goes through prefs() and not through the service's save methods. The next read
    // must still give id 9, so a list kept by key alone would not do.
    store().prefs().setString("k", R"([{"id":9}])");
    EXPECT_EQ(json::idOf(store().readEntityList("k")->at(0)), "9");
    store().prefs().setString("k", R"({"id":9})");
    // The result is used without a null check: a text that is no array, like a missing key below,
    // reads as an empty list. The generic reader answers a missing key with a null result instead.
    EXPECT_TRUE(store().readEntityList("k")->empty());
    ASSERT_TRUE(store().readGenericJson("k"));
    EXPECT_EQ(store().readGenericJson("k"), store().readGenericJson("k"));
    store().prefs().remove("k");
    EXPECT_TRUE(store().readEntityList("k")->empty());
    EXPECT_FALSE(store().readGenericJson("k"));

    // An unreadable text is reported on every read, as before it was kept.
    store().prefs().setString("k", "not json");
    store().readEntityList("k");
    store().readEntityList("k");
    EXPECT_EQ(log.count(QStringLiteral("Error reading store k: ")), 2);
}

TEST(LocalStorage, ALongListIsReadOnTheThreadPoolAndAWriteMeanwhileWins) {
    AppSandbox sandbox;
    Json list = Json::array();
    for (int i = 0; i < 2000; ++i) list.push_back(Json{{"id", i}, {"title", "Revise chapter"}});
    store().saveEntityList("k", list);
    // Saving alone does not count as reading: the parsed form is there only after the background
    // read below has finished.
    EXPECT_FALSE(store().isEntityListRead("k"));
    const auto read = testsupport::run(store().readEntityListInBackground("k"));
    EXPECT_EQ(*read, list);
    EXPECT_TRUE(store().isEntityListRead("k"));
    EXPECT_EQ(store().readEntityList("k"), read) << "kept for the next reader";

    store().saveEntityList("k", list);
    // The pool has to be blocked before the read starts, so that the newer list is saved while the
    // read is still waiting. The read must then deliver the newer list and not the 2000 records it
    // was started for.
    HeldThreadPool held;
    auto reading = store().readEntityListInBackground("k");
    const Json newer = Json::parse(R"([{"id":"new"}])");
    store().saveEntityList("k", newer);
    // The release has to come before run(): the read is queued behind the held task, and waiting
    // for it first would never end.
    held.release();
    EXPECT_EQ(*testsupport::run(std::move(reading)), newer);
    EXPECT_EQ(*store().readEntityList("k"), newer);
}

TEST(LocalStorage, UpsertMatchesIdsAsTextAndKeepsPosition) {
    AppSandbox sandbox;
    store().saveEntityList("k", Json::parse(R"([{"id":"1","v":0},{"id":"7","v":0},{"id":"9","v":0}])"));
    // The number 7 matches the stored text "7". The record stays at index 1 but is replaced as a
    // whole, so its id is a number afterwards.
    store().saveEntity("k", Json{{"id", 7}, {"v", 1}});
    Json list = store().getEntityList("k");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], (Json{{"id", 7}, {"v", 1}}));

    // Records without an id do not match each other. Each save adds one at the front, so 3 records
    // become 5 with the latest, v 3, first.
    store().saveEntity("k", Json{{"v", 2}});
    store().saveEntity("k", Json{{"v", 3}});
    list = store().getEntityList("k");
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0], (Json{{"v", 3}}));
    EXPECT_EQ(list[1], (Json{{"v", 2}}));

    store().saveEntity("k", Json{{"id", "new"}});
    EXPECT_EQ(json::idOf(store().getEntityList("k")[0]), "new");
}

TEST(LocalStorage, DeleteEntityRewritesEvenWithoutAMatch) {
    AppSandbox sandbox;
    // The uneven spacing makes a rewrite visible: deleting an id that is not there still leaves
    // the text in compact form. Deleting "1" then removes both the number 1 and the text "1".
    store().prefs().setString("k", R"([ {"id" : 1} , {"id":2}, {"id":"1"} ])");
    store().deleteEntity("k", "missing");
    EXPECT_EQ(store().prefs().getString("k"), QString(R"([{"id":1},{"id":2},{"id":"1"}])"));
    store().deleteEntity("k", "1");
    EXPECT_EQ(store().prefs().getString("k"), QString(R"([{"id":2}])"));
}

TEST(LocalStorage, AvatarCacheRules) {
    AppSandbox sandbox;
    // With no time given, the avatar's sync time is the current one. The fake clock stands still,
    // so the comparison can be exact.
    testsupport::FakeClockScope time;
    store().setCustomAvatarData(QString("data:image/png;base64,AAA"), QString("https://x/a.png"));
    EXPECT_EQ(store().getAvatarSourceUrl(), QString("https://x/a.png"));
    EXPECT_EQ(store().getAvatarLastSyncTime()->toMSecsSinceEpoch(), time.clock.nowMs());

    // New data without a source keeps the previous source.
    store().setCustomAvatarData(QString("data:image/png;base64,BBB"), std::nullopt,
                                QDateTime::fromMSecsSinceEpoch(42));
    EXPECT_EQ(store().getCustomAvatarData(), QString("data:image/png;base64,BBB"));
    EXPECT_EQ(store().getAvatarSourceUrl(), QString("https://x/a.png"));
    EXPECT_EQ(store().getAvatarLastSyncTime()->toMSecsSinceEpoch(), 42);

    // Empty data removes all three keys.
    store().setCustomAvatarData(QString(""));
    EXPECT_FALSE(store().getCustomAvatarData());
    EXPECT_FALSE(store().getAvatarSourceUrl());
    EXPECT_FALSE(store().getAvatarLastSyncTime());
}

TEST(LocalStorage, ClearAuthAndNamedCaches) {
    AppSandbox sandbox;
    store().setAccessToken("a");
    store().setRefreshToken("r");
    store().setUserData(Json{{"id", "u1"}});
    store().clearAuth();
    EXPECT_FALSE(store().getAccessToken());
    EXPECT_FALSE(store().getRefreshToken());
    EXPECT_FALSE(store().getUserData());

    store().saveEntityList("vlr_store_mocks", Json::parse(R"([{"id":"mock_1"},{"id":"m2"}])"));
    // The known id m2 is replaced in its place at the end, while the new m3 goes to the front,
    // which gives the order m3, mock_1, m2.
    store().saveEntity("vlr_store_mocks", Json{{"id", "m2"}, {"title", "SSC"}});
    store().saveEntity("vlr_store_mocks", Json{{"id", "m3"}});
    EXPECT_EQ(store().getEntityList("vlr_store_mocks"),
              Json::parse(R"([{"id":"m3"},{"id":"mock_1"},{"id":"m2","title":"SSC"}])"));
    store().deleteEntity("vlr_store_mocks", "mock_1");
    EXPECT_EQ(store().getEntityList("vlr_store_mocks").size(), 2u);
}

TEST(LocalStorage, ValuesSurviveReopeningAndTypesStayApart) {
    AppSandbox sandbox;
    auto& p = store().prefs();
    p.setString("s", "text");
    p.setStringList("l", {"a", "b"});
    // The value is far above the 32-bit limit of 2,147,483,647, so it survives only if it is kept
    // in 64 bits all the way.
    p.setInt("i", 1'700'000'000'123);
    p.setDouble("d", 1.5);
    p.setBool("b", true);

    // A second store opens the same file while the first is still alive, so the values must have
    // reached the file without the first one being closed.
    PreferencesStore reopened(p.filePath());
    EXPECT_EQ(reopened.getString("s"), QString("text"));
    EXPECT_EQ(reopened.getStringList("l"), QStringList({"a", "b"}));
    EXPECT_EQ(reopened.getInt("i"), 1'700'000'000'123);
    EXPECT_EQ(reopened.getDouble("d"), 1.5);
    EXPECT_EQ(reopened.getBool("b"), true);
    // A value asked for as another type reads as missing; it is not converted.
    EXPECT_FALSE(reopened.getInt("s"));
    EXPECT_FALSE(reopened.getString("i"));
}

TEST(LocalStorage, StoreFileIsReadableByItsOwnerOnly) {
    AppSandbox sandbox;
    store().setAccessToken("secret");
    struct stat st {};
    ASSERT_EQ(::stat(store().prefs().filePath().toLocal8Bit().constData(), &st), 0);
    // The mask drops the file type bits that st_mode also holds, leaving the permissions: read and
    // write for the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600);
}

TEST(LocalStorageDurability, AWriteSurvivesAKillRightAfterItReturns) {
    QTemporaryDir dir;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELORANE_DURABILITY_DIR", dir.path());
    env.remove("VELORANE_DATA_DIR");
    child.setProcessEnvironment(env);
    child.start(QString::fromLocal8Bit(buildpaths::durabilityWriter), {});
    ASSERT_TRUE(child.waitForStarted());
    // The word may arrive in pieces, so output is collected until it is complete. The loop also
    // ends when 20 seconds pass without output or the child exits, and the assertion after it
    // tells these cases apart.
    QByteArray out;
    while (!out.contains("written") && child.waitForReadyRead(20000)) out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("written")) << out.constData();
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the child gets no chance to flush or close anything. Waiting
    // for its end makes sure that the file is read after the process is gone.
    child.waitForFinished();

    PreferencesStore reopened(dir.path() + "/" + LocalStorageService::storeFileName());
    auto text = reopened.getString("vlr_store_todos");
    ASSERT_TRUE(text);
    EXPECT_EQ(*json::parse(*text), Json::parse(R"([{"id":"td_1","title":"Revise polity"}])"));
}
