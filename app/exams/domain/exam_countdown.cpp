/*
 * Reads a countdown exam from JSON, writes it back under the same keys, and derives its display
 * colour and progress. Missing fields get defaults, whereas a wrong type for the flag, the
 * subjects or the progress throws. The colour text and the percentage are kept as read and are
 * only checked or limited when color() and progress() are called.
 */
#include "exams/domain/exam_countdown.h"

#include "base/clock.h"
#include "base/hex_color.h"
#include "base/iso_time.h"

#include <algorithm>

namespace {

QString textOr(const Json& map, std::string_view key, const QString& fallback) {
    const Json* v = json::member(map, key);
    return v ? json::toText(*v) : fallback;
}

}  // namespace

namespace examdate {
QString toText(const QDateTime& value) {
    const QString text = value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // The suffix is what lets a UTC moment be read back as UTC; text without a zone is taken as
    // local time.
    return value.timeSpec() == Qt::UTC ? text + QLatin1Char('Z') : text;
}
}  // namespace examdate

ExamCountdown ExamCountdown::fromJson(const Json& map) {
    ExamCountdown exam;
    exam.id = textOr(map, "id", QString());
    exam.title = textOr(map, "title", QString());
    const Json* date = json::member(map, "examDate");
    const auto parsed = date ? isodate::parseAsWritten(json::toText(*date)) : std::nullopt;
    exam.examDate = parsed ? *parsed : Clock::current().now();
    exam.isPrimary = json::strictBool(map, "isPrimary").value_or(false);
    if (const Json* subjects = json::member(map, "subjects")) {
        if (!subjects->is_array()) throw json::TypeError("subjects is not a list");
        for (const Json& s : *subjects) {
            const QString text = json::toText(s);
            // Entries of other types are kept as their text; only empty ones are dropped.
            if (!text.isEmpty()) exam.subjects << text;
        }
    }
    exam.colorHex = textOr(map, "color", QStringLiteral("#EF4444"));
    exam.notes = textOr(map, "notes", QString());
    if (const Json* progress = json::member(map, "syllabusProgress")) {
        if (!progress->is_number()) throw json::TypeError("syllabusProgress is not a number");
        // A whole percent; a number beyond any percent is held at the int's ends.
        const double value = progress->get<double>();
        // Clamping must precede the cast, since converting a double outside int's range is
        // undefined. The cast drops the fraction, so 45.9 becomes 45.
        exam.syllabusProgress = static_cast<int>(std::clamp(value, -1e9, 1e9));
    }
    return exam;
}

Json ExamCountdown::toJson() const {
    Json out = Json::object();
    out["id"] = json::ss(id);
    out["title"] = json::ss(title);
    out["examDate"] = json::ss(examdate::toText(examDate));
    out["isPrimary"] = isPrimary;
    out["subjects"] = json::of(subjects);
    out["color"] = json::ss(colorHex);
    out["notes"] = json::ss(notes);
    out["syllabusProgress"] = syllabusProgress;
    return out;
}

std::optional<quint32> ExamCountdown::color() const { return hexcolor::parse(colorHex); }

// Dividing by 100.0 keeps the fraction that integer division would lose: 45 gives 0.45, and 130 is
// held at 1.0.
double ExamCountdown::progress() const { return std::clamp(syllabusProgress / 100.0, 0.0, 1.0); }
