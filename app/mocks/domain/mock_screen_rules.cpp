/*
 * Turns profiles, presets, tests and server replies into the texts, colours, filters and payloads
 * of the mock screens, with fixed samples where the data has none. The functions keep no state
 * beyond constant tables built on first use, and the current time comes in as an argument, so
 * equal inputs give equal results. On the entry screen the preferred exam finds a preset, the
 * preset gives the sections, and these go into the payload of a manual save. A screenshot reply is
 * read twice, by ocrCard for display and by ocrPayload for saving, and both skip the same
 * elements.
 */
#include "mocks/domain/mock_screen_rules.h"

#include "base/iso_time.h"
#include "base/us_date_format.h"
#include "mocks/domain/mock_figures.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace mocks {

namespace {

// A number of a reply, kept as it came (an integer stays one), else 0.
Json figureOr(const Json& object, std::string_view key, Json fallback) {
    // The value is copied whatever its type, so a text such as "62.5" goes on as a text. The
    // fallback may be null as well as a number, which ocrPayload uses for the percentile.
    const Json* value = json::member(object, key);
    return value ? *value : fallback;
}

}  // namespace

// --- Dashboard ------------------------------------------------------------------

QString dashboardExamLabel(const std::optional<UserProfile>& user) {
    if (!user) return QStringLiteral("Competitive Exams");
    if (!user->preparingExams.isEmpty()) return user->preparingExams.first();
    if (!user->targetExam.isEmpty()) return user->targetExam;
    return QStringLiteral("Competitive Exams");
}

VlrBand dashboardBand(const MockDashboardData& data) {
    if (data.vlrBand) return *data.vlrBand;
    // All five fields are set below, so none of the VlrBand defaults shows. Score and percentile
    // are chosen separately: an average score of 120 with an average percentile of 0 gives 120 and
    // 88.4.
    VlrBand b;
    b.band = QStringLiteral("VLR BAND 7.5");
    b.title = QStringLiteral("Top 10% Competitor");
    // A value that is not a number is not above 0.
    b.score = data.averageScore > 0 ? data.averageScore : 138.5;
    b.percentile = data.averagePercentile > 0 ? data.averagePercentile : 88.4;
    b.color = ColorRole::Blue;
    return b;
}

QList<MockMistakeStat> shownMistakes(const MockDashboardData& data) {
    if (!data.mistakeDistribution.isEmpty()) return data.mistakeDistribution;
    // The sample percentages are whole numbers that add up to 100 (38 + 29 + 19 + 14). One stored
    // mistake is enough to replace the whole set; stored and sample rows are not mixed.
    return {
        {QStringLiteral("silly_mistake"), QStringLiteral("Silly Mistakes"), 14, 38},
        {QStringLiteral("conceptual_gap"), QStringLiteral("Conceptual Gaps"), 11, 29},
        {QStringLiteral("time_pressure"), QStringLiteral("Time Pressure / Rushed"), 7, 19},
        {QStringLiteral("formula_forgotten"), QStringLiteral("Formula Forgotten"), 5, 14},
    };
}

ColorRole mistakeBarRole(const QString& tag) {
    // The order decides for a tag holding two of the words: "time_formula" is blue. The search
    // respects case, so "Time_pressure" falls through to red, as does "silly_mistake", which holds
    // none of the words.
    if (tag.contains(QLatin1String("formula"))) return ColorRole::Blue;
    if (tag.contains(QLatin1String("time"))) return ColorRole::Violet;
    if (tag.contains(QLatin1String("concept"))) return ColorRole::Amber;
    return ColorRole::Red;
}

double mistakeBarFill(double percentage) {
    // std::clamp hands a NaN back unchanged, since both its comparisons are false, so NaN is
    // caught first. Otherwise 38 gives 0.38, 2 is lifted to 0.05 and 140 is cut to 1.
    if (std::isnan(percentage)) return 0.05;
    return std::clamp(percentage / 100, 0.05, 1.0);
}

