// The main window with the engine's view, on the recording fakes.

#include "engine_window.h"
#include "host_fixture.h"

#include <memory>

namespace {

// Both the registrar requests and the attach calls are compared with this whole list, so an added,
// missing or reordered plugin fails the test.
const std::vector<std::string> kPluginOrder = {"FileSelectorPlugin", "FirebaseCorePlugin", "PermissionHandlerPlugin",
                                               "SpeechToTextPlugin", "UrlLauncherPlugin"};

// Holds one project and one window for the tests of the main window. The window is made by
// CreateMainWindow and not by SetUp, because the tests first set the fake engine and desktop,
// which the window consults while it is being created.
class EngineWindowTest : public HostFixture {
protected:
    // Creates the main window as the program does.
    bool CreateMainWindow() {
        window = std::make_unique<EngineWindow>(project);
        return window->Create(L"Velorane", {10, 10}, {1280, 720});
    }

    void TearDown() override {
        // The base class expects a desktop without surfaces and then takes the desktop away, so
        // the window object has to be gone before it runs.
        window.reset();
        HostFixture::TearDown();
    }

    // Needs a window object, so CreateMainWindow has to come first. The handle turns null once the
    // window is destroyed, while the object lives on.
    HWND Main() const { return window->GetHandle(); }

    EngineProject project{L"data"};
    std::unique_ptr<EngineWindow> window;
};

// The expected rectangle is in physical pixels, for the logical origin (10, 10) and size 1280x720
// that CreateMainWindow passes.
struct DpiCase {
    UINT dpi;
    RECT expected;
};

void PrintTo(const DpiCase& value, std::ostream* out) { *out << value.dpi << " dpi"; }

class EngineWindowDpiTest : public EngineWindowTest, public ::testing::WithParamInterface<DpiCase> {};

// The factor is dpi / 96, and origin and size are scaled separately. At 120 dpi it is 1.25: 10
// becomes 12.5 and is cut to 12, 1280 becomes 1600 and 720 becomes 900.
TEST_P(EngineWindowDpiTest, ScalesOriginAndSizeByTheMonitorDpiTowardsZero) {
    engine.dpi = GetParam().dpi;
    ASSERT_TRUE(CreateMainWindow());

    // The monitor is looked up once, by the origin as given and not yet scaled, since the scale is
    // known only after the monitor is.
    ASSERT_EQ(desktop.monitorPoints.size(), 1u);
    EXPECT_EQ(desktop.monitorPoints[0].x, 10);
    EXPECT_EQ(desktop.monitorPoints[0].y, 10);
    EXPECT_EQ(desktop.monitorFlags[0], MONITOR_DEFAULTTONEAREST);
    EXPECT_EQ(engine.dpiQueries, std::vector<HMONITOR>{desktop.monitor});
    EXPECT_EQ(desktop.surfaces[Main()].rect, GetParam().expected);
    // The engine's view is made for the whole client area, and fills it.
    const RECT& expected = GetParam().expected;
    EXPECT_EQ(engine.width, expected.right - expected.left);
    EXPECT_EQ(engine.height, expected.bottom - expected.top);
    EXPECT_EQ(desktop.surfaces[engine.view].rect, (RECT{0, 0, engine.width, engine.height}));
}

// Right and bottom are written as origin plus size to keep the scaled size readable. Only the 120
// dpi case tells cutting from rounding: 12.5 would round to 13.
INSTANTIATE_TEST_SUITE_P(Monitors, EngineWindowDpiTest,
                         ::testing::Values(DpiCase{96, RECT{10, 10, 10 + 1280, 10 + 720}},
                                           DpiCase{120, RECT{12, 12, 12 + 1600, 12 + 900}},
                                           DpiCase{144, RECT{15, 15, 15 + 1920, 15 + 1080}}),
                         [](const auto& info) { return "Dpi" + std::to_string(info.param.dpi); });

// One state of the user's setting and what the title bar should get from it at creation. An empty
// appsUseLightTheme means the setting does not exist.
struct ThemeCase {
    std::optional<DWORD> appsUseLightTheme;
    std::optional<bool> darkTitleBar;  // none: the title bar is left alone
};

void PrintTo(const ThemeCase& value, std::ostream* out) {
    if (value.appsUseLightTheme) {
        *out << "AppsUseLightTheme " << *value.appsUseLightTheme;
    } else {
        *out << "no AppsUseLightTheme";
    }
}

class EngineWindowThemeTest : public EngineWindowTest, public ::testing::WithParamInterface<ThemeCase> {};

// Checks two moments: creation, where an absent setting leads to no title bar call, and a later
// colour change message, which has to read the setting afresh.
TEST_P(EngineWindowThemeTest, TitleBarFollowsTheAppModeAndAColourisationChange) {
    desktop.appsUseLightTheme = GetParam().appsUseLightTheme;
    ASSERT_TRUE(CreateMainWindow());
    if (GetParam().darkTitleBar) {
        ASSERT_EQ(desktop.darkTitleBar.size(), 1u);
        EXPECT_EQ(desktop.darkTitleBar[0].first, Main());
        EXPECT_EQ(desktop.darkTitleBar[0].second, *GetParam().darkTitleBar);
    } else {
        EXPECT_TRUE(desktop.darkTitleBar.empty());
    }

    // The student switches the app mode; the system tells the window.
    const DWORD switched = GetParam().appsUseLightTheme.value_or(1) == 0 ? 1 : 0;
    // The switched value is 1 for 0, and 0 for both 1 and an absent setting. The absent case
    // therefore ends dark, which shows that a title bar left alone at creation still follows a
    // later change.
    desktop.appsUseLightTheme = switched;
    // Drops the call made at creation, so that the count below covers the message alone.
    desktop.darkTitleBar.clear();
    EXPECT_EQ(SendMessageW(Main(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0), 0);
    ASSERT_EQ(desktop.darkTitleBar.size(), 1u);
    EXPECT_EQ(desktop.darkTitleBar[0].second, switched == 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, EngineWindowThemeTest,
                         ::testing::Values(ThemeCase{DWORD{0}, true}, ThemeCase{DWORD{1}, false},
                                           ThemeCase{std::nullopt, std::nullopt}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, and an
                             // absent value has no number to print, so it gets a name of its own.
                             return info.param.appsUseLightTheme
                                        ? "LightTheme" + std::to_string(*info.param.appsUseLightTheme)
                                        : std::string("LightThemeAbsent");
                         });

TEST_F(EngineWindowTest, StaysHiddenUntilTheEngineHasDrawnItsFirstFrame) {
    ASSERT_TRUE(CreateMainWindow());
    EXPECT_FALSE(desktop.surfaces[Main()].everShown);
    EXPECT_EQ(engine.redraws, 1) << "a first frame is asked for at once";
    EXPECT_EQ(desktop.surfaces[engine.view].parent, Main());
    EXPECT_EQ(desktop.focused, engine.view);

    // Runs the callback the window left with the engine, which shows the window. The view counts
    // as visible only now, because IsWindowVisible also looks at the parents.
    engine.DrawFrame();
    EXPECT_TRUE(desktop.surfaces[Main()].visible);
    EXPECT_TRUE(IsWindowVisible(Main()));
    EXPECT_TRUE(IsWindowVisible(engine.view));
}

TEST_F(EngineWindowTest, CreatesTheWindowWithTitleIconsAndScaledFrame) {
    ASSERT_TRUE(CreateMainWindow());
    const fake::Surface& surface = desktop.surfaces[Main()];
    EXPECT_EQ(surface.title, u"Velorane");
    EXPECT_EQ(desktop.nonClientScaling, std::vector<HWND>{Main()});
    // The class icon (the whole group), then the big and the small icon.
    ASSERT_EQ(desktop.iconLoads, (std::vector<std::pair<int, int>>{{0, 0}, {32, 32}, {16, 16}}));
    // The fake numbers icon handles in the order they are loaded, so 1, 2 and 3 tie each slot to
    // the 0x0, 32x32 and 16x16 load checked above.
    EXPECT_EQ(surface.classIcon, reinterpret_cast<HICON>(1));
    EXPECT_EQ(surface.big, reinterpret_cast<HICON>(2));
    EXPECT_EQ(surface.small, reinterpret_cast<HICON>(3));
}

TEST_F(EngineWindowTest, RegistersTheFivePluginsInOrderUnderTheirNames) {
    ASSERT_TRUE(CreateMainWindow());
    EXPECT_EQ(engine.registrars, kPluginOrder);
    EXPECT_EQ(engine.attached, kPluginOrder);
}

TEST_F(EngineWindowTest, GivesEveryMessageToTheEngineFirst) {
    // Two different nonzero results, so a returned 42 or 7 can only be the engine's answer. An
    // unhandled WM_FONTCHANGE gives 0, as the next test shows.
    engine.handles[WM_SIZE] = 42;
    engine.handles[WM_FONTCHANGE] = 7;
    ASSERT_TRUE(CreateMainWindow());
    // Creation logs events of its own. Clearing them lets the whole log be compared below, which
    // also proves that nothing else happened.
    fake::Events().clear();

    EXPECT_EQ(SendMessageW(Main(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600)), 42);
    EXPECT_EQ(SendMessageW(Main(), WM_FONTCHANGE, 0, 0), 7);
    // Nothing of the window's own handling ran: no view move, no font reload, no default processing.
    EXPECT_EQ(fake::Events(), (std::vector<std::string>{"engine handled WM_SIZE", "engine handled WM_FONTCHANGE"}));
}

// The exact log fixes the order: fonts first, then the default procedure, whose result 0 is what
// the sender gets.
TEST_F(EngineWindowTest, FontChangeReloadsTheEngineFontsBeforeTheDefaultHandling) {
    ASSERT_TRUE(CreateMainWindow());
    fake::Events().clear();
    EXPECT_EQ(SendMessageW(Main(), WM_FONTCHANGE, 0, 0), 0);
    EXPECT_EQ(fake::Events(), (std::vector<std::string>{"engine fonts", "default WM_FONTCHANGE"}));
}

TEST_F(EngineWindowTest, KeepsTheViewFillingTheClientAreaAndFocused) {
    ASSERT_TRUE(CreateMainWindow());
    engine.DrawFrame();

    // The student resizes the window.
    winapi::NotifySurfaceResized(Main(), RECT{10, 10, 10 + 900, 10 + 500});
    // The view's rectangle is relative to the parent's client area, so it starts at (0, 0)
    // wherever the window stands. On the fake desktop that area is as large as the window: 910 -
    // 10 = 900 by 510 - 10 = 500.
    EXPECT_EQ(desktop.surfaces[engine.view].rect, (RECT{0, 0, 900, 500}));

    // ... moves it to a monitor with another DPI ...
    RECT suggested{2000, 40, 2000 + 1350, 40 + 750};
    // The message carries the new DPI in both halves of wparam and a pointer to the suggested
    // rectangle in lparam. SendMessageW returns after the handling, so a local rectangle lives
    // long enough. The window takes it unchanged, with no scaling of its own.
    EXPECT_EQ(SendMessageW(Main(), WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested)), 0);
    EXPECT_EQ(desktop.surfaces[Main()].rect, suggested);
    EXPECT_EQ(desktop.surfaces[engine.view].rect, (RECT{0, 0, 1350, 750}));

    // ... and comes back to it from another window.
    SetFocus(nullptr);
    // Clears the recorded focus too, so that the check below passes only if WM_ACTIVATE focuses
    // the view again.
    desktop.focused = nullptr;
    EXPECT_EQ(SendMessageW(Main(), WM_ACTIVATE, WA_ACTIVE, 0), 0);
    EXPECT_EQ(desktop.focused, engine.view);
}

class EngineWindowQuitTest : public EngineWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EngineWindowQuitTest, DestroyingTheWindowStopsTheEngineAndPostsQuitOnlyWhenAsked) {
    const bool quitOnClose = GetParam();
    ASSERT_TRUE(CreateMainWindow());
    window->SetQuitOnClose(quitOnClose);
    engine.DrawFrame();

