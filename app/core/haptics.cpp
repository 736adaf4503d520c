/*
 * Keeps the installed engine's pointer and hands out a shared engine that does nothing while it is
 * null.
 */
#include "core/haptics.h"

namespace {

Haptics* g_haptics = nullptr;

class NoHaptics final : public Haptics {
public:
    void perform(Feedback) override {}
};

}  // namespace

Haptics& Haptics::current() {
    static NoHaptics none;
    return g_haptics ? *g_haptics : none;
}

void Haptics::setCurrent(Haptics* haptics) { g_haptics = haptics; }
