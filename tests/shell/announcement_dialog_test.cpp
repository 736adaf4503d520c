// The announcement dialog: the link-to-screen table, the kind styles and image
// links, the poll flow with its results, and the buttons as the pop-up
// service shows the dialog against the loopback API.
#include "account_fixture.h"
#include "support/gate.h"
#include "core/navigation_service.h"
#include "core/popup_service.h"
#include "platform/url_launcher.h"
#include "ui/badge.h"
#include "ui/sheet_widgets.h"
#include "shell/announcement_popup_dialog.h"
#include "core/link_targets.h"
#include "ui/label.h"
#include "recording_launcher.h"


using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

// Checks announcements from their pure helpers up to the dialog in use. The first two tests call
// the link table, the kind styles and the image address helper directly. The AnnouncementTest
// fixture then opens the dialog with recording actions in place of a server, so votes, dismissals
// and opened links can be read back from its members. The last test replaces those actions with
// the pop-up service, and the same steps show up as requests to the loopback API.
TEST(LinkTargets, FirstWordOfTheTableDecides) {
    using namespace navigation;
    // The two expected tabs are kept apart because the source of a link can matter:
    // "/notifications" leads home from a notification but to the notifications screen from an
    // announcement. It is the one row where they differ.
    struct Case {
        const char* link;
        int notification, announcement;
    };
    // Rows holding two known words pin the order of the table. "/mock-tests/error-matrix" goes to
    // the mock dashboard although "/errors" alone leads to error analysis, and
    // "/exam-notifications" goes to the exam notices. Links without a known word, the empty one
    // included, fall back to home.
    const Case cases[] = {
        {"/mock-tests/error-matrix", kMockDashboard, kMockDashboard},
        {"/errors", kErrorAnalysis, kErrorAnalysis},
        {"/weak-topics", kWeakTopics, kWeakTopics},
        {"/flashcards", kFlashcards, kFlashcards},
        {"/formula-sheets", kFormulaSheets, kFormulaSheets},
        {"/current-affairs/daily", kCurrentAffairs, kCurrentAffairs},  // "affair" before "ai"
        {"/doubts/4", kDoubts, kDoubts},
        {"/exam-notifications", kExamNotices, kExamNotices},
        {"/alerts", kExamNotices, kExamNotices},
        {"/wallet", kWallet, kWallet},
        {"/REFERRAL", kWallet, kWallet},
        {"/leaderboard", kLeaderboard, kLeaderboard},
        {"/revision", kRevision, kRevision},
        {"/analytics/weekly", kStatistics, kStatistics},
        {"/stats", kStatistics, kStatistics},
        {"/profile", kProfile, kProfile},
        {"/timer", kTimer, kTimer},
        {"/timetable", kTimetable, kTimetable},
        {"/app/daily-goals", kAiCoach, kAiCoach},  // "ai" inside "daily"
        {"/detail", kAiCoach, kAiCoach},
        {"/chat", kAiCoach, kAiCoach},
        {"/syllabus", kSyllabus, kSyllabus},
        {"/subjects", kSyllabus, kSyllabus},
        {"/journal", kStudyJournal, kStudyJournal},
        {"/habits", kHabits, kHabits},
        {"/tutorials", kTutorials, kTutorials},
        {"/notifications", kHome, kNotifications},
        {"/notes/7", kNotes, kNotes},
        {"/goals", kHome, kHome},
        {"", kHome, kHome},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(navigation::linkTabIndex(c.link, navigation::LinkSource::Notification), c.notification);
        EXPECT_EQ(navigation::linkTabIndex(c.link, navigation::LinkSource::Announcement), c.announcement);
    }
    EXPECT_TRUE(navigation::isBrowserLink("https://velorane.app/x"));
    EXPECT_TRUE(navigation::isBrowserLink("http://x"));
    // The browser check minds upper and lower case while the table does not. An upper-case HTTPS
    // link is therefore no browser link and goes through the table, where WALLET is found.
    EXPECT_FALSE(navigation::isBrowserLink("HTTPS://VELORANE.APP/WALLET"));
    EXPECT_EQ(navigation::linkTabIndex("HTTPS://VELORANE.APP/WALLET", navigation::LinkSource::Announcement), navigation::kWallet);
}

