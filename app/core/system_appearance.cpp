#include "core/system_appearance.h"

namespace {
AppearanceSource* g_source = nullptr;
}

void SystemAppearance::setSource(AppearanceSource* source) { g_source = source; }

void SystemAppearance::start() {
    if (m_started) return;
    m_started = true;
    if (g_source) g_source->start(*this);
}
