// What the mock screens decide: the exams they start on and offer, the
// bands and samples shown without data, colours and bar shares, the
// question grid's filters, the fail rates and grades, and what the entry
// tabs show and send.
#include "mocks/domain/mock_screen_rules.h"
#include "support/qt_print.h"

#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>

using namespace mocks;

namespace {

// Sets just the id and the two exam fields; the rest of the profile keeps its defaults. Leaving
// out the target passes a null string, so a case that wants an empty one has to say so.
UserProfile student(QStringList preparing, QString target = {}) {
    UserProfile u;
    u.id = QStringLiteral("u1");
    u.preparingExams = std::move(preparing);
    u.targetExam = std::move(target);
    return u;
}

// The parse result is dereferenced without a check, so the text must be valid JSON.
Json parsed(const char* text) { return *json::parse(std::string_view(text)); }

}  // namespace

TEST(MockScreenRules, ExamsEachScreenStartsOn) {
    struct Case {
        const char* name;
        std::optional<UserProfile> user;
        QString dashboard, focus, entry;
    };
    // The three rules agree on the order, prepared exams before the target exam, but not on the
    // form. For " SSC CGL " the dashboard keeps the blanks and the other two trim them. With
    // nothing to go by, each has its own fallback: a general label, "ALL" or an empty string.
    const Case cases[] = {
        {"no student", std::nullopt, "Competitive Exams", "ALL", ""},
        {"preparing first, untrimmed on the dashboard", student({" SSC CGL ", "IBPS PO"}, "UPSC"), " SSC CGL ", "SSC CGL",
         "SSC CGL"},
        {"target exam when none prepared", student({}, " AFCAT "), " AFCAT ", "AFCAT", "AFCAT"},
        {"neither", student({}, ""), "Competitive Exams", "ALL", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dashboardExamLabel(c.user), c.dashboard) << c.name;
        EXPECT_EQ(defaultFocusExam(c.user), c.focus) << c.name;
        EXPECT_EQ(preferredEntryExam(c.user), c.entry) << c.name;
    }
}

TEST(MockScreenRules, FocusChoicesAreTheStudentsThenThePresetsWithoutRepeats) {
    const QList<ExamPresetModel> presets = ExamPresetModel::builtIns();
    // The student's trimmed "SSC CGL Tier 1" is also a preset, so it appears once, at the
    // student's position, and the preset list follows without it. The empty entry is dropped: 1
    // for "ALL", 2 of the student's and 3 remaining presets make 6.
    EXPECT_EQ(focusExamOptions(student({"AFCAT", " SSC CGL Tier 1 ", ""}), presets),
              QStringList({"ALL", "AFCAT", "SSC CGL Tier 1", "SBI PO Prelims", "UPSC CSAT Prelims", "IBPS Clerk Prelims"}));
    EXPECT_EQ(focusExamOptions(std::nullopt, presets).first(), "ALL");
    // "ALL" and the four presets.
    EXPECT_EQ(focusExamOptions(std::nullopt, presets).size(), 5);
    // "ALL" is a choice of the drop-down and not an exam, so it must become no argument instead of
    // being passed on as a name.
    EXPECT_EQ(focusExamArgument("ALL"), std::nullopt);
    EXPECT_EQ(focusExamArgument("AFCAT"), std::optional<QString>("AFCAT"));
    // A choice that is missing from the options is shown as "ALL".
    EXPECT_EQ(shownFocusChoice("Not offered", {"ALL", "AFCAT"}), "ALL");
    EXPECT_EQ(focusChoiceLabel("ALL"), "All Competitive Exams");
    // Exact comparison: a profile exam with blanks is offered trimmed and is not the student's own.
    EXPECT_FALSE(isProfileExam(student({" SSC CGL "}), "SSC CGL"));
    EXPECT_TRUE(isProfileExam(student({"SSC CGL"}), "SSC CGL"));
}

