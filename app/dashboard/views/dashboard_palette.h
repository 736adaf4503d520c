#pragma once
// Colours and sizes of the home dashboard and the leaderboard screen that the
// shared palette does not name.

#include <QRgb>

namespace dashboard::palette {

// Pull-to-refresh indicator and selected bars.
constexpr QRgb kAccent = 0xFF38BDF8;
// Timer mode accents of the Start Studying cards.
constexpr QRgb kPomodoro = 0xFFEF4444;
constexpr QRgb kStopwatch = 0xFF38BDF8;
constexpr QRgb kTimed = 0xFF8B5CF6;
// Week bars with study time (drawn at 70 % opacity).
constexpr QRgb kWeekBar = 0xFF1D4ED8;
constexpr qreal kWeekBarOpacity = 0.7;
// Week bar heights: the tallest and the lowest, and the chart with its
// figures and labels.
constexpr int kWeekBarMax = 70;
constexpr int kWeekBarMin = 8;
constexpr int kWeekChartHeight = 118;
// Medals and podium places.
constexpr QRgb kGold = 0xFFFACC15;
constexpr QRgb kSilver = 0xFF94A3B8;
constexpr QRgb kBronze = 0xFFCD7F32;
// Medal colours as text on the light look's white cards are darkened by
// this factor (QColor::darker) so that the figures stay readable.
constexpr int kMedalInkOnLight = 165;
// The logged journal label and the ticked box.
constexpr QRgb kGreen = 0xFF10B981;
constexpr QRgb kRed = 0xFFEF4444;
constexpr QRgb kAmber = 0xFFF59E0B;
// The selected period chip and the standing badge.
constexpr QRgb kBlue = 0xFF3B82F6;
// The journal card's notebook.
constexpr QRgb kViolet = 0xFF8B5CF6;

// Priority badges: fill, border, text by theme; the dark fills and borders
// carry their opacity.
struct BadgeColors {
    QRgb fill;
    qreal fillOpacity;
    QRgb border;
    qreal borderOpacity;
    QRgb text;
};
constexpr BadgeColors kHighDark{0xFF7F1D1D, 0.4, 0xFFEF4444, 0.5, 0xFFF87171};
constexpr BadgeColors kMediumDark{0xFF78350F, 0.4, 0xFFF59E0B, 0.5, 0xFFFBBF24};
constexpr BadgeColors kLowDark{0xFF064E3B, 0.4, 0xFF10B981, 0.5, 0xFF34D399};
constexpr BadgeColors kHighLight{0xFFFEE2E2, 1.0, 0xFFFCA5A5, 1.0, 0xFFDC2626};
constexpr BadgeColors kMediumLight{0xFFFEF3C7, 1.0, 0xFFFCD34D, 1.0, 0xFFD97706};
constexpr BadgeColors kLowLight{0xFFD1FAE5, 1.0, 0xFF6EE7B7, 1.0, 0xFF059669};

// Page geometry.
constexpr int kWideFrom = 768;
constexpr int kWideMargin = 28;
constexpr int kNarrowMargin = 16;
constexpr int kPageTopBottom = 14;
constexpr int kCardGap = 18;
constexpr int kWideRowHeight = 340;
constexpr int kBottomGapLandscape = 64;
constexpr int kBottomGapPortrait = 90;
// The summary ring.
constexpr int kRingDiameter = 72;
constexpr qreal kRingStroke = 6;
// The to-do list.
constexpr int kTodoListMaxHeight = 180;
constexpr int kTodoSpinnerBox = 60;
constexpr int kTodoEmptyBox = 54;
// The leaderboard.
constexpr int kCompactBelow = 360;
constexpr int kStandingClearance = 84;

}  // namespace dashboard::palette
