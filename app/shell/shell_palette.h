#pragma once
// The shell's own colours: those of single elements of the drawer, the
// navigation bars, the banners and the dialogs that the semantic palette
// (AppColors) does not name. Everything else reads the palette.

#include "ui/app_colors.h"

#include <QRgb>

namespace shellui {

// Drawer: a selected item's label in the light look, the selected segment of
// the mode switcher and the switcher's track.
inline constexpr QRgb kDrawerSelectedLabelLight = 0xFF0284C7;
inline constexpr ColorPair kDrawerSegmentFill{0xFF1E293B, 0xFFFFFFFF};
inline constexpr ColorPair kDrawerSegmentBorder{0xFF334155, 0xFFCBD5E1};
inline constexpr ColorPair kDrawerTrackFill{0xFF0B1120, 0xFFF1F5F9};
inline constexpr ColorPair kDrawerTrackBorder{0xFF1E293B, 0xFFE2E8F0};
// The mock-analysis mode's amber.
inline constexpr QRgb kMockModeAmber = AppColors::warning;

// Bottom bar in the dark look: a vertical gradient under a hairline.
inline constexpr QRgb kBarTopDark = 0xFF161E30;
inline constexpr QRgb kBarBottomDark = 0xFF0C101A;
inline constexpr QRgb kBarEdgeDark = 0xFF26334D;
// The hub button: a diagonal blue gradient under cyan and blue glows.
inline constexpr QRgb kHubCyan = 0xFF00E5FF;
inline constexpr QRgb kHubLightBlue = 0xFF60A5FA;
inline constexpr QRgb kHubBlue = AppColors::blue;
inline constexpr QRgb kHubMidBlue = 0xFF2563EB;
inline constexpr QRgb kHubDeepBlue = 0xFF1D4ED8;

// The connectivity banner's fills: offline, syncing, changes waiting.
inline constexpr QRgb kBannerOffline = 0xFFB45309;
inline constexpr QRgb kBannerSyncing = 0xFF1D4ED8;
inline constexpr QRgb kBannerPending = 0xFF7C3AED;

// Announcement kinds beside the palette's success and warning.
inline constexpr QRgb kAnnouncementFeature = 0xFFD946EF;
inline constexpr QRgb kAnnouncementFeatureEnd = 0xFFEC4899;
inline constexpr QRgb kAnnouncementInfo = 0xFF0EA5E9;
inline constexpr QRgb kAnnouncementPlain = 0xFF6366F1;

// Update dialogs: the forced update's red to orange disc, the primary
// button's blue and its pressed shade.
inline constexpr QRgb kUpdateRed = AppColors::danger;
inline constexpr QRgb kUpdateOrange = AppColors::orange;
inline constexpr QRgb kUpdateBlue = AppColors::blue;
inline constexpr QRgb kUpdateBluePressed = 0xFF1D4ED8;
inline constexpr QRgb kUpdateGreen = AppColors::success;

// The splash's deep navy behind its glow.
inline constexpr QRgb kSplashNavy = 0xFF0F172A;

}  // namespace shellui