TEST(AnnouncementLook, KindsAndImageLinks) {
    // The kind is matched in either case, here "feature" and below "FEATURE".
    EXPECT_EQ(announcement::kindMeta("feature").label, "What's New");
    EXPECT_TRUE(announcement::kindMeta("FEATURE").gradient.has_value());
    EXPECT_EQ(announcement::kindMeta("SUCCESS").accent, 0xFF10B981u);
    EXPECT_EQ(announcement::kindMeta("WARNING").label, "Heads up");
    EXPECT_EQ(announcement::kindMeta("INFO").label, "Notice");
    // A kind without its own style gets the general label, accent and icon and no gradient.
    const auto other = announcement::kindMeta("PROMO");
    EXPECT_EQ(other.label, "Announcement");
    EXPECT_EQ(other.accent, 0xFF6366F1u);
    EXPECT_EQ(other.icon, "campaign");
    EXPECT_FALSE(other.gradient.has_value());

    // The base ends in a slash and has a path of its own. An image path with a leading slash is
    // still joined to the whole base, not to the host's root, and without doubling the slash; a
    // full address is left as it is.
    const QString base = "https://api.example.org/api/app/v1/";
    EXPECT_EQ(announcement::resolveImageUrl("uploads/banner.png", base), "https://api.example.org/api/app/v1/uploads/banner.png");
    EXPECT_EQ(announcement::resolveImageUrl("/uploads/banner.png", base), "https://api.example.org/api/app/v1/uploads/banner.png");
    EXPECT_EQ(announcement::resolveImageUrl("https://cdn.example.org/b.png", base), "https://cdn.example.org/b.png");
}

using shelltest::RecordingLauncher;

// The smallest popup with an open poll: no earlier vote, picture or call to action. Tests add or
// erase keys on the returned copy.
Json poll(const QString& id) {
    return Json{{"id", id.toStdString()},
                {"title", "Mock marathon this Sunday"},
                {"body", "Three full mocks, one leaderboard."},
                {"kind", "feature"},
                {"pollQuestion", "Will you join?"},
                {"pollOptions", {"Yes", "Maybe", "No"}}};
}

class AnnouncementTest : public accounttest::AccountTest {
protected:
    RecordingLauncher launcher;
    // One entry for each dismissal, holding the days to snooze, or nullopt when the popup was
    // closed without a snooze.
    std::vector<std::optional<int>> dismissals;
    std::vector<int> votes;
    // What the vote action returns; nullopt stands for a vote that brought back no results. It is
    // read when the action finishes, not when it starts.
    std::optional<PollStats> voteAnswer;
    // Votes wait for it to open while `holdVotes` is set.
    bool holdVotes = false;
    testsupport::Gate voteAnswered;

    // Both actions write to this fixture's members, so the fixture has to outlive any dialog that
    // can still call them.
    AnnouncementActions actions() {
        AnnouncementActions a;
        a.dismiss = [this](std::optional<int> days) -> QCoro::Task<bool> {
            dismissals.push_back(days);
            co_return true;
        };
        a.vote = [this](int index) -> QCoro::Task<std::optional<PollStats>> {
            votes.push_back(index);
            // The vote is recorded before this wait, so a held vote already counts in votes. The
            // lambda's captured this is read again after resuming, so the stored action must still
            // exist when the gate opens.
            if (holdVotes) co_await voteAnswered.wait();
            co_return voteAnswer;
        };
        return a;
    }
    // Finds the dialog by name after settling and returns null if none came up. An earlier dialog
    // has to be gone first, or the lookup could return that one.
    AnnouncementPopupDialog* show(const Json& json) {
        AnnouncementDialogPresenter presenter;
        presenter.showAnnouncement(AnnouncementPopup::fromJson(json), actions());
        testsupport::settle();
        return find<AnnouncementPopupDialog>("announcementDialog");
    }
    PollStats stats(const char* text) { return PollStats::fromJson(Json::parse(text)); }
    // The label must exist, as the lookup is not checked for null.
    QString label(const char* name) { return find<ui::Label>(name)->text(); }
};

