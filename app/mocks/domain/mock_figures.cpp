/*
 * Turns doubles into display text by working on decimal digits rather than on binary arithmetic.
 * Fixed-point text and numeric rounding share one path, since the rounded number is the fixed text
 * parsed back. Non-finite values are turned aside first, because the digit handling needs a finite
 * number.
 */
#include "mocks/domain/mock_figures.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace mocks {

namespace {

// Every double has a finite decimal expansion; its longest fraction (the
// smallest subnormal) has 1074 digits, and the largest value 309 digits
// before the point.
constexpr int kExactDigits = 1074;

// Expects a value already known not to be finite; anything that is not NaN comes out as an
// infinity.
QString notFiniteText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
}

}  // namespace

QString fixedText(double value, int decimals) {
    if (!std::isfinite(value)) return notFiniteText(value);
    if (decimals < 0) decimals = 0;
    if (decimals > 20) decimals = 20;
    // The exact expansion of |value|, then rounded by hand at `decimals`:
    // up when the first dropped digit is 5 or more (a tie, or above it).
    std::array<char, 320 + kExactDigits> buffer{};
    // The sign is set aside so that rounding up always moves away from zero: -0.25 to one decimal
    // gives -0.3.
    const double magnitude = std::fabs(value);
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::fixed, kExactDigits);
    if (error != std::errc()) return QString::number(value, 'f', decimals);
    std::string digits(buffer.data(), end);
    const size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
    fraction.resize(kExactDigits, '0');
    // One digit decides, because the digits are exact. 1.005 is stored slightly below its written
    // value, so to two decimals it stays 1.00.
    const bool up = fraction[static_cast<size_t>(decimals)] >= '5';
    // The point is left out so that a carry can run from the fraction into the whole part.
    std::string kept = whole + fraction.substr(0, static_cast<size_t>(decimals));
    if (up) {
        // Carries through trailing nines: 9.96875 to one decimal keeps "99", which becomes "00"
        // and then "100", read below as 10.0.
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
        if (i < 0) kept.insert(kept.begin(), '1');
        else ++kept[static_cast<size_t>(i)];
    }
    // Counted from the end, as a carry may have added a digit in front.
    const size_t wholeLength = kept.size() - static_cast<size_t>(decimals);
    std::string out = kept.substr(0, wholeLength);
    if (decimals > 0) out += '.' + kept.substr(wholeLength);
    // A negative value that rounds to zero loses its sign: -0.04 to one decimal is "0.0".
    const bool zero = out.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !zero) out.insert(out.begin(), '-');
    return QString::fromStdString(out);
}

double roundedTo(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    return fixedText(value, decimals).toDouble();
}

QString marksText(double value) {
    if (!std::isfinite(value)) return notFiniteText(value);
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc()) return QString::number(value);
    QString text = QString::fromLatin1(buffer.data(), static_cast<qsizetype>(end - buffer.data()));
    // A text with an exponent is left alone, since ".0" after "1e+20" would no longer be a number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
}

}  // namespace mocks
