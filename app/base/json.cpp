/*
 * Checks and parses JSON text, then reads typed fields out of the resulting values. Field lookups
 * by key rest on member(), which treats a missing key, a null and a value that is no object alike
 * as absent; lenient readers then try the next key or use the fallback, and strict ones return
 * nullopt. Integer fields go through wholeOf() and integerWithin(), which remember on which side a
 * number left the range. Nothing here keeps state, but member() and firstOf() return pointers into
 * the value passed in, valid only while that value lives unchanged.
 */
#include "base/json.h"

#include <climits>
#include <cmath>
#include <limits>

namespace json {

QString describe(ParseFailure failure) {
    switch (failure) {
    case ParseFailure::TooDeep: return QStringLiteral("nested deeper than %1 levels").arg(kMaxDepth);
    case ParseFailure::NotJson: break;
    }
    return QStringLiteral("not valid JSON");
}

bool nestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The flag covers exactly one character after a backslash: in "a\"[" the escaped quote
            // does not end the string, so the bracket is not counted, while after a double
            // backslash a quote does end it.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            // With a limit of 2, "[[1],[2]]" passes, as its depth peaks at 2, and "[[[" is refused
            // at its third bracket.
            if (++depth > limit) return true;
            break;
        case ']':
        case '}':
            // Stopping at zero keeps stray closing brackets from offsetting later opening ones:
            // "]][[[" still reaches depth 3. Whether brackets match is left to the parser.
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return false;
}

std::optional<Json> parse(std::string_view text, ParseFailure* failure) {
    // A NUL is never part of JSON text (inside a string it must be escaped),
    // and the parser would take one for the end of the input, reading
    // `{"ok":true}` out of `{"ok":true}\0}{not json`.
    if (text.find('\0') != std::string_view::npos) {
        if (failure) *failure = ParseFailure::NotJson;
        return std::nullopt;
    }
    // The parser itself reads any depth without recursing, but copying,
    // comparing or printing the value it builds recurses once per level: a
    // deep text is refused before it becomes a value.
    if (nestsDeeperThan(text, kMaxDepth)) {
        if (failure) *failure = ParseFailure::TooDeep;
        return std::nullopt;
    }
    // With exceptions off, a syntax error comes back as a discarded value, which must be tested
    // for before `out` is used.
    Json out = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
        if (failure) *failure = ParseFailure::NotJson;
        return std::nullopt;
    }
    return out;
}

std::optional<Json> parse(const QByteArray& text, ParseFailure* failure) {
    // The size is passed explicitly, so a NUL inside the bytes reaches the check above instead of
    // ending the text early.
    return parse(std::string_view(text.constData(), static_cast<size_t>(text.size())), failure);
}

std::optional<Json> parse(const QString& text, ParseFailure* failure) { return parse(text.toUtf8(), failure); }

QString dump(const Json& value) {
    // An indent of -1 gives one line. The replace handler puts U+FFFD in place of invalid UTF-8,
    // where the default handler would throw.
    return qs(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

const Json* member(const Json& value, std::string_view key) {
    if (!value.is_object()) return nullptr;
    auto it = value.find(key);
    if (it == value.end() || it->is_null()) return nullptr;
    return &*it;
}

const Json* firstOf(const Json& value, std::initializer_list<std::string_view> keys) {
    for (auto key : keys) {
        if (const Json* v = member(value, key)) return v;
    }
    return nullptr;
}

static QString numberText(double d) {
    // Whole floats keep a ".0", so 12.0 prints as "12.0" and not as the integer 12. The 1e15 bound
    // keeps the cast within qint64 and the value exact.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
        return QString::number(static_cast<qint64>(d)) + QStringLiteral(".0");
    }
    // 17 significant digits are enough to read the same double back; 1.5 stays "1.5", but 0.1
    // prints as "0.10000000000000001".
    return QString::number(d, 'g', 17);
}

QString toText(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string: return qs(value.get_ref<const std::string&>());
    case Json::value_t::number_integer: return QString::number(value.get<qint64>());
    // Read apart from signed integers: above 2^63 - 1 a qint64 could not hold the value.
    case Json::value_t::number_unsigned: return QString::number(value.get<quint64>());
    case Json::value_t::number_float: return numberText(value.get<double>());
    case Json::value_t::boolean: return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::null: return QStringLiteral("null");
    default: return dump(value);
    }
}

QString idOf(const Json& record) {
    const Json* id = member(record, "id");
    if (!id) return {};
    // A float id keeps its fraction, so 12.0 gives "12.0" and does not match the id 12.
    return toText(*id);
}

