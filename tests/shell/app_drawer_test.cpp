// The drawer's tiles for sets of flags, its modes, badges, sections, taps and
// the log-out question.
#include "core/auth_service.h"
#include "core/feature_flag_service.h"
#include "core/local_storage_service.h"
#include "core/screen_catalogue.h"
#include "shell/app_drawer.h"
#include "shell/drawer_model.h"
#include "shell_fixture.h"
#include "support/api_fixture.h"
#include "ui/label.h"
#include "ui/badge.h"

#include <QScrollArea>
#include <QTest>

namespace {

using namespace navigation;

// Keeps the order of the tiles, so comparing the result with an expected list checks their
// sequence as well as which ones are there.
QList<int> indices(const QList<shell::DrawerTileSpec>& tiles) {
    QList<int> out;
    for (const auto& t : tiles) out << t.index;
    return out;
}

// The lambda holds its own copy of the list, so the lookup stays valid after a temporary argument
// is gone. Any name outside the list reads as on, so `{}` turns everything on.
shell::FlagLookup allOnExcept(QStringList off) {
    return [off](const QString& name) { return !off.contains(name); };
}

// Each row asks drawerModel() for a model directly, without building a widget, so the flag rules
// are tested apart from drawing and timing. `off` and `mock` are the input; the fields after them
// are what the model must answer.
TEST(DrawerModel, TilesForSetsOfFlags) {
    struct Case {
        const char* name;
        QStringList off;
        bool mock;
        int first;
        QList<int> modeTiles;
        QStringList sections;
        // Pairs with `sections` by position: "learning", "vault", "growth" with 2, 5, 1 means two,
        // five and one tile.
        QList<int> sectionSizes;
        bool switcher;
        // Empty when the requested mode may stay. Otherwise it holds the mode to change to: with
        // study_tools off and mock false it is true, with mock_analysis off and mock true it is
        // false. With both off there is no mode left to go to, so it is empty again.
        std::optional<bool> corrected;
    };
    // The row "every study tile off" turns these off but leaves study_tools itself on. The tile
    // list is then empty, yet the mode is not corrected, because the correction depends on the
    // mode's own flag and not on how many tiles are left.
    const QStringList studyTileFlags = {"focus_timer", "session_history", "timetable", "exam_countdown", "goals", "journal",
                                        "analytics", "syllabus_tracker", "revision_tracker", "habit_tracker", "notes", "hall_of_fame"};
    const QList<int> studyTiles = {kTimer, kSessionHistory, kTimetable, kExamCountdowns, kGoals, kStudyJournal,
                                   kStatistics, kSyllabus, kRevision, kHabits, kNotes, kLeaderboard};
    // A section disappears when its own flag is off or when its last tile goes. "growth" has one
    // tile, so turning wallet off removes the section instead of listing it with size 0. "vault"
    // has five, so three flags off leave it in place with 5 - 3 = 2.
    const Case cases[] = {
        {"all on", {}, false, kHome, studyTiles, {"learning", "vault", "growth"}, {2, 5, 1}, true, {}},
        {"mock mode", {}, true, kMockDashboard, {kErrorAnalysis, kWeakTopics}, {"learning", "vault", "growth"}, {2, 5, 1}, true, {}},
        {"every study tile off", studyTileFlags, false, kHome, {}, {"learning", "vault", "growth"}, {2, 5, 1}, true, {}},
        {"study tools off", {"study_tools"}, false, kHome, {}, {"learning", "vault", "growth"}, {2, 5, 1}, true, true},
        {"mock analysis off in mock mode", {"mock_analysis"}, true, kMockDashboard, {}, {"learning", "vault", "growth"}, {2, 5, 1}, true, false},
        {"both modes off", {"study_tools", "mock_analysis"}, false, kHome, {}, {"learning", "vault", "growth"}, {2, 5, 1}, false, {}},
        {"learning off, its tiles on", {"learning_media"}, false, kHome, studyTiles, {"vault", "growth"}, {5, 1}, true, {}},
        {"learning on, its tiles off", {"tutorials", "playlists"}, false, kHome, studyTiles, {"vault", "growth"}, {5, 1}, true, {}},
        {"vault with two tiles", {"flashcards", "formula_sheets", "current_affairs"}, false, kHome,
         studyTiles, {"learning", "vault", "growth"}, {2, 2, 1}, true, {}},
        {"wallet off", {"wallet", "error_matrix"}, true, kMockDashboard, {kWeakTopics}, {"learning", "vault"}, {2, 5}, true, {}},
    };
    for (const Case& c : cases) {
        // The rows share the same checks below, so a failure would not tell which row it came from
        // without this name.
        SCOPED_TRACE(c.name);
        const auto m = shell::drawerModel(allOnExcept(c.off), c.mock);
        EXPECT_EQ(m.firstTile.index, c.first);
        EXPECT_EQ(indices(m.modeTiles), c.modeTiles);
        // Keys and sizes are collected side by side, so an extra, absent or reordered section
        // shows up in one of the two comparisons.
        QStringList keys;
        QList<int> sizes;
        for (const auto& s : m.sections) {
            keys << s.key;
            sizes << s.tiles.size();
        }
        EXPECT_EQ(keys, c.sections);
        EXPECT_EQ(sizes, c.sectionSizes);
        EXPECT_EQ(m.showModeSwitcher, c.switcher);
        // Both sides are optionals: an empty one equals just another empty one, so "no correction"
        // is not mistaken for a correction to false.
        EXPECT_EQ(m.correctedMockMode, c.corrected);
    }
    // The vault with only doubts and alerts lists exactly those two.
    const auto m = shell::drawerModel(allOnExcept({"flashcards", "formula_sheets", "current_affairs"}), false);
    // Position 1 is the vault because "learning" still has its tiles and comes first. The table
    // above checks the vault's size; this checks which two tiles remain.
    EXPECT_EQ(indices(m.sections.at(1).tiles), (QList<int>{kDoubts, kExamNotices}));
    EXPECT_TRUE(shell::drawerStartsInMockMode(kErrorAnalysis));
    EXPECT_FALSE(shell::drawerStartsInMockMode(kNotes));
}

// Opens the real drawer over the shell's home widget and records what it reports back. Tests reach
// its parts by object name or through tile(), which gives null for a tile that is not listed.
class Drawer : public ShellTest {
protected:
    // The window gets its size before the drawer opens, because the layout depends on it; the
    // default 400 x 800 gives the roomy layout. Returns null when no route was opened or its
    // content is not an AppDrawer.
    AppDrawer* open(int index, QSize window = {400, 800}) {
        navigator->resize(window);
        testsupport::settle();
        // The callback stands in for the shell's screen switch: it notes the index and changes no
        // screen.
        route = AppDrawer::open(home, index, [this](int i) { taps << i; });
        testsupport::settle();
        return route ? qobject_cast<AppDrawer*>(route->content()) : nullptr;
    }
    void setFlags(const char* document) { FeatureFlagService::instance().applyServerFlags(Json::parse(document)); }
    // Belongs to the latest open(), which overwrites it, so a test that opens twice must check the
    // first route before opening again.
    ui::Route* route = nullptr;
    // Indexes in the order they were tapped. open() does not clear the list, so taps from several
    // drawers in one test add up.
    QList<int> taps;
};

// No mode is passed to open(): the index of the current screen alone decides it, by the rule of
// drawerStartsInMockMode().
TEST_F(Drawer, OpenedOnErrorAnalysisStartsInMockMode) {
    AppDrawer* drawer = open(kErrorAnalysis);
    ASSERT_NE(drawer, nullptr);
    EXPECT_TRUE(drawer->isMockMode());
    QAbstractButton* first = drawer->tile(kMockDashboard);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), "Mock Dashboard");
    // The first tile is exchanged with the mode, so the dashboard of the study tools must be gone
    // and not merely moved down.
    EXPECT_EQ(drawer->tile(kHome), nullptr);
    ASSERT_NE(drawer->tile(kErrorAnalysis), nullptr);
    EXPECT_EQ(drawer->tile(kTimer), nullptr);  // the study tools are not listed
    // The mode switch goes back to the study tools.
    auto* study = drawer->findChild<QAbstractButton*>("drawerModeStudy");
    ASSERT_NE(study, nullptr);
    // Nothing settles between this click and the checks after it, so the drawer has to replace its
    // tiles while it handles the click.
    QTest::mouseClick(study, Qt::LeftButton);
    EXPECT_FALSE(drawer->isMockMode());
    ASSERT_NE(drawer->tile(kHome), nullptr);
    EXPECT_EQ(drawer->tile(kHome)->text(), "Dashboard");
    EXPECT_NE(drawer->tile(kTimer), nullptr);
}

