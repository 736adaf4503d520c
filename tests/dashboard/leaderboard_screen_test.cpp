// The Hall of Fame screen: the cached ranking first, the period chips, the
// search, the own standing, and a reply for a period no longer chosen.
#include "dashboard/domain/home_rules.h"
#include "dashboard/domain/leaderboard_service.h"
#include "ui/avatar.h"
#include "dashboard/views/leaderboard_screen.h"
#include "dashboard_fixture.h"
#include "ui/badge.h"
#include "support/navigator.h"
#include "ui/root_navigator.h"
#include "ui/snack_bar.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace dashtest;
using testsupport::Reply;

namespace {

// Drives a real LeaderboardScreen widget against the fixture's scripted /leaderboard endpoint,
// after two tests of the pure home:: text rules that need no server. The usual course is to sign
// in, script the reply, open the screen, wait until isLoading() turns false and then read
// result(), shownUsers() or child widgets found by object name. Held replies stop a test between
// request and answer, which is how the cache-first and changed-period cases are pinned. The screen
// and the tests share the LeaderboardService singleton and its caches, so each screen test scripts
// the endpoint before it opens the screen.
Json entry(const QString& id, const QString& name, qint64 seconds, const char* exam = nullptr) {
    Json e{{"userId", id.toStdString()}, {"name", name.toStdString()}, {"totalStudySeconds", seconds}};
    if (exam) e["targetExam"] = exam;
    return e;
}

// The entries carry no rank, so the reader numbers them by their place in the list: the fourth one
// given here is later looked up as rankTile_4.
Json ranking(std::initializer_list<Json> users, int total = 0) {
    Json list = Json::array();
    for (const Json& u : users) list.push_back(u);
    return Json{{"data", {{"rankings", list}, {"total", total}}}};
}

class LeaderboardScreenTest : public DashboardTest {
protected:
    // The caller owns the screen, which has no parent, so it is destroyed with its child widgets
    // at the end of the test body. Loading has begun when this returns: tests read isLoading()
    // straight after it.
    std::unique_ptr<LeaderboardScreen> open() {
        auto screen = std::make_unique<LeaderboardScreen>([] {});
        screen->resize(800, 700);
        screen->show();
        return screen;
    }
};

}  // namespace

TEST(HomeRules, OwnStandingAndPictures) {
    LeaderboardUser u;
    u.rank = 5;
    u.studyMinutes = 30;
    EXPECT_EQ(home::ownChipText(u), "#5");
    EXPECT_EQ(home::standingRankText(u), "#5");
    // The minutes decide whether a rank counts, not the hours: rank 5 with 0 minutes and 2 hours
    // is still unranked.
    u.studyMinutes = 0;
    u.studyHours = 2;
    EXPECT_EQ(home::ownChipText(u), "Unranked");
    EXPECT_EQ(home::standingRankText(u), "—");
    u.rank = 0;
    // The same object is carried on, so studyMinutes is still 0 here: 600 seconds do not stand in
    // for it either.
    u.studySeconds = 600;
    EXPECT_EQ(home::ownChipText(u), "Unranked");
    EXPECT_EQ(home::ownName(u), "You");

    // A full http or https address is needed. "httpfoo" shows that the first four letters are not
    // enough, and a path relative to the server or an inline data URI is refused as well.
    const std::pair<const char*, bool> urls[] = {
        {"https://cdn.example.org/a.png", true}, {"http://x.org/b.jpg", true}, {"/uploads/a.png", false},
        {"data:image/png;base64,AAAA", false},   {"httpfoo", false},          {"ftp://x.org/a.png", false},
        {"", false},
    };
    for (const auto& [url, ok] : urls) EXPECT_EQ(home::isPictureAddress(QString::fromLatin1(url)), ok) << url;
    // Blanks in front are skipped and the letter is raised to upper case; a name without any
    // letter falls back to "S".
    EXPECT_EQ(home::initialOf(QStringLiteral(" asha")), "A");
    EXPECT_EQ(home::initialOf(QString()), "S");
}

