#pragma once
// The pattern of one competitive exam: its sections with their question
// counts, marking and time, the paper's duration and maximum marks. Read as
// the mock records are (text form for texts, numbers required for numeric
// keys, integers made whole, list elements objects).

#include "base/json.h"

#include <QList>
#include <QString>

namespace mocks {

struct ExamPresetSection {
    QString name = QStringLiteral("Section");
    int totalQuestions = 25;
    double marksPerCorrect = 2;
    double negativeMarks = 0.5;
    int durationMinutes = 15;

    static ExamPresetSection fromJson(const Json& object);
    Json toJson() const;
};

struct ExamPresetModel {
    QString id;
    QString name;
    QString family = QStringLiteral("General");
    int totalDurationMinutes = 60;
    double totalMarks = 200;
    QList<ExamPresetSection> sections;

    static ExamPresetModel fromJson(const Json& object);
    Json toJson() const;

    // The four presets of a first start without a server, in order: SBI PO
    // Prelims, SSC CGL Tier 1, UPSC CSAT Prelims, IBPS Clerk Prelims.
    static QList<ExamPresetModel> builtIns();
};

}  // namespace mocks