// The flags are in place before opening. kHome asks for the study mode, which is off, so the model
// answers with a correction to mock mode and the drawer applies it after it is first shown.
TEST_F(Drawer, CorrectsItsModeAfterTheFirstFrame) {
    setFlags(R"({"flags":{"study_tools":false}})");
    AppDrawer* drawer = open(kHome);
    ASSERT_NE(drawer, nullptr);
    // open() has settled once already; this second pass leaves room for a correction that was
    // queued during the first.
    testsupport::settle();
    EXPECT_TRUE(drawer->isMockMode());
    // A mode's button goes with its flag while the other button stays, so the switcher can be left
    // with a single mode.
    EXPECT_EQ(drawer->findChild<QAbstractButton*>("drawerModeStudy"), nullptr);
    EXPECT_NE(drawer->findChild<QAbstractButton*>("drawerModeMock"), nullptr);

    // The same drawer is still open, so this also checks that the switcher is taken away from a
    // live drawer and not just left out of a new one.
    setFlags(R"({"flags":{"study_tools":false,"mock_analysis":false}})");
    testsupport::settle();
    EXPECT_EQ(drawer->findChild<QWidget*>("drawerModeSwitcher"), nullptr);
}

// The two badges come from different parts of the document: "beta" is a plain switch with a fixed
// text and colour, while "badges" brings its own text and a style name that selects the colour.
TEST_F(Drawer, BadgesFromTheServerAndBetaInAmber) {
    setFlags(R"({"beta":{"notes":true},"badges":{"timetable":{"text":"NEW","style":"emerald"}}})");
    AppDrawer* drawer = open(kHome);
    auto* beta = drawer->findChild<ui::Badge*>("drawerBadge_notes");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->text(), "BETA");
    // fromRgba() takes the alpha from the top byte, here 0xFF for opaque, so the comparison covers
    // transparency too.
    EXPECT_EQ(beta->color(), QColor::fromRgba(0xFFF59E0B));
    auto* fresh = drawer->findChild<ui::Badge*>("drawerBadge_timetable");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->text(), "NEW");
    EXPECT_EQ(fresh->color(), QColor::fromRgba(0xFF10B981));
    // Matches by name prefix, so a badge on any tile without an entry in the document would raise
    // the count above 2.
    EXPECT_EQ(drawer->findChildren<ui::Badge*>(QRegularExpression("^drawerBadge_")).size(), 2);
    EXPECT_TRUE(beta->isPulsing());
    // The pulse stays within its bounds.
    beta->controller()->setValue(0);
    EXPECT_DOUBLE_EQ(beta->scaleValue(), 0.94);
    EXPECT_DOUBLE_EQ(beta->glowValue(), 0.2);
    // The animation's controller is set by hand to both ends of its range, so the limits are
    // checked without waiting for real time to pass.
    beta->controller()->setValue(1);
    EXPECT_DOUBLE_EQ(beta->scaleValue(), 1.06);
    EXPECT_DOUBLE_EQ(beta->glowValue(), 0.7);
}