TEST(HomeRules, SearchAndPodium) {
    QList<LeaderboardUser> users;
    const char* names[] = {"Asha", "Ravi", "Meera", "Kiran", "Mohan"};
    const char* exams[] = {"SSC", "UPSC", "Bank PO", "SSC", "UPSC"};
    for (int i = 0; i < 5; ++i) {
        LeaderboardUser u;
        u.rank = i + 1;
        u.name = QString::fromLatin1(names[i]);
        u.targetExam = QString::fromLatin1(exams[i]);
        users.append(u);
    }
    // Comparing ranks checks both who was kept and in which order, and gives a short failure
    // message.
    const auto ranks = [](const QList<LeaderboardUser>& list) {
        QList<int> out;
        for (const auto& u : list) out << u.rank;
        return out;
    };
    // The query is trimmed and matched without regard to case, on the exam as well as the name: "
    // upsc " keeps Ravi (2) and Mohan (5), while "ME" below finds only Meera.
    EXPECT_EQ(ranks(home::filterUsers(users, QStringLiteral("  upsc "))), QList<int>({2, 5}));
    EXPECT_EQ(ranks(home::filterUsers(users, QStringLiteral("ME"))), QList<int>({3}));
    EXPECT_EQ(ranks(home::filterUsers(users, QString())).size(), 5);
    // The result lists user indexes from left to right: second place, winner, third place. A step
    // without a user holds -1, so two users give 1, 0, -1 and a single one stands alone in the
    // middle.
    EXPECT_EQ(home::podiumOrder(2), QList<int>({1, 0, -1}));
    EXPECT_EQ(home::podiumOrder(3), QList<int>({1, 0, 2}));
    EXPECT_EQ(home::podiumOrder(1), QList<int>({-1, 0, -1}));
}

TEST_F(LeaderboardScreenTest, CachedRankingShowsAtOnceThenTheFetchedOneSilently) {
    signIn();
    // This first fetch goes through the service alone and fills its THIS_WEEK cache with two
    // users, before any screen exists.
    api.on("GET", "/leaderboard", Reply::json(ranking({entry("a", "Asha", 7200), entry("b", "Ravi", 3600)}, 2)));
    (void)testsupport::run(LeaderboardService::instance().fetchLeaderboard(QStringLiteral("THIS_WEEK")));
    // Holding the next reply keeps the screen's own request open, so whatever it shows until the
    // release can only come from the cache.
    api.on("GET", "/leaderboard", Reply::held());
    auto screen = open();
    EXPECT_FALSE(screen->isLoading()) << "a cached ranking opens without a spinner";
    ASSERT_TRUE(screen->result());
    EXPECT_EQ(screen->result()->users.size(), 2);
    // The request goes out although a cached ranking is already on show.
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/leaderboard") == 1; }));
    api.release("GET", "/leaderboard",
                Reply::json(ranking({entry("a", "Asha", 7200), entry("b", "Ravi", 3600), entry("c", "Meera", 60)}, 3)));
    // The fetched list has one user more than the cached one, so a size of 3 proves that the
    // replacement took place.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->result()->users.size() == 3; }));
    EXPECT_FALSE(screen->isLoading());
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("leaderboardPodium")));
    auto* scholars = screen->findChild<QLabel*>(QStringLiteral("leaderboardScholars"));
    ASSERT_TRUE(scholars);
    EXPECT_EQ(scholars->text(), "3 Scholars");
}

TEST_F(LeaderboardScreenTest, SearchHidesThePodiumAndCountsMatches) {
    signIn();
    // Ranks follow the order given: "UPSC" stands at 2 and "upsc" at 5, and the other three must
    // drop out of the search.
    api.on("GET", "/leaderboard",
           Reply::json(ranking({entry("a", "Asha", 900, "SSC"), entry("b", "Ravi", 800, "UPSC"), entry("c", "Meera", 700),
                                entry("d", "Kiran", 600), entry("e", "Mohan", 500, "upsc")})));
    auto screen = open();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isLoading(); }));
    screen->setSearching(true);
    screen->setSearchText(QStringLiteral("  UPSC "));
    // The query is stored trimmed but keeps its case; the matching is what ignores it.
    EXPECT_EQ(screen->searchQuery(), "UPSC");
    EXPECT_EQ(screen->shownUsers().size(), 2);
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("leaderboardPodium")));
    auto* header = screen->findChild<QLabel*>(QStringLiteral("leaderboardHeaderTitle"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), "Search Results (2)");
    // Matches keep their rank from the whole list and are not renumbered 1 and 2.
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("rankTile_2")));
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("rankTile_5")));
    // Leaving the search mode also drops the query, so the full list returns without a separate
    // call.
    screen->setSearching(false);
    EXPECT_TRUE(screen->searchQuery().isEmpty());
}

