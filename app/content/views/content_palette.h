#pragma once
// Colours and measures of the learning-content screens that the shared
// palette does not name.

#include "ui/app_colors.h"

#include <QColor>
#include <QRgb>
#include <QWidget>

namespace content::palette {

// The deep indigo banner of a playlist made on the tutorials page.
inline constexpr QRgb kDeepIndigo = 0xFF312E81;
// The suggestion's submit button (a deeper violet than the type's colour).
inline constexpr QRgb kSuggestionButton = 0xFF7C3AED;

// Opacities.
inline constexpr qreal kSoftTint = 0.12;   // a chosen persona, a right or wrong answer, the current lesson
inline constexpr qreal kTint = 0.15;       // badges, the numbered item's badge
inline constexpr qreal kPillTint = 0.18;   // a chosen persona pill
inline constexpr qreal kFlippedTint = 0.08;
inline constexpr qreal kCodeFill = 0.12;
inline constexpr qreal kCodeBorder = 0.30;
inline constexpr qreal kBannerFade = 0.60;  // a playlist banner's second stop
inline constexpr qreal kPlayerGlow = 0.25;  // the playlist's colour in the player panel

// Text and marks in a hue read on the light look's pale tints and white
// cards once darkened by this factor (QColor::darker).
inline constexpr int kInkOnLight = 145;
inline QColor ink(const QColor& hue, const QWidget* context) {
    return AppColors::isDark(context) ? hue : hue.darker(kInkOnLight);
}
inline QColor ink(QRgb hue, const QWidget* context) { return ink(QColor::fromRgba(hue), context); }

// Page measures.
inline constexpr int kWideFrom = 820;  // the coach's side panel, the tutorials' two columns
inline constexpr int kSidePanel = 310;
inline constexpr int kBubbleMax = 580;
inline constexpr int kCardGap = 12;
inline constexpr int kFabClearance = 160;
inline constexpr int kBannerHeight = 135;
inline constexpr int kPlayerHeight = 220;
inline constexpr int kShotHeight = 160;
inline constexpr int kShotMissingHeight = 100;

}  // namespace content::palette
