/*
 * Tests how AppUpdateService asks the server for a newer version, holds the answer, picks a forced
 * or optional dialog, and opens a store address. The fixture points the API at a fake server and
 * installs a recording dialog double, to which it keeps a raw pointer. A test scripts a reply,
 * drives a coroutine to its end with run(), then reads what the double, the URL launcher and the
 * log collected. A fake clock is moved by hand, so the time limits can be hit to the millisecond.
 * The service is a singleton, so a test that resets it and still wants dialogs must install a
 * presenter again.
 */
#include "core/navigation_service.h"
#include "core/api_client.h"
#include "core/app_update_service.h"
#include "core/local_storage_service.h"
#include "notify_support.h"
#include "support/api_fixture.h"
#include "support/gate.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using notifytest::LogCapture;
using notifytest::RecordingUrlLauncher;
using notifytest::VersionScope;
using testsupport::ApiFixture;
using testsupport::Reply;
using testsupport::run;

namespace {

using Choice = UpdatePromptPresenter::OptionalChoice;

// Stands in for the two dialogs: records what it was asked to show. The
// forced dialog taps "Update Now" `forcedTaps` times and stays open until
// close() is called; the optional one answers `answer` at once.
class FakeUpdateDialogs final : public UpdatePromptPresenter {
public:
    // Nothing suspends between the append and the last tap, so a test that sees an entry in
    // `forced` also knows that the taps were delivered. Only the wait on the gate keeps the dialog
    // open.
    QCoro::Task<void> showForceUpdate(AppUpdateInfo info, std::function<void()> onUpdate) override {
        shownWhileNavigatorShown.append(NavigationService::instance().navigatorKey.isShown());
        forced.append(info);
        for (int i = 0; i < forcedTaps; ++i) onUpdate();
        co_await closer.wait();
    }
    QCoro::Task<Choice> showOptionalUpdate(AppUpdateInfo info) override {
        shownWhileNavigatorShown.append(NavigationService::instance().navigatorKey.isShown());
        optional.append(info);
        co_return answer;
    }
    // May be called before the dialog is shown: the decision table opens the gate first, and the
    // later wait then ends at once.
    void close() { closer.open(); }

    int forcedTaps = 0;
    Choice answer = Choice::Dismissed;
    // Sampled at the moment a dialog is requested, because the navigator may have changed by the
    // time the test looks.
    QList<bool> shownWhileNavigatorShown;
    QList<AppUpdateInfo> forced;
    QList<AppUpdateInfo> optional;
    testsupport::Gate closer;
};

// Builds a server reply. `latest` matters to the postponing tests, since a postponement belongs to
// one version; keys left out here, such as title and releaseNotes, take the parser's defaults.
Json answer(bool available, bool force, const std::string& latest = "2.0.0") {
    return Json{{"updateAvailable", available}, {"forceUpdate", force}, {"platform", "WINDOWS"},
                {"latestVersion", latest}, {"storeUrl", "https://store.example/velorane"}, {"fallbackUrl", nullptr}};
}

// Members are destroyed in reverse order, so the navigator goes first and the sandbox, which the
// others run in, goes last.
class AppUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox.useApi(api.baseUrl());
        // Ownership moves to the service, so the raw pointer is taken before the move. It may be
        // used only until the presenter is replaced or the service is reset.
        auto owned = std::make_unique<FakeUpdateDialogs>();
        dialogs = owned.get();
        service().setPresenter(std::move(owned));
    }
    AppUpdateService& service() { return AppUpdateService::instance(); }
    // Counts requests that reached the fake server, so an answer served from memory leaves the
    // number unchanged.
    int checks() { return api.count("GET", "/app-version/version-check"); }

    testsupport::AppSandbox sandbox;
    ApiFixture api;
    testsupport::FakeClockScope time;
    RecordingUrlLauncher launcher;
    LogCapture log;
    FakeUpdateDialogs* dialogs = nullptr;
    notifytest::ShownNavigator navigator;
};

}  // namespace