TEST_F(LeaderboardScreenTest, AReplyForAPeriodNoLongerChosenIsDropped) {
    signIn();
    api.on("GET", "/leaderboard", Reply::held());
    auto screen = open();
    EXPECT_TRUE(screen->isLoading()) << "no cache: the spinner shows";
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/leaderboard") == 1; }));
    // The second request is sent while the first is still held, which leaves two open requests
    // whose replies can be told apart by their users.
    screen->selectPeriod(QStringLiteral("ALL_TIME"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/leaderboard") == 2; }));
    // The week's reply comes first and is not shown under "All Time".
    api.release("GET", "/leaderboard", Reply::json(ranking({entry("w", "Weekly", 100)})));
    // The week's entry in the service cache is the sign that the first reply has been handled.
    // Without this wait, the checks below could pass merely because nothing had arrived yet.
    ASSERT_TRUE(testsupport::waitUntil([] {
        const auto week = LeaderboardService::instance().getCachedLeaderboard(QStringLiteral("THIS_WEEK"));
        return week && !week->users.isEmpty();
    }));
    testsupport::settle();
    EXPECT_TRUE(screen->isLoading()) << "the week's ranking is not shown under All Time";
    // Having no result, or one without users, is fine at this point; only the user "Weekly" must
    // not be there.
    EXPECT_FALSE(screen->result() && !screen->result()->users.isEmpty() &&
                 screen->result()->users.first().name == QLatin1String("Weekly"));
    api.release("GET", "/leaderboard", Reply::json(ranking({entry("x", "Ever", 9000), entry("y", "Ever2", 8000)})));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isLoading(); }));
    ASSERT_TRUE(screen->result());
    EXPECT_EQ(screen->selectedPeriod(), "ALL_TIME");
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->result()->users.size() == 2; }));
    EXPECT_EQ(screen->result()->users.first().name, "Ever");
}

TEST_F(LeaderboardScreenTest, NoServerShowsTheEmptyStateAndTheBuiltInStanding) {
    signIn();
    // With nothing cached a 503 leaves no ranking to fall back on, yet the result still holds an
    // own entry for the standing bar.
    api.on("GET", "/leaderboard", Reply::json(Json{{"message", "down"}}, 503));
    auto screen = open();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isLoading(); }));
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("leaderboardEmpty")));
    auto* rank = screen->findChild<ui::Badge*>(QStringLiteral("standingRank"));
    ASSERT_TRUE(rank);
    EXPECT_EQ(rank->text(), "—");
    ASSERT_TRUE(screen->result() && screen->result()->currentUser);
    EXPECT_EQ(home::standingRankText(*screen->result()->currentUser), "—");
    screen->resize(340, 700);
    // isCompact() is read only after the new width of 340 has gone through the layout.
    ASSERT_TRUE(testsupport::waitForLayout(screen.get()));
    EXPECT_TRUE(screen->isCompact());
}

TEST_F(LeaderboardScreenTest, TheStandingBarKeepsClearOfABottomBarOverThePage) {
    signIn();
    api.on("GET", "/leaderboard", Reply::json(ranking({entry("a", "Asha", 7200), entry("u1", "Meera", 3600)}, 2)));
    ui::RootNavigator* navigator = testsupport::showNavigator({370, 800});
    auto* screen = new LeaderboardScreen([] {});
    navigator->setHome(screen);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isLoading(); }));
    // Gives the bar's bottom edge in the navigator's coordinates. The bar is looked up anew on
    // each call, so a rebuilt one is found too, and a missing one gives -1, which fails the
    // comparison instead of crashing.
    const auto standingBottom = [&] {
        QWidget* bar = screen->findChild<QWidget*>(QStringLiteral("leaderboardStanding"));
        return bar ? bar->mapTo(navigator, QPoint(0, bar->height())).y() : -1;
    };
    testsupport::settle();
    EXPECT_EQ(standingBottom(), 800) << "at the bottom edge while nothing lies over it";
    // The narrow frame lays its bottom bar over the page.
    navigator->messenger()->setBottomInset(86);
    testsupport::settle();
    // The inset lifts the bar by its full height: 800 - 86 puts the bottom edge at 714. Setting it
    // back to 0 must bring the bar down again.
    EXPECT_EQ(standingBottom(), 800 - 86);
    navigator->messenger()->setBottomInset(0);
    testsupport::settle();
    EXPECT_EQ(standingBottom(), 800);
    testsupport::closeNavigator(navigator);
}

