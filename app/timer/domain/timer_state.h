#pragma once
// The timer engine's published snapshot. Immutable by convention: a change
// builds a new value and the engine publishes it; two publications are never
// compared, so every one of them reaches the listeners.

#include <QDateTime>
#include <QString>
#include <optional>

struct TimerState {
    // A timer has been started and not stopped or completed; stays true while paused.
    bool isRunning = false;
    bool isPaused = false;
    // The countdown is a break phase (always false for the stopwatch).
    bool isBreak = false;
    QString subject = QStringLiteral("Mathematics");
    // "Pomodoro", "Stopwatch" or "Timed"; only "Stopwatch" counts up.
    QString mode = QStringLiteral("Pomodoro");
    // Length of the current countdown (1500 in stopwatch states).
    int totalSeconds = 1500;
    // Whole seconds left of the countdown, rounded up (1500 in stopwatch states).
    int remainingSeconds = 1500;
    // Whole seconds counted by the stopwatch (0 in countdown states).
    int stopwatchSeconds = 0;
    // Wall-clock anchor of a running, unpaused countdown: the moment it reaches zero.
    std::optional<QDateTime> targetEndTime = std::nullopt;
    // Wall-clock anchor of a running, unpaused stopwatch: now minus the seconds counted.
    std::optional<QDateTime> stopwatchStartTime = std::nullopt;

    bool isStopwatch() const { return mode == QLatin1String("Stopwatch"); }

    struct Changes {
        std::optional<bool> isPaused = std::nullopt;
        std::optional<int> remainingSeconds = std::nullopt;
        std::optional<int> stopwatchSeconds = std::nullopt;
        std::optional<QDateTime> targetEndTime = std::nullopt;
        std::optional<QDateTime> stopwatchStartTime = std::nullopt;
        bool clearTargetEndTime = false;
        bool clearStopwatchStartTime = false;
    };
    // A copy with the given values; a clear flag drops that anchor whatever
    // else is given.
    TimerState copyWith(const Changes& c) const {
        TimerState next = *this;
        if (c.isPaused) next.isPaused = *c.isPaused;
        if (c.remainingSeconds) next.remainingSeconds = *c.remainingSeconds;
        if (c.stopwatchSeconds) next.stopwatchSeconds = *c.stopwatchSeconds;
        if (c.targetEndTime) next.targetEndTime = c.targetEndTime;
        if (c.stopwatchStartTime) next.stopwatchStartTime = c.stopwatchStartTime;
        if (c.clearTargetEndTime) next.targetEndTime.reset();
        if (c.clearStopwatchStartTime) next.stopwatchStartTime.reset();
        return next;
    }
};
