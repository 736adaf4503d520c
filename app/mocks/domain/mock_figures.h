#pragma once
// How the mock-test figures are written: fixed-point texts rounded with an
// exact half going up (80.25 to one decimal is 80.3; printf and std::format
// would round that tie to even, 80.2), and marks in their shortest form with
// at least one decimal (2.0, 0.25).

#include <QString>

namespace mocks {

// `value` with `decimals` digits after the point (none: a whole number),
// rounded on its exact value, a tie away from zero; no thousands separators.
// "NaN", "Infinity" and "-Infinity" for those values.
QString fixedText(double value, int decimals);

// `value` rounded as fixedText() rounds it.
double roundedTo(double value, int decimals);

// The shortest text that reads back as `value`, with at least one digit
// after the point: 2 gives "2.0", 0.25 gives "0.25", 0.1 gives "0.1".
QString marksText(double value);

}  // namespace mocks