QString mistakeCountText(const MockMistakeStat& stat) {
    return QString::number(stat.count) + QStringLiteral(" errors (") + fixedText(stat.percentage, 0) +
           QStringLiteral("%)");
}

QString recentMockDate(const QDateTime& scheduledAt) { return usdate::format(scheduledAt, QStringLiteral("MMM dd, yyyy")); }

// --- Analysis -------------------------------------------------------------------

const QList<AttemptFilter>& attemptFilters() {
    // The values are the words shownAttempts tests for. One renamed here but not there would turn
    // into an unknown filter and let every attempt pass.
    static const QList<AttemptFilter> filters{
        {"ALL", "All Qs"}, {"WRONG", "Wrong"}, {"SILLY", "Silly Mistakes"}, {"UNATTEMPTED", "Unattempted"}};
    return filters;
}

VlrBand analysisBand(const MockTest& mock) {
    if (mock.band) return *mock.band;
    // Title, score and percentile keep the VlrBand defaults here: "Competitive Range", 0 and 50.
    VlrBand b;
    b.band = QStringLiteral("VLR BAND 7.5");
    b.color = ColorRole::Accent;
    return b;
}

QList<MockAttempt> generatedAttempts() {
    QList<MockAttempt> out;
    out.reserve(25);
    for (int i = 0; i < 25; ++i) {
        MockAttempt a;
        a.id = QStringLiteral("att_") + QString::number(i);
        a.questionNumber = i + 1;
        a.sectionName = QStringLiteral("Reasoning");
        a.timeTakenSec = 0;
        // Multiples of 4 are tested first, so 0, 12 and 24, which 6 divides too, are wrong
        // answers. Over i = 0 to 24 this makes 7 incorrect, 2 unattempted (6 and 18) and 16
        // correct.
        a.status = i % 4 == 0 ? AttemptStatus::INCORRECT : i % 6 == 0 ? AttemptStatus::UNATTEMPTED : AttemptStatus::CORRECT;
        // Both branches need a multiple of 4, so just the incorrect attempts get a tag: 0, 8, 16
        // and 24 are silly mistakes, 4, 12 and 20 conceptual gaps.
        if (i % 8 == 0) {
            a.mistakeTag = QStringLiteral("silly_mistake");
        } else if (i % 4 == 0) {
            a.mistakeTag = QStringLiteral("conceptual_gap");
        }
        out.append(std::move(a));
    }
    return out;
}

QList<MockAttempt> shownAttempts(const MockTest& mock, const QString& filter) {
    // Generated attempts pass through the same filter as real ones, giving 7 for "WRONG", 4 for
    // "SILLY" and 2 for "UNATTEMPTED".
    const QList<MockAttempt> all = mock.attempts.isEmpty() ? generatedAttempts() : mock.attempts;
    QList<MockAttempt> out;
    for (const MockAttempt& a : all) {
        bool pass = true;
        if (filter == QLatin1String("WRONG")) pass = a.status == AttemptStatus::INCORRECT;
        // An attempt without a tag compares unequal to the text and fails here. The status is not
        // looked at, so a tagged attempt passes whatever its outcome.
        if (filter == QLatin1String("SILLY")) pass = a.mistakeTag == QStringLiteral("silly_mistake");
        if (filter == QLatin1String("UNATTEMPTED")) pass = a.status == AttemptStatus::UNATTEMPTED;
        if (pass) out.append(a);
    }
    return out;
}

ColorRole attemptRole(AttemptStatus status) {
    // There is no default case, so a compiler that warns about unhandled enum values points here
    // when a status is added.
    switch (status) {
    case AttemptStatus::CORRECT: return ColorRole::Emerald;
    case AttemptStatus::INCORRECT: return ColorRole::Red;
    case AttemptStatus::UNATTEMPTED: break;
    }
    return ColorRole::TextMuted;
}

