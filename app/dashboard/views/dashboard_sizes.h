#pragma once
// Sizes of the home dashboard and the leaderboard screen that belong to
// their own layout; spacing, radii and breakpoints shared by every page are
// the kit's (ui/tokens.h), colours the palette's (AppColors).

namespace dashboard::sizes {

// Week bars: the tallest and the lowest, and the chart with its figures and
// labels; a day with time is drawn at this opacity.
constexpr int kWeekBarMax = 70;
constexpr int kWeekBarMin = 8;
constexpr int kWeekChartHeight = 118;
constexpr double kWeekBarOpacity = 0.7;
// Medal colours as text on the light look's white cards are darkened by
// this factor (QColor::darker) so that the figures stay readable.
constexpr int kMedalInkOnLight = 165;
// The wide layout's row of Today's Summary and the to-do card.
constexpr int kWideRowHeight = 340;
// The to-do list.
constexpr int kTodoListMaxHeight = 180;
constexpr int kTodoSpinnerBox = 60;
constexpr int kTodoEmptyBox = 54;
// The leaderboard: room under the last tile for the standing bar.
constexpr int kStandingClearance = 84;

}  // namespace dashboard::sizes
