/*
 * Converts strokes to and from JSON text, strict in what it writes and lenient in what it reads.
 * strokes::read() parses the text, peels off string encodings, reduces the accepted shapes to one
 * array and passes each object in it to DrawingStroke::fromJson(). A bad coordinate throws out of
 * fromJson() and costs that one stroke, while a failure outside the loop costs the whole text.
 * Colours of any accepted kind end up as 32 bits.
 */
#include "notes/domain/drawing_stroke.h"

#include "base/log.h"

#include <cmath>

namespace {

// A coordinate: a number, or null as 0; anything else fails the record.
double coordinateOf(const Json& v, const char* what) {
    if (v.is_null()) return 0.0;
    if (!v.is_number()) throw json::TypeError(std::string("a point's ") + what + " is not a number");
    return v.get<double>();
}

// The first of two members that is present and not null.
const Json* pointMember(const Json& point, const char* key, const char* fallback) {
    const Json* v = json::member(point, key);
    return v ? v : json::member(point, fallback);
}

// The shift is done in 64 bits, since shifting a 32-bit value by 32 is undefined.
constexpr quint64 kLow32 = (quint64{1} << 32) - 1;
constexpr quint32 kOpaque = quint32{0xFF} << 24;

// Wraps a finite number into 32 bits the way an integer would wrap: -1.0 leaves a remainder of -1,
// and adding 2^32 gives 0xFFFFFFFF. Casting an out-of-range double directly would be undefined.
// The caller has to keep infinities and NaN out, as their remainder is NaN.
quint32 lowBitsOf(double value) {
    const double whole = std::trunc(value);
    double low = std::fmod(whole, 4294967296.0);
    if (low < 0) low += 4294967296.0;
    return static_cast<quint32>(low);
}

// Anything that can't be read as a colour gives the default instead of an error. The unsigned test
// comes first because is_number_integer() is true for unsigned numbers as well. A negative integer
// keeps its low 32 bits, so -1 becomes 0xFFFFFFFF.
quint32 strokeColorOf(const Json* v) {
    if (!v) return DrawingStroke::kDefaultColor;
    if (v->is_number_unsigned()) return static_cast<quint32>(v->get<quint64>() & kLow32);
    if (v->is_number_integer()) return static_cast<quint32>(static_cast<quint64>(v->get<qint64>()) & kLow32);
    if (v->is_number_float()) {
        const double d = v->get<double>();
        return std::isfinite(d) ? lowBitsOf(d) : DrawingStroke::kDefaultColor;
    }
    if (!v->is_string()) return DrawingStroke::kDefaultColor;
    QString text = json::qs(v->get<std::string>());
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    if (hash >= 0) text.remove(hash, 1);
    const qsizetype prefix = text.indexOf(QLatin1String("0x"));
    if (prefix >= 0) text.remove(prefix, 2);
    bool ok = false;
    quint64 value = text.trimmed().toULongLong(&ok, 16);
    // The unsigned conversion refuses a minus sign, so negative hex text gets a second try as a
    // signed number.
    if (!ok) {
        const qint64 signedValue = text.trimmed().toLongLong(&ok, 16);
        if (!ok) return DrawingStroke::kDefaultColor;
        value = static_cast<quint64>(signedValue);
    }
    // Longer text brings its own alpha: "8038BDF8" is kept as it stands. Up to six characters
    // count as colour without alpha and are made opaque, so "#38BDF8" loses its hash and becomes
    // 0xFF38BDF8.
    if (text.size() > 6) return static_cast<quint32>(value & kLow32);
    return static_cast<quint32>(value & kLow32) | kOpaque;
}

// Only a JSON true counts; 1 or "true" reads as false.
bool literalTrue(const Json& record, const char* key) {
    const Json* v = json::member(record, key);
    return v && v->is_boolean() && v->get<bool>();
}

// Decodes `value` again while it is a JSON string that holds JSON.
Json unwrapStrings(Json value) {
    // Each successful pass strips at least one pair of quotes, so the loop ends. A string that
    // holds no JSON is returned as it is.
    while (value.is_string()) {
        auto inner = json::parse(value.get_ref<const std::string&>());
        if (!inner) break;
        value = std::move(*inner);
    }
    return value;
}

}  // namespace

QString toText(DrawingTool tool) {
    // There is no default case, so a compiler can warn when an enumerator is added. A value
    // outside the enum falls through to a null string.
    switch (tool) {
    case DrawingTool::pen: return QStringLiteral("DrawingTool.pen");
    case DrawingTool::pencil: return QStringLiteral("DrawingTool.pencil");
    case DrawingTool::highlighter: return QStringLiteral("DrawingTool.highlighter");
    case DrawingTool::eraser: return QStringLiteral("DrawingTool.eraser");
    }
    return {};
}

QString toText(EraserType type) {
    switch (type) {
    case EraserType::precision: return QStringLiteral("EraserType.precision");
    case EraserType::standard: return QStringLiteral("EraserType.standard");
    case EraserType::stroke: return QStringLiteral("EraserType.stroke");
    }
    return {};
}

