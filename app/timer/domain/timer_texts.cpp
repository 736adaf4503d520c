/*
 * Turns plain second and minute counts into the timer's display texts and picks its tints. The
 * functions keep no state, and each result depends on its arguments alone.
 */
#include "timer/domain/timer_texts.h"

#include <algorithm>
#include <cmath>

namespace timertext {

namespace {
// Pads to two digits but never cuts longer numbers, so 125 stays "125".
QString two(qint64 n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
}  // namespace

// Minutes run on past 59: 7500 seconds read "125:00", where clockTime gives "02:05:00". Negative
// input shows as zero in both.
QString dialTime(int seconds) {
    const int s = std::max(0, seconds);
    return two(s / 60) + QLatin1Char(':') + two(s % 60);
}

QString clockTime(int seconds) {
    const int s = std::max(0, seconds);
    const int h = s / 3600;
    const int m = (s % 3600) / 60;
    if (h == 0) return two(m) + QLatin1Char(':') + two(s % 60);
    return two(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(s % 60);
}

QString elapsed(int e) {
    if (e < 1) return QStringLiteral("0s");
    if (e < 60) return QString::number(e) + QLatin1Char('s');
    const int h = e / 3600;
    const int m = (e % 3600) / 60;
    const int s = e % 60;
    if (e < 3600) return s == 0 ? QStringLiteral("%1m").arg(m) : QStringLiteral("%1m %2s").arg(m).arg(s);
    // From an hour on the seconds are dropped: 3725 gives "1h 2m" and 3605 gives "1h".
    return m == 0 ? QStringLiteral("%1h").arg(h) : QStringLiteral("%1h %2m").arg(h).arg(m);
}

QString todayFocus(int minutes) {
    return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
}

QString averagePace(int minutes, int sessions) {
    // Without sessions a fixed text stands in, which also avoids dividing by zero.
    if (sessions < 1) return QStringLiteral("25m");
    return QString::number(std::lround(static_cast<double>(minutes) / sessions)) + QLatin1Char('m');
}

QString dailyGoalPercent(int minutes) {
    const double percent = std::clamp(minutes / 120.0 * 100.0, 0.0, 100.0);
    // The cast drops the fraction, so 119 of the 120 minutes show 99% and 100% appears only once
    // the goal is met.
    return QString::number(static_cast<int>(percent)) + QLatin1Char('%');
}

QString minutesLeft(int minutes) {
    // Uses the same 120-minute goal as dailyGoalPercent; change both together. Beyond the goal it
    // stays at 0.
    return QString::number(std::clamp(120 - minutes, 0, 999)) + QStringLiteral("m left");
}

ColorRole activeTint(bool isBreak, const QString& mode) {
    // A break overrides the mode's own tint.
    if (isBreak) return ColorRole::Emerald;
    if (mode == QLatin1String("Pomodoro")) return ColorRole::Red;
    if (mode == QLatin1String("Stopwatch")) return ColorRole::Accent;
    return ColorRole::Violet;
}

ColorRole subjectTint(const QString& subject) {
    const QString s = subject.toLower();
    if (s == QLatin1String("mathematics")) return ColorRole::Accent;
    if (s == QLatin1String("reasoning")) return ColorRole::Violet;
    if (s == QLatin1String("english")) return ColorRole::Emerald;
    if (s == QLatin1String("general awareness") || s == QLatin1String("current affairs")) return ColorRole::Amber;
    // history::subjectTint uses pink for this subject and knows more names, so the two are not
    // interchangeable.
    if (s == QLatin1String("mock test")) return ColorRole::Red;
    return ColorRole::Cyan;
}

}  // namespace timertext
