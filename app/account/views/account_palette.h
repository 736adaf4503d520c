#pragma once
// The account views' own colours: those of single elements of the profile,
// the wallet, the avatar and the phone sheet that the semantic palette
// (AppColors) does not name. Everything else reads the palette.

#include "ui/app_colors.h"

#include <QRgb>

namespace accountui {

// Profile: the theme switcher's and the password button's blue with its
// deeper shade, the sync and location orange, the beta card's purple and
// the grey of a pending beta request.
inline constexpr QRgb kThemeBlue = AppColors::blue;
inline constexpr QRgb kThemeBlueDeep = 0xFF1D4ED8;
inline constexpr QRgb kSyncOrange = AppColors::orange;
inline constexpr QRgb kLocationOrange = AppColors::orange;
inline constexpr QRgb kBetaPurple = 0xFFA855F7;
inline constexpr QRgb kPendingGrey = 0xFF64748B;
// The photo sheet's surface.
inline constexpr ColorPair kPhotoSheetSurface{0xFF1E293B, 0xFFFFFFFF};

// Wallet: the balance card's teal gradient.
inline constexpr QRgb kWalletTeal = 0xFF14B8A6;
inline constexpr QRgb kWalletTealDeep = 0xFF0F766E;
// The deeper green of the referral link and the phone sheet's buttons.
inline constexpr QRgb kGreenDeep = 0xFF059669;

// Phone verification: the green of the chat service's buttons.
inline constexpr QRgb kChatGreen = AppColors::success;

// Avatar: the initials disc's violet to indigo gradient and the rim that
// parts the badge from the picture.
inline constexpr QRgb kInitialsViolet = 0xFF8B5CF6;
inline constexpr QRgb kInitialsIndigo = 0xFF6366F1;
inline constexpr ColorPair kAvatarRim{0xFF0F172A, 0xFFFFFFFF};

}  // namespace accountui
