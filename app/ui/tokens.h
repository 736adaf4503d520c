#pragma once
// The kit's measures: spacing, corner radii and the widths at which a page
// changes its layout. A screen takes these by name instead of writing the
// number, so that pages line up and a change of rhythm is made here once.
//
//   page->setContentsMargins(ui::Space::pageSide(wide), ui::Space::pageTop, ...);
//   const bool wide = width() >= ui::Breakpoint::kWide;
//   card->setDecoration(... CornerRadii::all(ui::Radius::tile) ...);
//
// Colours are the palette's (AppColors, ui/app_colors.h) and text sizes the
// named text styles' (ui/text_styles.h).

namespace ui {

// Gaps between the parts of a row or a column, and insets of boxes, from
// the tightest up.
struct Space {
    static constexpr int hair = 2;     // a line and its second line, a figure and its unit
    static constexpr int xs = 4;       // a title and its subtitle, inside a chip
    static constexpr int sm = 6;       // an icon and its text, stacked captions
    static constexpr int md = 8;       // items of a row: chips, icons, buttons
    static constexpr int row = 10;     // rows of a list, tiles of a grid
    static constexpr int block = 12;   // blocks inside a card, the heading and its body
    static constexpr int inset = 16;   // inside a card; between the cards of a column
    static constexpr int section = 18; // between the cards of a page of cards
    static constexpr int wideInset = 20;  // inside a wide page's hero card
    // A page's side margins, narrow and wide, and its top and bottom.
    static constexpr int pageNarrow = 16;
    static constexpr int pageWide = 28;
    static constexpr int pageTop = 14;
    static constexpr int pageSide(bool wide) { return wide ? pageWide : pageNarrow; }
    // Room kept under a page's last card so that it clears the bottom bar,
    // in a landscape and a portrait window.
    static constexpr int bottomClearLandscape = 64;
    static constexpr int bottomClearPortrait = 90;
};

// Corner radii, from small marks up to cards.
struct Radius {
    static constexpr int mark = 4;     // bars, progress tracks, small swatches
    static constexpr int sm = 6;       // chips inside a list row, tips
    static constexpr int badge = 8;    // badges and small pills
    static constexpr int icon = 10;    // an icon's tinted square
    static constexpr int inner = 12;   // boxes inside a card, stat cards, fields
    static constexpr int box = 14;     // inner cards of the home, snack bars
    static constexpr int tile = 16;    // tiles and mode cards
    static constexpr int card = 20;    // cards (AppTheme::cardDecoration) and chips
    static constexpr int pill = 999;   // fully rounded ends
};

// The widths (logical pixels) at which a layout changes.
struct Breakpoint {
    // A page of cards lays two cards side by side from this width (the home).
    static constexpr int kWide = 768;
    // A page of figures and charts takes its wide layout from this width
    // (statistics, the timer, the session history).
    static constexpr int kWideCharts = 820;
    // The window is compact below this width: smaller bars, tighter cards.
    static constexpr int kCompact = 380;
    // A ranking list draws its smaller podium and tiles below this width.
    static constexpr int kCompactList = 360;
    // The signed-in frame is wide (rail instead of the bottom bar) when the
    // window's shortest side, the available width and height reach these.
    static constexpr int kFrameShortestSide = 600;
    static constexpr int kFrameWidth = 720;
    static constexpr int kFrameHeight = 500;
    // The drawer is compact in a window lower than this.
    static constexpr int kShortWindow = 560;
};

}  // namespace ui
