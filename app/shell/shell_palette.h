#pragma once
// The shell's own colours: those of single elements of the navigation bars,
// the banners and the dialogs that no palette role names (AppColors).
// Everything else reads the palette.

#include "ui/app_colors.h"

#include <QRgb>

namespace shellui {

// Bottom bar in the dark look: a vertical gradient under a hairline.
inline constexpr QRgb kBarTopDark = 0xFF161E30;
inline constexpr QRgb kBarBottomDark = 0xFF0C101A;
inline constexpr QRgb kBarEdgeDark = 0xFF26334D;
// The hub button's cyan glow (beside the palette's blues).
inline constexpr QRgb kHubCyan = 0xFF00E5FF;
// The bottom bar's own tab colours, dark and light, beside the palette's
// ink pairs: the timer's red, the coach's purple and the analytics' rose.
inline constexpr ColorPair kNavTimer{0xFFFF5252, AppColors::red};
inline constexpr ColorPair kNavCoach{0xFFC084FC, 0xFF9333EA};
inline constexpr ColorPair kNavAnalytics{0xFFFB7185, 0xFFE11D48};

// The connectivity banner's fills: offline and changes waiting (syncing is
// the palette's deep blue).
inline constexpr QRgb kBannerOffline = 0xFFB45309;
inline constexpr QRgb kBannerPending = 0xFF7C3AED;

// The feature announcement's fuchsia, its gradient running into the
// palette's pink.
inline constexpr QRgb kAnnouncementFeature = 0xFFD946EF;

// The sign-in screen's Google mark.
inline constexpr QRgb kGoogleBlue = 0xFF4285F4;

}  // namespace shellui
