// The compact picture-in-picture timer, redrawn from the engine's state.

#include "screen_fixture.h"
#include "timer/domain/pip_service.h"
#include "timer/views/pip_timer_overlay.h"

using testsupport::run;

namespace {

// Mounts the overlay in the fixture's navigator, drives the shared timer engine and reads back the
// overlay's texts, progress and colours. Time passes only through elapse(), which moves the fake
// clock and then ticks the engine. Button clicks are judged by the engine's state, and the layout
// tests resize the navigator and settle before they read any geometry.
class PipOverlayTest : public ScreenTest {
protected:
    BackgroundTimerService& engine = BackgroundTimerService::instance();
};

TEST_F(PipOverlayTest, AccentTagTimeAndBarFollowTheEngine) {
    auto* overlay = mount(new PipTimerOverlay);
    navigator->resize(360, 200);
    testsupport::settle();
    EXPECT_EQ(overlay->tagText(), "POMODORO");
    EXPECT_EQ(overlay->timeText(), "25:00");

    run(engine.startCountdown(1500, false, "Pomodoro", "Quantitative Aptitude and Data Interpretation"));
    // 1,500 − 1,125 leaves 375 s, shown as 06:15, and 1,125 / 1,500 gives the bar its 0.75.
    elapse(1125'000);
    EXPECT_EQ(overlay->timeText(), "06:15");
    EXPECT_DOUBLE_EQ(*overlay->progress(), 0.75);
    EXPECT_EQ(overlay->accentColor(), QColor(0x38, 0xBD, 0xF8));
    shot("pip-focus");

    run(engine.startCountdown(300, true, "Pomodoro", "Maths"));
    EXPECT_EQ(overlay->accentColor(), QColor(0x10, 0xB9, 0x81));
    // Pausing overrides both the accent and the tag, whatever kind of countdown is under way.
    engine.pauseTimer();
    EXPECT_EQ(overlay->accentColor(), QColor(0xF5, 0x9E, 0x0B));
    EXPECT_EQ(overlay->tagText(), "PAUSED");
    EXPECT_EQ(find("pipPauseResume")->text(), "Resume");
    shot("pip-paused");

    click("pipPauseResume");
    EXPECT_FALSE(engine.state().isPaused);
    EXPECT_EQ(find("pipPauseResume")->text(), "Pause");
    click("pipStop");
    EXPECT_FALSE(engine.state().isRunning);
    // Once stopped, the overlay shows the full length of the last countdown, 300 s, and not the
    // 25:00 it began with.
    EXPECT_EQ(overlay->timeText(), "05:00");

    // 3,725 s is 1 h 2 min 5 s, long enough for the hours to appear. A stopwatch has no end to
    // measure against, so progress is empty instead of 0.
    run(engine.startStopwatch(3725, "English"));
    EXPECT_EQ(overlay->tagText(), "STOPWATCH");
    EXPECT_EQ(overlay->timeText(), "01:02:05");
    EXPECT_FALSE(overlay->progress().has_value());
    // Both buttons always act on the engine only.
    click("pipPauseResume");
    EXPECT_TRUE(engine.state().isPaused);
}

TEST_F(PipOverlayTest, CompactBelow140PixelsAndExpandLeavesPictureInPicture) {
    auto* overlay = mount(new PipTimerOverlay);
    // One pixel under the limit; the same width at 140 is no longer compact, so the height alone
    // decides.
    navigator->resize(280, 139);
    testsupport::settle();
    EXPECT_TRUE(overlay->isCompact());
    shot("pip-compact");
    navigator->resize(280, 140);
    testsupport::settle();
    EXPECT_FALSE(overlay->isCompact());

    // The mode has to be on before the click, or the false below would prove nothing.
    run(PipService::instance().enterPip(false));
    click("pipExpand");
    EXPECT_FALSE(PipService::instance().isInPipMode.value());
}

// A window the native side leaves large: the compact timer stands in its
// centre, its time and buttons together, instead of spread to the edges.
TEST_F(PipOverlayTest, InALargeWindowTheTimerIsCentred) {
    auto* overlay = mount(new PipTimerOverlay);
    navigator->resize(1280, 720);
    testsupport::settle();
    const QRect panel = overlay->panelRect();
    EXPECT_EQ(panel.size(), PipTimerOverlay::kPanelMax);
    EXPECT_EQ(panel.center(), overlay->rect().center());
    for (const char* name : {"pipPauseResume", "pipStop", "pipExpand"}) {
        const QWidget* w = find(name);
        EXPECT_TRUE(panel.contains(w->geometry())) << name;
    }
    // As small as its hint: the panel is the whole overlay.
    navigator->resize(320, 180);
    testsupport::settle();
    EXPECT_EQ(overlay->panelRect(), overlay->rect());
}

}  // namespace