TEST(AppUpdateInfoTest, ReadsDefaultsTypesAndBullets) {
    const auto defaults = AppUpdateInfo::fromJson(Json::object());
    EXPECT_FALSE(defaults.updateAvailable);
    EXPECT_EQ(defaults.platform, "ios");
    EXPECT_EQ(defaults.latestBuildNumber, 1);
    EXPECT_EQ(defaults.title, "Update Available");
    EXPECT_FALSE(defaults.fallbackUrl.has_value());

    // Flags are strict while other fields are lenient: 1 and "true" both read as false, the
    // platform is lowercased, 41.9 is cut to 41, and a null title counts as missing.
    const auto info = AppUpdateInfo::fromJson(Json{{"updateAvailable", 1}, {"forceUpdate", "true"}, {"platform", "WinDows"},
                                                   {"latestBuildNumber", 41.9}, {"title", nullptr}, {"fallbackUrl", "https://f"}});
    EXPECT_FALSE(info.updateAvailable) << "only JSON true counts";
    EXPECT_FALSE(info.forceUpdate);
    EXPECT_EQ(info.platform, "windows");
    EXPECT_EQ(info.latestBuildNumber, 41);
    EXPECT_EQ(info.title, "Update Available");
    EXPECT_EQ(info.fallbackUrl, QString("https://f"));

    const Json written = info.toJson();
    // Collected into a vector and compared as a sequence, so the order in which toJson() writes
    // the keys is fixed too, not just their presence.
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"updateAvailable", "forceUpdate", "platform", "clientVersion",
                                              "clientBuildNumber", "latestVersion", "latestBuildNumber", "minVersion",
                                              "minBuildNumber", "title", "releaseNotes", "storeUrl", "fallbackUrl"}));
    EXPECT_EQ(AppUpdateInfo::fromJson(written), info);

    // A number for a version or text for a build number throws instead of falling back to a
    // default; checkForUpdate() has to cope with that.
    EXPECT_THROW(AppUpdateInfo::fromJson(Json{{"latestVersion", 2}}), json::TypeError);
    EXPECT_THROW(AppUpdateInfo::fromJson(Json{{"minBuildNumber", "7"}}), json::TypeError);

    AppUpdateInfo notes;
    // The blank line is dropped, the marker and outer spaces are stripped, and a line holding
    // nothing but a marker survives as an empty string. That makes three entries from four lines.
    notes.releaseNotes = QString::fromUtf8("- Faster timer\n\n\xe2\x80\xa2 New charts  \n*");
    EXPECT_EQ(notes.formattedBulletPoints(), QStringList({"Faster timer", "New charts", ""}));
    notes.releaseNotes = "  \n ";
    EXPECT_TRUE(notes.formattedBulletPoints().isEmpty());
    // A Windows line ending leaves no carriage return behind, and a marker needs no space after
    // it.
    notes.releaseNotes = "One\r\n-Two";
    EXPECT_EQ(notes.formattedBulletPoints(), QStringList({"One", "Two"}));
}

TEST_F(AppUpdateTest, AsksWithTheInstalledVersionAndReusesTheAnswerForAnHour) {
    api.on("GET", "/app-version/version-check", Reply::json(answer(false, false)));
    const auto first = run(service().checkForUpdate());
    ASSERT_TRUE(first.has_value());
    // value(0) yields an empty request if none arrived, so the checks below fail normally instead
    // of reading out of range.
    const auto request = api.requests("GET", "/app-version/version-check").value(0);
    EXPECT_EQ(request.queryItem("platform"), "windows");
    EXPECT_EQ(request.queryItem("version"), VELORANE_VERSION);
    EXPECT_EQ(request.queryItem("build"), VELORANE_BUILD_NUMBER);
    EXPECT_EQ(LocalStorageService::instance().prefs().getInt(AppUpdateService::kLastCheckMs), time.clock.nowMs());

    // Tests both sides of the limit: at an age of kCacheMs - 1 the held answer is used, and at
    // exactly kCacheMs the server is asked again. The second read in between would catch a cache
    // that gives its answer away on first use.
    time.clock.advance(AppUpdateService::kCacheMs - 1);
    EXPECT_EQ(run(service().checkForUpdate()), first);
    EXPECT_EQ(run(service().checkForUpdate()), first) << "the held answer stays intact";
    EXPECT_EQ(checks(), 1);
    time.clock.advance(1);
    run(service().checkForUpdate());
    EXPECT_EQ(checks(), 2);

    // A stored time without an answer in memory (a restart) asks again.
    AppUpdateService::resetInstance();
    // The clock has not moved since the last check, so the stored time is still recent. Only the
    // answer lost from memory can explain the third request.
    run(AppUpdateService::instance().checkForUpdate());
    EXPECT_EQ(checks(), 3);
}