std::optional<QString> optStr(const Json& obj, std::initializer_list<std::string_view> keys) {
    for (auto key : keys) {
        const Json* v = member(obj, key);
        // A value of another kind does not stop the search: with {"a":5,"b":"x"} and the keys a, b
        // the result is "x". An empty string does count as found.
        if (v && v->is_string()) return qs(v->get_ref<const std::string&>());
    }
    return std::nullopt;
}

QString str(const Json& obj, std::initializer_list<std::string_view> keys, const QString& fallback) {
    return optStr(obj, keys).value_or(fallback);
}

std::optional<double> asNumber(const Json& value) {
    if (value.is_number()) {
        const double d = value.get<double>();  // 1e400 in the text reads as an infinity
        if (std::isfinite(d)) return d;
        return std::nullopt;
    }
    if (value.is_string()) {
        bool ok = false;
        double d = qs(value.get_ref<const std::string&>()).trimmed().toDouble(&ok);
        if (ok && std::isfinite(d)) return d;
    }
    return std::nullopt;
}

std::optional<qint64> wholeNumber(double value) {
    // 2^63 is exact as a double; every double below it and at or above -2^63
    // made whole fits a qint64.
    constexpr double kBound = 9223372036854775808.0;
    if (!std::isfinite(value)) return std::nullopt;
    const double whole = std::trunc(value);
    if (whole < -kBound || whole >= kBound) return std::nullopt;
    return static_cast<qint64>(whole);
}

std::optional<int> fitInt(std::optional<qint64> value) {
    if (!value || *value < INT_MIN || *value > INT_MAX) return std::nullopt;
    return static_cast<int>(*value);
}

namespace {

// A whole number and on which side of the qint64 range it fell, if outside.
struct Whole {
    // Meaningful only while `side` is 0.
    qint64 value = 0;
    int side = 0;  // -1 below the range, 1 above it
};

std::optional<Whole> wholeOfDouble(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    if (const auto i = wholeNumber(d)) return Whole{*i, 0};
    // The side is kept so that integerWithin() can still pick the nearest end for a number no
    // qint64 can hold, such as 1e300.
    return Whole{0, d < 0 ? -1 : 1};
}

// JSON holds signed and unsigned integers apart (is_number_integer() is true
// for both): each is read as what it is.
std::optional<Whole> wholeOf(const Json& value) {
    if (value.is_number_unsigned()) {
        const quint64 u = value.get<quint64>();
        if (u > static_cast<quint64>(std::numeric_limits<qint64>::max())) return Whole{0, 1};
        return Whole{static_cast<qint64>(u), 0};
    }
    if (value.is_number_integer()) return Whole{value.get<qint64>(), 0};
    if (value.is_number_float()) return wholeOfDouble(value.get<double>());
    if (value.is_string()) {
        bool ok = false;
        const QString text = qs(value.get_ref<const std::string&>()).trimmed();
        // Tried before the double so that large integers stay exact: "9007199254740993" would lose
        // its last digit in a double. "1.9" and "1e3" fail here and read below as 1 and 1000.
        const qint64 i = text.toLongLong(&ok);
        if (ok) return Whole{i, 0};
        const double d = text.toDouble(&ok);
        if (ok) return wholeOfDouble(d);
    }
    return std::nullopt;
}

}  // namespace

std::optional<qint64> integerWithin(const Json& value, qint64 lowest, qint64 highest, OutOfRange outside) {
    const auto whole = wholeOf(value);
    // An empty range has no nearest end, so it reads as absent in either mode.
    if (!whole || lowest > highest) return std::nullopt;
    int side = whole->side;
    // For 15 within 1 to 10 the side becomes 1: Absent gives nullopt, Nearest gives 10. A side
    // already set by wholeOf() is kept, as `value` is then only a placeholder.
    if (side == 0 && whole->value < lowest) side = -1;
    if (side == 0 && whole->value > highest) side = 1;
    if (side == 0) return whole->value;
    if (outside == OutOfRange::Absent) return std::nullopt;
    return side < 0 ? lowest : highest;
}