TEST_F(LeaderboardScreenTest, ResetWithASearchTypedShowsEveryone) {
    signIn();
    api.on("GET", "/leaderboard",
           Reply::json(ranking({entry("a", "Asha", 900), entry("b", "Ravi", 800), entry("c", "Meera", 700)}, 3)));
    auto screen = open();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 30000);
    screen->setSearching(true);
    auto* field = screen->findChild<QLineEdit*>(QStringLiteral("leaderboardSearch"));
    ASSERT_TRUE(field);
    // Real key presses go through the line edit, so its connection to the screen's query is tested
    // too, which setSearchText() would bypass.
    QTest::keyClicks(field, QStringLiteral("nobody"));
    QTRY_VERIFY(screen->findChild<QWidget*>(QStringLiteral("leaderboardEmpty")));
    auto* reset = screen->findChild<QAbstractButton*>(QStringLiteral("leaderboardReset"));
    ASSERT_TRUE(reset);
    reset->click();
    // The count is read after the click and must then grow by one, so the request has to reach the
    // server in a later turn of the event loop.
    const int before = api.count("GET", "/leaderboard");
    QTRY_COMPARE_WITH_TIMEOUT(api.count("GET", "/leaderboard"), before + 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 30000);
    EXPECT_TRUE(screen->searchQuery().isEmpty()) << "the reset clears the search";
    EXPECT_EQ(screen->shownUsers().size(), 3) << "and shows everyone";
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("leaderboardEmpty")));
    EXPECT_EQ(screen->selectedPeriod(), "THIS_WEEK");
}

TEST_F(LeaderboardScreenTest, TheOwnTileTheStandingBarAndThePodiumAsDrawn) {
    // The own id matches the fourth entry, which puts the YOU badge on rankTile_4, below the three
    // podium places.
    signIn("u1");
    api.on("GET", "/leaderboard",
           Reply::json(ranking({entry("a", "Asha", 900), entry("b", "Ravi", 800), entry("c", "Kiran", 700),
                                entry("u1", "Meera", 600), entry("e", "Mohan", 500)},
                               5)));
    auto screen = open();
    // Waits for the tile as well as the end of loading, since the lines below use it without a
    // null check.
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading() && screen->findChild<QWidget*>(QStringLiteral("rankTile_4")), 30000);
    QCoreApplication::sendPostedEvents();
    QWidget* tile = screen->findChild<QWidget*>(QStringLiteral("rankTile_4"));
    auto* you = tile->findChild<ui::Badge*>(QStringLiteral("rankTileYou"));
    ASSERT_TRUE(you);
    QLabel* name = nullptr;
    // The name label is found by its text, as the test has no object name for it.
    for (auto* l : tile->findChildren<QLabel*>()) {
        if (l->text() == QLatin1String("Meera")) name = l;
    }
    ASSERT_TRUE(name);
    // Runs the tile's layout now, so that the positions measured next are the final ones.
    tile->layout()->activate();
    // The distance from the name label's right edge to the badge's left edge, both in the tile's
    // coordinates. A negative value would mean that they overlap.
    const int gap = you->mapTo(tile, QPoint(0, 0)).x() - name->mapTo(tile, QPoint(name->width(), 0)).x();
    EXPECT_GE(gap, 0);
    EXPECT_LE(gap, 8) << "the YOU tag stands right after the name";

    auto* top = screen->findChild<ui::Badge*>(QStringLiteral("standingTop"));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->text(), "Top 10%");
    EXPECT_EQ(top->iconName(), "military_tech") << "the medal is an icon, not an emoji in the text";

    for (int place = 1; place <= 3; ++place) {
        auto* avatar = screen->findChild<ui::Avatar*>(QStringLiteral("podiumAvatar%1").arg(place));
        auto* badge = screen->findChild<ui::Badge*>(QStringLiteral("podiumBadge%1").arg(place));
        ASSERT_TRUE(avatar && badge) << place;
        EXPECT_EQ(badge->text(), QStringLiteral("#%1").arg(place));
        const QRect box(badge->mapTo(screen.get(), QPoint(0, 0)), badge->size());
        // The circle sits centred in an avatar widget that may be taller than it, so its lower
        // edge is at half of height plus diameter: a circle of 60 in a widget of 80 would end at
        // 70.
        const int circleBottom = avatar->mapTo(screen.get(), QPoint(0, (avatar->height() + avatar->diameter()) / 2)).y();
        EXPECT_LT(box.top(), circleBottom) << "the badge overlaps the avatar's lower edge, place " << place;
        // Together with the check above, this makes the badge straddle the circle's edge: it
        // starts above it and ends below it.
        EXPECT_GT(box.bottom(), circleBottom) << place;
    }
}
