#pragma once
// Resource identifiers of the host program.

// The program icon: one group with 16, 24, 32, 48, 64, 128 and 256 pixel images.
#define IDI_APP_ICON 101