    // Destroys the window but keeps the object, so that its handle can be checked afterwards. The
    // engine has to be released and its view gone by the time this call returns.
    ASSERT_TRUE(DestroyWindow(Main()));
    EXPECT_EQ(window->GetHandle(), nullptr);
    EXPECT_EQ(engine.released, 1);
    EXPECT_TRUE(desktop.surfaces.empty());
    // Starts at a value other than 0, because QuitPosted writes the code only when a quit message
    // is waiting.
    WPARAM code = 99;
    EXPECT_EQ(QuitPosted(&code), quitOnClose);
    if (quitOnClose) {
        EXPECT_EQ(code, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(QuitOnClose, EngineWindowQuitTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Set" : "Unset"); });

// Chooses the step at which start-up breaks: no controller at all, or a controller whose view is
// missing. The name serves both the test name and failure messages.
struct StartFailure {
    const char* name;
    bool failToStart;
    bool withoutView;
};

void PrintTo(const StartFailure& value, std::ostream* out) { *out << value.name; }

class EngineWindowFailureTest : public EngineWindowTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(EngineWindowFailureTest, CreateFailsAndNothingIsShown) {
    engine.failToStart = GetParam().failToStart;
    engine.withoutView = GetParam().withoutView;
    EXPECT_FALSE(CreateMainWindow());
    EXPECT_TRUE(engine.registrars.empty());
    // The object goes before the counts are compared, so a controller released only by its
    // destructor counts as well. Without a start both counts are 0; without a view both are 1.
    window.reset();
    // A backward search from position 0 can match only at the start, so this tests for the prefix
    // "show ".
    for (const std::string& event : fake::Events()) EXPECT_NE(event.rfind("show ", 0), 0u) << event;
    EXPECT_EQ(engine.released, engine.controllers) << "a controller made is released";
}

INSTANTIATE_TEST_SUITE_P(Engine, EngineWindowFailureTest,
                         ::testing::Values(StartFailure{"EngineDoesNotStart", true, false},
                                           StartFailure{"EngineHasNoView", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses plain Win32Window objects, without an engine. The class is tied to the number of living
// objects and not to the number of open windows.
TEST_F(HostFixture, WindowClassIsRegisteredOnceAndGoesWithTheLastWindowObject) {
    auto registered = [] {
        WNDCLASSW info{};
        return GetClassInfoW(GetModuleHandleW(nullptr), L"VeloraneHostWindow", &info) != FALSE;
    };
    // Holds only if earlier tests in this process destroyed their window objects, since a window
    // class belongs to the process.
    EXPECT_FALSE(registered());
    {
        auto first = std::make_unique<Win32Window>();
        ASSERT_TRUE(first->Create(L"first", {0, 0}, {100, 100}));
        EXPECT_TRUE(registered());
        Win32Window second;
        ASSERT_TRUE(second.Create(L"second", {0, 0}, {100, 100}));

        first.reset();
        EXPECT_TRUE(registered()) << "another window object is still alive";
        // Closes the window while its object stays in scope, which must not count as the last
        // object going.
        DestroyWindow(second.GetHandle());
        EXPECT_TRUE(registered()) << "the window went, its object did not";
    }
    EXPECT_FALSE(registered());

    // A later window registers the class again.
    Win32Window third;
    EXPECT_TRUE(third.Create(L"third", {0, 0}, {100, 100}));
    EXPECT_TRUE(registered());
}

TEST_F(HostFixture, CreateReplacesAWindowTheObjectMadeBefore) {
    Win32Window window;
    ASSERT_TRUE(window.Create(L"first", {0, 0}, {100, 100}));
    HWND first = window.GetHandle();
    ASSERT_TRUE(window.Create(L"second", {0, 0}, {200, 100}));
    // The second Create destroys the old window first, so one object never owns two. The local
    // object itself ends with the test body, before TearDown looks for leftover surfaces.
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(desktop.surfaces.size(), 1u);
    EXPECT_EQ(desktop.surfaces[window.GetHandle()].title, u"second");
}

}  // namespace