QString analysisScoreText(const MockTest& mock) {
    return fixedText(mock.score, 1) + QStringLiteral(" / ") + fixedText(mock.totalMarks, 0);
}

QString analysisAccuracyText(const MockTest& mock) { return fixedText(mock.accuracy, 1) + QLatin1Char('%'); }

QString analysisPercentileText(const MockTest& mock) {
    return mock.percentile ? fixedText(*mock.percentile, 1) + QLatin1Char('%') : QStringLiteral("88.4%");
}

QList<MistakeDiagnostic> mistakeDiagnostics() {
    return {{QStringLiteral("Silly Mistakes"), QStringLiteral("4 errors"), ColorRole::Red},
            {QStringLiteral("Conceptual Gaps"), QStringLiteral("3 errors"), ColorRole::Amber},
            {QStringLiteral("Time Pressure"), QStringLiteral("2 errors"), ColorRole::Violet}};
}

// --- Error analysis and weak topics ---------------------------------------------

QString defaultFocusExam(const std::optional<UserProfile>& user) {
    // Trimming matters because focusExamOptions trims its entries: an untrimmed name would not be
    // found among them, and shownFocusChoice would fall back to "ALL".
    if (user && !user->preparingExams.isEmpty()) return user->preparingExams.first().trimmed();
    if (!user) return QStringLiteral("ALL");
    if (!user->targetExam.isEmpty()) return user->targetExam.trimmed();
    return QStringLiteral("ALL");
}

QStringList focusExamOptions(const std::optional<UserProfile>& user, const QList<ExamPresetModel>& presets) {
    QStringList out{QStringLiteral("ALL")};
    QStringList seen;
    // Trims before comparing, so " Exam A " and "Exam A" become one entry, while "exam a" would be
    // a second one because case counts. An exam that is both prepared for and a preset keeps its
    // earlier place.
    const auto add = [&](const QString& text) {
        const QString t = text.trimmed();
        if (t.isEmpty() || seen.contains(t)) return;
        seen.append(t);
        out.append(t);
    };
    if (user) {
        for (const QString& exam : user->preparingExams) add(exam);
    }
    for (const ExamPresetModel& p : presets) add(p.name);
    return out;
}

std::optional<QString> focusExamArgument(const QString& selected) {
    if (selected == QLatin1String("ALL")) return std::nullopt;
    return selected;
}

QString shownFocusChoice(const QString& selected, const QStringList& options) {
    return options.contains(selected) ? selected : QStringLiteral("ALL");
}

QString focusChoiceLabel(const QString& option) {
    return option == QLatin1String("ALL") ? QStringLiteral("All Competitive Exams") : option;
}

bool isProfileExam(const std::optional<UserProfile>& user, const QString& exam) {
    return user && user->preparingExams.contains(exam);
}

const QList<MistakeTypeChip>& mistakeTypeChips() {
    // The match words must be lower case, since clusterMatches lower-cases the item's type before
    // searching it. The short "calc" finds "calculation" as well as "calc_error".
    static const QList<MistakeTypeChip> chips{{"ALL", "All Mistake Types", ""},
                                              {"SILLY", "Silly Mistakes", "silly"},
                                              {"CONCEPT", "Conceptual Gaps", "concept"},
                                              {"CALCULATION", "Calculation Errors", "calc"},
                                              {"TIME", "Time Traps", "time"}};
    return chips;
}

bool clusterMatches(const QString& filter, const ErrorAnalysisItem& item) {
    for (const MistakeTypeChip& chip : mistakeTypeChips()) {
        if (filter != QLatin1String(chip.value)) continue;
        // An empty match word accepts the item at once, and a filter that names no chip gets the
        // same answer after the loop. With "TIME", an item of type "Time_Pressure" passes because
        // its lower-cased type contains "time".
        if (!*chip.match) return true;
        return item.primaryMistakeType.toLower().contains(QLatin1String(chip.match));
    }
    return true;
}