QString toText(PaperStyle style) {
    switch (style) {
    case PaperStyle::ruled: return QStringLiteral("PaperStyle.ruled");
    case PaperStyle::grid: return QStringLiteral("PaperStyle.grid");
    case PaperStyle::dots: return QStringLiteral("PaperStyle.dots");
    case PaperStyle::blank: return QStringLiteral("PaperStyle.blank");
    }
    return {};
}

// Only coordinates can make this throw. A missing or unusable colour, width or flag falls back to
// its default, and a record without a points array gives a stroke with no points.
DrawingStroke DrawingStroke::fromJson(const Json& record) {
    DrawingStroke s;
    if (const Json* points = json::member(record, "points"); points && points->is_array()) {
        s.points.reserve(static_cast<qsizetype>(points->size()));
        for (const Json& p : *points) {
            if (p.is_array()) {
                // [5] is dropped, while [5, null] becomes (5, 0). Entries after the second are
                // ignored.
                if (p.size() < 2) continue;
                s.points.append(QPointF(coordinateOf(p[0], "x"), coordinateOf(p[1], "y")));
            } else if (p.is_object()) {
                const Json* x = pointMember(p, "x", "dx");
                const Json* y = pointMember(p, "y", "dy");
                s.points.append(QPointF(x ? coordinateOf(*x, "x") : 0.0, y ? coordinateOf(*y, "y") : 0.0));
            }
        }
    }
    s.color = strokeColorOf(json::member(record, "color"));
    const Json* width = json::member(record, "strokeWidth");
    // "width" is consulted only when "strokeWidth" is missing. A "strokeWidth" of the wrong type
    // gives the default of 3.0 even if "width" holds a number.
    if (!width) width = json::member(record, "width");
    s.strokeWidth = width && width->is_number() ? width->get<double>() : kDefaultWidth;
    s.isHighlighter = literalTrue(record, "isHighlighter");
    s.isPencil = literalTrue(record, "isPencil");
    s.isEraser = literalTrue(record, "isEraser");
    return s;
}

Json DrawingStroke::toJson() const {
    Json pts = Json::array();
    for (const QPointF& p : points) pts.push_back(Json::array({p.x(), p.y()}));
    Json out = Json::object();
    out["points"] = std::move(pts);
    out["color"] = color;
    out["strokeWidth"] = strokeWidth;
    out["isHighlighter"] = isHighlighter;
    out["isPencil"] = isPencil;
    out["isEraser"] = isEraser;
    return out;
}

namespace strokes {

QString toJsonText(const QList<DrawingStroke>& list) {
    // An empty list doesn't come back as one: read() answers blank text with none, whereas the
    // text "[]" gives an empty list.
    if (list.isEmpty()) return QString();
    Json array = Json::array();
    for (const auto& s : list) array.push_back(s.toJson());
    return json::dump(array);
}

std::optional<QList<DrawingStroke>> read(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    try {
        json::ParseFailure failure{};
        auto first = json::parse(text, &failure);
        if (!first) throw std::runtime_error(json::describe(failure).toStdString());
        Json value = unwrapStrings(std::move(*first));
        // The shapes are tried in a fixed order: "drawings" first, then "strokes", then "points".
        // An object that fits none of them, or whose "drawings" is empty, stays an object and is
        // turned away by the array test below.
        if (value.is_object()) {
            const Json* drawings = json::member(value, "drawings");
            const Json* list = json::member(value, "strokes");
            const Json* points = json::member(value, "points");
            if (drawings && drawings->is_object()) {
                if (!drawings->empty()) {
                    // Copied out, because it lives inside `value`, which is overwritten below.
                    Json firstDrawing = drawings->begin().value();
                    if (firstDrawing.is_string()) {
                        auto decoded = json::parse(firstDrawing.get_ref<const std::string&>(), &failure);
                        // Unlike unwrapStrings(), which keeps text it can't parse, this throws, so
                        // the reason reaches the log.
                        if (!decoded) throw std::runtime_error(json::describe(failure).toStdString());
                        firstDrawing = unwrapStrings(std::move(*decoded));
                    }
                    value = std::move(firstDrawing);
                }
            } else if (list && list->is_array()) {
                // `list` points into `value` itself. The assignment takes its argument by value,
                // so the copy is complete before the old content is released.
                value = *list;
            } else if (points && points->is_array()) {
                // Wrapping the single record lets the loop below treat it like any list.
                value = Json::array({value});
            }
        }
        if (!value.is_array()) return std::nullopt;
        QList<DrawingStroke> out;
        out.reserve(static_cast<qsizetype>(value.size()));
        for (const Json& element : value) {
            if (!element.is_object()) continue;
            // The inner try keeps one unreadable record from losing the others.
            try {
                out.append(DrawingStroke::fromJson(element));
            } catch (const std::exception& e) {
                vlog::debug(QStringLiteral("Single stroke parse error"), e);
            }
        }
        // Three elements of which none reads give none, but an array that was empty to begin with
        // gives an empty list, which replaces what the pad has.
        if (out.isEmpty() && !value.empty()) return std::nullopt;
        return out;
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Load initial strokes error"), e);
        return std::nullopt;
    }
}

}  // namespace strokes