TEST_F(Drawer, AFlagChangeWhileOpenAddsAndRemovesTiles) {
    AppDrawer* drawer = open(kHome);
    ASSERT_NE(drawer->tile(kWallet), nullptr);
    // Applied to an open drawer and checked without settling, so the tiles must be rebuilt before
    // the call returns. The badge for goals has no "style" and must still appear.
    setFlags(R"({"flags":{"wallet":false,"notes":false},"badges":{"goals":{"text":"HOT"}}})");
    EXPECT_EQ(drawer->tile(kWallet), nullptr);
    EXPECT_EQ(drawer->tile(kNotes), nullptr);
    EXPECT_NE(drawer->findChild<ui::Badge*>("drawerBadge_goals"), nullptr);
    // Wallet was the section's one tile, so its header goes with it. A header still hanging in the
    // widget tree would be found here.
    EXPECT_EQ(drawer->findChild<QWidget*>("drawerSection_growth"), nullptr);
}

TEST_F(Drawer, ATileClosesTheDrawerThenSwitchesTheScreen) {
    AppDrawer* drawer = open(kAiCoach);
    QAbstractButton* notes = drawer->tile(kNotes);
    ASSERT_NE(notes, nullptr);
    QTest::mouseClick(notes, Qt::LeftButton);
    // Comparing the whole list also shows that one click reported one index and not several.
    EXPECT_EQ(taps, QList<int>{kNotes});
    EXPECT_FALSE(route->isActive());
    // The drawer's route has left the navigator and nothing else was pushed in its place.
    EXPECT_TRUE(navigator->routes().isEmpty());
}