QList<ErrorAnalysisItem> shownClusters(const QList<ErrorAnalysisItem>& items, const QString& filter) {
    QList<ErrorAnalysisItem> out;
    for (const ErrorAnalysisItem& item : items) {
        if (clusterMatches(filter, item)) out.append(item);
    }
    return out;
}

ColorRole mistakeTypeRole(const QString& primaryMistakeType) {
    const QString type = primaryMistakeType.toLower();
    if (type.contains(QLatin1String("concept"))) return ColorRole::Amber;
    if (type.contains(QLatin1String("time"))) return ColorRole::Violet;
    return ColorRole::Red;
}

std::optional<QString> failRateText(double errorRate) {
    // The negated test also catches NaN, for which errorRate > 0 is false. The rate is a fraction,
    // so 0.35 becomes 35.
    if (!(errorRate > 0)) return std::nullopt;
    return QStringLiteral("• ") + fixedText(errorRate * 100, 0) + QStringLiteral("% fail rate");
}

WeakGrade weakGrade(double accuracy) {
    WeakGrade g;
    // The accuracy is a fraction, and NaN becomes 0 before the clamp, which would let it through.
    // So 0.62 gives 62, a fill of 0.62, amber and "NEEDS REVISION"; 0.03 gives 3, a fill lifted to
    // 0.05, red and "CRITICAL FOCUS".
    const double percent = std::isnan(accuracy) ? 0 : std::clamp(accuracy * 100, 0.0, 100.0);
    g.percent = percent;
    g.percentText = fixedText(percent, 0);
    // The limit is tested on the unrounded percent, and 40 itself is not critical. Colour and
    // badge both follow from this flag, so they cannot disagree.
    g.critical = percent < 40;
    g.fill = std::clamp(percent / 100, 0.05, 1.0);
    g.role = g.critical ? ColorRole::Red : ColorRole::Amber;
    g.badge = g.critical ? QStringLiteral("CRITICAL FOCUS") : QStringLiteral("NEEDS REVISION");
    return g;
}

// --- Entry ----------------------------------------------------------------------

const QStringList& mockSources() {
    static const QStringList sources{QStringLiteral("TESTBOOK"),     QStringLiteral("OLIVEBOARD"),
                                     QStringLiteral("ADDA247"),      QStringLiteral("PRACTICEMOCK"),
                                     QStringLiteral("GRADEUP"),      QStringLiteral("SUPERCOACHING"),
                                     QStringLiteral("OTHER")};
    return sources;
}

QString preferredEntryExam(const std::optional<UserProfile>& user) {
    if (!user) return {};
    if (!user->preparingExams.isEmpty()) return user->preparingExams.first().trimmed();
    return user->targetExam.trimmed();
}

std::optional<ExamPresetModel> presetForExam(const QList<ExamPresetModel>& presets, const QString& exam) {
    // The exam is lower-cased but not trimmed, unlike the texts it is compared with, so it has to
    // come in trimmed, as preferredEntryExam returns it.
    const QString wanted = exam.toLower();
    for (const ExamPresetModel& p : presets) {
        // Name and family are tested preset by preset, so an earlier preset of that family wins
        // over a later one with that exact name.
        if (p.name.trimmed().toLower() == wanted || p.family.trimmed().toLower() == wanted) return p;
    }
    return std::nullopt;
}

QList<MockSection> sectionsFromPreset(const ExamPresetModel& preset) {
    if (preset.sections.isEmpty()) return defaultCustomSections();
    QList<MockSection> out;
    for (const ExamPresetSection& ps : preset.sections) {
        MockSection s;
        // The name serves as the id too. Score, counts and accuracy stay unset, which toJson
        // writes as null and the service's local record reads as 0.
        s.id = ps.name;
        s.name = ps.name;
        s.totalQuestions = ps.totalQuestions;
        s.marksPerCorrect = ps.marksPerCorrect;
        s.negativeMarks = ps.negativeMarks;
        s.durationMinutes = ps.durationMinutes;
        out.append(std::move(s));
    }
    return out;
}

