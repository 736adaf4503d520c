#pragma once
// The screens of the main navigation by index: names, keys and the one
// factory that builds a screen. A feature registers its screen in
// buildNavigationScreen(); until then its slot shows a placeholder with the
// screen's name.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace navigation {

constexpr int kScreenCount = 27;
constexpr int kHome = 0;
constexpr int kTimer = 1;
constexpr int kStatistics = 6;
constexpr int kUnused = 25;  // an empty view that nothing selects

struct Slot {
    int index;
    const char* screen;     // the screen's view
    const char* keyPrefix;  // its key is the prefix followed by the epoch
    const char* title;      // what the student reads
    bool hasBack;           // built with a back callback (to the home screen)
};
// The slot of `index` (clamped to the index).
const Slot& slot(int index);

// The key of the screen built at `index` in `epoch`; the timer's carries its
// mode: "timer_" + (mode or "default") + "_" + epoch.
QString keyFor(int index, int epoch, const std::optional<QString>& timerMode = std::nullopt);

// What the main navigation hands the screens.
struct Callbacks {
    std::function<void(int)> onNavigate;              // select a screen
    std::function<void()> onBack;                     // select the home screen
    std::function<void()> onViewStats;                // select the statistics
    std::function<void(const QString&)> onStartTimer; // select the timer in a mode
};

struct ScreenRequest {
    int index = 0;
    std::optional<QString> timerMode;  // the timer's initial mode
    Callbacks callbacks;
};

// Builds the screen of `request.index` with the arguments its slot takes.
QWidget* buildNavigationScreen(const ScreenRequest& request);

// The compact timer shown alone while picture-in-picture is on.
QWidget* buildPipOverlay();

}  // namespace navigation