TEST_F(Drawer, SectionsCollapseAndCountTheirTiles) {
    setFlags(R"({"flags":{"flashcards":false,"formula_sheets":false,"current_affairs":false}})");
    AppDrawer* drawer = open(kHome);
    auto* header = drawer->findChild<QAbstractButton*>("drawerSection_vault");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), "ACADEMIC VAULT");
    auto* tiles = drawer->findChild<QWidget*>("drawerSectionTiles_vault");
    ASSERT_NE(tiles, nullptr);
    // With the three flags off, doubts and exam notices are left. The search covers this container
    // alone, so the header and other sections do not count.
    EXPECT_EQ(tiles->findChildren<QAbstractButton*>().size(), 2);
    EXPECT_TRUE(tiles->isVisible());
    QTest::mouseClick(header, Qt::LeftButton);
    testsupport::settle();
    EXPECT_FALSE(drawer->sectionExpanded("vault"));
    // The same widget pointer is used before and after: collapsing hides the tiles and keeps them,
    // so a second click can show them again.
    EXPECT_FALSE(tiles->isVisible());
    QTest::mouseClick(header, Qt::LeftButton);
    testsupport::settle();
    EXPECT_TRUE(tiles->isVisible());
}

TEST_F(Drawer, CompactWhenLandscapeOrShort) {
    struct Case {
        QSize window;
        bool compact;
        int width;
    };
    // Either condition is enough. 800 x 500 is wider than high; 400 x 550 is upright but short;
    // 400 x 800 is neither. The compact drawer is the wider one, 340 against 304.
    const Case cases[] = {{{800, 500}, true, 340}, {{400, 550}, true, 340}, {{400, 800}, false, 304}};
    for (const Case& c : cases) {
        AppDrawer* drawer = open(kHome, c.window);
        ASSERT_NE(drawer, nullptr);
        EXPECT_EQ(drawer->isCompact(), c.compact);
        EXPECT_EQ(drawer->width(), c.width);
        // Compact: no student card, the switcher and the utility card scroll with the list.
        EXPECT_EQ(drawer->findChild<QWidget*>("drawerStudentCard") != nullptr, !c.compact);
        auto* list = drawer->findChild<QScrollArea*>("drawerList");
        auto* switcher = drawer->findChild<QWidget*>("drawerModeSwitcher");
        auto* utility = drawer->findChild<QWidget*>("drawerUtilityCard");
        // The next checks use all three pointers, so a missing widget has to stop the test here.
        ASSERT_TRUE(list && switcher && utility);
        // In the roomy layout both stand outside the scrolling list, so the ancestor test must
        // give false there, not just true when compact.
        EXPECT_EQ(list->isAncestorOf(switcher), c.compact);
        EXPECT_EQ(list->isAncestorOf(utility), c.compact);
        // Closes this row's drawer before the next open(), so the searches by name never meet two
        // drawers.
        route->dismiss();
        testsupport::settle();
    }
}

// The avatar is looked for in a compact window, where there is no student card. Its tap goes
// through the same callback as a tile and closes the drawer in the same way.
TEST_F(Drawer, TheCompactHeadersAvatarOpensTheProfile) {
    AppDrawer* drawer = open(kHome, {800, 500});
    auto* avatar = drawer->findChild<QAbstractButton*>("drawerAvatar");
    ASSERT_NE(avatar, nullptr);
    QTest::mouseClick(avatar, Qt::LeftButton, {}, avatar->rect().center());
    EXPECT_EQ(taps, QList<int>{7});
    EXPECT_FALSE(route->isActive());
}

