#pragma once
// The palette every screen reads. Each colour is a pair, one for the dark and
// one for the light look, chosen by the brightness in force where the view is
// built: the nearest ancestor of the view that forces a brightness (the splash
// is always dark), otherwise the application's brightness (AppTheme).

#include "base/color_role.h"

#include <QColor>
#include <QRgb>
#include <optional>

class QWidget;

struct ColorPair {
    QRgb dark;
    QRgb light;
    QColor pick(bool isDark) const { return QColor::fromRgba(isDark ? dark : light); }
    // Both colours at `opacity` (0 to 1).
    constexpr ColorPair faded(double opacity) const {
        const QRgb alpha = QRgb((opacity < 0 ? 0 : opacity > 1 ? 1 : opacity) * 255) << 24;
        return {(dark & 0x00FFFFFFu) | alpha, (light & 0x00FFFFFFu) | alpha};
    }
};

class AppColors {
public:
    // Named pairs (0xAARRGGBB).
    static constexpr ColorPair bg{0xFF0A0D14, 0xFFF1F5F9};
    static constexpr ColorPair cardSurface{0xFF131826, 0xFFFFFFFF};
    static constexpr ColorPair cardSurfaceLight{0xFF1A2234, 0xFFF8FAFC};
    static constexpr ColorPair cardBorder{0xFF1E293B, 0xFFCBD5E1};
    static constexpr ColorPair textPrimary{0xFFFFFFFF, 0xFF0F172A};
    static constexpr ColorPair textSecondary{0xFF94A3B8, 0xFF475569};
    static constexpr ColorPair textMuted{0xFF64748B, 0xFF64748B};
    static constexpr ColorPair progressTrack{0xFF1E263B, 0xFFE2E8F0};
    static constexpr ColorPair pomodoroBg{0xFF22141F, 0xFFFEF2F2};
    static constexpr ColorPair pomodoroBorder{0xFF3B1D33, 0xFFFECACA};
    static constexpr ColorPair stopwatchBg{0xFF0F2035, 0xFFF0F9FF};
    static constexpr ColorPair stopwatchBorder{0xFF193454, 0xFFBAE6FD};
    static constexpr ColorPair timedBg{0xFF1B1530, 0xFFFAF5FF};
    static constexpr ColorPair timedBorder{0xFF2E2252, 0xFFE9D5FF};
    // A surface raised above a card (the chosen segment of a switcher, a
    // sheet over a card) and its outline; a surface sunk into a card (a
    // switcher's track) and its outline.
    static constexpr ColorPair raisedSurface{0xFF1E293B, 0xFFFFFFFF};
    static constexpr ColorPair raisedBorder{0xFF334155, 0xFFCBD5E1};
    static constexpr ColorPair sunkenSurface{0xFF0B1120, 0xFFF1F5F9};
    static constexpr ColorPair sunkenBorder{0xFF1E293B, 0xFFE2E8F0};

    // Brand colours, the same in both looks.
    static constexpr QRgb accent = 0xFF38BDF8;  // dark theme's primary, selections, links
    static constexpr QRgb blue = 0xFF3B82F6;    // light theme's primary
    static constexpr QRgb orange = 0xFFF97316;  // secondary in both themes
    // Outcome colours of snack bars and marks.
    static constexpr QRgb success = 0xFF10B981;
    static constexpr QRgb failure = 0xFFEF4444;
    static constexpr QRgb savedForLater = 0xFFF59E0B;

    // The semantic palette. Fills, tracks and marks of a meaning use these,
    // the same in both looks; text and icons of a meaning read in its ink
    // pair (the Success, Warning, Danger and Info roles), a lighter shade on
    // dark surfaces and a darker one on light surfaces.
    static constexpr QRgb warning = 0xFFF59E0B;
    static constexpr QRgb danger = 0xFFEF4444;
    static constexpr QRgb info = 0xFF3B82F6;
    static constexpr ColorPair successInk{0xFF34D399, 0xFF059669};
    static constexpr ColorPair warningInk{0xFFFBBF24, 0xFFD97706};
    static constexpr ColorPair dangerInk{0xFFF87171, 0xFFDC2626};
    static constexpr ColorPair infoInk{0xFF60A5FA, 0xFF2563EB};
    // The accent as text: the accent on dark surfaces, a deeper sky that
    // reads on light ones (a selected entry's label, a link).
    static constexpr ColorPair accentInk{0xFF38BDF8, 0xFF0284C7};
    // Text and marks drawn on a primary fill.
    static constexpr ColorPair onPrimary{0xFF000000, 0xFFFFFFFF};
    // Text and marks drawn on a saturated fill of any hue (a filled button,
    // a banner, the hub): white in both looks (Role::OnColor).
    static constexpr QRgb onColor = 0xFFFFFFFF;

