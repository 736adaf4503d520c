#pragma once
// Helpers shared by the timer tests: captured log lines and a recorder of the
// engine's publications.

#include "support/log_capture.h"
#include "support/qt_print.h"
#include "timer/domain/background_timer_service.h"

#include <QObject>
#include <QStringList>
#include <vector>

namespace timertest {

using LogCapture = testsupport::LogCapture;

// Records every TimerState the engine publishes.
class Publications {
public:
    explicit Publications(BackgroundTimerService& engine) {
        engine.stateNotifier.listen(&m_context, [this](const TimerState& s) { states.push_back(s); });
    }
    std::vector<TimerState> states;
    size_t size() const { return states.size(); }
    const TimerState& last() const { return states.back(); }
    void clear() { states.clear(); }

private:
    QObject m_context;
};

}  // namespace timertest
