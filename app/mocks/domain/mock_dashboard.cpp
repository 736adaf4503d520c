/*
 * Fills one dashboard record by either of two routes: reading a server answer, or averaging a list
 * of mock tests. The read route takes the band as sent and leaves it unset when there is none,
 * while the computed route derives it from the rounded percentile.
 */
#include "mocks/domain/mock_dashboard.h"

#include "mocks/domain/mock_figures.h"

#include <cmath>

namespace mocks {

// The label falls back to the tag before its own default, so an object with only the tag "silly"
// is also labelled "silly".
MockMistakeStat MockMistakeStat::fromJson(const Json& object) {
    MockMistakeStat s;
    s.tag = read::text(object, {"tag"}, s.tag);
    s.label = read::text(object, {"label", "tag"}, s.label);
    s.count = read::whole(object, "count").value_or(s.count);
    s.percentage = read::number(object, "percentage").value_or(s.percentage);
    return s;
}

MockDashboardData MockDashboardData::fromJson(const Json& answer) {
    MockDashboardData d;
    const Json* summaryMember = json::member(answer, "summary");
    // A `summary` that is not an object is ignored, and the totals are then looked up in the
    // answer itself.
    const Json& summary = summaryMember && summaryMember->is_object() ? *summaryMember : answer;
    const Json* recent = json::member(answer, "recentMocks");
    d.recentMocks = read::list<MockTest>(answer, recent && recent->is_array() ? "recentMocks" : "mocks");
    d.mistakeDistribution = read::list<MockMistakeStat>(answer, "mistakeDistribution");
    if (const Json* band = json::member(answer, "vlrBand"); band && band->is_object()) d.vlrBand = VlrBand::fromJson(*band);
    // Needs the recent tests read above: four of them and no "totalMocks" give 4, while a sent 0
    // stays 0.
    d.totalMocks = read::whole(summary, "totalMocks").value_or(static_cast<int>(d.recentMocks.size()));
    d.totalQuestionsAttempted = read::whole(summary, "totalQuestionsAttempted").value_or(0);
    d.averageScore = read::number(summary, "averageScore").value_or(0);
    // "averageAccuracy" is consulted only when "overallAccuracy" is absent, so a sent accuracy of
    // 0 still wins.
    const std::optional<double> accuracy = read::number(summary, "overallAccuracy");
    d.overallAccuracy = accuracy ? *accuracy : read::number(summary, "averageAccuracy").value_or(0);
    d.averagePercentile = read::number(summary, "averagePercentile").value_or(0);
    return d;
}

// The percentile alone picks the band; the score is just carried along. The colours match what
// VlrBand::colorOf() derives from the same band texts, so change both together.
VlrBand MockDashboardData::bandFor(double averageScore, double percentile) {
    VlrBand b;
    if (percentile >= 90) {
        b.band = QStringLiteral("VLR BAND 9.0");
        b.title = QStringLiteral("Top 5% Aspirant");
        b.color = ColorRole::Emerald;
    } else if (percentile >= 75) {
        b.band = QStringLiteral("VLR BAND 7.5");
        b.title = QStringLiteral("Strong Competitor");
        b.color = ColorRole::Indigo;
    } else {
        // Also when the percentile is not a number.
        b.band = QStringLiteral("VLR BAND 6.0");
        b.title = QStringLiteral("Developing Aspirant");
        b.color = ColorRole::Amber;
    }
    b.score = averageScore;
    b.percentile = percentile;
    return b;
}

MockDashboardData MockDashboardData::computeFromMocks(const QList<MockTest>& mocks) {
    MockDashboardData d;
    // No tests means zeros and no band, not the sample figures.
    if (mocks.isEmpty()) return d;
    const auto n = static_cast<double>(mocks.size());
    double scores = 0;
    double accuracies = 0;
    int accurate = 0;
    double percentiles = 0;
    int ranked = 0;
    for (const MockTest& m : mocks) {
        scores += m.score;
        // An accuracy of 0 counts as not known and stays out of the divisor: 80, 0 and 60 average
        // to 70. The percentile below follows the same rule, whereas the score is divided by the
        // number of all tests.
        if (m.accuracy > 0) {
            accuracies += m.accuracy;
            ++accurate;
        }
        if (m.percentile && *m.percentile > 0) {
            percentiles += *m.percentile;
            ++ranked;
        }
    }
    d.totalMocks = static_cast<int>(mocks.size());
    d.totalQuestionsAttempted = 0;
    d.averageScore = roundedTo(scores / n, 1);
    d.overallAccuracy = accurate > 0 ? roundedTo(accuracies / accurate, 1) : kSampleAccuracy;
    d.averagePercentile = ranked > 0 ? roundedTo(percentiles / ranked, 1) : kSamplePercentile;
    // Must follow the rounding, so that the band agrees with the figure shown: 89.96 becomes 90.0
    // and earns band 9.0.
    d.vlrBand = bandFor(d.averageScore, d.averagePercentile);
    d.recentMocks = mocks.mid(0, kRecentCount);
    return d;
}

}  // namespace mocks
