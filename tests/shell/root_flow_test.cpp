// The start-up order and the root flow: splash, sign-in or main navigation,
// and what a return to the foreground does.
#include "core/api_client.h"
#include "shell/app_root_flow.h"
#include "core/app_update_service.h"
#include "core/notifications_service.h"
#include "core/popup_service.h"
#include "core/auth_service.h"
#include "core/screen_catalogue.h"
#include "shell/kelvara_app.h"
#include "core/connectivity_service.h"
#include "core/data_owner.h"
#include "core/sync_action.h"
#include "core/sync_service.h"
#include "core/local_storage_service.h"
#include "shell/main_navigation_app.h"
#include "core/navigation_service.h"
#include "shell/start_up.h"
#include "base/value_notifier.h"
#include "shell/auth_screen.h"
#include "shell/splash_screen.h"
#include "support/api_fixture.h"
#include "support/gate.h"
#include "support/live_stream.h"
#include "support/test_push_messaging.h"
#include "support/sandbox.h"
#include "ui/animation.h"
#include "ui/mounted.h"
#include "ui/root_navigator.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::Reply;
using Stage = AppRootFlow::Stage;

using testsupport::Gate;

// The update dialogs: shown until the test closes them ("Remind Me Later").
class GatedUpdateDialogs final : public UpdatePromptPresenter {
public:
    // The count goes up before the wait, so a test can see that the dialog is open while the code
    // awaiting it is still held at the gate.
    QCoro::Task<void> showForceUpdate(AppUpdateInfo, std::function<void()>) override {
        ++shown;
        co_await closed.wait();
    }
    // Waits on the same gate as the forced dialog, then answers Later, so the caller goes on as
    // after a postponed update.
    QCoro::Task<OptionalChoice> showOptionalUpdate(AppUpdateInfo) override {
        ++shown;
        co_await closed.wait();
        co_return OptionalChoice::Later;
    }
    int shown = 0;
    Gate closed;
};

class CountedAnnouncements final : public AnnouncementPresenter {
public:
    // Completes at once, so an announcement never holds up the code that shows it and leaves only
    // its count behind.
    QCoro::Task<void> showAnnouncement(AnnouncementPopup, AnnouncementActions) override {
        ++shown;
        co_return;
    }
    int shown = 0;
};

// forceUpdate stays false, so `available` alone decides between the optional dialog and none.
Json versionAnswer(bool available) {
    return Json{{"updateAvailable", available}, {"forceUpdate", false}, {"platform", "WINDOWS"},
                {"latestVersion", "9.0.0"}, {"storeUrl", "https://store.example/velorane"}};
}

