#include "core/system_appearance.h"

namespace {
AppearanceSource* g_source = nullptr;
}

void SystemAppearance::setSource(AppearanceSource* source) { g_source = source; }

// Without a source nothing starts yet: one installed later starts on the next call.
void SystemAppearance::start() {
    if (m_started || !g_source) return;
    m_started = true;
    g_source->start(*this);
}