TEST(MockScreenRules, DashboardBandFallsBackWithTheDataAverages) {
    MockDashboardData none;
    VlrBand b = dashboardBand(none);
    EXPECT_EQ(b.band, "VLR BAND 7.5");
    EXPECT_EQ(b.title, "Top 10% Competitor");
    EXPECT_EQ(b.score, 138.5);
    EXPECT_EQ(b.percentile, 88.4);
    EXPECT_EQ(b.color, ColorRole::Blue);
    MockDashboardData averages;
    averages.averageScore = 142;
    // A percentile that is not a number counts as missing. Each figure falls back by itself, so
    // the score of 142 stays while the percentile becomes 88.4.
    averages.averagePercentile = std::nan("");
    b = dashboardBand(averages);
    EXPECT_EQ(b.score, 142);
    EXPECT_EQ(b.percentile, 88.4);
    // A band of the data is shown as it is.
    averages.vlrBand = MockDashboardData::bandFor(10, 95);
    EXPECT_EQ(dashboardBand(averages).band, "VLR BAND 9.0");
    // The score comes from the band built with bandFor(10, 95), no longer from the average of 142
    // set above.
    EXPECT_EQ(dashboardBand(averages).score, 10);
}

TEST(MockScreenRules, MistakeRowsColoursAndShares) {
    // An empty list is replaced by the four samples.
    const QList<MockMistakeStat> samples = shownMistakes({});
    ASSERT_EQ(samples.size(), 4);
    QList<ColorRole> roles;
    for (const MockMistakeStat& s : samples) roles << mistakeBarRole(s.tag);
    EXPECT_EQ(roles, QList<ColorRole>({ColorRole::Red, ColorRole::Amber, ColorRole::Violet, ColorRole::Blue}));
    EXPECT_EQ(mistakeCountText(samples.first()), "14 errors (38%)");
    // The tag holds both "formula" and "time", and the formula colour wins, so the order in which
    // the words are looked for matters.
    EXPECT_EQ(mistakeBarRole("formula_time"), ColorRole::Blue);
    EXPECT_EQ(mistakeBarRole("Time_pressure"), ColorRole::Red);
    // The percentage becomes a share from 0.05 to 1: 3 would give 0.03 and is raised to 0.05, 130
    // is capped at 1. NaN must end at the lower limit too, since it would pass through a plain
    // comparison unnoticed.
    const struct {
        double percentage, fill;
    } fills[] = {{3, 0.05}, {130, 1.0}, {50, 0.5}, {std::nan(""), 0.05}};
    for (const auto& f : fills) EXPECT_DOUBLE_EQ(mistakeBarFill(f.percentage), f.fill) << f.percentage;
    // 12.5 has an exact binary form, so this is a true half, and it must round up to 13.
    MockMistakeStat half{"x", "X", 1, 12.5};
    EXPECT_EQ(mistakeCountText(half), "1 errors (13%)");
}

TEST(MockScreenRules, GeneratedAttemptsPerFilter) {
    const MockTest none;  // no attempts: the generated 25
    // Lists the question numbers in the order shown, so the checks below cover both the selection
    // and its order.
    const auto numbers = [&](const char* filter) {
        QList<int> out;
        for (const MockAttempt& a : shownAttempts(none, QString::fromLatin1(filter))) out << a.questionNumber;
        return out;
    };
    EXPECT_EQ(numbers("ALL").size(), 25);
    // An unknown filter hides nothing.
    EXPECT_EQ(numbers("NOT A FILTER").size(), 25);
    // The wrong ones are every fourth question from 1. The silly ones are every second of those,
    // and the two unattempted ones, 7 and 19, lie outside that series.
    EXPECT_EQ(numbers("WRONG"), QList<int>({1, 5, 9, 13, 17, 21, 25}));
    EXPECT_EQ(numbers("SILLY"), QList<int>({1, 9, 17, 25}));
    EXPECT_EQ(numbers("UNATTEMPTED"), QList<int>({7, 19}));
    int tagged = 0;
    for (const MockAttempt& a : generatedAttempts()) tagged += a.mistakeTag ? 1 : 0;
    // As many tags as there are wrong questions.
    EXPECT_EQ(tagged, 7);

    MockTest own;
    // One attempt of its own is enough to keep the generated 25 away. It is correct and yet
    // carries a mistake tag, which must not bring it under the SILLY filter.
    MockAttempt correctTagged;
    correctTagged.questionNumber = 3;
    correctTagged.status = AttemptStatus::CORRECT;
    correctTagged.mistakeTag = QStringLiteral("Silly_Mistake");
    own.attempts = {correctTagged};
    EXPECT_TRUE(shownAttempts(own, "SILLY").isEmpty());
    // A filter without a match gives an empty list and does not fall back to the generated
    // attempts.
    EXPECT_TRUE(shownAttempts(own, "UNATTEMPTED").isEmpty());
    EXPECT_EQ(attemptRole(AttemptStatus::CORRECT), ColorRole::Emerald);
    EXPECT_EQ(attemptRole(AttemptStatus::UNATTEMPTED), ColorRole::TextMuted);
}