    // Hues, the same in both looks, for what stands for a thing rather than
    // a meaning: a tool's tile, a subject, a timer mode, a medal. Each has
    // its role (Role::Red ...). The timer modes' accents are red (Pomodoro),
    // the accent (Stopwatch) and violet (Timed).
    static constexpr QRgb red = 0xFFEF4444;
    static constexpr QRgb amber = 0xFFF59E0B;
    static constexpr QRgb yellow = 0xFFEAB308;
    static constexpr QRgb gold = 0xFFFACC15;
    static constexpr QRgb green = 0xFF22C55E;
    static constexpr QRgb emerald = 0xFF10B981;
    static constexpr QRgb emeraldDeep = 0xFF059669;
    static constexpr QRgb teal = 0xFF14B8A6;
    static constexpr QRgb cyan = 0xFF06B6D4;
    static constexpr QRgb sky = 0xFF0EA5E9;
    static constexpr QRgb blueDeep = 0xFF1D4ED8;
    static constexpr QRgb indigo = 0xFF6366F1;
    static constexpr QRgb violet = 0xFF8B5CF6;
    static constexpr QRgb purple = 0xFFA855F7;
    static constexpr QRgb pink = 0xFFEC4899;
    static constexpr QRgb slate = 0xFF94A3B8;
    static constexpr QRgb bronze = 0xFFCD7F32;
    static constexpr QRgb navy = 0xFF0F172A;  // the deep ground behind a glow (the splash)

    // A meaning as a soft tag: a tinted fill, an outline and the ink of its
    // text, each a pair (the dark look's fill and outline carry their
    // opacity). Priority badges, outcome tags.
    struct Tone {
        ColorPair fill;
        ColorPair border;
        ColorPair ink;
    };
    static constexpr Tone successTone{{0x66064E3B, 0xFFD1FAE5}, {0x8010B981, 0xFF6EE7B7}, successInk};
    static constexpr Tone warningTone{{0x6678350F, 0xFFFEF3C7}, {0x80F59E0B, 0xFFFCD34D}, warningInk};
    static constexpr Tone dangerTone{{0x667F1D1D, 0xFFFEE2E2}, {0x80EF4444, 0xFFFCA5A5}, dangerInk};
    static constexpr Tone infoTone{{0x661E3A8A, 0xFFDBEAFE}, {0x803B82F6, 0xFF93C5FD}, infoInk};
    // The tone of Role::Success, Warning or Danger; Info for any other role.
    static const Tone& tone(ColorRole meaning);

    // Bars of a chart by kind, as top-to-bottom gradients: the current one
    // (today, this week), a peak, and the rest.
    struct Gradient {
        QRgb top;
        QRgb bottom;
    };
    static constexpr Gradient currentBar{accent, 0xFF2563EB};
    static constexpr Gradient peakBar{0xFFFBBF24, 0xFFD97706};
    static constexpr Gradient normalBar{0xFF34D399, 0xFF059669};

    // Study intensity, weakest to strongest: the greens of heatmaps and
    // study calendars.
    static constexpr int intensityLevels = 3;
    static constexpr QRgb intensity[intensityLevels] = {0xFF065F46, 0xFF059669, 0xFF10B981};

    // Series of charts, in order: sky blue, violet, green, amber, red, cyan
    // (subjects, donut slices, stacked segments, bar kinds). The n-th series
    // takes chartSeries[n % chartSeriesCount].
    static constexpr int chartSeriesCount = 6;
    static constexpr ColorPair chartSeries[chartSeriesCount] = {
        {accent, accent}, {violet, violet}, {emerald, emerald}, {amber, amber}, {red, red}, {cyan, cyan},
    };
    static ColorPair chartSeriesPair(int index) {
        return chartSeries[((index % chartSeriesCount) + chartSeriesCount) % chartSeriesCount];
    }
    static QColor chartSeriesColor(int index, const QWidget* context = nullptr) {
        return chartSeriesPair(index).pick(isDark(context));
    }

