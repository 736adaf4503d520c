/*
 * Exercises announcement popups from the wire format to the dialog: first how JSON is parsed and
 * written back, then how PopupService decides whether to fetch and show one. The service tests run
 * against an HTTP fixture that plays the backend and a fake dialog installed as the presenter. A
 * prompt depends on the sign-in, the navigator, the reply to GET /popups/pending and the parser
 * before it reaches the dialog, and the tests stop it at each of these points. The dialog's
 * actions lead back into the service, which turns them into POST requests that the fixture
 * records.
 */
#include "core/api_client.h"
#include "core/navigation_service.h"
#include "core/popup_service.h"
#include "notify_support.h"
#include "support/api_fixture.h"
#include "support/gate.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using notifytest::LogCapture;
using testsupport::ApiFixture;
using testsupport::Reply;
using testsupport::run;

namespace {

// Stands in for the announcement dialog: records each announcement, then
// runs `script` with the dialog's actions (as the student's taps would),
// and stays open until close() when `holdOpen` is set.
class FakeAnnouncementDialog final : public AnnouncementPresenter {
public:
    // The navigator's state is sampled on entry, so a test can tell whether the screen was there
    // when the dialog opened. The script runs before the wait on the gate, so its actions complete
    // even in a dialog that is then held open. The caller stays suspended until this task ends.
    QCoro::Task<void> showAnnouncement(AnnouncementPopup popup, AnnouncementActions actions) override {
        shownWhileNavigatorShown.append(NavigationService::instance().navigatorKey.isShown());
        shown.append(popup);
        if (script) co_await script(actions);
        if (holdOpen) co_await closer.wait();
    }
    void close() { closer.open(); }

    std::function<QCoro::Task<void>(AnnouncementActions)> script;
    bool holdOpen = false;
    // Runs parallel to `shown`: entry n belongs to announcement n.
    QList<bool> shownWhileNavigatorShown;
    QList<AnnouncementPopup> shown;
    testsupport::Gate closer;
};

// The kind is sent in lower case on purpose, since the parsed popup must carry it as EVENT. The id
// decides whether the popup counts as already shown, unless `everyTime` is set.
Json popup(const std::string& id, bool everyTime = false) {
    return Json{{"id", id},
                {"title", "Mock week"},
                {"body", "All mocks are free"},
                {"kind", "event"},
                {"pollQuestion", "Which day?"},
                {"pollOptions", Json::array({"Sat", "Sun"})},
                {"showEveryTime", everyTime}};
}

// Members are built in this order and destroyed in reverse, so the sandbox exists before the API
// fixture and outlives it, while the navigator goes first.
class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox.useApi(api.baseUrl());
        ApiClient::instance().setTokens("access-1");
        auto owned = std::make_unique<FakeAnnouncementDialog>();
        // The raw pointer is taken before the move because the service owns the dialog from then
        // on. It stays usable only while no other presenter is installed.
        dialog = owned.get();
        service().setPresenter(std::move(owned));
    }
    PopupService& service() { return PopupService::instance(); }
    int fetches() { return api.count("GET", "/popups/pending"); }

    testsupport::AppSandbox sandbox;
    ApiFixture api;
    LogCapture log;
    FakeAnnouncementDialog* dialog = nullptr;
    notifytest::ShownNavigator navigator;
};

}  // namespace

