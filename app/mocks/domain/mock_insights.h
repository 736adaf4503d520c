#pragma once
// What the server finds across all of a student's mock tests: the errors
// that keep coming back (error analysis) and the topics with the lowest
// accuracy (weak topics). Both rates are fractions of one. Read as the mock
// records are.

#include "base/json.h"

#include <QList>
#include <QString>
#include <optional>

namespace mocks {

struct ErrorAnalysisItem {
    QString id;
    QString examName = QStringLiteral("SSC CGL");
    QString sectionName = QStringLiteral("General");
    QString chapter = QStringLiteral("Chapter");
    QString topic = QStringLiteral("Topic");
    int totalMistakes = 1;
    QString primaryMistakeType = QStringLiteral("Silly Mistake");
    double errorRate = 0;  // 0 to 1
    QString correctiveAction = QStringLiteral("Review step-by-step solution method.");

    static ErrorAnalysisItem fromJson(const Json& object);
    Json toJson() const;

    // The three examples shown while the server has none, named for `exam`
    // ("SBI PO & SSC CGL" for all exams).
    static QList<ErrorAnalysisItem> builtIns(const std::optional<QString>& exam);
};

struct MockWeakTopic {
    QString chapter = QStringLiteral("General");
    QString topic = QStringLiteral("Topic");
    int totalQuestions = 0;
    int wrongCount = 0;
    double accuracy = 0;  // 0 to 1
    QString recommendation = QStringLiteral("Revise high-frequency formulas and questions.");

    static MockWeakTopic fromJson(const Json& object);
    Json toJson() const;

    static QList<MockWeakTopic> builtIns();
};

}  // namespace mocks
