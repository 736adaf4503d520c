#pragma once

#include "engine_api.h"

// Registers the five native plug-ins with the engine, in a fixed order.
void RegisterAllPlugins(EngineRef engine);
