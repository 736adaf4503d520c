#pragma once
// Study hours as the home dashboard and the statistics screen show them.

#include <QString>

namespace hourstext {

// Hours as whole minutes, rounded half away from zero: "0m" under one minute
// (and for negative or non-finite hours), "45m" under an hour, "2h" for whole
// hours, else "2h 5m".
QString formatHours(double hours);

}  // namespace hourstext
