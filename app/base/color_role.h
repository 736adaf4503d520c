#pragma once
// The names of the application's colours, without the colours: what a rule
// that decides how something looks returns (a tool's tint, a timer mode's
// accent, a bar's kind) so that it never holds a colour itself. The kit
// (AppColors in ui/app_colors.h) turns each name into its dark and light
// colour; a view asks it there.

enum class ColorRole {
    // Surfaces and text, one colour for each look.
    Bg,
    CardSurface,
    CardSurfaceLight,
    CardBorder,
    TextPrimary,
    TextSecondary,
    TextMuted,
    ProgressTrack,
    // The timer modes' cards.
    PomodoroBg,
    PomodoroBorder,
    StopwatchBg,
    StopwatchBorder,
    TimedBg,
    TimedBorder,
    RaisedSurface,
    RaisedBorder,
    SunkenSurface,
    SunkenBorder,
    // Brand colours.
    Accent,     // the brand accent in both looks
    AccentInk,  // the accent as text: deeper on light surfaces
    Primary,    // accent when dark, blue when light
    OnPrimary,  // text and marks on a primary fill
    OnColor,    // white: text and marks on a saturated fill of any hue
    // The ink of a meaning: lighter on dark surfaces, darker on light ones.
    Success,
    Warning,
    Danger,
    Info,
    // Hues, the same in both looks: what stands for a thing rather than a
    // meaning (a tool, a subject, a timer mode, a medal).
    Red,
    Orange,
    Amber,
    Yellow,
    Gold,
    Green,
    Emerald,
    Teal,
    Cyan,
    Sky,
    Blue,
    BlueDeep,
    Indigo,
    Violet,
    Purple,
    Pink,
    Slate,
    Bronze,
};