TEST(AnnouncementPopupTest, ReadsTheAnnouncementLeniently) {
    // Each member probes one tolerance: a numeric id becomes text, null poll options are dropped
    // while the 3 becomes "3", fractions are cut rather than rounded (1.7 to 1, 70.9 to 70), and
    // the "x" among the results is skipped. The missing body becomes an empty string.
    const auto p = AnnouncementPopup::fromJson(Json{{"id", 12},
                                                    {"title", "T"},
                                                    {"kind", "poll"},
                                                    {"ctaLabel", "  "},
                                                    {"ctaUrl", "https://x"},
                                                    {"imageUrl", nullptr},
                                                    {"pollQuestion", "Q?"},
                                                    {"pollOptions", Json::array({"Text", nullptr, 3})},
                                                    {"pollHideAfterVote", nullptr},
                                                    {"userVotedOption", 1.7},
                                                    {"pollResults", {{"totalVotes", 10.2},
                                                                     {"results", Json::array({{{"index", 1}, {"text", "Sun"}, {"count", 7}, {"percentage", 70.9}}, "x"})}}}});
    EXPECT_EQ(p.id, "12");
    EXPECT_EQ(p.body, "");
    EXPECT_EQ(p.kind, "POLL");
    EXPECT_EQ(p.pollOptions, QStringList({"Text", "3"}));
    EXPECT_FALSE(p.imageUrl.has_value());
    EXPECT_FALSE(p.hasCta()) << "a blank label";
    EXPECT_TRUE(p.hasPoll());
    EXPECT_EQ(p.userVotedOption, 1);
    ASSERT_TRUE(p.pollResults.has_value());
    EXPECT_EQ(p.pollResults->totalVotes, 10);
    ASSERT_EQ(p.pollResults->results.size(), 1);
    EXPECT_EQ(p.pollResults->results[0].percentage, 70);
    EXPECT_FALSE(p.showEveryTime);

    const Json written = p.toJson();
    // Comparing vectors checks the order of the keys as well as their presence; sorted output
    // would put "body" first and fail.
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "body", "kind", "ctaLabel", "ctaUrl", "imageUrl",
                                              "pollQuestion", "pollOptions", "pollHideAfterVote", "userVotedOption",
                                              "pollResults", "showEveryTime"}));
    EXPECT_EQ(AnnouncementPopup::fromJson(written), p);

    // A poll needs a question that is not blank, and a `pollResults` that is not an object is
    // treated as absent instead of failing the whole popup.
    const auto plain = AnnouncementPopup::fromJson(Json{{"pollQuestion", " "}, {"pollOptions", "a,b"}, {"pollResults", 4}});
    EXPECT_EQ(plain.kind, "ANNOUNCEMENT");
    EXPECT_FALSE(plain.hasPoll());
    EXPECT_FALSE(plain.pollResults.has_value());

    // Leniency ends here: a present value of the wrong type in these members throws. A null
    // `pollHideAfterVote` was accepted above, but a 1 is not taken for true, and inside a
    // `pollResults` object the text "5" is not taken for a number.
    const Json unreadable[] = {
        {{"pollHideAfterVote", 1}},
        {{"showEveryTime", "yes"}},
        {{"userVotedOption", "1"}},
        {{"pollResults", {{"totalVotes", "5"}}}},
        {{"pollResults", {{"results", {{"a", 1}}}}}},
        {{"pollResults", {{"results", Json::array({{{"count", "2"}}})}}}},
    };
    for (const auto& j : unreadable) EXPECT_THROW(AnnouncementPopup::fromJson(j), json::TypeError) << j.dump();
}

TEST_F(PopupTest, FetchesOnlyWhenSignedInAndOnlyAnObjectPopup) {
    // Without tokens both entry points must give up before the network, hence the count of zero
    // requests.
    ApiClient::instance().clearTokens();
    EXPECT_FALSE(run(service().fetchPending()).has_value());
    run(service().checkAndPrompt());
    EXPECT_EQ(fetches(), 0);

    ApiClient::instance().setTokens("access-1");
    // The first three replies simply hold no popup. The fourth has an object whose flag is
    // unreadable and the fifth is an HTTP error, and these two account for the two error lines
    // expected below.
    const Reply replies[] = {
        Reply::json(Json::object()),
        Reply::json({{"popup", nullptr}}),
        Reply::json({{"popup", "text"}}),
        Reply::json({{"popup", {{"id", "p"}, {"pollHideAfterVote", 1}}}}),
        Reply::json({{"message", "nope"}}, 500),
    };
    for (const auto& reply : replies) {
        api.once("GET", "/popups/pending", reply);
        run(service().checkAndPrompt());
    }
    // One request per reply shows that neither an empty nor a failed fetch keeps the next prompt
    // from asking again.
    EXPECT_EQ(fetches(), 5);
    EXPECT_TRUE(dialog->shown.isEmpty());
    EXPECT_EQ(log.count("[PopupService fetchPending error]: "), 2);
    // A failed prompt must leave this flag down, or every later prompt would return early.
    EXPECT_FALSE(service().isShowing());
}