std::optional<qint64> asInteger(const Json& value) {
    return integerWithin(value, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

std::optional<double> optNumber(const Json& obj, std::initializer_list<std::string_view> keys) {
    for (auto key : keys) {
        const Json* v = member(obj, key);
        if (!v) continue;
        // A present value that is no usable number, such as "abc", is passed over and the next key
        // is tried; optInteger() does the same.
        if (auto d = asNumber(*v)) return d;
    }
    return std::nullopt;
}

double number(const Json& obj, std::initializer_list<std::string_view> keys, double fallback) {
    return optNumber(obj, keys).value_or(fallback);
}

std::optional<qint64> optInteger(const Json& obj, std::initializer_list<std::string_view> keys) {
    for (auto key : keys) {
        const Json* v = member(obj, key);
        if (!v) continue;
        if (auto i = asInteger(*v)) return i;
    }
    return std::nullopt;
}

qint64 integer(const Json& obj, std::initializer_list<std::string_view> keys, qint64 fallback) {
    return optInteger(obj, keys).value_or(fallback);
}

bool boolean(const Json& obj, std::initializer_list<std::string_view> keys, bool fallback) {
    for (auto key : keys) {
        const Json* v = member(obj, key);
        if (!v) continue;
        if (v->is_boolean()) return v->get<bool>();
        if (v->is_number()) return v->get<double>() != 0.0;
        if (v->is_string()) {
            const QString t = qs(v->get_ref<const std::string&>()).trimmed().toLower();
            if (t == QLatin1String("true") || t == QLatin1String("1")) return true;
            // Other text, such as "yes", decides nothing: the search goes on to the next key and
            // ends at the fallback.
            if (t == QLatin1String("false") || t == QLatin1String("0")) return false;
        }
    }
    return fallback;
}

QStringList stringList(const Json& obj, std::initializer_list<std::string_view> keys) {
    for (auto key : keys) {
        const Json* v = member(obj, key);
        // The first key that holds an array wins, even an empty one. Nulls in it are dropped and
        // other elements turned into text: [1,null,"a"] gives "1" and "a".
        if (!v || !v->is_array()) continue;
        QStringList out;
        for (const auto& e : *v) {
            if (e.is_null()) continue;
            out << toText(e);
        }
        return out;
    }
    return {};
}

Json list(const Json& value, std::initializer_list<std::string_view> wrapperKeys) {
    if (value.is_array()) return value;
    for (auto key : wrapperKeys) {
        const Json* v = member(value, key);
        if (v && v->is_array()) return *v;
    }
    // Reached when no wrapper key holds an array directly: in {"data":{"items":[1]}} `data` is an
    // object, so the keys are tried once more inside it and `items` is found.
    if (const Json* data = member(value, "data"); data && data->is_object()) {
        for (auto key : wrapperKeys) {
            const Json* v = member(*data, key);
            if (v && v->is_array()) return *v;
        }
    }
    return Json::array();
}

// A wrapper key counts only when it holds an object; otherwise the value itself is returned, or an
// empty object if it is not one, so the result is an object in every case.
Json unwrapObject(const Json& value, std::initializer_list<std::string_view> wrapperKeys) {
    for (auto key : wrapperKeys) {
        const Json* v = member(value, key);
        if (v && v->is_object()) return *v;
    }
    return value.is_object() ? value : Json::object();
}

// A null counts as absent here too, so the strict readers throw only for a present value of the
// wrong kind.
static const Json* strictMember(const Json& obj, std::string_view key) {
    return member(obj, key);
}

std::optional<QString> strictStr(const Json& obj, std::string_view key) {
    const Json* v = strictMember(obj, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) throw TypeError("expected text for '" + std::string(key) + "'");
    return qs(v->get_ref<const std::string&>());
}

std::optional<double> strictNumber(const Json& obj, std::string_view key) {
    const Json* v = strictMember(obj, key);
    if (!v) return std::nullopt;
    // Numeric text such as "12" throws here, although asNumber() would accept it.
    if (!v->is_number()) throw TypeError("expected a number for '" + std::string(key) + "'");
    const double d = v->get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<qint64> strictInteger(const Json& obj, std::string_view key) {
    const Json* v = strictMember(obj, key);
    if (!v) return std::nullopt;
    if (!v->is_number()) throw TypeError("expected a number for '" + std::string(key) + "'");
    // The check above has ruled out text, so asInteger() only drops a fraction (2.7 gives 2) or
    // returns nullopt for a number beyond qint64.
    return asInteger(*v);
}

std::optional<bool> strictBool(const Json& obj, std::string_view key) {
    const Json* v = strictMember(obj, key);
    if (!v) return std::nullopt;
    // No conversion as in boolean(): 1 and "true" both throw.
    if (!v->is_boolean()) throw TypeError("expected a boolean for '" + std::string(key) + "'");
    return v->get<bool>();
}

Json of(const QStringList& list) {
    // Made an array from the start, so an empty list gives [] and not null.
    Json out = Json::array();
    for (const auto& s : list) out.push_back(s.toStdString());
    return out;
}

}  // namespace json