TEST_F(AppUpdateTest, InstalledVersionFallsBackWhenItCannotBeRead) {
    struct Case {
        AppVersionInfo::Provider provider;
        QString version;
        int build;
    };
    // The build arrives as text and leaves as a number, "27" becoming 27. An empty version with a
    // non-numeric build, and a provider that throws, both end at 1.0.2 and 3. The throwing lambda
    // spells out its return type because it has no return statement to deduce it from.
    const Case cases[] = {
        {[] { return AppVersion{"3.1.4", "27"}; }, "3.1.4", 27},
        {[] { return AppVersion{"", "x9"}; }, "1.0.2", 3},
        {[]() -> AppVersion { throw std::runtime_error("no version"); }, "1.0.2", 3},
    };
    for (const auto& c : cases) {
        VersionScope scope(c.provider);
        EXPECT_EQ(service().getInstalledVersion(), std::make_pair(c.version, c.build));
    }
}

TEST_F(AppUpdateTest, UnreadableAnswersYieldNothing) {
    const Reply replies[] = {
        Reply::json({{"updateAvailable", true}, {"title", 5}}),
        Reply::json(Json::array({1})),
        Reply::text("not json", 200),
        Reply::json({{"message", "down"}}, 503),
    };
    for (const auto& reply : replies) {
        // Each reply is used up by one call. This works only because a failed check holds nothing;
        // otherwise the next pass would not ask the server.
        api.once("GET", "/app-version/version-check", reply);
        EXPECT_FALSE(run(service().checkForUpdate()).has_value());
    }
    // Four failures give two log lines, so the caller must rely on the empty result and not on the
    // log.
    EXPECT_EQ(log.count("[AppUpdateService] Version check failed: "), 2);
    // No check time is stored after a failure, so a bad answer does not start the waiting period.
    EXPECT_FALSE(LocalStorageService::instance().prefs().containsKey(AppUpdateService::kLastCheckMs));
}

