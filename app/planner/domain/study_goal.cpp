/*
 * Converts a study goal from and to JSON and derives what is shown of it: progress, labels and the
 * amount text. Texts are read leniently with fallbacks, while the two numbers go through
 * strictDouble, which throws rather than let a bad value into the arithmetic.
 */
#include "planner/domain/study_goal.h"
#include "planner/domain/json_text.h"

#include <algorithm>
#include <cmath>

namespace {

using plannerjson::textOr;

double strictDouble(const Json& map, std::string_view key, double fallback) {
    const Json* v = json::member(map, key);
    if (!v) return fallback;
    // A missing key takes the fallback, but a present value of another type, such as the text "2",
    // throws.
    if (!v->is_number()) throw json::TypeError("expected a number for '" + std::string(key) + "'");
    const double d = v->get<double>();
    if (!std::isfinite(d)) throw json::TypeError("a number beyond range for '" + std::string(key) + "'");
    return d;
}

}  // namespace

StudyGoal StudyGoal::fromJson(const Json& map) {
    StudyGoal goal;
    goal.id = textOr(map, "id", QString());
    goal.title = textOr(map, "title", QString());
    // The struct's own initial value serves as the fallback, so the defaults are kept in one
    // place.
    goal.type = textOr(map, "type", goal.type);
    goal.targetValue = strictDouble(map, "targetValue", 1);
    goal.currentValue = strictDouble(map, "currentValue", 0);
    goal.unit = textOr(map, "unit", goal.unit);
    goal.frequency = textOr(map, "frequency", goal.frequency);
    goal.status = textOr(map, "status", goal.status);
    if (const Json* subject = json::member(map, "subject")) goal.subject = json::toText(*subject);
    return goal;
}

Json StudyGoal::toJson() const {
    Json out = Json::object();
    out["id"] = json::ss(id);
    out["title"] = json::ss(title);
    out["type"] = json::ss(type);
    out["targetValue"] = double(targetValue);
    out["currentValue"] = double(currentValue);
    out["unit"] = json::ss(unit);
    out["frequency"] = json::ss(frequency);
    out["status"] = json::ss(status);
    out["subject"] = subject ? Json(json::ss(*subject)) : Json();
    return out;
}

double StudyGoal::progress() const {
    // Written as a negation so that a NaN target also gives 0 instead of reaching the division.
    if (!(targetValue > 0)) return 0.0;
    const double p = currentValue / targetValue;
    // 3 of 2 hours is 1.5 and becomes 1; a negative current value becomes 0.
    return std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0.0;
}

namespace goals {

const QStringList& types() {
    static const QStringList list{QStringLiteral("DAILY_HOURS"), QStringLiteral("WEEKLY_HOURS"),
                                  QStringLiteral("SUBJECT_HOURS"), QStringLiteral("SESSIONS_COUNT"),
                                  QStringLiteral("CUSTOM")};
    return list;
}

const QStringList& frequencies() {
    static const QStringList list{QStringLiteral("DAILY"), QStringLiteral("WEEKLY"), QStringLiteral("MONTHLY"),
                                  QStringLiteral("ONE_TIME")};
    return list;
}

QString labelFor(const QString& value) {
    QStringList pieces = value.split(QLatin1Char('_'));
    for (QString& piece : pieces) {
        // "DAILY" becomes "D" and "aily". Empty pieces are left alone, so a doubled "_" shows as
        // two blanks.
        if (!piece.isEmpty()) piece = piece.left(1) + piece.mid(1).toLower();
    }
    return pieces.join(QLatin1Char(' '));
}

std::optional<double> parseTarget(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || !(value > 0)) return std::nullopt;
    return value;
}

// One decimal is shown, so 1.96 of 2 hours reads "2.0 / 2.0 hours" while progress is still below
// 1.
QString amountText(const StudyGoal& goal) {
    return QString::number(goal.currentValue, 'f', 1) + QStringLiteral(" / ") + QString::number(goal.targetValue, 'f', 1) +
           QLatin1Char(' ') + goal.unit;
}

}  // namespace goals