// Tests bring the app up in one of two ways. mountApp() creates the widget alone, without the
// start-up steps, so no stored session is restored; startSignedIn() stores a session and goes
// through startApplication(). Both leave the flow at the splash until finishSplash() ends it or
// the test moves on otherwise.
class RootFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Animations are off so that a change of view need not wait for a transition. The switch
        // is static and outlives the fixture, so TearDown() turns it on again.
        ui::Motion::setEnabled(false);
        sandbox.useApi(api.baseUrl());
        api.on("GET", "/health", Reply::json({{"status", "ok"}}));
    }
    void TearDown() override {
        // The app goes first, then the requests it left behind are waited for while the loopback
        // API still exists to answer them.
        app.reset();
        EXPECT_TRUE(testsupport::waitForIdle());
        ui::Motion::setEnabled(true);
    }
    // Must run before startApplication(), which restores the session from these two entries. No
    // refresh token is stored; the access token and the user data are enough here.
    void storeSession() {
        auto& prefs = LocalStorageService::instance().prefs();
        prefs.setString("vlr_access_token", "stored-access");
        prefs.setString("vlr_user_data", R"({"id":"u1","name":"Meera","email":"meera@example.org"})");
    }
    AppRootFlow* flow() const { return app->rootFlow(); }
    // Null as soon as the flow shows another view, because the cast then fails. The app must be
    // mounted before this is called.
    SplashScreen* splash() const { return qobject_cast<SplashScreen*>(flow()->currentView()); }
    // Ends the splash at once instead of waiting out its display time. A failed assertion returns
    // from this helper only, and the calling test goes on.
    void finishSplash() {
        ASSERT_NE(splash(), nullptr);
        splash()->expire();
        testsupport::settle();
    }
    void mountApp() {
        app.reset(new KelvaraApp);
        app->resize(1000, 700);
        app->show();
        testsupport::settle();
    }

    // The dialogs the prompts show, installed as the app shell installs them.
    void installDialogs() {
        // The plain pointer is taken before ownership moves to the service. It is good only while
        // the service keeps this presenter, so the tests use it for counts and the gate and never
        // delete it.
        auto update = std::make_unique<GatedUpdateDialogs>();
        updates = update.get();
        AppUpdateService::instance().setPresenter(std::move(update));
        auto popups = std::make_unique<CountedAnnouncements>();
        announcements = popups.get();
        PopupService::instance().setPresenter(std::move(popups));
    }
    // The session and the profile reply are in place before the start, since restoring the session
    // may ask for the profile straight away.
    void startSignedIn() {
        storeSession();
        api.on("GET", "/user/profile", Reply::json({{"id", "u1"}, {"name", "Meera"}}));
        app.reset(qobject_cast<KelvaraApp*>(testsupport::run(startApplication())));
        app->resize(1000, 700);
        app->show();
        testsupport::settle();
    }

    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    // Declared after the sandbox and the API, so it is destroyed before them even when no test or
    // TearDown() has reset it.
    std::unique_ptr<KelvaraApp> app;
    GatedUpdateDialogs* updates = nullptr;
    CountedAnnouncements* announcements = nullptr;
};

TEST_F(RootFlowTest, StandardStepsRunInTheStartUpOrder) {
    using K = StartUpStep::Kind;
    // The order matters as much as the kinds: LocalStorageService is awaited ahead of AuthService,
    // which restores the session from that store. Moving a step or turning Await into Start has to
    // be matched here.
    const std::pair<const char*, K> expected[] = {
        {"Bindings", K::Await},           {"Fonts", K::Await},         {"ThemeController", K::Await},
        {"LocalStorageService", K::Await}, {"FeatureFlagService", K::Start}, {"ConnectivityService", K::Start},
        {"SyncService", K::Start},        {"PushNotificationsService", K::Await},
        {"AuthService", K::Await},        {"BackgroundTimerService", K::Start},
        {"PipService", K::Await},         {"MacMenuBarService", K::Await},
        {"BrandingService", K::Start},
    };
    const auto steps = standardStartUpSteps();
    // An assertion rather than an expectation, because the loop indexes `expected` by the number
    // of actual steps.
    ASSERT_EQ(steps.size(), std::size(expected));
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].name, expected[i].first) << i;
        EXPECT_EQ(steps[i].kind, expected[i].second) << expected[i].first;
    }
}