QList<MockSection> defaultCustomSections() {
    // The sections share size and marking and differ in time: 4 × 25 questions at 2 marks make 100
    // questions and 200 marks, in 15 + 20 + 15 + 10 = 60 minutes.
    const auto section = [](const char* id, const char* name, int minutes) {
        MockSection s;
        s.id = QString::fromLatin1(id);
        s.name = QString::fromUtf8(name);
        s.totalQuestions = 25;
        s.marksPerCorrect = 2.0;
        s.negativeMarks = 0.5;
        s.durationMinutes = minutes;
        return s;
    };
    return {section("sec_1", "General Intelligence & Reasoning", 15), section("sec_2", "Quantitative Aptitude", 20),
            section("sec_3", "English Comprehension", 15), section("sec_4", "General Awareness", 10)};
}

QString sectionMarkingText(const MockSection& section) {
    return QString::number(section.totalQuestions) + QStringLiteral(" Qs • +") + marksText(section.marksPerCorrect) +
           QStringLiteral("/-") + marksText(section.negativeMarks);
}

QString presetChoiceLabel(const ExamPresetModel& preset) {
    return preset.name + QStringLiteral(" (") + preset.family + QLatin1Char(')');
}

QString manualExamType(bool custom, const QString& customName, const std::optional<ExamPresetModel>& preset) {
    if (custom) return customName.trimmed();
    return preset ? preset->name : QStringLiteral("Competitive Exam");
}

Json manualPayload(const QString& typedTitle, const QString& examType, const std::optional<QString>& presetId,
                   const QString& source, const QDateTime& now, const QList<MockSection>& sections) {
    // A title of nothing but spaces counts as not typed; for "Exam A" it becomes "Exam A Full
    // Mock".
    const QString title = typedTitle.trimmed().isEmpty() ? examType + QStringLiteral(" Full Mock") : typedTitle.trimmed();
    Json sectionList = Json::array();
    for (const MockSection& s : sections) sectionList.push_back(s.toJson());
    Json payload = Json::object();
    payload["title"] = json::of(title);
    payload["examType"] = json::of(examType);
    // The key is written without a preset too, holding null, so both modes send the same keys.
    payload["targetExamPresetId"] = orNull(presetId);
    payload["source"] = json::of(source);
    payload["scheduledAt"] = json::of(isodate::toLocalText(now));
    payload["sections"] = std::move(sectionList);
    return payload;
}

QString ocrExamName(bool custom, const QString& customName, const std::optional<ExamPresetModel>& preset) {
    if (custom) return customName.trimmed();
    return preset ? preset->name : QStringLiteral("Target Exam");
}

QString valueText(const Json& value) {
    // A reply's 138 is an integer and stays "138", while 138.0 is a float and goes through
    // marksText.
    if (value.is_number_float()) return marksText(value.get<double>());
    return json::toText(value);
}

OcrCard ocrCard(const Json& reply, const QString& examName) {
    OcrCard card;
    if (const Json* p = json::member(reply, "percentile")) card.percentileText = valueText(*p) + QStringLiteral("%ile");
    const Json* title = json::member(reply, "mockTitle");
    card.title = title ? valueText(*title) : examName + QStringLiteral(" Full Mock");
    const Json* total = json::firstOf(reply, {"totalScore", "score"});
    card.totalText = (total ? valueText(*total) : QStringLiteral("0")) + QStringLiteral(" pts");
    const Json* sections = json::member(reply, "sections");
    // Without a list the card ends here with no rows and a count of 0; title and total are already
    // set.
    if (!sections || !sections->is_array()) return card;
    for (const Json& s : *sections) {
        if (!s.is_object()) continue;
        const Json* name = json::firstOf(s, {"sectionName", "name"});
        const Json* score = json::member(s, "score");
        const Json* accuracy = json::member(s, "accuracy");
        card.rows.append({name ? valueText(*name) : QStringLiteral("Section"),
                          (score ? valueText(*score) : QStringLiteral("0")) + QStringLiteral(" pts • ") +
                              (accuracy ? valueText(*accuracy) : QStringLiteral("0")) + QStringLiteral("% acc")});
    }
    card.sectionCount = static_cast<int>(card.rows.size());
    return card;
}

