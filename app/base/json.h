#pragma once
// JSON with ordered keys, and the lenient readers every record uses.
//
// Server replies and cached records are read leniently: a value comes from the
// first of several alternative keys that is present, a missing value takes a
// default, and a list may arrive bare or wrapped under a key such as `data` or
// `items`. None of the readers here throws on malformed input.

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

using Json = nlohmann::ordered_json;

namespace json {

// Conversions between Qt and standard strings (UTF-8).
inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string ss(const QString& s) { return s.toStdString(); }

// The deepest nesting of arrays and objects a JSON text read from outside
// (a reply, a stream event, the store) may have. The records of this app nest
// a handful of levels (an envelope, a record, a list in it, its elements);
// 128 leaves wide room for rich documents, yet every walk over a value that
// recurses once per level (copying, comparing, printing) stays within a few
// tens of kilobytes of stack. Deeper text is refused before anything is built.
inline constexpr int kMaxDepth = 128;

// Why a text could not be read.
enum class ParseFailure {
    NotJson,  // not valid JSON
    TooDeep,  // arrays and objects nested deeper than kMaxDepth
};
// "not valid JSON" or "nested deeper than 128 levels".
QString describe(ParseFailure failure);

// The one reader of JSON text from outside the process: top-level scalars are
// accepted. Returns nullopt when the text is not valid JSON or nests deeper
// than kMaxDepth; `failure`, when given, then says which. Never throws.
std::optional<Json> parse(std::string_view text, ParseFailure* failure = nullptr);
std::optional<Json> parse(const QByteArray& text, ParseFailure* failure = nullptr);
std::optional<Json> parse(const QString& text, ParseFailure* failure = nullptr);

// Whether arrays and objects in `text` nest deeper than `limit` (brackets
// inside strings do not count). Reads the text once and builds nothing.
bool nestsDeeperThan(std::string_view text, int limit);

// Compact text of a value.
QString dump(const Json& value);

// The value under the first of `keys` that is present and not null, or nullptr.
// `value` need not be an object.
const Json* firstOf(const Json& value, std::initializer_list<std::string_view> keys);
const Json* member(const Json& value, std::string_view key);

// Text form of a value the way a dynamic language prints it: strings as they
// are, integers as "12", fractions as "1.5", booleans as "true", null as "null",
// objects and arrays as their JSON text.
QString toText(const Json& value);

// Identity of a record: the text form of its `id` (12 and "12" are the same id),
// or an empty string when there is none.
QString idOf(const Json& record);

// Lenient typed readers over the first present key of several. A number
// that does not fit the type read (a fraction or 1e300 for an integer, and
// NaN or an infinity anywhere) reads as absent.
QString str(const Json& obj, std::initializer_list<std::string_view> keys, const QString& fallback = {});
std::optional<QString> optStr(const Json& obj, std::initializer_list<std::string_view> keys);
qint64 integer(const Json& obj, std::initializer_list<std::string_view> keys, qint64 fallback = 0);
std::optional<qint64> optInteger(const Json& obj, std::initializer_list<std::string_view> keys);
double number(const Json& obj, std::initializer_list<std::string_view> keys, double fallback = 0.0);
std::optional<double> optNumber(const Json& obj, std::initializer_list<std::string_view> keys);
bool boolean(const Json& obj, std::initializer_list<std::string_view> keys, bool fallback = false);
QStringList stringList(const Json& obj, std::initializer_list<std::string_view> keys);

// Number from a JSON number or from numeric text ("12", "1.5"); nullopt otherwise.
std::optional<double> asNumber(const Json& value);

// How integerWithin() reads a number outside the range asked for.
enum class OutOfRange {
    Absent,   // as no value
    Nearest,  // as the nearest end of the range
};
// The one reader of whole numbers: a JSON number, signed or unsigned
// (2^64 - 1 is a large number, never -1) or with a fraction (dropped), or
// numeric text, kept within lowest … highest as `outside` says. Nothing for
// NaN, an infinity, or a value of another kind. Every integer field goes
// through it.
std::optional<qint64> integerWithin(const Json& value, qint64 lowest, qint64 highest,
                                    OutOfRange outside = OutOfRange::Absent);
// integerWithin() over the whole qint64 range: nullopt when it does not fit
// (1e19, "1e300", 2^64 - 1).
std::optional<qint64> asInteger(const Json& value);

// `value` with its fraction dropped when that fits a qint64; nullopt for NaN,
// the infinities and anything outside the range. Converting such a double
// directly is undefined behaviour.
std::optional<qint64> wholeNumber(double value);
// A whole number for an int field: nullopt when absent or outside int's range.
std::optional<int> fitInt(std::optional<qint64> value);

// A list that may arrive bare or wrapped: returns `value` when it is an array,
// otherwise the first of `wrapperKeys` holding an array (one level deep, then
// inside a `data` object). Returns an empty array when nothing matches.
Json list(const Json& value, std::initializer_list<std::string_view> wrapperKeys = {"data", "items"});

// The object itself, or the object under the first of `wrapperKeys` that holds
// one (for replies such as {"data": {...}} or {"user": {...}}).
Json unwrapObject(const Json& value, std::initializer_list<std::string_view> wrapperKeys);

// Strict readers for records whose format says a wrong type fails the whole
// read: they throw json::TypeError, which the record's caller catches. A
// number outside the range of the type read is absent, not an error.
struct TypeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
std::optional<QString> strictStr(const Json& obj, std::string_view key);
std::optional<double> strictNumber(const Json& obj, std::string_view key);
std::optional<qint64> strictInteger(const Json& obj, std::string_view key);
std::optional<bool> strictBool(const Json& obj, std::string_view key);

// Converting Qt values to JSON.
inline Json of(const QString& s) { return Json(s.toStdString()); }
Json of(const QStringList& list);

}  // namespace json