    // The pairs by name (base/color_role.h): what rules return instead of a
    // colour, and what views keep to recolour themselves when the brightness
    // changes.
    using Role = ColorRole;
    static ColorPair pair(Role role);
    static QColor get(Role role, const QWidget* context = nullptr) { return pair(role).pick(isDark(context)); }

    // True when the brightness in force at `context` is dark. Without a
    // context: the application's brightness.
    static bool isDark(const QWidget* context = nullptr);

    // Forces a brightness on `widget` and everything inside it (nullopt:
    // follow the application again).
    static void setBrightnessOverride(QWidget* widget, std::optional<bool> dark);

    static QColor getBg(const QWidget* context = nullptr) { return get(Role::Bg, context); }
    static QColor getCardSurface(const QWidget* context = nullptr) { return get(Role::CardSurface, context); }
    static QColor getCardSurfaceLight(const QWidget* context = nullptr) { return get(Role::CardSurfaceLight, context); }
    static QColor getCardBorder(const QWidget* context = nullptr) { return get(Role::CardBorder, context); }
    static QColor getTextPrimary(const QWidget* context = nullptr) { return get(Role::TextPrimary, context); }
    static QColor getTextSecondary(const QWidget* context = nullptr) { return get(Role::TextSecondary, context); }
    static QColor getTextMuted(const QWidget* context = nullptr) { return get(Role::TextMuted, context); }
    static QColor getProgressTrack(const QWidget* context = nullptr) { return get(Role::ProgressTrack, context); }
    static QColor getPomodoroBg(const QWidget* context = nullptr) { return get(Role::PomodoroBg, context); }
    static QColor getPomodoroBorder(const QWidget* context = nullptr) { return get(Role::PomodoroBorder, context); }
    static QColor getStopwatchBg(const QWidget* context = nullptr) { return get(Role::StopwatchBg, context); }
    static QColor getStopwatchBorder(const QWidget* context = nullptr) { return get(Role::StopwatchBorder, context); }
    static QColor getTimedBg(const QWidget* context = nullptr) { return get(Role::TimedBg, context); }
    static QColor getTimedBorder(const QWidget* context = nullptr) { return get(Role::TimedBorder, context); }

    static QColor getAccent(const QWidget* context = nullptr) { return get(Role::Accent, context); }
    static QColor getAccentInk(const QWidget* context = nullptr) { return get(Role::AccentInk, context); }
    static QColor getOnColor(const QWidget* context = nullptr) { return get(Role::OnColor, context); }
    static QColor getOnPrimary(const QWidget* context = nullptr) { return get(Role::OnPrimary, context); }
    static QColor getSuccess(const QWidget* context = nullptr) { return get(Role::Success, context); }
    static QColor getWarning(const QWidget* context = nullptr) { return get(Role::Warning, context); }
    static QColor getDanger(const QWidget* context = nullptr) { return get(Role::Danger, context); }
    static QColor getInfo(const QWidget* context = nullptr) { return get(Role::Info, context); }

    // The primary colour of the theme in force (accent when dark, blue when light).
    static QColor primary(const QWidget* context = nullptr) {
        return QColor::fromRgba(isDark(context) ? accent : blue);
    }

    // `color` with its alpha set to `opacity` (0 to 1).
    static QColor withOpacity(QColor color, qreal opacity) {
        color.setAlphaF(opacity);
        return color;
    }
    static QColor withOpacity(QRgb rgba, qreal opacity) { return withOpacity(QColor::fromRgba(rgba), opacity); }
    // `role` at `opacity` in the look in force at `context`.
    static QColor get(Role role, qreal opacity, const QWidget* context) { return withOpacity(get(role, context), opacity); }
    // Black at `opacity`: shadows, the dark side of a glow, the barrier
    // behind a dialog, a scrim over a picture.
    static QColor shade(qreal opacity) { return withOpacity(QRgb(0xFF000000), opacity); }
    // White at `opacity`: highlights and marks on a saturated or dark fill.
    static QColor light(qreal opacity) { return withOpacity(onColor, opacity); }
};