TEST_F(Drawer, HeaderNamesTheStudentOrTheDefaults) {
    AppDrawer* drawer = open(kHome);
    EXPECT_EQ(drawer->findChild<QLabel*>("drawerStudentName")->text(), "Aspirant");
    // The role is looked up as a plain widget, so its text is read through the accessible name.
    EXPECT_EQ(drawer->findChild<QWidget*>("drawerStudentRole")->accessibleName(), "STUDENT");
    EXPECT_EQ(drawer->findChild<QWidget*>("drawerStreak"), nullptr);  // no cached streak: no line
    UserProfile p;
    p.name = "Riya Sharma";
    p.role = "ADMIN";
    // Stored before the profile changes, because the profile update is what draws the header again
    // and reads the cached streak. In the opposite order the header would be drawn without the
    // line.
    LocalStorageService::instance().saveEntityList("vlr_cached_today_summary", Json::parse(R"([{"currentStreak":4}])"));
    AuthService::instance().updateUserFromSync(p);
    // The labels are searched for again after the update, since a redraw may replace them and
    // leave an older pointer invalid.
    EXPECT_EQ(drawer->findChild<QLabel*>("drawerStudentName")->text(), "Riya Sharma");
    EXPECT_EQ(drawer->findChild<QWidget*>("drawerStudentRole")->accessibleName(), "ADMIN");
    auto* streak = drawer->findChild<QLabel*>("drawerStreak");
    ASSERT_NE(streak, nullptr);
    EXPECT_EQ(streak->text(), "🔥 4-day streak");
}

TEST_F(Drawer, ALongNameIsShownWholeOnANarrowWindow) {
    UserProfile p;
    p.name = "Meera Krishnamurthy Venkataraman";
    p.role = "STUDENT";
    AuthService::instance().updateUserFromSync(p);
    AppDrawer* drawer = open(kHome, {370, 800});
    ASSERT_NE(drawer, nullptr);
    auto* name = drawer->findChild<ui::Label*>("drawerStudentName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Meera Krishnamurthy Venkataraman");
    EXPECT_TRUE(name->wordWrap()) << "it wraps instead of cutting its end";
    // heightForWidth() is the height the wrapped text needs at the label's present width; a
    // smaller label would clip its last line.
    EXPECT_GE(name->height(), name->heightForWidth(name->width())) << "tall enough for every line";
    // Without this the two checks above could pass with the name fitting on one line, and the
    // wrapping would go untested.
    EXPECT_GT(name->heightForWidth(name->width()), QFontMetrics(name->font()).height()) << "on two lines here";
    auto* role = drawer->findChild<QWidget*>("drawerStudentRole");
    // Maps the right edge of the role into the drawer's coordinates: a long name must not push it
    // out past the drawer's border.
    EXPECT_LE(role->mapTo(drawer, QPoint(role->width(), 0)).x(), drawer->width());
}

TEST_F(Drawer, AStreakOutOfRangeInTheCachedSummaryShowsNoLine) {
    AppDrawer* drawer = open(kHome);
    UserProfile p;
    p.name = "Riya Sharma";
    // Numbers that do not fit an int, where a plain conversion would give nonsense or be
    // undefined. 2147483648 is one more than the largest 32-bit int; 18446744073709551615 is the
    // largest unsigned 64-bit value; 1e19 exceeds a signed 64-bit one. The quoted 1e300 arrives as
    // a string and must be turned away too.
    const std::pair<const char*, const char*> cases[] = {
        {"1e19", nullptr},       {"-1e19", nullptr}, {"1e300", nullptr}, {"\"1e300\"", nullptr},
        {"2147483648", nullptr}, {"18446744073709551615", nullptr},
        {"4", "🔥 4-day streak"}};  // last: a line drawn earlier could linger until deleted
    for (const auto& [streak, line] : cases) {
        SCOPED_TRACE(streak);
        // The value is spliced in as raw text, so 1e19 becomes a JSON number and the quoted case
        // stays a string. The result is dereferenced at once, so each case has to form valid JSON.
        LocalStorageService::instance().saveEntityList(
            "vlr_cached_today_summary", *json::parse(std::string(R"([{"currentStreak":)") + streak + "}]"));
        AuthService::instance().updateUserFromSync(p);  // the header is drawn again
        auto* label = drawer->findChild<QLabel*>("drawerStreak");
        if (line) {
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), QString::fromUtf8(line));
        } else {
            // The message is evaluated only when the check fails, and then `label` is not null, so
            // text() can be called here.
            EXPECT_EQ(label, nullptr) << label->text().toStdString();
        }
    }
}

