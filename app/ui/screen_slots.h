#pragma once
// The screens of the main navigation by index: a fixed index of 27 slots,
// each registered by the feature that owns it with its screen's name, key
// prefix, title, whether it is built with a way back, the factory that builds
// the screen and the description of its skeleton. A slot nobody registered
// shows a placeholder with the screen's title.

#include "ui/skeletons.h"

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

// What the main navigation hands the screens.
struct Callbacks {
    std::function<void(int)> onNavigate;               // select a screen
    std::function<void()> onBack;                      // select the home screen
    std::function<void()> onViewStats;                 // select the statistics
    std::function<void(const QString&)> onStartTimer;  // select the timer in a mode
};

struct ScreenRequest {
    int index = 0;
    std::optional<QString> mode;  // the mode the screen opens in (the timer's)
    Callbacks callbacks;
};

struct Slot {
    int index = 0;
    QString screen;     // the screen's view
    QString keyPrefix;  // its key is the prefix followed by the epoch
    QString title;      // what the student reads
    bool hasBack = false;  // built with a back callback (to the home screen)
    // The key carries the mode: prefix + (mode or "default") + "_" + epoch.
    bool modeInKey = false;
    // Builds the screen; empty until the screen exists (a placeholder shows).
    std::function<QWidget*(const ScreenRequest&)> build;
    // The screen's loading placeholder (empty when it has none).
    SkeletonSpec skeleton;
};

// Registers (or replaces) the slot of `slot.index`; an index outside the
// range is ignored.
void registerSlot(Slot slot);
// The slot of `index` (clamped to the index); a slot nobody registered has
// only its index.
const Slot& slot(int index);
// Forgets every registration.
void clearSlots();

// The key of the screen built at `index` in `epoch`.
QString keyFor(int index, int epoch, const std::optional<QString>& mode = std::nullopt);

// Builds the screen of `request.index` through its slot; a slot without a
// factory builds the placeholder with the screen's title (and the back
// callback when the slot has one).
QWidget* buildScreen(const ScreenRequest& request);

}  // namespace navigation
