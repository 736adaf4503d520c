/*
 * Keeps one process-wide table from index to slot, filled by the register functions and read by
 * slot() and buildScreen(). Registering an index again overwrites its entry.
 */
#include "ui/screen_slots.h"

#include "ui/screen_placeholder.h"

#include <QHash>

namespace navigation {

namespace {

// Created on first use, so a registration during static initialisation finds it ready.
QHash<int, Slot>& registry() {
    static QHash<int, Slot> all;
    return all;
}

}  // namespace

void registerScreen(int index, ScreenBuilder build, SkeletonSpec skeleton) {
    registry().insert(index, Slot{std::move(build), std::move(skeleton), false});
}

void registerPlaceholder(int index, const QString& title, bool withBack, SkeletonSpec skeleton) {
    ScreenBuilder build = [title, withBack](const ScreenRequest& request) -> QWidget* {
        return new ScreenPlaceholder(title, withBack ? request.callbacks.onBack : std::function<void()>());
    };
    registry().insert(index, Slot{std::move(build), std::move(skeleton), true});
}

const Slot& slot(int index) {
    // Gives the returned reference something lasting to point at when the index is unknown.
    static const Slot empty;
    const auto it = registry().constFind(index);
    return it == registry().constEnd() ? empty : *it;
}

void clearSlots() { registry().clear(); }

QWidget* buildScreen(const ScreenRequest& request) {
    const Slot& s = slot(request.index);
    // The caller gets a widget without a parent from the fallback.
    return s.build ? s.build(request) : new QWidget;
}

}  // namespace navigation
