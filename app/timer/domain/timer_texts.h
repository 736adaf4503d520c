#pragma once
// Texts and colours the timer screen, the session-complete modal and the
// compact picture-in-picture timer derive from their figures.

#include "base/color_role.h"

#include <QString>

namespace timertext {

// The dial: whole minutes (not capped) and seconds, "25:00", "62:05", "100:00".
QString dialTime(int seconds);
// The compact timer and the modal: "00:45", "25:00", "01:02:05", "100:00:00".
QString clockTime(int seconds);
// Elapsed time on the save button: "0s", "45s", "1m", "1m 30s", "1h", "1h 1m".
QString elapsed(int seconds);

// Today's figures.
QString todayFocus(int minutes);                 // "2h 5m"
QString averagePace(int minutes, int sessions);  // "25m" without sessions
QString dailyGoalPercent(int minutes);           // "49%"
QString minutesLeft(int minutes);                // "120m left"

// The tint of the phase and mode: break green, Pomodoro red, Stopwatch sky
// blue (the accent), Timed violet.
ColorRole activeTint(bool isBreak, const QString& mode);
// The timer screen's subject tints; any other subject is cyan.
ColorRole subjectTint(const QString& subject);

}  // namespace timertext
