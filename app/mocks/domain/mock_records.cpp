/*
 * Reads and writes mock tests with their sections, attempts and band, and holds the small JSON
 * readers that the other mock records also use. A test's reader builds its parts through their own
 * readers, and its writer calls the writers of its sections and attempts. Optional fields stay
 * unset when their key is absent and are written as null, while the others fall back to the
 * record's defaults. Statuses and scheduled times pass through paired helpers, whose two halves
 * must be changed together.
 */
#include "mocks/domain/mock_records.h"

#include "base/clock.h"
#include "base/iso_time.h"

#include <QRegularExpression>
#include <limits>

namespace mocks {

namespace read {

// Tells an absent key from a present one, which suits fields that may stay unset. A value that is
// not a string is converted to text rather than refused.
std::optional<QString> text(const Json& object, std::string_view key) {
    const Json* value = json::member(object, key);
    if (!value) return std::nullopt;
    return json::toText(*value);
}

// The first key present wins, even when its text is empty; the fallback is used only when none of
// the keys is there. The order of the keys is therefore their priority.
QString text(const Json& object, std::initializer_list<std::string_view> keys, const QString& fallback) {
    for (const std::string_view key : keys) {
        if (auto value = text(object, key)) return *value;
    }
    return fallback;
}

std::optional<double> number(const Json& object, std::string_view key) { return json::strictNumber(object, key); }

// A number outside the range of int is reported as absent instead of being cut down: 3000000000
// gives nothing, and a caller using value_or() ends up with its default.
std::optional<int> whole(const Json& object, std::string_view key) {
    const std::optional<qint64> value = json::strictInteger(object, key);
    if (!value || *value > std::numeric_limits<int>::max() || *value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(*value);
}

// Looks one level deep for the first wrapper that holds an object; a wrapper key holding an array
// or a text is passed over. The result refers into `reply`, or is `reply` itself, so it must not
// outlive it.
const Json& unwrapped(const Json& reply, std::initializer_list<std::string_view> wrappers) {
    for (const std::string_view key : wrappers) {
        const Json* inner = json::member(reply, key);
        if (inner && inner->is_object()) return *inner;
    }
    return reply;
}

}  // namespace read

// An unset value becomes an explicit null, so the key still appears in the written object.
Json orNull(const std::optional<QString>& value) { return value ? json::of(*value) : Json(); }
Json orNull(const std::optional<double>& value) { return value ? Json(*value) : Json(); }
Json orNull(const std::optional<int>& value) { return value ? Json(*value) : Json(); }

namespace {

// Makes status matching ignore case. An absent value gives an empty text, which matches no status
// name and so leads to the default.
QString upperText(const Json* value) { return value ? json::toText(*value).toUpper() : QString(); }

// A scheduled time and whether its text named a zone: such a time is kept in
// UTC and written back with "Z"; one without a zone stays local.
QDateTime scheduledTime(const Json& object) {
    const Json* value = json::member(object, "scheduledAt");
    // A missing time, like one that cannot be parsed below, becomes the present moment of the
    // current Clock. Reading the same object twice can therefore give two different times.
    if (!value) return Clock::current().now();
    const QString text = json::toText(*value).trimmed();
    const std::optional<QDateTime> parsed = isodate::parse(text);
    if (!parsed) return Clock::current().now();
    // The zone is accepted only after a "T" or a space followed by a digit; otherwise the last
    // "-10" of a date without a time would pass for an offset. "T09:30:00+05:30" matches and
    // becomes 04:00 UTC, while "T09:30:00" does not match.
    static const QRegularExpression zone(QStringLiteral(R"([Tt ]\d.*(?:[Zz]|[+-]\d\d(?::?\d\d)?)$)"));
    return zone.match(text).hasMatch() ? parsed->toUTC() : *parsed;
}

// The time spec alone records whether a zone was named, so code that converts a scheduled time to
// or from UTC also changes how it is written.
QString scheduledText(const QDateTime& time) {
    return time.timeSpec() == Qt::UTC ? isodate::toUtcText(time) : isodate::toLocalText(time);
}

}  // namespace

// The last status leaves the switch and shares the final return, so a value outside the enum also
// gets a name. These texts must stay the ones mockStatusOf() compares with.
QString statusName(MockStatus status) {
    switch (status) {
    case MockStatus::DRAFT: return QStringLiteral("DRAFT");
    case MockStatus::IN_PROGRESS: return QStringLiteral("IN_PROGRESS");
    case MockStatus::FINALIZED: break;
    }
    return QStringLiteral("FINALIZED");
}

QString statusName(AttemptStatus status) {
    switch (status) {
    case AttemptStatus::CORRECT: return QStringLiteral("CORRECT");
    case AttemptStatus::INCORRECT: return QStringLiteral("INCORRECT");
    case AttemptStatus::UNATTEMPTED: break;
    }
    return QStringLiteral("UNATTEMPTED");
}

// Absent and unknown texts both count as finalized, so a new status needs its own line here or it
// will be read as a finished test.
MockStatus mockStatusOf(const Json* value) {
    const QString text = upperText(value);
    if (text == QLatin1String("DRAFT")) return MockStatus::DRAFT;
    if (text == QLatin1String("IN_PROGRESS")) return MockStatus::IN_PROGRESS;
    return MockStatus::FINALIZED;
}

// "WRONG" is accepted as a second name for an incorrect answer but is written back as "INCORRECT".
// Anything unknown counts as unattempted.
AttemptStatus attemptStatusOf(const Json* value) {
    const QString text = upperText(value);
    if (text == QLatin1String("INCORRECT") || text == QLatin1String("WRONG")) return AttemptStatus::INCORRECT;
    if (text == QLatin1String("CORRECT")) return AttemptStatus::CORRECT;
    return AttemptStatus::UNATTEMPTED;
}

// --- VlrBand -----------------------------------------------------------------------

ColorRole VlrBand::colorOf(const QString& band) {
    // Looks for digits in the text instead of parsing a number, so the order of the tests matters:
    // "VLR BAND 7.5" contains both 7 and 5 and is Indigo because 7 is tested first. A text with
    // none of these digits is Red.
    if (band.contains(QLatin1Char('9')) || band.contains(QLatin1String("10"))) return ColorRole::Emerald;
    if (band.contains(QLatin1Char('7')) || band.contains(QLatin1Char('8'))) return ColorRole::Indigo;
    if (band.contains(QLatin1Char('5')) || band.contains(QLatin1Char('6'))) return ColorRole::Amber;
    return ColorRole::Red;
}

VlrBand VlrBand::fromJson(const Json& object) {
    VlrBand b;
    b.band = read::text(object, {"band"}, b.band);
    b.title = read::text(object, {"title"}, b.title);
    b.score = read::number(object, "score").value_or(b.score);
    b.percentile = read::number(object, "percentile").value_or(b.percentile);
    // The colour is derived, not read from the object, so this must come after the band text is
    // set.
    b.color = colorOf(b.band);
    return b;
}

// --- MockSection ----------------------------------------------------------------------

MockSection MockSection::fromJson(const Json& object) {
    MockSection s;
    s.id = read::text(object, {"id"}, s.id);
    s.name = read::text(object, {"name", "sectionName"}, s.name);
    s.totalQuestions = read::whole(object, "totalQuestions").value_or(s.totalQuestions);
    s.marksPerCorrect = read::number(object, "marksPerCorrect").value_or(s.marksPerCorrect);
    s.negativeMarks = read::number(object, "negativeMarks").value_or(s.negativeMarks);
    s.durationMinutes = read::whole(object, "durationMinutes").value_or(s.durationMinutes);
    // From here on the fields are results, read without a default: a section not yet scored stays
    // distinct from one that scored 0.
    s.score = read::number(object, "score");
    s.correctCount = read::whole(object, "correctCount");
    s.wrongCount = read::whole(object, "wrongCount");
    s.unattemptedCount = read::whole(object, "unattemptedCount");
    s.accuracy = read::number(object, "accuracy");
    return s;
}

Json MockSection::toJson() const {
    Json j = Json::object();
    j["id"] = json::of(id);
    j["name"] = json::of(name);
    j["totalQuestions"] = totalQuestions;
    j["marksPerCorrect"] = marksPerCorrect;
    j["negativeMarks"] = negativeMarks;
    j["durationMinutes"] = durationMinutes;
    j["score"] = orNull(score);
    j["correctCount"] = orNull(correctCount);
    j["wrongCount"] = orNull(wrongCount);
    j["unattemptedCount"] = orNull(unattemptedCount);
    j["accuracy"] = orNull(accuracy);
    return j;
}

// --- MockAttempt ------------------------------------------------------------------------

MockAttempt MockAttempt::fromJson(const Json& object) {
    MockAttempt a;
    a.id = read::text(object, {"id"}, a.id);
    a.questionNumber = read::whole(object, "questionNumber").value_or(a.questionNumber);
    a.sectionId = read::text(object, "sectionId");
    a.sectionName = read::text(object, "sectionName");
    // The nested section's name is a fallback: {"section": {"name": "Algebra"}} gives "Algebra". A
    // "section" that is not an object throws, but only here; when "sectionName" is present,
    // "section" is not looked at.
    if (!a.sectionName) {
        if (const Json* section = json::member(object, "section")) {
            if (!section->is_object()) throw json::TypeError("expected an object for 'section'");
            a.sectionName = read::text(*section, "name");
        }
    }
    a.status = attemptStatusOf(json::member(object, "status"));
    a.mistakeTag = read::text(object, "mistakeTag");
    a.timeTakenSec = read::whole(object, "timeTakenSec").value_or(a.timeTakenSec);
    a.topic = read::text(object, "topic");
    a.chapter = read::text(object, "chapter");
    a.questionImageUrl = read::text(object, "questionImageUrl");
    a.solutionImageUrl = read::text(object, "solutionImageUrl");
    a.notes = read::text(object, "notes");
    return a;
}

Json MockAttempt::toJson() const {
    Json j = Json::object();
    j["id"] = json::of(id);
    j["questionNumber"] = questionNumber;
    j["sectionId"] = orNull(sectionId);
    j["sectionName"] = orNull(sectionName);
    j["status"] = json::of(statusName(status));
    j["mistakeTag"] = orNull(mistakeTag);
    j["timeTakenSec"] = timeTakenSec;
    j["topic"] = orNull(topic);
    j["chapter"] = orNull(chapter);
    j["questionImageUrl"] = orNull(questionImageUrl);
    j["solutionImageUrl"] = orNull(solutionImageUrl);
    j["notes"] = orNull(notes);
    return j;
}

// --- MockTest -----------------------------------------------------------------------------

MockTest MockTest::fromJson(const Json& object) {
    MockTest m;
    m.id = read::text(object, {"id"}, m.id);
    m.title = read::text(object, {"title"}, m.title);
    m.examType = read::text(object, {"examType"}, m.examType);
    m.targetExamPresetId = read::text(object, "targetExamPresetId");
    m.source = read::text(object, {"source"}, m.source);
    m.sourceUrl = read::text(object, "sourceUrl");
    // Does not fail on a bad time; the present moment stands in for it.
    m.scheduledAt = scheduledTime(object);
    m.status = mockStatusOf(json::member(object, "status"));
    // "score" wins over "totalScore" (read only when "score" is absent).
    const std::optional<double> score = read::number(object, "score");
    m.score = score ? *score : read::number(object, "totalScore").value_or(m.score);
    m.totalMarks = read::number(object, "totalMarks").value_or(m.totalMarks);
    m.accuracy = read::number(object, "accuracy").value_or(m.accuracy);
    m.percentile = read::number(object, "percentile");
    m.totalQuestions = read::whole(object, "totalQuestions").value_or(m.totalQuestions);
    m.correctCount = read::whole(object, "correctCount").value_or(m.correctCount);
    m.wrongCount = read::whole(object, "wrongCount").value_or(m.wrongCount);
    m.unattemptedCount = read::whole(object, "unattemptedCount").value_or(m.unattemptedCount);
    m.timeSpentSec = read::whole(object, "timeSpentSec").value_or(m.timeSpentSec);
    m.sections = read::list<MockSection>(object, "sections");
    m.attempts = read::list<MockAttempt>(object, "attempts");
    // "band" goes before "vlrBand", but only if it holds an object: a null "band" beside a proper
    // "vlrBand" takes the latter. The break keeps the second key from replacing the first.
    for (const char* key : {"band", "vlrBand"}) {
        const Json* band = json::member(object, key);
        if (band && band->is_object()) {
            m.band = VlrBand::fromJson(*band);
            break;
        }
    }
    return m;
}

Json MockTest::toJson() const {
    Json j = Json::object();
    j["id"] = json::of(id);
    j["title"] = json::of(title);
    j["examType"] = json::of(examType);
    j["targetExamPresetId"] = orNull(targetExamPresetId);
    j["source"] = json::of(source);
    j["sourceUrl"] = orNull(sourceUrl);
    // Written with "Z" if the time is in UTC and as local text otherwise, so a time that was read
    // with an offset goes out as the same instant in UTC.
    j["scheduledAt"] = json::of(scheduledText(scheduledAt));
    j["status"] = json::of(statusName(status));
    j["score"] = score;
    j["totalMarks"] = totalMarks;
    j["accuracy"] = accuracy;
    j["percentile"] = orNull(percentile);
    j["totalQuestions"] = totalQuestions;
    j["correctCount"] = correctCount;
    j["wrongCount"] = wrongCount;
    j["unattemptedCount"] = unattemptedCount;
    j["timeSpentSec"] = timeSpentSec;
    // Starting from an explicit array makes a test without sections write [] instead of null. The
    // attempts below do the same, and both lists keep their order.
    Json sectionList = Json::array();
    for (const MockSection& s : sections) sectionList.push_back(s.toJson());
    j["sections"] = std::move(sectionList);
    Json attemptList = Json::array();
    for (const MockAttempt& a : attempts) attemptList.push_back(a.toJson());
    j["attempts"] = std::move(attemptList);
    return j;
}

}  // namespace mocks
