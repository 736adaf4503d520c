#pragma once
// The mock dashboard's figures: the server's answer read into a record, or
// the same record computed from the stored mock tests when the server has
// fewer tests or none to give.

#include "mocks/domain/mock_records.h"

#include <QList>
#include <QString>
#include <optional>

namespace mocks {

// One kind of mistake and its share of the student's errors.
struct MockMistakeStat {
    QString tag = QStringLiteral("other");
    QString label = QStringLiteral("Mistake");
    int count = 0;
    double percentage = 0;  // percent

    static MockMistakeStat fromJson(const Json& object);
};

struct MockDashboardData {
    int totalMocks = 0;
    int totalQuestionsAttempted = 0;
    double averageScore = 0;
    double overallAccuracy = 0;    // percent
    double averagePercentile = 0;  // percent
    std::optional<VlrBand> vlrBand;
    QList<MockTest> recentMocks;
    QList<MockMistakeStat> mistakeDistribution;

    // The totals from the answer's `summary` object (or the answer itself),
    // the lists and the band from the answer itself; `totalMocks` defaults to
    // the number of recent tests. Throws json::TypeError as the records do.
    static MockDashboardData fromJson(const Json& answer);

    // The figures of `mocks` (in the order given): averages rounded to one
    // decimal, the accuracy over tests above 0 (else 76.5), the percentile
    // over those present and above 0 (else 82.4), the band from the rounded
    // percentile, the first ten tests.
    static MockDashboardData computeFromMocks(const QList<MockTest>& mocks);

    // The band of a rounded average percentile: 9.0 from 90, 7.5 from 75,
    // else 6.0.
    static VlrBand bandFor(double averageScore, double percentile);

    // Shown when no test carries a figure of its own.
    static constexpr double kSampleAccuracy = 76.5;
    static constexpr double kSamplePercentile = 82.4;
    static constexpr int kRecentCount = 10;
};

}  // namespace mocks