TEST_F(RootFlowTest, AwaitedStepsHoldTheNextOneStartedStepsDoNot) {
    using K = StartUpStep::Kind;
    QStringList log;
    // Each gate holds one step open, so the test can look at the log while that step is
    // unfinished.
    Gate storage, background;
    std::vector<StartUpStep> steps;
    steps.push_back({"theme", K::Await, [&]() -> QCoro::Task<void> {
                         log << "theme";
                         co_return;
                     }});
    steps.push_back({"storage", K::Await, [&]() -> QCoro::Task<void> {
                         log << "storage begins";
                         co_await storage.wait();
                         log << "storage ends";
                     }});
    steps.push_back({"flags", K::Start, [&]() -> QCoro::Task<void> {
                         log << "flags begins";
                         co_await background.wait();
                         log << "flags ends";
                     }});
    // With no co_return or co_await in it, this lambda is a plain function: the exception leaves
    // the call itself and not a task. The runner has to survive that form of failure in a started
    // step too.
    steps.push_back({"sync", K::Start, [&]() -> QCoro::Task<void> {
                         log << "sync fails";
                         throw std::runtime_error("no outbox");
                     }});
    steps.push_back({"restore", K::Await, [&]() -> QCoro::Task<void> {
                         log << "restore";
                         co_return;
                     }});
    bool finished = false;
    // The lambda is a named local because its coroutine still reaches `finished` through the
    // lambda's captures after a suspension; a temporary would be gone by then.
    auto run = [&]() -> QCoro::Task<void> {
        co_await runStartUpSteps(std::move(steps));
        finished = true;
    };
    // The task is started and kept, not run to its end: a blocking run would wait forever on the
    // storage gate, which is opened further down.
    auto task = run();
    testsupport::settle();
    // "flags begins" is missing although that step is of kind Start: nothing after an unfinished
    // awaited step may begin.
    EXPECT_EQ(log, QStringList({"theme", "storage begins"}));
    storage.open();
    testsupport::settle();
    // The background steps were started, one failed; the start went on.
    EXPECT_EQ(log, QStringList({"theme", "storage begins", "storage ends", "flags begins", "sync fails", "restore"}));
    // The start is over while "flags" is still waiting at its gate.
    EXPECT_TRUE(finished);
    // A started step can still finish after the start itself has ended.
    background.open();
    testsupport::settle();
    EXPECT_EQ(log.last(), "flags ends");
}

TEST_F(RootFlowTest, AFailedAwaitedStepEndsTheStart) {
    using K = StartUpStep::Kind;
    bool later = false;
    std::vector<StartUpStep> steps;
    // The co_return is never reached, but it makes this lambda a coroutine, so the exception
    // travels inside the task and comes out where the runner awaits it.
    steps.push_back({"storage", K::Await, []() -> QCoro::Task<void> {
                         throw std::runtime_error("the store cannot be opened");
                         co_return;
                     }});
    steps.push_back({"restore", K::Await, [&]() -> QCoro::Task<void> {
                         later = true;
                         co_return;
                     }});
    // The step's own exception must arrive with its type, so that the caller can tell why the
    // start ended.
    EXPECT_THROW(testsupport::run(runStartUpSteps(std::move(steps))), std::runtime_error);
    EXPECT_FALSE(later);
}

TEST_F(RootFlowTest, StoredSessionGoesFromTheSplashStraightToTheMainNavigation) {
    storeSession();
    api.on("GET", "/user/profile", Reply::json({{"id", "u1"}, {"name", "Meera"}}));
    QWidget* root = testsupport::run(startApplication());
    app.reset(qobject_cast<KelvaraApp*>(root));
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(AuthService::instance().isAuthenticated.value());
    // Both navigators are in place before the window is shown, and the app's inner one is a child
    // of the root one.
    EXPECT_EQ(ui::RootNavigator::applicationNavigator(), app->navigator());
    EXPECT_EQ(NavigationService::instance().navigatorKey.currentState()->parent(), app->navigator());
    app->show();
    // The session is already restored, yet the splash still comes first. The sign-in screen is
    // looked for before and after it, so that it does not appear even in passing.
    EXPECT_EQ(flow()->stage(), Stage::Splash);
    EXPECT_EQ(app->findChild<AuthScreen*>(), nullptr);
    finishSplash();
    EXPECT_EQ(flow()->stage(), Stage::SignedIn);
    EXPECT_NE(qobject_cast<MainNavigationApp*>(flow()->currentView()), nullptr);
    EXPECT_EQ(app->findChild<AuthScreen*>(), nullptr);
    EXPECT_EQ(app->windowTitle(), "Velorane");
}

