#pragma once
// The application's start-up: brings the services up and mounts the root view.

#include <QStringList>
#include <qcoro/qcorotask.h>

// Run once by the engine with the program's arguments.
QCoro::Task<void> appMain(QStringList args);
