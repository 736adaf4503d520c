// Doubts asked on this device: kept in the store at once, queued for the
// server, and kept on top of any list that replaces the stored doubts while
// they still wait in the outbox.
#include "content/domain/learning_content.h"
#include "content_fixture.h"
#include "core/connectivity_service.h"

using contenttest::ContentServiceTest;
using contenttest::parsed;
using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

class Doubts : public ContentServiceTest {
protected:
    QStringList storedIds() {
        QStringList out;
        for (const Json& d : ContentStore::getDoubts()) out << json::idOf(d);
        return out;
    }
    // Asks a doubt while the server is out of reach, so it stays queued.
    DoubtItem askOffline(const QString& title) {
        api.on("POST", "/doubts", Reply::drop());
        const DoubtItem d = DoubtItem::asked(title, "  some context  ", clock.clock.nowMs());
        content::keepAskedDoubt(d);
        return d;
    }
};

}  // namespace

TEST_F(Doubts, AnAskedDoubtIsStoredAndQueuedAsThePartsOfItsBody) {
    ContentStore::saveDoubts(parsed(R"([{"id": "srv1", "title": "Old"}])"));
    const DoubtItem d = askOffline("  Why is 0! one?  ");
    EXPECT_EQ(storedIds(), QStringList({d.id, "srv1"}));
    EXPECT_EQ(json::str(ContentStore::getDoubts()[0], {"userName"}), "You");
    ASSERT_TRUE(testsupport::waitForIdle());
    const auto queued = outbox();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].method, "POST");
    EXPECT_EQ(queued[0].endpoint, "/doubts");
    EXPECT_EQ(queued[0].localId, std::optional<QString>(d.id));
    EXPECT_EQ(queued[0].payload, parsed(R"({"title": "Why is 0! one?", "content": "some context", "category": "QUANT"})"));
    // The create carries its id, so a create sent twice makes one doubt.
    const auto posts = api.requests("POST", "/doubts");
    ASSERT_FALSE(posts.isEmpty());
    EXPECT_EQ(json::qs(posts.back().json()["clientRequestId"]), d.id);
}

TEST_F(Doubts, AQueuedDoubtStaysOnTopOfALoadedOrPulledList) {
    const DoubtItem d = askOffline("Queued");
    ASSERT_TRUE(testsupport::waitForIdle());
    ASSERT_EQ(outbox().size(), 1u);

    api.on("GET", "/doubts", Reply::json({{"doubts", Json::array({{{"id", "s1"}, {"title", "Server"}}})}}));
    auto feed = std::make_shared<ContentFeed<DoubtItem>>(content::doubtsKind());
    feed->readStore();
    run(ContentFeed<DoubtItem>::load(feed));
    ASSERT_EQ(feed->items.size(), 2);
    EXPECT_EQ(feed->items[0].id, d.id);
    EXPECT_EQ(feed->items[0].userName, "You");
    EXPECT_EQ(feed->items[0].description, "some context");
    EXPECT_EQ(storedIds(), QStringList({d.id, "s1"}));

    // The pull too; a doubt whose stored copy is gone is made from its body.
    ContentStore::saveDoubts(Json::array());
    api.on("GET", "/sync/pull", Reply::json({{"doubts", Json::array({{{"id", "s2"}}})}}));
    EXPECT_TRUE(run(sync().pullServerData()));
    EXPECT_EQ(storedIds(), QStringList({d.id, "s2"}));
    EXPECT_EQ(json::str(ContentStore::getDoubts()[0], {"title"}), "Queued");

    // Once the outbox has sent it, the next list is the server's alone.
    api.on("POST", "/doubts", Reply::json({{"id", "s3"}, {"title", "Queued"}}, 201));
    ConnectivityService::instance().reportReachable();
    run(sync().syncNow());
    ASSERT_TRUE(waitUntil([&] { return outbox().empty(); }));
    ASSERT_TRUE(testsupport::waitForIdle());
    run(sync().pullServerData());
    EXPECT_EQ(storedIds(), QStringList({"s2"}));
}