TEST_F(RootFlowTest, AStoreThatCannotOpenMountsNothing) {
    // The reset makes the start open the store anew; only then does the override take effect. On
    // Linux no directory can be created under /proc, so opening has to fail.
    Singletons::resetAll();
    LocalStorageService::setDirectoryOverride(QStringLiteral("/proc/velorane-cannot-be-here"));
    EXPECT_ANY_THROW(testsupport::run(startApplication()));
    // The override is static, so it is pointed back at the sandbox for whatever runs next.
    LocalStorageService::setDirectoryOverride(sandbox.dataDir());
}

TEST_F(RootFlowTest, SignedOutFlowSignsInAndOutAgain) {
    // Nothing was restored, so the splash gives way to the sign-in screen.
    mountApp();
    EXPECT_EQ(flow()->stage(), Stage::Splash);
    finishSplash();
    EXPECT_EQ(flow()->stage(), Stage::SignedOut);
    auto* auth = qobject_cast<AuthScreen*>(flow()->currentView());
    ASSERT_NE(auth, nullptr);

    api.once("POST", "/auth/login",
             Reply::json({{"accessToken", "a1"}, {"refreshToken", "r1"}, {"user", {{"id", "u1"}, {"name", "Meera"}}}}));
    api.on("GET", "/user/profile", Reply::json({{"id", "u1"}, {"name", "Meera"}}));
    // The widgets are found by object name; renaming one in the screen makes findChild return null
    // here.
    auth->findChild<QLineEdit*>("authEmailInput")->setText("meera@example.org");
    auth->findChild<QLineEdit*>("authPasswordInput")->setText("Str0ng!pass");
    auth->findChild<QAbstractButton*>("authSubmit")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return flow()->stage() == Stage::SignedIn; }));
    // QPointer becomes null when the widget is deleted, which lets the end of this test tell
    // deleted from merely hidden.
    QPointer<QWidget> main = flow()->currentView();
    ASSERT_NE(qobject_cast<MainNavigationApp*>(main.data()), nullptr);

    // Other notifications of the session keep the same main navigation.
    AuthService::instance().updateUserFromSync(*AuthService::instance().currentUser.value());
    testsupport::settle();
    // The same widget, not just the same type: a rebuilt navigation would lose the screen the
    // student is on.
    EXPECT_EQ(flow()->currentView(), main.data());

    // The session expires on some screen: the whole main navigation goes.
    qobject_cast<MainNavigationApp*>(main.data())->_setScreenIndex(navigation::kNotes);
    testsupport::run(AuthService::instance().handleUnauthorizedSession());
    testsupport::settle();
    EXPECT_EQ(flow()->stage(), Stage::SignedOut);
    // The old navigation is really deleted, so nothing of the expired session stays behind the
    // sign-in screen.
    EXPECT_TRUE(main.isNull());
    auto* again = qobject_cast<AuthScreen*>(flow()->currentView());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->findChild<QLabel*>("authErrorText")->text(), "Your session has expired. Please sign in again.");
}