Json ocrPayload(const Json& reply, const QString& examName, const std::optional<QString>& presetId,
                const QDateTime& now) {
    Json sections = Json::array();
    // Elements are kept by the same rule as in ocrCard, so the payload holds as many sections as
    // the card has rows.
    if (const Json* list = json::member(reply, "sections"); list && list->is_array()) {
        for (const Json& s : *list) {
            if (!s.is_object()) continue;
            const Json* name = json::firstOf(s, {"sectionName", "name"});
            Json out = Json::object();
            // Either spelling of the name goes out as "name". Values are passed on as JSON, not
            // through valueText, so numbers stay numbers. The fallbacks 25, 2.0 and 0.5 equal the
            // MockSection defaults.
            out["name"] = name ? *name : Json("Section");
            out["score"] = figureOr(s, "score", 0);
            out["accuracy"] = figureOr(s, "accuracy", 0);
            out["totalQuestions"] = figureOr(s, "totalQuestions", 25);
            out["marksPerCorrect"] = figureOr(s, "marksPerCorrect", 2.0);
            out["negativeMarks"] = figureOr(s, "negativeMarks", 0.5);
            sections.push_back(std::move(out));
        }
    }
    const Json* title = json::member(reply, "mockTitle");
    Json payload = Json::object();
    payload["title"] = title ? *title : json::of(examName + QStringLiteral(" Mock Test"));
    payload["examType"] = json::of(examName);
    payload["targetExamPresetId"] = orNull(presetId);
    payload["source"] = "SCREENSHOT_OCR";
    payload["scheduledAt"] = json::of(isodate::toLocalText(now));
    // The score the student confirmed: the card's total, else its score.
    payload["score"] = figureOr(reply, "totalScore", figureOr(reply, "score", 0));
    // An absent percentile goes out as null, since 0 would read as a real result.
    payload["percentile"] = figureOr(reply, "percentile", nullptr);
    payload["sections"] = std::move(sections);
    return payload;
}

// --- Retest ---------------------------------------------------------------------

const QList<RetestQuestion>& retestQuestions() {
    // The number after the options is an index into them, 0 in these three questions. Reordering a
    // question's options means changing its index as well.
    static const QList<RetestQuestion> questions{
        {QStringLiteral("If x + 1/x = 3, what is the value of x² + 1/x²?"),
         {QStringLiteral("7"), QStringLiteral("9"), QStringLiteral("6"), QStringLiteral("11")},
         0,
         QStringLiteral("(x + 1/x)² = x² + 1/x² + 2 => 3² - 2 = 7.")},
        {QStringLiteral("A can do a piece of work in 12 days and B in 15 days. Working together, how many days will "
                        "they take?"),
         {QStringLiteral("6.67 days"), QStringLiteral("7.5 days"), QStringLiteral("5.5 days"), QStringLiteral("8 days")},
         0,
         QStringLiteral("1/A + 1/B = 1/12 + 1/15 = 9/60 = 3/20. Total days = 20/3 = 6.67 days.")},
        {QStringLiteral("Pointing to a photograph, a woman says: \"He is the only son of the father of my sister's "
                        "brother.\" How is the person related to the woman?"),
         {QStringLiteral("Brother"), QStringLiteral("Father"), QStringLiteral("Uncle"), QStringLiteral("Cousin")},
         0,
         QStringLiteral("Father of my sister's brother = Woman's father. Only son of her father = Woman's brother.")},
    };
    return questions;
}

QString retestTitle(const std::optional<QString>& topic) {
    return topic ? QStringLiteral("Retest: ") + *topic : QStringLiteral("Retest Mistake Drill");
}

}  // namespace mocks