TEST_F(PopupTest, ShownOncePerSignInUnlessItAsksForEveryTime) {
    api.on("GET", "/popups/pending", Reply::json({{"popup", popup("p1")}}));
    run(service().checkAndPrompt());
    // The reply is the same p1, whose id was remembered by the first prompt, so the dialog is not
    // opened again.
    run(service().checkAndPrompt());
    EXPECT_EQ(dialog->shown.size(), 1);
    EXPECT_TRUE(dialog->shownWhileNavigatorShown.value(0));
    EXPECT_EQ(dialog->shown[0].kind, "EVENT");

    // Signing out and in again shows it again.
    service().onSessionEnded();
    // The remembered ids last for one session, so p1 counts as new once these two calls have run.
    service().onSessionStarted();
    run(service().checkAndPrompt());
    EXPECT_EQ(dialog->shown.size(), 2);

    // Two more prompts for p2 take the total from 2 to 4. The id is still recorded, so
    // `showEveryTime` overrides the memory of shown ids without switching it off.
    api.on("GET", "/popups/pending", Reply::json({{"popup", popup("p2", true)}}));
    run(service().checkAndPrompt());
    run(service().checkAndPrompt());
    EXPECT_EQ(dialog->shown.size(), 4);
    EXPECT_TRUE(service().shownIds().contains("p2"));
}

TEST_F(PopupTest, WhileOneShowsOtherPromptsReturnAtOnce) {
    api.on("GET", "/popups/pending", Reply::json({{"popup", popup("p1", true)}}));
    dialog->holdOpen = true;
    bool done = false;
    // The lambda is a named local because a coroutine reaches its captures through the lambda
    // object; a temporary would be gone by the time the task resumes.
    auto first = [&]() -> QCoro::Task<void> {
        co_await service().checkAndPrompt();
        done = true;
    };
    // A QCoro task starts running when called and carries on after the returned object is dropped,
    // so the test goes on while this prompt waits in the dialog.
    first();
    ASSERT_TRUE(testsupport::waitUntil([&] { return dialog->shown.size() == 1; }));
    EXPECT_TRUE(service().isShowing());
    // p1 asks to be shown every time, so the memory of shown ids cannot be what stops this prompt.
    // The fetch count staying at 1 shows that it returns before asking the backend.
    run(service().checkAndPrompt());
    EXPECT_EQ(fetches(), 1);
    dialog->close();
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_FALSE(service().isShowing());
}

TEST_F(PopupTest, NothingIsAskedWithoutARootNavigatorOnScreen) {
    api.on("GET", "/popups/pending", Reply::json({{"popup", popup("p1")}}));
    navigator.shown = false;
    run(service().checkAndPrompt());
    EXPECT_EQ(fetches(), 0) << "the navigator is not on screen";
    // The navigator is marked as shown again while detached, so the two conditions, attached and
    // on screen, are tested separately.
    NavigationService::instance().navigatorKey.attach(nullptr);
    navigator.shown = true;
    run(service().checkAndPrompt());
    EXPECT_EQ(fetches(), 0) << "no navigator";

    NavigationService::instance().navigatorKey.attach(&navigator);
    // The two refused prompts did not use up p1, which is still shown once the navigator is back.
    run(service().checkAndPrompt());
    ASSERT_EQ(dialog->shown.size(), 1);
    EXPECT_TRUE(dialog->shownWhileNavigatorShown[0]);
}

TEST_F(PopupTest, ANavigatorThatGoesWhileFetchingShowsNothing) {
    api.on("GET", "/popups/pending", Reply::held());
    // Allocated by hand so that the test can destroy it in the middle of a prompt, which a fixture
    // member would not allow.
    auto* gone = new notifytest::ShownNavigator;
    bool done = false;
    auto prompt = [&]() -> QCoro::Task<void> {
        co_await service().checkAndPrompt();
        done = true;
    };
    prompt();
    // Waiting for the held request places the deletion after the checks made before the fetch and
    // ahead of the reply, so only a second check after the fetch can stop the dialog.
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/popups/pending") == 1; }));
    delete gone;
    ASSERT_TRUE(api.release("GET", "/popups/pending", Reply::json({{"popup", popup("p1")}})));
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_TRUE(dialog->shown.isEmpty());
    // The id is recorded only for a popup that was really shown; otherwise the student would miss
    // it for the rest of the session.
    EXPECT_TRUE(service().shownIds().isEmpty());
}

