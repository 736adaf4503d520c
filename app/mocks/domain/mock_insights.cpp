/*
 * Converts two kinds of study finding, recurring errors and weak topics, to and from JSON, and
 * supplies example lists of both. Each reader begins with the record's defaults and replaces what
 * the object provides, and each writer uses the keys its reader looks for first, so written items
 * read back the same way. The example lists are built directly from literals, without passing
 * through JSON.
 */
#include "mocks/domain/mock_insights.h"

#include "mocks/domain/mock_records.h"

namespace mocks {

// Where two keys are listed, the second is tried only when the first is absent: "exam" serves for
// "examName", "mistakeTag" for "primaryMistakeType". The record's default comes last.
ErrorAnalysisItem ErrorAnalysisItem::fromJson(const Json& object) {
    ErrorAnalysisItem e;
    e.id = read::text(object, {"id"}, e.id);
    e.examName = read::text(object, {"examName", "exam"}, e.examName);
    e.sectionName = read::text(object, {"sectionName", "section"}, e.sectionName);
    e.chapter = read::text(object, {"chapter"}, e.chapter);
    e.topic = read::text(object, {"topic"}, e.topic);
    // Kept optional so that a sent 0 differs from no value: "totalMistakes" 0 beside "wrongCount"
    // 7 gives 0, "wrongCount" 7 alone gives 7, and neither gives 1.
    const std::optional<int> mistakes = read::whole(object, "totalMistakes");
    e.totalMistakes = mistakes ? *mistakes : read::whole(object, "wrongCount").value_or(e.totalMistakes);
    e.primaryMistakeType = read::text(object, {"primaryMistakeType", "mistakeTag"}, e.primaryMistakeType);
    e.errorRate = read::number(object, "errorRate").value_or(e.errorRate);
    e.correctiveAction = read::text(object, {"correctiveAction", "recommendation"}, e.correctiveAction);
    return e;
}

// Writes just one name for each field, so an item read from "wrongCount" goes out as
// "totalMistakes".
Json ErrorAnalysisItem::toJson() const {
    Json j = Json::object();
    j["id"] = json::of(id);
    j["examName"] = json::of(examName);
    j["sectionName"] = json::of(sectionName);
    j["chapter"] = json::of(chapter);
    j["topic"] = json::of(topic);
    j["totalMistakes"] = totalMistakes;
    j["primaryMistakeType"] = json::of(primaryMistakeType);
    j["errorRate"] = errorRate;
    j["correctiveAction"] = json::of(correctiveAction);
    return j;
}

// The exam changes nothing but the name on the items; the ids and figures are the same for each
// exam, so an id does not tell two exams' examples apart.
QList<ErrorAnalysisItem> ErrorAnalysisItem::builtIns(const std::optional<QString>& exam) {
    // The default applies only when no exam is given; an empty text counts as given and is used as
    // it is.
    const QString examName = exam.value_or(QStringLiteral("SBI PO & SSC CGL"));
    // The lambda holds examName by reference, which is fine while it is used only inside this
    // function. The initialiser is positional, with examName going in second, so it has to follow
    // the struct's member order.
    const auto item = [&](const char* id, const char* section, const char* chapter, const char* topic, int mistakes,
                          const char* type, double rate, const char* action) {
        return ErrorAnalysisItem{QString::fromUtf8(id),      examName,
                                 QString::fromUtf8(section), QString::fromUtf8(chapter),
                                 QString::fromUtf8(topic),   mistakes,
                                 QString::fromUtf8(type),    rate,
                                 QString::fromUtf8(action)};
    };
    return {
        item("err_quant", "Quantitative Aptitude", "Arithmetic", "Time & Work", 25, "Calculation Mistake", 0.35,
             "Practice 20 timed calculation drills daily."),
        item("err_reasoning", "Reasoning Ability", "Logic", "Syllogism", 15, "Conceptual", 0.28,
             "Review Venn diagram rules for Only-a-few cases."),
        item("err_english", "English Comprehension", "Grammar", "Subject-Verb Agreement", 14, "Silly Mistake", 0.24,
             "Read editorial rules on inverted sentences."),
    };
}

// Accuracy is kept as sent, without scaling or clamping, so the sender has to supply a fraction:
// 0.35 for 35 percent.
MockWeakTopic MockWeakTopic::fromJson(const Json& object) {
    MockWeakTopic t;
    t.chapter = read::text(object, {"chapter"}, t.chapter);
    t.topic = read::text(object, {"topic"}, t.topic);
    t.totalQuestions = read::whole(object, "totalQuestions").value_or(t.totalQuestions);
    t.wrongCount = read::whole(object, "wrongCount").value_or(t.wrongCount);
    t.accuracy = read::number(object, "accuracy").value_or(t.accuracy);
    t.recommendation = read::text(object, {"recommendation"}, t.recommendation);
    return t;
}

Json MockWeakTopic::toJson() const {
    Json j = Json::object();
    j["chapter"] = json::of(chapter);
    j["topic"] = json::of(topic);
    j["totalQuestions"] = totalQuestions;
    j["wrongCount"] = wrongCount;
    j["accuracy"] = accuracy;
    j["recommendation"] = json::of(recommendation);
    return j;
}

QList<MockWeakTopic> MockWeakTopic::builtIns() {
    // Filled by position like the error items. The question count comes before the wrong count,
    // and as both are ints a swap would compile unnoticed.
    const auto topic = [](const char* chapter, const char* name, int questions, int wrong, double accuracy,
                          const char* recommendation) {
        return MockWeakTopic{QString::fromUtf8(chapter), QString::fromUtf8(name), questions, wrong, accuracy,
                             QString::fromUtf8(recommendation)};
    };
    return {
        topic("Arithmetic", "Time & Work (Efficiency Pipes)", 25, 9, 0.35, "Revise high-frequency pipe flow formulas."),
        topic("Logic & Reasoning", "Syllogism (Only a Few Cases)", 20, 7, 0.42,
              "Focus on possibility vs definite conclusions."),
        topic("Grammar", "Error Spotting (Subject-Verb)", 20, 8, 0.40,
              "Review plural subjects separated by prepositional phrases."),
    };
}

}  // namespace mocks