TEST_F(RootFlowTest, ASignedOutStartCallsNothingThatNeedsASession) {
    // The stream and the push device as in a normal run.
    testsupport::LiveStream live;
    TestPushMessaging messaging;
    PushMessaging::setCurrent(&messaging);
    // Declared after `messaging`, so it runs before that object is destroyed, also when an
    // assertion leaves the test early. The global pointer thus never refers to a dead object.
    const auto noPush = qScopeGuard([] { PushMessaging::setCurrent(nullptr); });
    // The previous student signed out with a change still queued.
    auto& store = LocalStorageService::instance();
    // The device belongs to u0 but holds no token, so the start ends signed out with that
    // student's change still in the outbox.
    store.prefs().setString(DataOwner::kOwnerKey, "u0");
    SyncAction waiting;
    waiting.id = "a1";
    waiting.endpoint = "/todos";
    waiting.method = "POST";
    waiting.payload = Json{{"title", "Polity"}};
    waiting.createdAt = QDateTime::currentDateTime();
    waiting.ownerId = "u0";
    store.enqueueAction(waiting);
    api.on("GET", "/flags", Reply::json(Json::object()));
    api.on("GET", "/branding", Reply::json({{"branding", Json::object()}}));
    api.on("GET", "/app-version/version-check", Reply::json(versionAnswer(false)));

    app.reset(qobject_cast<KelvaraApp*>(testsupport::run(startApplication())));
    app->show();
    finishSplash();
    ASSERT_EQ(flow()->stage(), Stage::SignedOut);
    // Back to the foreground, the server lost and found again, the replay
    // timer: every path that wakes the services.
    flow()->didChangeAppLifecycleState(AppLifecycleState::Resumed);
    // The pair produces a real change from offline to online, which is what wakes the listeners.
    ConnectivityService::instance().reportUnreachable();
    ConnectivityService::instance().reportReachable();
    // Called directly, as the timer's interval is far too long for a test.
    SyncService::instance().onReplayTick();
    // Waiting for one request first matters: the network could look idle simply because nothing
    // has been sent yet.
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("GET", "/health") >= 1; }));
    ASSERT_TRUE(testsupport::waitForIdle());

    // A list of what is allowed, so a new call made while signed out fails here until it is added
    // on purpose.
    const QStringList open{"/health", "/flags", "/branding", "/app-version/version-check"};
    for (const auto& r : api.requests()) {
        // Cuts off the common prefix: "/api/app/v1/flags" becomes "/flags".
        const QString path = r.path.mid(QStringLiteral("/api/app/v1").size());
        EXPECT_TRUE(open.contains(path)) << r.method.toStdString() << " " << path.toStdString();
        EXPECT_FALSE(r.hasHeader("Authorization")) << path.toStdString();
    }
    // The change was neither sent without a session nor dropped.
    EXPECT_EQ(store.getOutbox().size(), 1u) << "the previous student's change waits for them";
}

TEST_F(RootFlowTest, ResumingProbesTheServerEvenDuringTheSplash) {
    mountApp();
    ASSERT_TRUE(testsupport::waitForIdle());  // the start's own probe, if any, is counted
    const int before = api.count("GET", "/health");
    flow()->didChangeAppLifecycleState(AppLifecycleState::Resumed);
    // Compared with the count before the resume, so a probe made by the start itself does not
    // disturb the result.
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("GET", "/health") == before + 1; }));
    EXPECT_EQ(flow()->stage(), Stage::Splash);
    flow()->didChangeAppLifecycleState(AppLifecycleState::Paused);
    flow()->didChangeAppLifecycleState(AppLifecycleState::Inactive);
    // An absent request can be judged only once the network is quiet; counting at once could miss
    // a probe still on its way.
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_EQ(api.count("GET", "/health"), before + 1);
}

TEST_F(RootFlowTest, ASplashThatIsGoneNeverCompletes) {
    mountApp();
    QPointer<SplashScreen> shown = splash();
    ASSERT_FALSE(shown.isNull());
    app.reset();  // the application closes during the splash
    // Gives events that are still queued a chance to run, so a completion that outlived the splash
    // would show itself here.
    testsupport::settle();
    EXPECT_TRUE(shown.isNull());
}

TEST_F(RootFlowTest, TheAnnouncementWaitsUntilTheUpdateDialogHasClosed) {
    // Both prompts have something to show, so their order depends on the flow and not on an empty
    // reply.
    api.on("GET", "/app-version/version-check", Reply::json(versionAnswer(true)));
    api.on("GET", "/popups/pending", Reply::json({{"popup", {{"id", "p1"}, {"title", "Mock week"}, {"body", "Free"}}}}));
    installDialogs();
    startSignedIn();
    EXPECT_EQ(api.count("GET", "/app-version/version-check"), 0);  // not during the splash
    finishSplash();
    ASSERT_TRUE(testsupport::waitUntil([&] { return updates->shown == 1; }));
    // Waits for quiet before checking that something did not happen. The popup must not even be
    // fetched while the dialog is open, let alone shown.
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_EQ(api.count("GET", "/popups/pending"), 0);
    EXPECT_EQ(announcements->shown, 0);
    updates->closed.open();  // "Remind Me Later"
    ASSERT_TRUE(testsupport::waitUntil([&] { return announcements->shown == 1; }));
}

