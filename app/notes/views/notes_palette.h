#pragma once
// Colours of the notebook that the shared palette does not name, and the
// measures of its views.

#include "ui/app_colors.h"

#include <QRgb>

namespace notes::palette {

// --- Card colours a student picks for a note ("amber" … "rose"): the card's
// background in each look, and its border (drawn at 60 %).
struct CardColors {
    ColorPair background;
    QRgb border;
};
constexpr CardColors kAmberCard{{0xFF1E1710, 0xFFFFFBEB}, AppColors::warning};
constexpr CardColors kEmeraldCard{{0xFF0F1E19, 0xFFF0FDF4}, AppColors::success};
constexpr CardColors kBlueCard{{0xFF0F1A28, AppColors::stopwatchBg.light}, AppColors::accent};
constexpr CardColors kPurpleCard{{0xFF181326, AppColors::timedBg.light}, AppColors::violet};
constexpr CardColors kRoseCard{{0xFF221118, 0xFFFFF1F2}, 0xFFF43F5E};
constexpr qreal kCardBorderOpacity = 0.6;

// The kit's hues mark the notebook's tools: yellow the pen, the highlight and
// the sketch marks, violet the second heading, cyan the precision eraser.
constexpr QRgb kRose = 0xFFF43F5E;  // the rose card, the standard eraser

// The card colour swatches of the options sheet, by id.
struct Swatch {
    const char* id;
    QRgb color;
};
constexpr Swatch kSwatches[] = {
    {"default", AppColors::textMuted.dark}, {"amber", AppColors::yellow}, {"emerald", AppColors::success},
    {"blue", AppColors::accent}, {"purple", AppColors::violet}, {"rose", kRose},
};

// --- The formatting bar.
constexpr ColorPair kBarBackground{AppColors::cardSurface.dark, 0xFFF3F4F6};
constexpr ColorPair kFormatButtonFill{0xFF1A2130, AppColors::cardSurface.light};
constexpr qreal kBarBorderOpacity = 0.6;
constexpr qreal kButtonBorderOpacity = 0.5;
constexpr qreal kPillFillOpacity = 0.14;
constexpr qreal kPillBorderOpacity = 0.35;
constexpr int kFormatButton = 32;
constexpr int kFormatIconPx = 17;
constexpr int kPillIconPx = 14;

// --- The editor page.
constexpr ColorPair kSheetSurface{0xFF161B26, AppColors::cardSurface.light};   // the attachment sheet
constexpr ColorPair kPreviewGround{0xFF0C1017, 0xFFF3F4F6};
constexpr ColorPair kTemplateCard{0xFF131926, AppColors::cardSurfaceLight.light};
constexpr qreal kPreviewBarrierOpacity = 0.87;
constexpr qreal kSketchLabelOpacity = 0.8;
constexpr int kTitleBarLeading = 80;
constexpr int kTileSize = 90;
constexpr int kStripHeight = 90;
constexpr int kListThumb = 58;
constexpr int kGridStrip = 52;
constexpr int kBottomRoom = 80;
constexpr int kSwatchDiameter = 32;
constexpr qreal kPreviewHeightShare = 0.72;
constexpr qreal kRawSheetHeightShare = 0.82;

// --- Markdown while it is typed (heading sizes relative to the body text).
constexpr ColorPair kHeading2Ink{0xFFA78BFA, 0xFF7C3AED};
constexpr ColorPair kHeading3Ink{0xFF2DD4BF, 0xFF0D9488};
constexpr ColorPair kQuoteInk{AppColors::cardBorder.light, AppColors::raisedBorder.dark};
constexpr ColorPair kQuoteGround{0x731E293B, AppColors::bg.light};
constexpr ColorPair kDividerInk{AppColors::raisedBorder.dark, AppColors::cardBorder.light};
constexpr ColorPair kDividerLine{AppColors::textSecondary.light, AppColors::slate};
constexpr ColorPair kStrongInk{0xDDFFFFFF, 0xDD000000};
constexpr ColorPair kItalicInk{AppColors::progressTrack.light, AppColors::raisedBorder.dark};
constexpr ColorPair kStrikeInk{AppColors::slate, AppColors::textMuted.light};
constexpr ColorPair kHighlightInk{0xFFFDE047, 0xFF92400E};
constexpr QRgb kHighlightGround = 0x59F59E0B;
constexpr ColorPair kCodeGround{AppColors::cardBorder.dark, AppColors::progressTrack.light};
constexpr qreal kHiddenPx = 1;    // a markdown marker drawn out of sight
constexpr qreal kBodyPx = 15.5;   // a text block's text; markdown sizes are measured against it
constexpr qreal kBulletPx = 16;   // the bullet drawn over a list marker
constexpr qreal kRawPx = 13;      // a raw markdown block's monospace text
constexpr qreal kLineHeight = 1.6;
constexpr qreal kRawLineHeight = 1.5;

// --- The drawing pad.
constexpr ColorPair kPadGround{0xFF0F1420, 0xFFFBFBFB};
constexpr ColorPair kRuledLine{0xFF263248, AppColors::progressTrack.light};
constexpr ColorPair kDot{AppColors::raisedBorder.dark, AppColors::cardBorder.light};
constexpr qreal kRuledOpacity = 0.7;
constexpr qreal kGridOpacity = 0.5;
constexpr qreal kDotOpacity = 0.6;
// The pen colours of the palette, in order.
constexpr QRgb kPenColors[] = {AppColors::yellow, AppColors::accent, AppColors::success, AppColors::failure,
                               AppColors::violet, AppColors::orange, AppColors::textMuted.dark, AppColors::onColor};
constexpr int kPenSwatch = 22;
constexpr int kResizeHandle = 24;

}  // namespace notes::palette