TEST_F(AppUpdateTest, PromptDecisionTable) {
    struct Case {
        const char* name;
        Json reply;
        bool snoozed;
        int forced;
        int optional;
    };
    // A forced update counts only together with updateAvailable, as the second row shows.
    // Postponing silences the optional dialog but not the forced one.
    const Case cases[] = {
        {"no updateAvailable key", Json{{"forceUpdate", true}}, false, 0, 0},
        {"nothing new", answer(false, true), false, 0, 0},
        {"optional", answer(true, false), false, 0, 1},
        {"optional, postponed", answer(true, false), true, 0, 0},
        {"forced", answer(true, true), false, 1, 0},
        {"forced, postponed", answer(true, true), true, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting drops the answer held from the previous row, so this row's reply is really
        // fetched. The presenter goes with the old instance, hence a new fake for each row.
        AppUpdateService::resetInstance();
        auto owned = std::make_unique<FakeUpdateDialogs>();
        FakeUpdateDialogs* fake = owned.get();
        service().setPresenter(std::move(owned));
        // Removes the postponement left by an earlier row, and so has to come before this row's
        // own snoozeUpdate().
        LocalStorageService::instance().prefs().clear();
        if (c.snoozed) service().snoozeUpdate("2.0.0");
        api.once("GET", "/app-version/version-check", Reply::json(c.reply));

        // Without a gate opened in advance, run() would wait for a dialog that nothing is left to
        // close.
        if (c.forced) fake->close();  // the forced dialog closes only from outside
        run(service().checkAndPrompt());
        EXPECT_EQ(fake->forced.size(), c.forced);
        EXPECT_EQ(fake->optional.size(), c.optional);
        for (bool overTheNavigator : fake->shownWhileNavigatorShown) EXPECT_TRUE(overTheNavigator);
        EXPECT_FALSE(service().isPromptShowing());
    }
}

TEST_F(AppUpdateTest, ForcedDialogStaysOpenAndBlocksLaterPrompts) {
    api.on("GET", "/app-version/version-check", Reply::json(answer(true, true)));
    dialogs->forcedTaps = 2;
    bool finished = false;
    // The captures live in the lambda object, not in the coroutine, so the lambda is named and
    // kept alive until the prompt has finished.
    auto prompt = [&]() -> QCoro::Task<void> {
        co_await service().checkAndPrompt();
        finished = true;
    };
    // The returned task is dropped on purpose: a QCoro task starts at once and carries on by
    // itself while the test acts around it.
    prompt();
    ASSERT_TRUE(testsupport::waitUntil([&] { return dialogs->forced.size() == 1; }));
    EXPECT_TRUE(service().isPromptShowing());
    EXPECT_EQ(launcher.opened, QList<QUrl>({QUrl("https://store.example/velorane"), QUrl("https://store.example/velorane")}));
    // Lets pending work run out first, so that a prompt that wrongly ended after a tap would have
    // set `finished` by now.
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_FALSE(finished) << "Update Now leaves the dialog open";

    // Returning to the foreground asks again: nothing while it shows.
    run(service().checkAndPrompt());
    // A second forced dialog would add an entry here, and would also leave run() waiting on the
    // gate that is still closed.
    EXPECT_EQ(dialogs->forced.size(), 1);
    EXPECT_EQ(checks(), 1);

    dialogs->close();
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished; }));
    EXPECT_FALSE(service().isPromptShowing());
}

TEST_F(AppUpdateTest, OptionalDialogLaterPostponesThatVersionForADay) {
    api.on("GET", "/app-version/version-check", Reply::json(answer(true, false, "2.0.0")));
    dialogs->answer = Choice::Later;
    run(service().checkAndPrompt());
    EXPECT_EQ(dialogs->optional.size(), 1);
    EXPECT_TRUE(service().isVersionSnoozed("2.0.0"));
    EXPECT_FALSE(service().isVersionSnoozed("2.0.1"));
    EXPECT_TRUE(launcher.attempts.isEmpty());

    time.clock.advance(AppUpdateService::kCacheMs);  // a new check each time
    run(service().checkAndPrompt());
    EXPECT_EQ(dialogs->optional.size(), 1) << "postponed";

    // A new latest version is prompted at once.
    api.on("GET", "/app-version/version-check", Reply::json(answer(true, false, "2.1.0")));
    time.clock.advance(AppUpdateService::kCacheMs);
    dialogs->answer = Choice::Dismissed;
    run(service().checkAndPrompt());
    EXPECT_EQ(dialogs->optional.size(), 2);
    EXPECT_FALSE(service().isVersionSnoozed("2.1.0")) << "a tap outside postpones nothing";

    // After 24 hours the first version is due again.
    api.on("GET", "/app-version/version-check", Reply::json(answer(true, false, "2.0.0")));
    // Two cache periods have passed since the postponement, so this brings the total to exactly
    // kSnoozeMs, for example 1 + 1 + 22 = 24 hours. At that very moment the version is already due
    // again.
    time.clock.advance(AppUpdateService::kSnoozeMs - 2 * AppUpdateService::kCacheMs);
    EXPECT_FALSE(service().isVersionSnoozed("2.0.0"));
    dialogs->answer = Choice::Update;
    run(service().checkAndPrompt());
    EXPECT_EQ(dialogs->optional.size(), 3);
    // The list covers the whole test, so its single entry also shows that Later and Dismissed
    // opened nothing.
    EXPECT_EQ(launcher.opened, QList<QUrl>({QUrl("https://store.example/velorane")}));
}

