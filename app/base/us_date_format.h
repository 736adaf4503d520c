#pragma once
// Dates formatted with en_US patterns ("hh:mm a", "EEE, MMM d, yyyy 'at' hh:mm a").

#include <QDateTime>
#include <QString>

namespace usdate {

// `time` in local time by an ICU pattern in the en_US locale.
QString format(const QDateTime& time, const QString& pattern);

}  // namespace usdate
