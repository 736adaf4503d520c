#pragma once
// What the mock screens decide, as pure functions so that tables test them:
// the exam each screen starts on and offers, the bands and samples shown
// when the data has none, the colours (as roles) of mistakes, attempts and
// clusters, the filters, the grading of weak topics, what the entry screen
// sends, and the retest's questions. The views only lay these out.

#include "base/color_role.h"
#include "base/json.h"
#include "core/user_profile.h"
#include "mocks/domain/exam_presets.h"
#include "mocks/domain/mock_dashboard.h"
#include "mocks/domain/mock_insights.h"
#include "mocks/domain/mock_records.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace mocks {

// --- Dashboard ------------------------------------------------------------------

// The first preparing exam, else the target exam, else "Competitive Exams".
QString dashboardExamLabel(const std::optional<UserProfile>& user);
// The data's band, else "VLR BAND 7.5" with the data's averages (138.5 and
// 88.4 while they are not above 0) in blue.
VlrBand dashboardBand(const MockDashboardData& data);
// The data's mistake shares, else the four samples (made afresh each time).
QList<MockMistakeStat> shownMistakes(const MockDashboardData& data);
// Blue for a tag containing "formula", violet "time", amber "concept", else
// red; compared as stored.
ColorRole mistakeBarRole(const QString& tag);
// The share of a bar: percentage / 100 held to 0.05…1 (not a number: 0.05).
double mistakeBarFill(double percentage);
// "14 errors (38%)".
QString mistakeCountText(const MockMistakeStat& stat);
// "Mar 07, 2026".
QString recentMockDate(const QDateTime& scheduledAt);

// --- Analysis -------------------------------------------------------------------

struct AttemptFilter {
    const char* value;
    const char* label;
};
// "ALL", "WRONG", "SILLY", "UNATTEMPTED" with their chip labels.
const QList<AttemptFilter>& attemptFilters();
// The mock's band, else "VLR BAND 7.5" in the accent.
VlrBand analysisBand(const MockTest& mock);
// The 25 attempts shown for a mock without any (never stored).
QList<MockAttempt> generatedAttempts();
// The mock's attempts (or the generated ones) that pass `filter`, in order;
// a filter outside the table passes every attempt.
QList<MockAttempt> shownAttempts(const MockTest& mock, const QString& filter);
// Emerald, red, muted grey.
ColorRole attemptRole(AttemptStatus status);
// "131.5 / 200", "66.7%", and "88.4%" for a mock without a percentile.
QString analysisScoreText(const MockTest& mock);
QString analysisAccuracyText(const MockTest& mock);
QString analysisPercentileText(const MockTest& mock);

struct MistakeDiagnostic {
    QString label;
    QString countText;
    ColorRole role;
};
// The three fixed rows of the mistake diagnostics card.
QList<MistakeDiagnostic> mistakeDiagnostics();

// --- Error analysis and weak topics ---------------------------------------------

// The exam the screens start on: the first preparing exam (trimmed), else
// "ALL" without a student, else the target exam (trimmed) when not empty,
// else "ALL".
QString defaultFocusExam(const std::optional<UserProfile>& user);
// "ALL", then the preparing exams and the presets' names, trimmed, without
// empty texts or repeats, in that order.
QStringList focusExamOptions(const std::optional<UserProfile>& user, const QList<ExamPresetModel>& presets);
// What the service is asked for: none for "ALL".
std::optional<QString> focusExamArgument(const QString& selected);
// The choice the drop-down shows: the selected exam when offered, else "ALL".
QString shownFocusChoice(const QString& selected, const QStringList& options);
// "All Competitive Exams" for "ALL", else the exam.
QString focusChoiceLabel(const QString& option);
// Whether the student prepares for `exam` (compared exactly).
bool isProfileExam(const std::optional<UserProfile>& user, const QString& exam);

struct MistakeTypeChip {
    const char* value;
    const char* label;
    const char* match;  // empty: every item
};
// "ALL", "SILLY", "CONCEPT", "CALCULATION", "TIME".
const QList<MistakeTypeChip>& mistakeTypeChips();
bool clusterMatches(const QString& filter, const ErrorAnalysisItem& item);
QList<ErrorAnalysisItem> shownClusters(const QList<ErrorAnalysisItem>& items, const QString& filter);
// Amber for a type containing "concept", violet "time", else red (lower-cased).
ColorRole mistakeTypeRole(const QString& primaryMistakeType);
// "• 35% fail rate" when the rate is above 0.
std::optional<QString> failRateText(double errorRate);

struct WeakGrade {
    double percent = 0;  // 0…100
    QString percentText;
    bool critical = false;  // below 40 %
    double fill = 0.05;     // 0.05…1
    ColorRole role = ColorRole::Red;
    QString badge;
};
WeakGrade weakGrade(double accuracy);

// --- Entry ----------------------------------------------------------------------

// The test platforms of the manual tab, "TESTBOOK" first.
const QStringList& mockSources();
// The first preparing exam, else the target exam, trimmed; empty without a student.
QString preferredEntryExam(const std::optional<UserProfile>& user);
// The first preset whose name or family (trimmed, any case) is the exam.
std::optional<ExamPresetModel> presetForExam(const QList<ExamPresetModel>& presets, const QString& exam);
// The preset's sections with empty results; the four default sections for
// a preset without any.
QList<MockSection> sectionsFromPreset(const ExamPresetModel& preset);
QList<MockSection> defaultCustomSections();
// "25 Qs • +2.0/-0.5".
QString sectionMarkingText(const MockSection& section);
// "<preset name> (<family>)".
QString presetChoiceLabel(const ExamPresetModel& preset);

// The exam of the manual save: the custom name (trimmed) in custom mode, else
// the preset's name, else "Competitive Exam".
QString manualExamType(bool custom, const QString& customName, const std::optional<ExamPresetModel>& preset);
Json manualPayload(const QString& typedTitle, const QString& examType, const std::optional<QString>& presetId,
                   const QString& source, const QDateTime& now, const QList<MockSection>& sections);

// The screenshot tab's exam name: the custom name (trimmed) in custom mode,
// else the preset's name, else "Target Exam".
QString ocrExamName(bool custom, const QString& customName, const std::optional<ExamPresetModel>& preset);

// What the results card shows of an analysis reply.
struct OcrCard {
    std::optional<QString> percentileText;  // "91.2%ile"
    QString title;
    QString totalText;  // "138 pts"
    int sectionCount = 0;
    struct Row {
        QString name;
        QString figures;  // "62.5 pts • 78% acc"
    };
    QList<Row> rows;
};
// Elements of `sections` that are no objects are left out.
OcrCard ocrCard(const Json& reply, const QString& examName);
Json ocrPayload(const Json& reply, const QString& examName, const std::optional<QString>& presetId,
                const QDateTime& now);
// A reply value in its text form: texts as they are, whole numbers as
// written, other numbers with at least one decimal.
QString valueText(const Json& value);

// --- Retest ---------------------------------------------------------------------

struct RetestQuestion {
    QString question;
    QStringList options;
    int correct = 0;
    QString solution;
};
const QList<RetestQuestion>& retestQuestions();
// "Retest: <topic>", or "Retest Mistake Drill" without a topic.
QString retestTitle(const std::optional<QString>& topic);

}  // namespace mocks