TEST_F(AppUpdateTest, NoPromptWithoutAShownNavigatorOrADialog) {
    api.on("GET", "/app-version/version-check", Reply::json(answer(true, false)));
    navigator.shown = false;
    run(service().checkAndPrompt());
    EXPECT_TRUE(dialogs->optional.isEmpty());
    {
        notifytest::ShownNavigator other;  // attached, then gone
    }
    time.clock.advance(AppUpdateService::kCacheMs);
    run(service().checkAndPrompt());
    EXPECT_TRUE(dialogs->optional.isEmpty());

    navigator.shown = true;
    // The short-lived navigator took over the key, so the fixture's own is attached again.
    // Otherwise the call would stop at the navigator check and never reach the missing presenter.
    NavigationService::instance().navigatorKey.attach(&navigator);
    // From here `dialogs` no longer points at an installed fake, so only the log is read.
    service().setPresenter(nullptr);
    time.clock.advance(AppUpdateService::kCacheMs);
    run(service().checkAndPrompt());
    EXPECT_TRUE(log.has("[AppUpdateService] No update dialog is installed"));
}

TEST_F(AppUpdateTest, StoreAddressesOpenInOrderAndOnlyOverHttpOrHttps) {
    struct Case {
        const char* name;
        QString store;
        std::optional<QString> fallback;
        QStringList failing;
        bool result;
        QStringList opened;
        int ignored;
    };
    const QString site = AppEnv::webBaseUrl();
    // Addresses are tried in the order store, fallback, own website, stopping at the first that
    // opens. Empty or absent ones are passed over silently, while one with another scheme is
    // skipped with a log line, so two such addresses give `ignored` 2 and the website opens.
    const Case cases[] = {
        {"store", "https://store.example/a", "https://fallback.example", {}, true, {"https://store.example/a"}, 0},
        {"store fails", "https://store.example/a", "http://fallback.example", {"https://store.example/a"}, true,
         {"http://fallback.example"}, 0},
        {"no addresses", "", std::nullopt, {}, true, {site}, 0},
        {"empty fallback", "", QString(""), {}, true, {site}, 0},
        {"everything fails", "https://s.example", QString("https://f.example"),
         {"https://s.example", "https://f.example", site}, false, {}, 0},
        {"file and share addresses", "file:///C:/Windows/system32/calc.exe", QString("\\\\host\\share\\setup.exe"), {},
         true, {site}, 2},
        {"other schemes", "javascript:alert(1)", QString("ms-settings:windowsupdate"), {}, true, {site}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        launcher.opened.clear();
        launcher.failing = c.failing;
        EXPECT_EQ(service().launchStoreUrl(c.store, c.fallback), c.result);
        QStringList opened;
        for (const auto& u : launcher.opened) opened << u.toString();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(log.count("[AppUpdateService] Ignored an address that is not http or https"), c.ignored);
    }
    // Repeats the row where everything fails, because the loop cleared the log after it. Each of
    // the three attempts has its own message.
    launcher.failing = {"https://s.example", "https://f.example", site};
    log.clear();
    service().launchStoreUrl("https://s.example", QString("https://f.example"));
    EXPECT_TRUE(log.has("[AppUpdateService] Primary store URL launch failed: "));
    EXPECT_TRUE(log.has("[AppUpdateService] Fallback URL launch failed: "));
    EXPECT_TRUE(log.has("[AppUpdateService] Default website URL launch failed: "));
}

TEST_F(AppUpdateTest, SnoozeStateFailuresAreLoggedAndCountAsNotPostponed) {
    LocalStorageService::resetInstance();  // the store is not opened
    // Neither call may let the storage error escape. Answering false means that an optional update
    // is shown once too often rather than never.
    EXPECT_FALSE(service().isVersionSnoozed("2.0.0"));
    service().snoozeUpdate("2.0.0");
    EXPECT_TRUE(log.has("[AppUpdateService] Error checking snooze state: "));
    EXPECT_TRUE(log.has("[AppUpdateService] Error saving snooze: "));
    EXPECT_FALSE(run(service().checkForUpdate()).has_value());
    EXPECT_TRUE(log.has("[AppUpdateService] Version check failed: "));
}
