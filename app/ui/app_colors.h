#pragma once
// The palette every screen reads. Each colour is a pair, one for the dark and
// one for the light look, chosen by the brightness in force where the view is
// built: the nearest ancestor of the view that forces a brightness (the splash
// is always dark), otherwise the application's brightness (AppTheme).

#include <QColor>
#include <QRgb>
#include <optional>

class QWidget;

struct ColorPair {
    QRgb dark;
    QRgb light;
    QColor pick(bool isDark) const { return QColor::fromRgba(isDark ? dark : light); }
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
    // Text and marks drawn on a primary fill.
    static constexpr ColorPair onPrimary{0xFF000000, 0xFFFFFFFF};

    // Series of charts, in order: sky blue, violet, green, amber, red, cyan
    // (subjects, donut slices, stacked segments, bar kinds). The n-th series
    // takes chartSeries[n % chartSeriesCount].
    static constexpr int chartSeriesCount = 6;
    static constexpr ColorPair chartSeries[chartSeriesCount] = {
        {0xFF38BDF8, 0xFF38BDF8}, {0xFF8B5CF6, 0xFF8B5CF6}, {0xFF10B981, 0xFF10B981},
        {0xFFF59E0B, 0xFFF59E0B}, {0xFFEF4444, 0xFFEF4444}, {0xFF06B6D4, 0xFF06B6D4},
    };
    static ColorPair chartSeriesPair(int index) {
        return chartSeries[((index % chartSeriesCount) + chartSeriesCount) % chartSeriesCount];
    }
    static QColor chartSeriesColor(int index, const QWidget* context = nullptr) {
        return chartSeriesPair(index).pick(isDark(context));
    }

    // The pairs by name, for views that keep a colour role and recolour
    // themselves when the brightness changes.
    enum class Role {
        Bg,
        CardSurface,
        CardSurfaceLight,
        CardBorder,
        TextPrimary,
        TextSecondary,
        TextMuted,
        ProgressTrack,
        PomodoroBg,
        PomodoroBorder,
        StopwatchBg,
        StopwatchBorder,
        TimedBg,
        TimedBorder,
        Accent,     // the brand accent in both looks
        Primary,    // accent when dark, blue when light
        OnPrimary,
        Success,    // the ink pairs of the semantic palette
        Warning,
        Danger,
        Info,
    };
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
};