TEST_F(RootFlowTest, WithoutAnUpdateTheAnnouncementFollowsDirectly) {
    api.on("GET", "/app-version/version-check", Reply::json(versionAnswer(false)));
    api.on("GET", "/popups/pending", Reply::json({{"popup", {{"id", "p1"}, {"title", "Mock week"}, {"body", "Free"}}}}));
    installDialogs();
    startSignedIn();
    // A return to the foreground during the splash asks already.
    flow()->didChangeAppLifecycleState(AppLifecycleState::Resumed);
    // With no update there is no dialog to wait for, so nothing has to be opened at the gate
    // before the announcement comes.
    ASSERT_TRUE(testsupport::waitUntil([&] { return announcements->shown == 1; }));
    EXPECT_EQ(flow()->stage(), Stage::Splash);
    EXPECT_EQ(updates->shown, 0);
    // ... and again when the splash completes.
    const int fetches = api.count("GET", "/popups/pending");
    finishSplash();
    // The resume during the splash has fetched already, so the check is for one fetch more than
    // before, not for a fixed total.
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("GET", "/popups/pending") == fetches + 1; }));

    // Without a root navigator nothing is asked.
    app.reset();
    // Requests of the closed app must have ended before the count is taken, or a late one would
    // look like the work of runRootPrompts().
    ASSERT_TRUE(testsupport::waitForIdle());
    const int checks = api.count("GET", "/app-version/version-check") + api.count("GET", "/popups/pending");
    testsupport::run(runRootPrompts());
    ASSERT_TRUE(testsupport::waitForIdle());
    // The sum covers both endpoints, so a call to either one would break the equality.
    EXPECT_EQ(api.count("GET", "/app-version/version-check") + api.count("GET", "/popups/pending"), checks);
}

TEST_F(RootFlowTest, PausingClosesTheNotificationStreamAndResumingReopensIt) {
    testsupport::LiveStream live;
    api.on("GET", "/notifications/stream", Reply::stream());
    api.on("GET", "/notifications/unread-count", Reply::json({{"count", 3}}));
    // The replies for the stream and the count are registered before this, because both are
    // requested as soon as the session is restored.
    startSignedIn();  // the session's hooks open the stream and count
    auto& notifications = NotificationsService::instance();
    ASSERT_TRUE(testsupport::waitUntil([&] { return notifications.isStreamOpen(); }));
    // The count comes from a request of its own and may arrive before or after the stream opens,
    // hence two waits.
    ASSERT_TRUE(testsupport::waitUntil([&] { return notifications.unreadCount.value() == 3; }));
    flow()->didChangeAppLifecycleState(AppLifecycleState::Paused);
    // Checked without any wait: the stream has to be closed by the time the lifecycle call
    // returns. An attempt to reconnect must not be under way either.
    EXPECT_FALSE(notifications.isStreamOpen());
    EXPECT_FALSE(notifications.isStreamConnecting());
    // Both counts are taken while paused, so the increases below belong to the resume alone.
    const int counts = api.count("GET", "/notifications/unread-count");
    const int streams = api.count("GET", "/notifications/stream");
    flow()->didChangeAppLifecycleState(AppLifecycleState::Resumed);
    ASSERT_TRUE(testsupport::waitUntil([&] { return notifications.isStreamOpen(); }));
    // Exactly one new connection: two would mean that the resume and another path both opened the
    // stream.
    EXPECT_EQ(api.count("GET", "/notifications/stream"), streams + 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("GET", "/notifications/unread-count") == counts + 1; }));
    // The root flow going away closes the stream.
    app.reset();
    // Again without a wait, since closing is part of destroying the flow. The service is a
    // singleton that outlives the app and would otherwise keep the stream open.
    EXPECT_FALSE(notifications.isStreamOpen());
}

}  // namespace
