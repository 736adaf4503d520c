#pragma once
// The start-up order: the shared services come up one after another, each
// either awaited (the next step starts when it has finished) or only started
// (it goes on in the background and reports its own failures), then the root
// view is built.

#include "base/singleton.h"

#include <QObject>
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

// How many of the standard steps the first frame needs: the toolkit. The
// first frame is the splash at its start, in its own dark look and with no
// text yet, so the others wait until it is on screen: the fonts, the theme's
// stored choice, the store, then flags, connectivity, the outbox, push, the
// stored session with the credential store, the timer engine and branding.
inline constexpr std::size_t kFirstFrameSteps = 1;

// The program's start: runs the first frame's steps, builds the root view
// and hands it to `mount`. Once the root view has been drawn on screen (or
// after a second, for a window that stays hidden), what the later steps wait
// on runs on the thread pool (the store file opened, the font files read,
// the session bus reached), then `beforeRest` runs and the other steps, in
// their order. The splash waits for them (DeferredStartUp). A failure of the
// first frame's steps leaves here with nothing mounted; a failure of a later
// awaited step is logged and ends the start there.
QCoro::Task<void> startApplicationFirstFrameFirst(std::function<void(QWidget*)> mount,
                                                  std::function<void()> beforeRest);

// Whether start-up steps deferred past the first frame are still running.
// The root flow leaves its splash only after they have finished: the stored
// session decides where it goes.
class DeferredStartUp : public QObject, public Singleton<DeferredStartUp> {
    Q_OBJECT
    friend class Singleton<DeferredStartUp>;

public:
    bool running() const { return m_running; }
    void setRunning(bool running);

Q_SIGNALS:
    void finished();

private:
    DeferredStartUp() = default;
    bool m_running = false;
};
