#pragma once
// Helpers shared by the timer tests: captured log lines and a recorder of the
// engine's publications.

#include "core/log.h"
#include "timer/background_timer_service.h"

#include <QObject>
#include <QStringList>
#include <vector>

#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace timertest {

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        lines().clear();
        vlog::setSink([](const QString& line) { lines().append(line); });
    }
    ~LogCapture() { vlog::setSink(nullptr); }
    static QStringList& lines() {
        static QStringList list;
        return list;
    }
    bool contains(const QString& prefix) const {
        for (const auto& line : lines()) {
            if (line.startsWith(prefix)) return true;
        }
        return false;
    }
    int count(const QString& prefix) const {
        int n = 0;
        for (const auto& line : lines()) n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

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
