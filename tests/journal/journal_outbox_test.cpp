// The journal's rule in the outbox: an entry queued without any text can
// never be saved, so it goes at once, never sent.
#include "core/connectivity_service.h"
#include "core/service_fixture.h"

namespace {

class JournalOutboxTest : public coretest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        signIn("u1");
        ConnectivityService::instance().reportUnreachable();
    }
};

TEST_F(JournalOutboxTest, AnEntryWithoutTextIsNeverQueued) {
    struct Case {
        const char* endpoint;
        std::optional<Json> payload;
        bool kept;
    };
    const Case cases[] = {
        {"/journal", std::nullopt, false},
        {"/journal", Json{{"mood", 3}}, false},
        {"/journal", Json{{"content", nullptr}}, false},
        {"/journal", Json{{"content", ""}}, false},
        {"/journal", Json{{"content", "Revised polity"}}, true},
        {"/journal/j_1", Json{{"content", ""}}, true},  // not an entry of the day
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.endpoint) + " " + (c.payload ? c.payload->dump() : "null"));
        store().writeOutbox({});
        sync().recordMutation(c.endpoint, "put", c.payload);
        EXPECT_EQ(testsupport::outbox().size(), c.kept ? 1u : 0u);
        EXPECT_EQ(sync().pendingCount.value(), c.kept ? 1 : 0);
    }
    EXPECT_EQ(api.count("PUT", "/journal"), 0);
}

}  // namespace
