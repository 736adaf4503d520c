// The learning content's data: its store keeps the keys of earlier versions,
// and the server pull replaces each of its lists unless the list is empty.
#include "content/domain/content_store.h"
#include "core/local_storage_service.h"
#include "core/service_fixture.h"

using testsupport::Reply;
using testsupport::run;

namespace {

class ContentTest : public coretest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        signIn("u1");
    }
    // Reduces a list to its ids in stored order, so that comparisons cover order and membership
    // but not the other fields.
    std::vector<QString> ids(const Json& list) {
        std::vector<QString> out;
        for (const auto& r : list) out.push_back(json::idOf(r));
        return out;
    }
};

TEST_F(ContentTest, TheStoreKeepsItsKeys) {
    ContentStore::saveDoubts(Json::parse(R"([{"id":"d1"}])"));
    ContentStore::saveDoubt(Json{{"id", "d2"}});
    // A doubt with a new id goes to the front, while one whose id is known is replaced where it
    // stands. From [d1], saving d2 gives [d2, d1], and saving d1 again leaves it second with its
    // new text.
    ContentStore::saveDoubt(Json{{"id", "d1"}, {"t", "edited"}});
    EXPECT_EQ(ContentStore::getDoubts(), Json::parse(R"([{"id":"d2"},{"id":"d1","t":"edited"}])"));
    ContentStore::saveCurrentAffairs(Json::parse(R"([{"id":"c1"}])"));
    ContentStore::saveFormulaSheets(Json::parse(R"([{"id":"s1"}])"));
    ContentStore::saveFlashcards(Json::parse(R"([{"id":"f1"}])"));
    ContentStore::saveMyReports(Json::parse(R"([{"id":"r1"}])"));
    auto& prefs = store().prefs();
    // The keys are spelled out here rather than taken from the store's code. Renaming one there
    // would leave data already saved under the old name unread, and this loop would then fail.
    for (const char* key : {"vlr_store_doubts", "vlr_store_current_affairs", "vlr_store_formula_sheets",
                            "vlr_store_flashcards", "vlr_cached_my_reports"}) {
        EXPECT_TRUE(prefs.containsKey(key)) << key;
    }
    EXPECT_EQ(ids(ContentStore::getCurrentAffairs()), std::vector<QString>{"c1"});
    EXPECT_EQ(ids(ContentStore::getFormulaSheets()), std::vector<QString>{"s1"});
    EXPECT_EQ(ids(ContentStore::getFlashcards()), std::vector<QString>{"f1"});
    EXPECT_EQ(ids(ContentStore::getMyReports()), std::vector<QString>{"r1"});
}

TEST_F(ContentTest, ThePullReplacesEachListUnlessItIsEmpty) {
    ContentStore::saveDoubts(Json::parse(R"([{"id":"doubt_1"}])"));
    ContentStore::saveFlashcards(Json::parse(R"([{"id":"f1"}])"));
    ContentStore::saveFormulaSheets(Json::parse(R"([{"id":"s1"}])"));
    ContentStore::saveCurrentAffairs(Json::parse(R"([{"id":"c1"}])"));
    // Covers both outcomes in one pull: two filled lists, an empty one, and a text where a list
    // belongs.
    api.on("GET", "/sync/pull", Reply::json(Json::parse(R"({
        "flashcardDecks": [{"id":"f2"}],
        "formulaSheets": [],
        "doubts": [{"id":"d9"}],
        "currentAffairs": "not a list"
    })")));
    // The pull still counts as successful although "currentAffairs" has the wrong type; that list
    // is passed over and the stored "c1" stays.
    EXPECT_TRUE(run(sync().pullServerData()));
    EXPECT_EQ(ids(ContentStore::getFlashcards()), std::vector<QString>{"f2"});
    EXPECT_EQ(ids(ContentStore::getFormulaSheets()), std::vector<QString>{"s1"});
    // Replacing means no merging: the stored "doubt_1" is gone and only the server's "d9" is left.
    EXPECT_EQ(ids(ContentStore::getDoubts()), std::vector<QString>{"d9"});
    EXPECT_EQ(ids(ContentStore::getCurrentAffairs()), std::vector<QString>{"c1"});
}

}  // namespace
