#pragma once
// The application's start behind the engine's entry point.

#include "platform/engine_bridge.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

// The application's own start-up, run once with the program's arguments.
using AppMain = QCoro::Task<void> (*)(QStringList args);

// What the entry point does: checks the engine's interface version, keeps
// its view, connects the plug-ins it names and starts `appMain` on the event
// loop (a failure of the start-up ends it with one log line). Gives 0 when
// the application has started, 1 when the engine is refused.
int startEngine(const VeloraneEngineStart* start, AppMain appMain);
