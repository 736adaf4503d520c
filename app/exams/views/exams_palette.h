#pragma once
// Colours and sizes of the exams and syllabus screens that the shared
// palette does not name.

#include "ui/app_colors.h"

#include <QColor>
#include <QRgb>

namespace exams::palette {

inline QColor rgba(QRgb c) { return QColor::fromRgba(c); }

// Opacities.
constexpr qreal kTint = 0.15;         // icon tiles, yield tags
constexpr qreal kSoftTint = 0.12;     // a chosen subject's box, notice type badges
constexpr qreal kHeaderTint = 0.18;   // the header tiles, a chosen chip
constexpr qreal kDoneBorder = 0.30;   // a completed topic's outline

// Text and marks in an accent colour read on the light look's pale tints
// and white cards once darkened by this factor (QColor::darker).
constexpr int kInkOnLight = 150;
// `accent` as text or a mark where `context` is shown.
inline QColor ink(const QColor& accent, const QWidget* context) {
    return AppColors::isDark(context) ? accent : accent.darker(kInkOnLight);
}
inline QColor ink(QRgb accent, const QWidget* context) { return ink(QColor::fromRgba(accent), context); }

// Page geometry.
constexpr int kPageMaxWidth = 100000;  // the page column is as wide as the window
constexpr int kWideFrom = 820;
constexpr int kWideMargin = 28;
constexpr int kNarrowMargin = 16;
constexpr int kPageTopBottom = 14;
constexpr int kEndSpace = 90;
constexpr int kColumnsGap = 20;
constexpr int kBlockGap = 16;
constexpr int kCardGap = 14;
constexpr int kHeaderTile = 44;
// The exam card.
constexpr int kStripe = 6;
constexpr int kProgressHeight = 4;
constexpr qreal kDaysPx = 44;
// The syllabus page.
constexpr int kSelectorMaxWidth = 220;
constexpr int kSubjectDot = 10;
constexpr int kSubjectBar = 6;
constexpr qreal kChosenBorder = 1.4;
// Dialogs.
constexpr int kExamDialogWidth = 440;
constexpr int kTopicDialogWidth = 440;
constexpr int kSubjectDialogWidth = 480;
constexpr int kConfirmWidth = 380;
constexpr int kStrategyButtonHeight = 40;

}  // namespace exams::palette
