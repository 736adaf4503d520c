#include "dashboard/domain/hours_text.h"

#include <algorithm>
#include <cmath>

namespace hourstext {

QString formatHours(double hours) {
    // Far beyond any study time; keeps the minutes a whole number that fits.
    constexpr double kMostMinutes = 1e15;
    const double minutes = std::round(hours * 60.0);
    if (!(minutes >= 1)) return QStringLiteral("0m");
    const qint64 m = qint64(std::min(minutes, kMostMinutes));
    const qint64 h = m / 60;
    const qint64 rest = m % 60;
    if (h == 0) return QString::number(rest) + QLatin1Char('m');
    if (rest == 0) return QString::number(h) + QLatin1Char('h');
    return QString::number(h) + QStringLiteral("h ") + QString::number(rest) + QLatin1Char('m');
}

}  // namespace hourstext