// Unlike a tile or a report entry, a theme button must leave the route active.
TEST_F(Drawer, ThemeButtonsSetTheModeAndStayOpen) {
    AppDrawer* drawer = open(kHome);
    auto* dark = drawer->findChild<QAbstractButton*>("drawerTheme_dark");
    ASSERT_NE(dark, nullptr);
    QTest::mouseClick(dark, Qt::LeftButton);
    EXPECT_EQ(ThemeController::instance().themeMode.value(), ThemeMode::Dark);
    EXPECT_TRUE(route->isActive());
    QTest::mouseClick(drawer->findChild<QAbstractButton*>("drawerTheme_system"), Qt::LeftButton);
    EXPECT_EQ(ThemeController::instance().themeMode.value(), ThemeMode::System);
}

TEST_F(Drawer, ReportEntriesCloseTheDrawerAndOpenTheSheetOfTheirType) {
    QStringList opened;
    // The hook is static and outlives the test, while the lambda refers to the local `opened`. It
    // has to be reset before this function returns, so an ASSERT placed before the reset could
    // leave it pointing at a dead list.
    AppDrawer::setReportOpener([&](QWidget*, const QString& type) { opened << type; });
    AppDrawer* drawer = open(kHome);
    QTest::mouseClick(drawer->findChild<QAbstractButton*>("drawerReportBug"), Qt::LeftButton);
    EXPECT_FALSE(route->isActive());
    // The first tap closed the drawer, so the second entry needs a new one.
    drawer = open(kHome);
    QTest::mouseClick(drawer->findChild<QAbstractButton*>("drawerSuggestFeature"), Qt::LeftButton);
    EXPECT_FALSE(route->isActive());
    AppDrawer::setReportOpener(nullptr);
    EXPECT_EQ(opened, QStringList({"BUG", "SUGGESTION"}));
}

TEST_F(Drawer, LogOutAsksFirstAndWorksOffline) {
    testsupport::ApiFixture api;
    sandbox.useApi(api.baseUrl());
    api.once("POST", "/auth/login",
             testsupport::Reply::json({{"accessToken", "a1"}, {"refreshToken", "r1"}, {"user", {{"id", "u1"}, {"name", "Meera"}}}}));
    // Signs in through the real service, so there is a session whose end can be observed.
    ASSERT_TRUE(testsupport::run(AuthService::instance().login("meera@example.org", "secret-pass")));
    ASSERT_TRUE(AuthService::instance().isAuthenticated.value());

    // Runs the part both answers share, up to the open question. It returns a value, which rules
    // out ASSERT inside it, so it only notes a missing dialog and the callers stop on null.
    auto logOut = [&] {
        AppDrawer* drawer = open(kHome);
        QTest::mouseClick(drawer->findChild<QAbstractButton*>("drawerLogout"), Qt::LeftButton);
        testsupport::settle();
        EXPECT_FALSE(route->isActive());  // the drawer closed first
        // Searched for under the navigator, since the question is a route of its own and the
        // drawer has already closed.
        auto* dialog = navigator->findChild<ui::Route*>("logoutDialogRoute");
        EXPECT_NE(dialog, nullptr);
        return dialog;
    };
    ui::Route* dialog = logOut();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("logoutCancelButton"), Qt::LeftButton);
    testsupport::settle();
    EXPECT_TRUE(AuthService::instance().isAuthenticated.value());

    api.stop();  // the server cannot be reached
    dialog = logOut();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("logoutConfirmButton"), Qt::LeftButton);
    // Logging out finishes later than the click, so the test waits. The session must end on this
    // device although the server gets no word of it.
    EXPECT_TRUE(testsupport::waitUntil([] { return !AuthService::instance().isAuthenticated.value(); }));
}

}  // namespace