TEST_F(PopupTest, TheDialogVotesAndDismissesThroughTheService) {
    // The slash in the id tests the path encoding: week/1 must travel as week%2F1, or it would
    // split into two path segments.
    api.on("GET", "/popups/pending", Reply::json({{"popup", popup("week/1")}}));
    api.on("POST", "/popups/*/vote",
           Reply::json({{"pollResults", {{"totalVotes", 3}, {"results", Json::array({{{"index", 1}, {"percentage", 67}}})}}}}));
    api.on("POST", "/popups/*/dismiss", Reply::json({{"ok", true}}));

    std::optional<PollStats> voted;
    bool dismissed = false;
    // The votes go through the actions handed to the dialog, not through the service directly, so
    // this also covers how the service wires them up.
    dialog->script = [&](AnnouncementActions actions) -> QCoro::Task<void> {
        voted = co_await actions.vote(1);
        dismissed = co_await actions.dismiss(3);
    };
    run(service().checkAndPrompt());
    ASSERT_TRUE(voted.has_value());
    EXPECT_EQ(voted->totalVotes, 3);
    EXPECT_EQ(voted->results.value(0).percentage, 67);
    EXPECT_TRUE(dismissed);

    const auto vote = api.requests("POST", "/popups/*/vote").value(0);
    EXPECT_EQ(vote.path, "/api/app/v1/popups/week%2F1/vote");
    EXPECT_EQ(vote.json(), Json({{"optionIndex", 1}}));
    EXPECT_EQ(api.requests("POST", "/popups/*/dismiss").value(0).json(), Json({{"snoozeDays", 3}}));
}

TEST_F(PopupTest, VoteAndDismissReportFailuresAsNothing) {
    // An empty id is refused before any request is made.
    EXPECT_FALSE(run(service().vote("", 0)).has_value());
    EXPECT_FALSE(run(service().dismiss("")));
    EXPECT_EQ(api.requests().size(), 0);

    api.once("POST", "/popups/p/vote", Reply::json({{"ok", true}}));
    EXPECT_FALSE(run(service().vote("p", 0)).has_value()) << "no pollResults";
    api.once("POST", "/popups/p/vote", Reply::json({{"pollResults", {{"results", "x"}}}}));
    EXPECT_FALSE(run(service().vote("p", 0)).has_value()) << "unreadable results";
    api.once("POST", "/popups/p/vote", Reply::json({{"message", "closed"}}, 410));
    EXPECT_FALSE(run(service().vote("p", 0)).has_value());
    // Four votes returned nothing, but only two count as errors; the empty id is not one of them.
    EXPECT_EQ(log.count("[PopupService vote error]: "), 2);

    struct Case {
        std::optional<int> days;
        Reply reply;
        Json body;
        bool result;
    };
    // Only a positive number of days is sent; none, 0 and -2 all give an empty object. Success
    // needs `ok` to be the boolean true, so a 1 gives false, as does the 404, which accounts for
    // the single error line.
    const Case cases[] = {
        {std::nullopt, Reply::json({{"ok", true}}), Json::object(), true},
        {0, Reply::json({{"ok", true}}), Json::object(), true},
        {-2, Reply::json({{"ok", 1}}), Json::object(), false},
        {7, Reply::json({{"ok", false}}), Json({{"snoozeDays", 7}}), false},
        {1, Reply::json({{"message", "x"}}, 404), Json({{"snoozeDays", 1}}), false},
    };
    for (const auto& c : cases) {
        // Clearing first makes request 0 the one sent by this case.
        api.clearRequests();
        api.once("POST", "/popups/p/dismiss", c.reply);
        EXPECT_EQ(run(service().dismiss("p", c.days)), c.result);
        EXPECT_EQ(api.requests("POST", "/popups/p/dismiss").value(0).json(), c.body);
    }
    EXPECT_EQ(log.count("[PopupService dismiss error]: "), 1);
}
