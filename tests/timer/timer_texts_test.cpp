// The timer's derived texts.

#include "timer/domain/timer_texts.h"

#include <gtest/gtest.h>

namespace {

// Checks the timer's text and colour functions against fixed tables, with values on both sides of
// each change of format, such as 59 and 60 or 3599 and 3600 seconds.
TEST(TimerTexts, TimeFormats) {
    struct Case {
        int seconds;
        // The dial never turns minutes into hours, the clock does from 3600 on, and the elapsed
        // text then drops the seconds: 3725 gives 62:05, 01:02:05 and 1h 2m.
        const char* dial;
        const char* clock;
        const char* elapsed;
    };
    const Case cases[] = {
        {0, "00:00", "00:00", "0s"},
        {45, "00:45", "00:45", "45s"},
        {59, "00:59", "00:59", "59s"},
        {60, "01:00", "01:00", "1m"},
        {90, "01:30", "01:30", "1m 30s"},
        {1500, "25:00", "25:00", "25m"},
        {3599, "59:59", "59:59", "59m 59s"},
        {3600, "60:00", "01:00:00", "1h"},
        {3660, "61:00", "01:01:00", "1h 1m"},
        {3725, "62:05", "01:02:05", "1h 2m"},
        {6000, "100:00", "01:40:00", "1h 40m"},
        {36000, "600:00", "10:00:00", "10h"},
        {360000, "6000:00", "100:00:00", "100h"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timertext::dialTime(c.seconds), c.dial) << c.seconds;
        EXPECT_EQ(timertext::clockTime(c.seconds), c.clock) << c.seconds;
        EXPECT_EQ(timertext::elapsed(c.seconds), c.elapsed) << c.seconds;
    }
}

TEST(TimerTexts, TodaysFigures) {
    EXPECT_EQ(timertext::todayFocus(0), "0h 0m");
    EXPECT_EQ(timertext::todayFocus(125), "2h 5m");
    EXPECT_EQ(timertext::todayFocus(150), "2h 30m");
    EXPECT_EQ(timertext::averagePace(0, 0), "25m");
    EXPECT_EQ(timertext::averagePace(59, 2), "30m");
    EXPECT_EQ(timertext::dailyGoalPercent(0), "0%");
    EXPECT_EQ(timertext::dailyGoalPercent(59), "49%");
    // 150 of 120 minutes would be 125%, so the figure is capped at 100, just as the minutes left
    // stop at 0.
    EXPECT_EQ(timertext::dailyGoalPercent(150), "100%");
    EXPECT_EQ(timertext::minutesLeft(0), "120m left");
    EXPECT_EQ(timertext::minutesLeft(150), "0m left");
}

TEST(TimerTexts, Colours) {
    // A break takes its own colour whatever the mode, as the same mode gives red outside it.
    EXPECT_EQ(timertext::activeTint(true, "Pomodoro"), ColorRole::Emerald);
    EXPECT_EQ(timertext::activeTint(false, "Pomodoro"), ColorRole::Red);
    EXPECT_EQ(timertext::activeTint(false, "Stopwatch"), ColorRole::Accent);
    EXPECT_EQ(timertext::activeTint(false, "Timed"), ColorRole::Violet);
    EXPECT_EQ(timertext::subjectTint("Mock Test"), ColorRole::Red);
    EXPECT_EQ(timertext::subjectTint("History"), ColorRole::Cyan);
}

}  // namespace
