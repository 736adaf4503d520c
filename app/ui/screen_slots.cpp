#include "ui/screen_slots.h"

#include "ui/screen_placeholder.h"

#include <algorithm>
#include <array>

namespace navigation {

namespace {

std::array<Slot, kScreenCount>& registry() {
    static std::array<Slot, kScreenCount> all = [] {
        std::array<Slot, kScreenCount> out;
        for (int i = 0; i < kScreenCount; ++i) out[i].index = i;
        return out;
    }();
    return all;
}

}  // namespace

void registerSlot(Slot slot) {
    if (slot.index < 0 || slot.index >= kScreenCount) return;
    const int index = slot.index;
    registry()[index] = std::move(slot);
}

const Slot& slot(int index) { return registry()[std::clamp(index, 0, kScreenCount - 1)]; }

void clearSlots() {
    for (int i = 0; i < kScreenCount; ++i) {
        Slot empty;
        empty.index = i;
        registry()[i] = std::move(empty);
    }
}

QString keyFor(int index, int epoch, const std::optional<QString>& mode) {
    const Slot& s = slot(index);
    if (s.modeInKey) {
        return s.keyPrefix + mode.value_or(QStringLiteral("default")) + QLatin1Char('_') + QString::number(epoch);
    }
    return s.keyPrefix + QString::number(epoch);
}

QWidget* buildScreen(const ScreenRequest& request) {
    const Slot& s = slot(request.index);
    if (s.build) return s.build(request);
    return new ScreenPlaceholder(s.title, s.hasBack ? request.callbacks.onBack : std::function<void()>());
}

}  // namespace navigation
