#pragma once
// Checks of query values and body fields that refuse bad input with 400 and
// a message naming the field ({"message", "errors": [{field, message}]}).

#include "server.h"
#include "study_days.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace checks {

[[noreturn]] inline void badRequest(const char* field, const QString& message) {
    HttpError error{400, message};
    error.errors.push_back({{"field", field}, {"message", message.toStdString()}});
    throw error;
}

// Characters as the student counts them (an emoji is one).
inline qsizetype characters(const QString& text) { return text.toUcs4().size(); }

// A text field, trimmed; nullopt when the key is missing or null. Another
// type, or more than `maxLength` characters, is refused.
inline std::optional<QString> text(const Json& body, const char* key, qsizetype maxLength) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) badRequest(key, QStringLiteral("%1 must be text.").arg(QLatin1String(key)));
    const QString value = QString::fromStdString(it->get<std::string>()).trimmed();
    if (characters(value) > maxLength)
        badRequest(key, QStringLiteral("%1 is too long (at most %2 characters).").arg(QLatin1String(key)).arg(maxLength));
    return value;
}

// A whole number within min … max; nullopt when the key is missing or null.
inline std::optional<qint64> wholeNumber(const Json& body, const char* key, qint64 min, qint64 max) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return std::nullopt;
    std::optional<qint64> value;
    if (it->is_number_unsigned()) {
        const quint64 u = it->get<quint64>();
        if (u <= static_cast<quint64>(max)) value = static_cast<qint64>(u);
    } else if (it->is_number_integer()) {
        value = it->get<qint64>();
    } else if (it->is_number_float()) {
        const double d = it->get<double>();
        if (d >= static_cast<double>(min) && d <= static_cast<double>(max) && d == std::floor(d))
            value = static_cast<qint64>(d);
    }
    if (!value || *value < min || *value > max)
        badRequest(key, QStringLiteral("%1 must be a whole number from %2 to %3.").arg(QLatin1String(key)).arg(min).arg(max));
    return value;
}

// A "yyyy-MM-dd" day in a body field; nullopt when missing or null.
inline std::optional<QDate> day(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return std::nullopt;
    const auto parsed = it->is_string() ? days::parseKey(QString::fromStdString(it->get<std::string>()))
                                        : std::optional<QDate>();
    if (!parsed) badRequest(key, QStringLiteral("%1 must be a day written yyyy-MM-dd.").arg(QLatin1String(key)));
    return parsed;
}

// A "yyyy-MM-dd" day in the query; nullopt when the query has no such item.
inline std::optional<QDate> queryDay(const Request& r, const char* key) {
    const QString name = QLatin1String(key);
    if (!r.query.hasQueryItem(name)) return std::nullopt;
    const auto parsed = days::parseKey(r.queryValue(name));
    if (!parsed) badRequest(key, QStringLiteral("%1 must be a day written yyyy-MM-dd.").arg(name));
    return parsed;
}

// A query value that must be one of `allowed` (exactly); `fallback` when the
// query has no such item.
inline QString queryChoice(const Request& r, const char* key, const QStringList& allowed, const QString& fallback) {
    const QString name = QLatin1String(key);
    if (!r.query.hasQueryItem(name)) return fallback;
    const QString value = r.queryValue(name);
    if (!allowed.contains(value))
        badRequest(key, QStringLiteral("%1 must be one of %2.").arg(name, allowed.join(QStringLiteral(", "))));
    return value;
}

// A whole-number query value within min … max; `fallback` when absent.
inline qint64 queryNumber(const Request& r, const char* key, qint64 min, qint64 max, qint64 fallback) {
    const QString name = QLatin1String(key);
    if (!r.query.hasQueryItem(name)) return fallback;
    const QString value = r.queryValue(name);
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    // Digits only: no sign, blanks or exponent.
    const bool digits = !value.isEmpty() && value.size() <= 18 &&
                        std::all_of(value.begin(), value.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (!ok || !digits || n < min || n > max)
        badRequest(key, QStringLiteral("%1 must be a whole number from %2 to %3.").arg(name).arg(min).arg(max));
    return n;
}

}  // namespace checks
