#pragma once
// What the main navigation builds in each slot of its index: the screen
// builder and the loading skeleton a feature registered for it, or the
// placeholder the shell registered for a screen still to come. What a slot
// is called, its key and its way back are the screen catalogue's (core);
// this registry holds only what is built.

#include "ui/skeletons.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace navigation {

// What the main navigation hands the screens.
struct Callbacks {
    std::function<void(int)> onNavigate;               // select a screen
    std::function<void()> onBack;                      // select the screen's back target
    std::function<void()> onViewStats;                 // select the statistics
    std::function<void(const QString&)> onStartTimer;  // select the timer in a mode
};

struct ScreenRequest {
    int index = 0;
    std::optional<QString> mode;  // the mode the screen opens in (the timer's)
    Callbacks callbacks;
};

using ScreenBuilder = std::function<QWidget*(const ScreenRequest&)>;

struct Slot {
    ScreenBuilder build;    // empty while nothing is registered
    SkeletonSpec skeleton;  // the screen's loading placeholder (empty when it has none)
    bool placeholder = false;  // stands in for a screen still to come
};

// A feature's screen in `index`: its builder and its skeleton. Replaces what
// the slot held (a placeholder too).
void registerScreen(int index, ScreenBuilder build, SkeletonSpec skeleton = {});
// A screen still to come: a placeholder with `title`, handed the back
// callback when `withBack`, and the skeleton drawn for the screen already.
void registerPlaceholder(int index, const QString& title, bool withBack, SkeletonSpec skeleton = {});
// What `index` holds; an empty slot when nothing is registered there.
const Slot& slot(int index);
// Forgets every registration.
void clearSlots();

// Builds the screen of `request.index` through its slot; an empty view when
// nothing is registered there.
QWidget* buildScreen(const ScreenRequest& request);

}  // namespace navigation