TEST_F(AnnouncementTest, VotingTurnsThePollIntoItsResultsOnce) {
    // The results skip index 1 and give index 2 more than 100 percent, the two edge cases checked
    // at the end.
    voteAnswer = stats(R"({"totalVotes":40,"results":[{"index":0,"text":"Yes","count":30,"percentage":75},
                                                       {"index":2,"text":"No","count":10,"percentage":140}]})");
    holdVotes = true;
    auto* dialog = show(poll("p1"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(find<ui::Badge>("announcementKind")->text(), "WHAT'S NEW");
    EXPECT_EQ(label("announcementPollQuestion"), "Will you join?");
    ASSERT_NE(find<QWidget>("announcementOption2"), nullptr);

    // The gate is still closed, so the dialog stays in its voting state and can be examined there.
    click("announcementOption0");
    EXPECT_TRUE(dialog->isVoting());
    EXPECT_FALSE(find<QWidget>("announcementOption1")->isEnabled());  // no second vote meanwhile
    // Calls the handler directly, past the disabled buttons, to show that the dialog itself turns
    // down a second vote. That only option 0 reaches votes is checked after the gate has opened.
    dialog->handleVote(1);
    voteAnswered.open();
    ASSERT_TRUE(waitUntil([dialog] { return !dialog->isVoting(); }));
    testsupport::settle();
    EXPECT_EQ(votes, std::vector<int>({0}));
    EXPECT_EQ(dialog->votedOption(), 0);
    // The option buttons are gone once the results are in, replaced by result rows.
    EXPECT_EQ(find<QWidget>("announcementOption0"), nullptr);
    ASSERT_NE(find<QWidget>("announcementResult1"), nullptr);
    EXPECT_EQ(label("announcementTotalVotes"), "40 total votes");
    EXPECT_EQ(dialog->pollStats()->totalVotes, 40);
    // An option without a result shows 0 %; above 100 % the bar is full.
    EXPECT_EQ(announcement::resultFor(dialog->pollStats(), 1).percentage, 0);
    // The stored percentage stays at 140; the limit belongs to drawing the bar, not to the data.
    EXPECT_EQ(announcement::resultFor(dialog->pollStats(), 2).percentage, 140);
    // The vote is over by now, so this call is turned down because an option has already been
    // chosen, not because one is under way.
    dialog->handleVote(2);
    EXPECT_EQ(votes.size(), 1u);
}

TEST_F(AnnouncementTest, AVoteWithoutResultsAndAnEarlierVote) {
    Json earlier = poll("p2");
    // With a vote in the popup itself the dialog opens on the results, without any call to the
    // vote action.
    earlier["userVotedOption"] = 1;
    earlier["pollResults"] = {{"totalVotes", 3}, {"results", {{{"index", 1}, {"text", "Maybe"}, {"count", 3}, {"percentage", 100}}}}};
    auto* dialog = show(earlier);
    EXPECT_EQ(dialog->votedOption(), 1);
    EXPECT_EQ(find<QWidget>("announcementOption0"), nullptr);
    EXPECT_EQ(label("announcementTotalVotes"), "3 total votes");
    // The first dialog is removed before the next one is shown, as both carry the same object
    // names.
    navigator->popUntilFirst();
    testsupport::settle();

    voteAnswer = std::nullopt;  // the server gave no results
    dialog = show(poll("p3"));
    // No gate is held here, so the vote can be run to its end in place.
    run(dialog->handleVote(2));
    testsupport::settle();
    EXPECT_EQ(dialog->votedOption(), 2);
    EXPECT_FALSE(dialog->pollStats());
    // The choice alone is enough to switch to result rows; only the line with the total is left
    // out when there are no figures.
    EXPECT_NE(find<QWidget>("announcementResult2"), nullptr);
    EXPECT_EQ(find<QWidget>("announcementTotalVotes"), nullptr);
}

TEST_F(AnnouncementTest, ButtonsReportTheDismissalAndFollowTheCallToAction) {
    struct Case {
        const char* control;
        std::optional<int> snooze;
    };
    // Only the "later" button asks for a snooze, of three days; the other two dismiss without one.
    const Case cases[] = {{"announcementLater", 3}, {"announcementDone", std::nullopt}, {"announcementClose", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        dismissals.clear();
        Json plain = poll("p4");
        // Removing the question is enough to drop the poll, even though the options are still in
        // the JSON.
        plain.erase("pollQuestion");
        show(plain);
        EXPECT_EQ(find<QAbstractButton>("announcementDone")->text(), "Got it");
        EXPECT_EQ(find<QWidget>("announcementPoll"), nullptr);
        click(c.control);
        testsupport::settle();
        EXPECT_EQ(find<QWidget>("announcementDialog"), nullptr);
        // An assertion, because the next line reads the first entry. The list is cleared each
        // round, so exactly one dismissal per click is proven.
        ASSERT_EQ(dismissals.size(), 1u);
        EXPECT_EQ(dismissals[0], c.snooze);
    }

    // A web link opens the browser; any other link a screen.
    Json cta = poll("p5");
    cta["ctaLabel"] = "See the schedule";
    cta["ctaUrl"] = "https://velorane.app/marathon";
    show(cta);
    // With a call to action present the plain button reads "Close" instead of "Got it".
    EXPECT_EQ(find<QAbstractButton>("announcementDone")->text(), "Close");
    click("announcementCta");
    testsupport::settle();
    EXPECT_EQ(launcher.opened, QList<QUrl>({QUrl("https://velorane.app/marathon")}));
    // Following the link also dismisses the popup, without a snooze.
    EXPECT_EQ(dismissals.back(), std::nullopt);
    EXPECT_EQ(find<QWidget>("announcementDialog"), nullptr);

    cta["ctaUrl"] = "/current-affairs/daily";
    show(cta);
    click("announcementCta");
    testsupport::settle();
    EXPECT_EQ(NavigationService::instance().currentTab.value(), navigation::kCurrentAffairs);
    // Still the one address from before: the in-app link changed the tab and did not reach the
    // launcher.
    EXPECT_EQ(launcher.opened.size(), 1);

    // A label without a link is no call to action.
    cta["ctaUrl"] = "  ";
    show(cta);
    // The link is two spaces, so a blank link counts as none and the button returns to "Got it".
    EXPECT_EQ(find<QWidget>("announcementCta"), nullptr);
    EXPECT_EQ(find<QAbstractButton>("announcementDone")->text(), "Got it");
}

TEST_F(AnnouncementTest, ThePopupServiceShowsItAndATapOutsideReportsNothing) {
    signIn("u1");
    PopupService::instance().setPresenter(std::make_unique<AnnouncementDialogPresenter>());
    Json p = poll("p6");
    p["imageUrl"] = "/banner.png";
    api.on("GET", "/popups/pending", Reply::json({{"popup", p}}));
    // The reply claims to be a PNG but cannot be decoded, so the rest of the test runs with a
    // banner that fails to load.
    api.on("GET", "/banner.png", Reply::text("not a picture", 200, "image/png"));
    api.on("POST", "/popups/p6/vote",
           Reply::json({{"pollResults", {{"totalVotes", 1}, {"results", {{{"index", 0}, {"text", "Yes"}, {"count", 1}, {"percentage", 100}}}}}}}));
    api.on("POST", "/popups/p6/dismiss", Reply::json({{"ok", true}}));
    // The prompt is kept without waiting for it here, since the dialog has to be used while it is
    // open.
    auto prompt = PopupService::instance().checkAndPrompt();
    ASSERT_TRUE(waitUntil([this] { return find<QWidget>("announcementDialog") != nullptr; }));
    EXPECT_NE(find<QWidget>("announcementBanner"), nullptr);
    ASSERT_TRUE(waitUntil([this] { return api.count("GET", "/banner.png") == 1; }));
    click("announcementOption0");
    ASSERT_TRUE(waitUntil([this] { return find<QWidget>("announcementTotalVotes") != nullptr; }));
    // The extra brackets keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(api.requests("POST", "/popups/p6/vote").last().json(), (Json{{"optionIndex", 0}}));
    // A point near the corner of the top route lies outside the dialog, so this is a tap on the
    // area around it.
    QTest::mouseClick(navigator->topRoute(), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(waitUntil([] { return !PopupService::instance().isShowing(); }));
    // Waiting for idle gives a late dismiss request time to arrive; without it the zero count
    // below could pass too early.
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_EQ(api.count("POST", "/popups/p6/dismiss"), 0);
}

}  // namespace
