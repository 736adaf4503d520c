#pragma once
// The account views' own colours: those of single elements of the wallet
// and the avatar that no palette role names (AppColors). Everything else
// reads the palette.

#include "ui/app_colors.h"

#include <QRgb>

namespace accountui {

// Wallet: the balance card's gradient runs from the palette's teal into
// this deeper teal.
inline constexpr QRgb kWalletTealDeep = 0xFF0F766E;

// Avatar: the rim that parts the badge from the picture, navy in the dark
// look and white in the light one.
inline constexpr ColorPair kAvatarRim{AppColors::navy, AppColors::onColor};

}  // namespace accountui
