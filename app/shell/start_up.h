#pragma once
// The start-up order: the shared services come up one after another, each
// either awaited (the next step starts when it has finished) or only started
// (it goes on in the background and reports its own failures), then the root
// view is built.

#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

struct StartUpStep {
    enum class Kind {
        Await,  // the next step starts when this one has finished; a failure ends the start
        Start,  // started without waiting; a failure is logged
    };
    QString name;
    Kind kind;
    std::function<QCoro::Task<void>()> run;
};

// The steps in their order, up to (not including) mounting the root view.
std::vector<StartUpStep> standardStartUpSteps();

// Runs `steps` in order. A failure of an awaited step leaves here.
QCoro::Task<void> runStartUpSteps(std::vector<StartUpStep> steps);

// Runs the standard steps and builds the root view (KelvaraApp), which the
// caller mounts.
QCoro::Task<QWidget*> startApplication();
