#pragma once
// One mock test the student took: the test, its sections, its per-question
// attempts, the two statuses and the performance band the server may attach.
//
// The same JSON form is the server's record, the element of the mock store
// (vlr_store_mocks) and, for sections, what the entry screens send. Readers
// are strict where the form says so: a text field takes the text form of any
// value (5 reads as "5"), but a numeric field holding anything other than a
// number, or a list element that is no object, fails the whole read with
// json::TypeError. Integers drop their fraction (49.9 reads as 49).
// Writers put the keys in the order of the form, absent optional fields as
// null.

#include "base/color_role.h"
#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace mocks {

enum class MockStatus { DRAFT, IN_PROGRESS, FINALIZED };
enum class AttemptStatus { CORRECT, INCORRECT, UNATTEMPTED };

// The value name ("IN_PROGRESS").
QString statusName(MockStatus status);
QString statusName(AttemptStatus status);
// From the upper-cased text form: "DRAFT", "IN_PROGRESS", else FINALIZED.
MockStatus mockStatusOf(const Json* value);
// "INCORRECT" or "WRONG", "CORRECT", else UNATTEMPTED.
AttemptStatus attemptStatusOf(const Json* value);

// The band shown on the mock dashboard; never stored.
struct VlrBand {
    QString band = QStringLiteral("BAND 6");
    QString title = QStringLiteral("Competitive Range");
    double score = 0;
    double percentile = 50;
    ColorRole color = ColorRole::Amber;

    // Green (emerald) for a band text containing "9" or "10", indigo for "7"
    // or "8", amber for "5" or "6", else red; the first test that holds wins.
    static ColorRole colorOf(const QString& band);
    static VlrBand fromJson(const Json& object);
};

struct MockSection {
    QString id;
    QString name = QStringLiteral("General");
    int totalQuestions = 25;
    double marksPerCorrect = 2;
    double negativeMarks = 0.5;  // taken off per wrong answer
    int durationMinutes = 15;
    std::optional<double> score;
    std::optional<int> correctCount;
    std::optional<int> wrongCount;
    std::optional<int> unattemptedCount;
    std::optional<double> accuracy;  // percent

    static MockSection fromJson(const Json& object);
    Json toJson() const;
};

struct MockAttempt {
    QString id;
    int questionNumber = 1;
    std::optional<QString> sectionId;
    std::optional<QString> sectionName;
    AttemptStatus status = AttemptStatus::UNATTEMPTED;
    std::optional<QString> mistakeTag;
    int timeTakenSec = 0;
    std::optional<QString> topic;
    std::optional<QString> chapter;
    std::optional<QString> questionImageUrl;
    std::optional<QString> solutionImageUrl;
    std::optional<QString> notes;

    static MockAttempt fromJson(const Json& object);
    Json toJson() const;
};

struct MockTest {
    QString id;
    QString title = QStringLiteral("Untitled Mock Test");
    QString examType = QStringLiteral("SSC CGL");
    std::optional<QString> targetExamPresetId;
    QString source = QStringLiteral("MANUAL");
    std::optional<QString> sourceUrl;
    // UTC when the text carried a zone (written back with "Z"), else local.
    QDateTime scheduledAt;
    MockStatus status = MockStatus::FINALIZED;
    double score = 0;
    double totalMarks = 200;
    double accuracy = 0;  // percent
    std::optional<double> percentile;
    int totalQuestions = 100;
    int correctCount = 0;
    int wrongCount = 0;
    int unattemptedCount = 0;
    int timeSpentSec = 0;
    QList<MockSection> sections;
    QList<MockAttempt> attempts;
    std::optional<VlrBand> band;  // read, never written

    // A missing or unreadable `scheduledAt` reads as the clock's now.
    static MockTest fromJson(const Json& object);
    Json toJson() const;
};

// Reading helpers shared by the mock records and their service. Each
// throws json::TypeError as the reading rules say.
namespace read {
// The text form of the value at `key` when present and not null.
std::optional<QString> text(const Json& object, std::string_view key);
QString text(const Json& object, std::initializer_list<std::string_view> keys, const QString& fallback);
// A number; anything else present and not null fails.
std::optional<double> number(const Json& object, std::string_view key);
// A number made whole (toward zero); a number beyond an int reads as absent.
std::optional<int> whole(const Json& object, std::string_view key);
// The array at `key` read element by element (each must be an object);
// empty when the value is no array.
template <typename Record>
QList<Record> list(const Json& object, std::string_view key) {
    QList<Record> out;
    const Json* value = json::member(object, key);
    if (!value || !value->is_array()) return out;
    for (const Json& element : *value) {
        if (!element.is_object())
            throw json::TypeError("expected objects in '" + std::string(key) + "'");
        out.append(Record::fromJson(element));
    }
    return out;
}
// The object itself, else under the first of `wrappers` holding one.
const Json& unwrapped(const Json& reply, std::initializer_list<std::string_view> wrappers);
}  // namespace read

// An optional value as JSON: null when absent.
Json orNull(const std::optional<QString>& value);
Json orNull(const std::optional<double>& value);
Json orNull(const std::optional<int>& value);

}  // namespace mocks