TEST(MockScreenRules, AnalysisFiguresAndBand) {
    MockTest m;
    m.score = 131.5;
    m.totalMarks = 200;
    m.accuracy = 66.66;
    EXPECT_EQ(analysisScoreText(m), "131.5 / 200");
    EXPECT_EQ(analysisAccuracyText(m), "66.7%");
    EXPECT_EQ(analysisPercentileText(m), "88.4%");
    // A percentile of 0 is a real result here and is shown; just the unset one above gets the
    // sample 88.4. The dashboard differs: an average percentile of 0 still shows 88.4 there.
    m.percentile = 0;
    EXPECT_EQ(analysisPercentileText(m), "0.0%");
    EXPECT_EQ(analysisBand(m).band, "VLR BAND 7.5");
    // The same fallback band is blue on the dashboard, so the colour is decided per screen.
    EXPECT_EQ(analysisBand(m).color, ColorRole::Accent);
    m.band = MockDashboardData::bandFor(0, 92);
    EXPECT_EQ(analysisBand(m).color, ColorRole::Emerald);
}

TEST(MockScreenRules, ClusterChipsColoursAndFailRates) {
    const auto item = [](const char* type, const char* topic = "Topic") {
        ErrorAnalysisItem i;
        i.primaryMistakeType = QString::fromLatin1(type);
        i.topic = QString::fromLatin1(topic);
        return i;
    };
    struct Case {
        const char* type;
        ColorRole role;
        QStringList chips;
    };
    // Colour and chips are separate decisions. "Concept under time" answers to two chips but can
    // have one colour, and there the concept's amber comes before the time's violet.
    const Case cases[] = {
        {"Calculation Mistake", ColorRole::Red, {"ALL", "CALCULATION"}},
        {"Conceptual", ColorRole::Amber, {"ALL", "CONCEPT"}},
        {"Silly Mistake", ColorRole::Red, {"ALL", "SILLY"}},
        {"Concept under time", ColorRole::Amber, {"ALL", "CONCEPT", "TIME"}},
        {"Time trap", ColorRole::Violet, {"ALL", "TIME"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mistakeTypeRole(c.type), c.role) << c.type;
        QStringList matched;
        for (const MistakeTypeChip& chip : mistakeTypeChips()) {
            // The topic holds the word "Time" in every case, yet the first three types do not
            // match the TIME chip: the mistake type decides, not the topic.
            if (clusterMatches(chip.value, item(c.type, "Time & Work"))) matched << chip.value;
        }
        EXPECT_EQ(matched, c.chips) << c.type;
    }
    // 0.125 is 12.5%, an exact half that goes up to 13. Zero and NaN give no text at all, so the
    // caller must expect an empty optional.
    const struct {
        double rate;
        std::optional<QString> text;
    } rates[] = {{0.35, "• 35% fail rate"}, {0.125, "• 13% fail rate"}, {0, std::nullopt}, {std::nan(""), std::nullopt}};
    for (const auto& r : rates) EXPECT_EQ(failRateText(r.rate), r.text) << r.rate;
    // Filtering the built-in clusters down to nothing leaves the list empty; the samples are not
    // put back.
    EXPECT_TRUE(shownClusters(ErrorAnalysisItem::builtIns(std::nullopt), "TIME").isEmpty());
}

TEST(MockScreenRules, WeakTopicGrades) {
    // Critical means below 0.40, with 0.40 itself already outside. The bar's share is held between
    // 0.05 and 1, so an accuracy of 0 still draws a sliver with the text "0", and 1.2 reads "100".
    const struct {
        double accuracy;
        const char* percent;
        bool critical;
        double fill;
        const char* badge;
    } cases[] = {
        {0.35, "35", true, 0.35, "CRITICAL FOCUS"}, {0.40, "40", false, 0.40, "NEEDS REVISION"},
        {0.42, "42", false, 0.42, "NEEDS REVISION"}, {0, "0", true, 0.05, "CRITICAL FOCUS"},
        {1.2, "100", false, 1.0, "NEEDS REVISION"}, {0.125, "13", true, 0.125, "CRITICAL FOCUS"},
    };
    for (const auto& c : cases) {
        const WeakGrade g = weakGrade(c.accuracy);
        EXPECT_EQ(g.percentText, c.percent) << c.accuracy;
        EXPECT_EQ(g.critical, c.critical) << c.accuracy;
        EXPECT_DOUBLE_EQ(g.fill, c.fill) << c.accuracy;
        EXPECT_EQ(g.badge, c.badge) << c.accuracy;
        EXPECT_EQ(g.role, c.critical ? ColorRole::Red : ColorRole::Amber) << c.accuracy;
    }
}

TEST(MockScreenRules, EntryPresetsSectionsAndManualPayload) {
    const QList<ExamPresetModel> presets = ExamPresetModel::builtIns();
    // An exam is matched with a preset's name in any letter case, or with its family, where the
    // first preset of that family is taken. No match gives an empty optional, which the entry
    // screen treats as a custom exam.
    EXPECT_EQ(presetForExam(presets, "ssc cgl tier 1")->name, "SSC CGL Tier 1");
    EXPECT_EQ(presetForExam(presets, "banking")->family, "Banking");
    EXPECT_EQ(presetForExam(presets, "banking")->name, presets.at(0).name);
    EXPECT_FALSE(presetForExam(presets, "afcat"));

    const QList<MockSection> fromPreset = sectionsFromPreset(presets.at(1));
    ASSERT_FALSE(fromPreset.isEmpty());
    // The name doubles as the id of a section made from a preset, and the score stays unset until
    // there is a result.
    EXPECT_EQ(fromPreset.first().id, fromPreset.first().name);
    EXPECT_FALSE(fromPreset.first().score);
    // A preset without sections still gives four, so the entry form is not left without a
    // structure.
    ExamPresetModel bare;
    EXPECT_EQ(sectionsFromPreset(bare).size(), 4);
    // Marks show at least one decimal and a second one just when needed: 1 becomes 1.0, while 0.25
    // keeps both digits.
    MockSection quarter;
    quarter.totalQuestions = 35;
    quarter.marksPerCorrect = 1;
    quarter.negativeMarks = 0.25;
    EXPECT_EQ(sectionMarkingText(defaultCustomSections().first()), "25 Qs • +2.0/-0.5");
    EXPECT_EQ(sectionMarkingText(quarter), "35 Qs • +1.0/-0.25");

    // With the custom switch on, the preset passed in is ignored, even though the typed name is
    // blank. With it off, the typed "x" is ignored instead.
    EXPECT_EQ(manualExamType(true, "  ", presets.first()), "");
    EXPECT_EQ(manualExamType(false, "x", std::nullopt), "Competitive Exam");
    // A fixed local time, so that scheduledAt can be compared as text. It is written with
    // milliseconds and without a zone.
    const QDateTime now(QDate(2026, 3, 7), QTime(9, 30));
    const Json custom = manualPayload("  ", "", std::nullopt, "TESTBOOK", now, {});
    // Comparing the dumped text also pins the order of the keys and the explicit null for a
    // missing preset. The blank title is replaced by the exam type and " Full Mock", which leaves
    // the leading blank when the type is empty.
    EXPECT_EQ(json::dump(custom),
              R"({"title":" Full Mock","examType":"","targetExamPresetId":null,"source":"TESTBOOK",)"
              R"("scheduledAt":"2026-03-07T09:30:00.000","sections":[]})");
    const Json withSections = manualPayload(" Mine ", "SSC", QStringLiteral("p1"), "OTHER", now, defaultCustomSections());
    EXPECT_EQ(withSections["title"], "Mine");
    EXPECT_EQ(withSections["targetExamPresetId"], "p1");
    // An unset score is sent as null.
    EXPECT_TRUE(withSections["sections"][0]["score"].is_null());
}

TEST(MockScreenRules, ScreenshotCardAndPayload) {
    const QDateTime now(QDate(2026, 3, 7), QTime(9, 30));
    // A score without a total: the card shows it, the payload takes the confirmed one (the card's rule).
    Json reply = parsed(R"({"score":138,"sections":[{"name":"Quant"},5,{"sectionName":"GA","score":12.5,"accuracy":80}]})");
    // The 5 among the sections is no object and is skipped, which leaves two. A section may carry
    // its name as "name" or "sectionName", and missing figures read as 0.
    OcrCard card = ocrCard(reply, "SSC CGL Tier 1");
    EXPECT_EQ(card.title, "SSC CGL Tier 1 Full Mock");
    EXPECT_EQ(card.totalText, "138 pts");
    EXPECT_EQ(card.percentileText, std::nullopt);
    EXPECT_EQ(card.sectionCount, 2);
    ASSERT_EQ(card.rows.size(), 2);
    EXPECT_EQ(card.rows.at(0).figures, "0 pts • 0% acc");
    EXPECT_EQ(card.rows.at(1).name, "GA");
    EXPECT_EQ(card.rows.at(1).figures, "12.5 pts • 80% acc");
    Json payload = ocrPayload(reply, "SSC CGL Tier 1", QStringLiteral("p2"), now);
    EXPECT_EQ(payload["title"], "SSC CGL Tier 1 Mock Test");
    EXPECT_EQ(payload["source"], "SCREENSHOT_OCR");
    EXPECT_EQ(payload["score"], 138);
    EXPECT_TRUE(payload["percentile"].is_null());
    // The values the reply lacks are filled in: 25 questions, 2 marks for a correct answer and 0.5
    // off for a wrong one.
    EXPECT_EQ(json::dump(payload["sections"][0]),
              R"({"name":"Quant","score":0,"accuracy":0,"totalQuestions":25,"marksPerCorrect":2.0,"negativeMarks":0.5})");
    EXPECT_EQ(payload["sections"].size(), 2u);

    // "totalScore" comes before "score", so 150.5 is used and not 9. Sections that are no list
    // count as none.
    reply = parsed(R"({"mockTitle":"Mock 4","totalScore":150.5,"score":9,"percentile":91.2,"sections":"many"})");
    card = ocrCard(reply, "");
    EXPECT_EQ(card.title, "Mock 4");
    EXPECT_EQ(card.totalText, "150.5 pts");
    EXPECT_EQ(card.percentileText, std::optional<QString>("91.2%ile"));
    EXPECT_EQ(card.sectionCount, 0);
    payload = ocrPayload(reply, "", std::nullopt, now);
    EXPECT_EQ(payload["score"], 150.5);
    EXPECT_EQ(payload["percentile"], 91.2);
    EXPECT_TRUE(payload["sections"].empty());

    // An empty reply and a custom exam without a name.
    card = ocrCard(Json::object(), ocrExamName(true, "  ", std::nullopt));
    EXPECT_EQ(card.totalText, "0 pts");
    EXPECT_EQ(ocrPayload(Json::object(), "", std::nullopt, now)["title"], " Mock Test");
    EXPECT_EQ(ocrExamName(false, "x", std::nullopt), "Target Exam");
    // A whole number keeps its JSON kind in the text: a floating 2.0 stays "2.0" and an integer 7
    // stays "7".
    EXPECT_EQ(valueText(Json(2.0)), "2.0");
    EXPECT_EQ(valueText(Json(7)), "7");
}

TEST(MockScreenRules, RetestQuestionsAndTitle) {
    ASSERT_EQ(retestQuestions().size(), 3);
    // The right option is the first one in each question. The drill's test on the screen relies on
    // this when it taps option 0.
    for (const RetestQuestion& q : retestQuestions()) EXPECT_EQ(q.correct, 0);
    // The superscript two and the quotation mark would be the first to suffer from a wrong
    // encoding or escape in the question texts.
    EXPECT_TRUE(retestQuestions().first().question.contains(QChar(0x00B2)));
    EXPECT_TRUE(retestQuestions().last().question.contains(QStringLiteral("\"He is the only son")));
    EXPECT_EQ(retestTitle(std::nullopt), "Retest Mistake Drill");
    EXPECT_EQ(retestTitle(QStringLiteral("Syllogism")), "Retest: Syllogism");
}
