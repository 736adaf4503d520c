// The readers of mock tests, dashboards, presets and analyses as the server
// and the store hand them, hostile values included, and the figures' one
// fixed-point helper. These use the base layer alone, so the suite also runs
// under the sanitizers.
#include "base/clock.h"
#include "mocks/domain/exam_presets.h"
#include "mocks/domain/mock_dashboard.h"
#include "mocks/domain/mock_figures.h"
#include "mocks/domain/mock_insights.h"
#include "mocks/domain/mock_records.h"
#include "support/qt_print.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace mocks;

namespace {

// The result is dereferenced unchecked, so a text passed here must be well-formed JSON. What the
// tests vary is the types and keys inside it.
Json parsedMock(const char* text) { return *json::parse(std::string_view(text)); }

// Puts a fake clock in place for one scope, so that a default of "now" can be compared exactly.
// The destructor sets null and not the previous clock, so the pointer never outlives its member,
// but two of these must not be nested.
class FixedClock {
public:
    FixedClock() { Clock::setCurrent(&clock); }
    ~FixedClock() { Clock::setCurrent(nullptr); }
    FakeClock clock;
};

}  // namespace

// --- The fixed-point helper ----------------------------------------------------------

TEST(MockFigures, ExactHalvesGoUpAndEverythingElseToTheNearest) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Halves go away from zero, so -2.5 gives -3, and 80.25, which a double holds exactly, gives
    // 80.3 where rounding to even would give 80.2. What counts is the stored value: 0.285 * 100 is
    // slightly below 28.5 and gives 28. A negative that rounds to zero loses its sign, and 1e21 is
    // written out without an exponent.
    const Case cases[] = {
        {80.25, 1, "80.3"},   {80.35, 1, "80.3"},  // 80.35 is stored a hair below the half
        {0.5, 0, "1"},        {1.5, 0, "2"},       {2.5, 0, "3"},  {-2.5, 0, "-3"},
        {74.96, 1, "75.0"},   {138.5, 1, "138.5"}, {88.4, 1, "88.4"}, {0, 1, "0.0"},
        {0.35 * 100, 0, "35"}, {0.285 * 100, 0, "28"}, {99.95, 1, "100.0"}, {9.999, 2, "10.00"},
        {-0.04, 1, "0.0"},    {131.5, 1, "131.5"}, {200, 0, "200"}, {66.666666, 1, "66.7"},
        {1e21, 0, "1000000000000000000000"}, {5e-324, 3, "0.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixedText(c.value, c.decimals), c.text) << c.value << " to " << c.decimals;
    }
    // Values that are not finite come out as words, so a caller showing figures gets text for them
    // too.
    EXPECT_EQ(fixedText(std::numeric_limits<double>::quiet_NaN(), 1), "NaN");
    EXPECT_EQ(fixedText(-std::numeric_limits<double>::infinity(), 0), "-Infinity");
    // Compared with ==, so the result has to be the very double that the literal 80.3 denotes, not
    // a neighbour left over from scaling.
    EXPECT_EQ(roundedTo(80.25, 1), 80.3);
    EXPECT_EQ(roundedTo(74.96, 1), 75.0);
}

TEST(MockFigures, MarksTakeTheirShortestFormWithADecimal) {
    // Whole numbers gain ".0", and other values get as many digits as they need: 0.25 keeps both,
    // while 0.1 does not show its binary tail.
    EXPECT_EQ(marksText(2), "2.0");
    EXPECT_EQ(marksText(0.25), "0.25");
    EXPECT_EQ(marksText(0.5), "0.5");
    EXPECT_EQ(marksText(0.83), "0.83");
    EXPECT_EQ(marksText(0.1), "0.1");
    EXPECT_EQ(marksText(2.5), "2.5");
    EXPECT_EQ(marksText(-1), "-1.0");
}

// --- MockTest and its parts -------------------------------------------------------------

TEST(MockRecord, AnEmptyObjectReadsAsTheDefaultsDatedNow) {
    // The missing date reads as the current time. A clock that stands still lets the check on
    // scheduledAt ask for equality.
    FixedClock fixed;
    const MockTest m = MockTest::fromJson(Json::object());
    EXPECT_EQ(m.id, "");
    EXPECT_EQ(m.title, "Untitled Mock Test");
    EXPECT_EQ(m.examType, "SSC CGL");
    EXPECT_EQ(m.source, "MANUAL");
    EXPECT_EQ(m.status, MockStatus::FINALIZED);
    EXPECT_EQ(m.score, 0);
    EXPECT_EQ(m.totalMarks, 200);
    EXPECT_EQ(m.accuracy, 0);
    // A missing percentile stays unset instead of becoming 0, because 0 is a value a test can
    // really have, as the next test shows.
    EXPECT_FALSE(m.percentile);
    EXPECT_EQ(m.totalQuestions, 100);
    // One sum covers the four figures that default to 0, unlike totalQuestions, which defaults to
    // 100.
    EXPECT_EQ(m.correctCount + m.wrongCount + m.unattemptedCount + m.timeSpentSec, 0);
    EXPECT_TRUE(m.sections.isEmpty());
    EXPECT_TRUE(m.attempts.isEmpty());
    EXPECT_FALSE(m.band);
    EXPECT_EQ(m.scheduledAt, fixed.clock.now());
    EXPECT_FALSE(m.targetExamPresetId);
    EXPECT_FALSE(m.sourceUrl);
}

TEST(MockRecord, FieldsReadByTheirRules) {
    FixedClock fixed;
    // Each row brings its own predicate, since the rows look at different fields; what and json
    // name the row when it fails.
    struct Case {
        const char* json;
        const char* what;
        std::function<bool(const MockTest&)> holds;
    };
    // A null score counts as missing and lets totalScore in, while a present score wins. Numbers
    // for integer fields are cut toward zero (49.9 to 49, -3.7 to -3), but 1e300 fits no int and
    // gives the default 100 rather than a limit. Text fields accept numbers and booleans in their
    // written form. An unknown status falls back to FINALIZED, and a band that is no object yields
    // to vlrBand.
    const Case cases[] = {
        {R"({"status":"in_progress"})", "status in lower case", [](const MockTest& m) { return m.status == MockStatus::IN_PROGRESS; }},
        {R"({"status":"Draft"})", "draft", [](const MockTest& m) { return m.status == MockStatus::DRAFT; }},
        {R"({"status":"ARCHIVED"})", "unknown status", [](const MockTest& m) { return m.status == MockStatus::FINALIZED; }},
        {R"({"status":3})", "a number as status", [](const MockTest& m) { return m.status == MockStatus::FINALIZED; }},
        {R"({"totalScore":120})", "totalScore alone", [](const MockTest& m) { return m.score == 120; }},
        {R"({"score":90,"totalScore":120})", "score wins", [](const MockTest& m) { return m.score == 90; }},
        {R"({"score":null,"totalScore":120})", "a null score", [](const MockTest& m) { return m.score == 120; }},
        {R"({"totalQuestions":49.9})", "integers truncate", [](const MockTest& m) { return m.totalQuestions == 49; }},
        {R"({"totalQuestions":-3.7})", "toward zero", [](const MockTest& m) { return m.totalQuestions == -3; }},
        {R"({"totalQuestions":1e300})", "beyond an int", [](const MockTest& m) { return m.totalQuestions == 100; }},
        {R"({"id":5,"title":12.5,"examType":true})", "text forms",
         [](const MockTest& m) { return m.id == "5" && m.title == "12.5" && m.examType == "true"; }},
        {R"({"_id":"x"})", "_id is not read", [](const MockTest& m) { return m.id.isEmpty(); }},
        {R"({"percentile":0})", "a percentile of 0 is present", [](const MockTest& m) { return m.percentile == 0.0; }},
        {R"({"scheduledAt":"yesterday"})", "an unreadable date", [](const MockTest& m) { return m.scheduledAt.isValid(); }},
        {R"({"band":{"band":"VLR BAND 9.0"},"vlrBand":{"band":"B 6"}})", "band before vlrBand",
         [](const MockTest& m) { return m.band && m.band->band == "VLR BAND 9.0"; }},
        {R"({"band":"x","vlrBand":{"title":"T"}})", "vlrBand when band is no object",
         [](const MockTest& m) { return m.band && m.band->title == "T" && m.band->band == "BAND 6"; }},
        {R"({"sections":"no list","attempts":{}})", "lists that are no arrays",
         [](const MockTest& m) { return m.sections.isEmpty() && m.attempts.isEmpty(); }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.holds(MockTest::fromJson(parsedMock(c.json)))) << c.what << ": " << c.json;
    }
}

TEST(MockRecord, SectionsAndAttemptsReadByTheirRules) {
    const MockSection bare = MockSection::fromJson(Json::object());
    EXPECT_EQ(bare.name, "General");
    EXPECT_EQ(bare.totalQuestions, 25);
    EXPECT_EQ(bare.marksPerCorrect, 2);
    EXPECT_EQ(bare.negativeMarks, 0.5);
    EXPECT_EQ(bare.durationMinutes, 15);
    // The optionals are tested for presence, so a section that read a missing figure as 0 would
    // fail here. Unset and 0 have to stay apart.
    EXPECT_FALSE(bare.score || bare.correctCount || bare.wrongCount || bare.unattemptedCount || bare.accuracy);
    EXPECT_EQ(MockSection::fromJson(parsedMock(R"({"sectionName":"Quant"})")).name, "Quant");
    // When both keys are there, name goes before sectionName.
    EXPECT_EQ(MockSection::fromJson(parsedMock(R"({"name":"A","sectionName":"B"})")).name, "A");

    struct Case {
        const char* status;
        AttemptStatus read;
    };
    // Upper and lower case do not matter, and "wrong" is a second word for INCORRECT. A word
    // outside the known ones, such as "skipped", reads as UNATTEMPTED.
    for (const Case& c : {Case{"wrong", AttemptStatus::INCORRECT}, Case{"WRONG", AttemptStatus::INCORRECT},
                          Case{"Incorrect", AttemptStatus::INCORRECT}, Case{"correct", AttemptStatus::CORRECT},
                          Case{"skipped", AttemptStatus::UNATTEMPTED}}) {
        EXPECT_EQ(MockAttempt::fromJson(Json{{"status", c.status}}).status, c.read) << c.status;
    }
    EXPECT_EQ(MockAttempt::fromJson(Json::object()).status, AttemptStatus::UNATTEMPTED);
    EXPECT_EQ(MockAttempt::fromJson(Json::object()).questionNumber, 1);
    // An attempt can name its section directly or through a nested object; the direct name goes
    // first.
    EXPECT_EQ(*MockAttempt::fromJson(parsedMock(R"({"section":{"name":"Reasoning"}})")).sectionName, "Reasoning");
    EXPECT_EQ(*MockAttempt::fromJson(parsedMock(R"({"sectionName":"A","section":{"name":"B"}})")).sectionName, "A");
    // With no name inside, the section name stays unset. It does not take "General", the default a
    // section itself would have.
    EXPECT_FALSE(MockAttempt::fromJson(parsedMock(R"({"section":{}})")).sectionName);
    EXPECT_FALSE(MockAttempt::fromJson(parsedMock(R"({"section":null})")).sectionName);
}

TEST(MockRecord, AWronglyTypedNumberOrElementFailsTheWholeRead) {
    // A missing or null value gets its default, but a value of the wrong type is an error, and so
    // is one deep inside a list. Compare "sections": a text in place of the list reads as empty in
    // the test above, while a list holding the number 1 throws.
    const char* failing[] = {
        R"({"score":"120"})",
        R"({"score":null,"totalScore":"x"})",
        R"({"totalMarks":true})",
        R"({"accuracy":[1]})",
        R"({"percentile":{}})",
        R"({"totalQuestions":"100"})",
        R"({"timeSpentSec":false})",
        R"({"sections":[1]})",
        R"({"sections":[{"totalQuestions":"25"}]})",
        R"({"sections":[{"score":"a"}]})",
        R"({"attempts":["x"]})",
        R"({"attempts":[{"questionNumber":"3"}]})",
        R"({"attempts":[{"section":"Quant"}]})",
        R"({"band":{"score":"9"}})",
    };
    for (const char* text : failing) {
        // The exception type is part of the contract: a different one fails this check too.
        EXPECT_THROW(MockTest::fromJson(parsedMock(text)), json::TypeError) << text;
    }
    // The alternative key is not looked at once the first is a number.
    EXPECT_NO_THROW(MockTest::fromJson(parsedMock(R"({"score":1,"totalScore":"x"})")));
    // The outer readers do not catch the error: one bad test in recentMocks makes the whole
    // dashboard unreadable.
    EXPECT_THROW(MockDashboardData::fromJson(parsedMock(R"({"recentMocks":[{"score":"1"}]})")), json::TypeError);
    EXPECT_THROW(MockDashboardData::fromJson(parsedMock(R"({"mistakeDistribution":[{"count":"2"}]})")), json::TypeError);
    EXPECT_THROW(ExamPresetModel::fromJson(parsedMock(R"({"sections":[5]})")), json::TypeError);
    EXPECT_THROW(ExamPresetModel::fromJson(parsedMock(R"({"totalMarks":"200"})")), json::TypeError);
    EXPECT_THROW(ErrorAnalysisItem::fromJson(parsedMock(R"({"errorRate":"0.3"})")), json::TypeError);
    EXPECT_THROW(MockWeakTopic::fromJson(parsedMock(R"({"wrongCount":[]})")), json::TypeError);
}

TEST(MockRecord, TheBandsColourFollowsItsTextAndIsNeverRead) {
    struct Case {
        const char* band;
        ColorRole tone;
    };
    // The colour goes by the digits in the text and not by their value: "5.9" is Emerald like
    // "9.0", though it is less than 7.5. The high digits are looked for first, so "7.5" is Indigo
    // despite its 5. A text with none of them, the empty one included, is Red.
    const Case cases[] = {
        {"VLR BAND 9.0", ColorRole::Emerald}, {"BAND 10", ColorRole::Emerald}, {"5.9", ColorRole::Emerald},
        {"VLR BAND 7.5", ColorRole::Indigo}, {"BAND 8", ColorRole::Indigo}, {"BAND 6", ColorRole::Amber},
        {"5", ColorRole::Amber},            {"BAND 4", ColorRole::Red},     {"", ColorRole::Red},
    };
    for (const Case& c : cases) {
        // The input brings a colour of its own to show that it has no effect.
        EXPECT_EQ(VlrBand::fromJson(Json{{"band", c.band}, {"color", "#000000"}}).color, c.tone) << c.band;
    }
    const VlrBand defaults = VlrBand::fromJson(Json::object());
    // A missing band becomes "BAND 6", and its Amber follows from that text. This is not the same
    // as an empty band, which is Red above.
    EXPECT_EQ(defaults.band, "BAND 6");
    EXPECT_EQ(defaults.title, "Competitive Range");
    EXPECT_EQ(defaults.score, 0);
    EXPECT_EQ(defaults.percentile, 50);
    EXPECT_EQ(defaults.color, ColorRole::Amber);
}

TEST(MockRecord, WrittenInTableOrderAndReadBackWithoutTheBand) {
    // The input uses the alternative spellings on purpose: totalScore, sectionName, "wrong", a
    // nested section and a lower-case status. The checks below expect the one form in which they
    // are written.
    const Json source = parsedMock(R"({
        "id":"m1","title":"SSC Full","examType":"SSC CGL","targetExamPresetId":"preset_ssc_cgl","source":"TESTBOOK",
        "scheduledAt":"2026-03-07T09:30:00.000Z","status":"draft","totalScore":131.5,"totalMarks":200,
        "accuracy":66.66,"percentile":91.2,"totalQuestions":100,"correctCount":60,"wrongCount":30,
        "unattemptedCount":10,"timeSpentSec":3600,
        "sections":[{"id":"s1","sectionName":"Quant","score":40,"accuracy":80}],
        "attempts":[{"id":"a1","questionNumber":3,"status":"wrong","mistakeTag":"silly_mistake","section":{"name":"Quant"}}],
        "band":{"band":"VLR BAND 9.0"}})");
    const MockTest read = MockTest::fromJson(source);
    const Json written = read.toJson();
    std::vector<std::string> keys;
    // Gathers the keys in the order they are written, so the comparison fails on a moved key as
    // well as on a missing or extra one. "band" was in the input and must not appear.
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "examType", "targetExamPresetId", "source", "sourceUrl",
                                              "scheduledAt", "status", "score", "totalMarks", "accuracy", "percentile",
                                              "totalQuestions", "correctCount", "wrongCount", "unattemptedCount",
                                              "timeSpentSec", "sections", "attempts"}));
    EXPECT_EQ(written["scheduledAt"], "2026-03-07T09:30:00.000Z") << "a time with a zone stays UTC";
    EXPECT_EQ(written["status"], "DRAFT");
    // An unset value is written as null and its key stays, so a record has the same keys whatever
    // it holds.
    EXPECT_EQ(written["sourceUrl"], nullptr);
    EXPECT_EQ(written["score"], 131.5);
    // The input section had four keys; the other seven are written with defaults or null. An
    // attempt likewise grows to 12.
    EXPECT_EQ(written["sections"][0].size(), 11u);
    EXPECT_EQ(written["sections"][0]["name"], "Quant");
    EXPECT_EQ(written["sections"][0]["correctCount"], nullptr);
    EXPECT_EQ(written["attempts"][0].size(), 12u);
    EXPECT_EQ(written["attempts"][0]["status"], "INCORRECT");
    EXPECT_EQ(written["attempts"][0]["sectionName"], "Quant");

    const MockTest again = MockTest::fromJson(written);
    EXPECT_FALSE(again.band) << "the band is never written";
    // Writing what was read back changes nothing more, so repeated saving does not alter a record.
    EXPECT_EQ(again.toJson(), written);
    EXPECT_EQ(again.scheduledAt, read.scheduledAt);

    // A local time stays local, without a zone.
    const MockTest local = MockTest::fromJson(parsedMock(R"({"scheduledAt":"2026-03-07T15:00:00"})"));
    // The input has no zone, so none is added and the hour stays 15 whatever zone the machine is
    // in; only the milliseconds are filled in.
    EXPECT_EQ(local.toJson()["scheduledAt"], "2026-03-07T15:00:00.000");
}

// --- Dashboard ------------------------------------------------------------------------------

TEST(MockDashboardRecord, TotalsFromTheSummaryAndListsFromTheAnswer) {
    // The summary supplies the totals but not the list: its own recentMocks is passed over for the
    // outer one. That is why totalMocks can be 4 with two tests listed.
    const MockDashboardData d = MockDashboardData::fromJson(parsedMock(R"({
        "summary":{"totalMocks":4,"totalQuestionsAttempted":300,"averageScore":141.5,"averageAccuracy":72.5,
                   "averagePercentile":88,"recentMocks":[{"id":"ignored"}]},
        "recentMocks":[{"id":"a"},{"id":"b"}],
        "mistakeDistribution":[{"tag":"time_pressure","count":3,"percentage":30},{}],
        "vlrBand":{"band":"VLR BAND 9.0","title":"Top"}})"));
    EXPECT_EQ(d.totalMocks, 4);
    EXPECT_EQ(d.totalQuestionsAttempted, 300);
    EXPECT_EQ(d.averageScore, 141.5);
    EXPECT_EQ(d.overallAccuracy, 72.5);
    EXPECT_EQ(d.averagePercentile, 88);
    ASSERT_EQ(d.recentMocks.size(), 2);
    EXPECT_EQ(d.recentMocks[1].id, "b");
    ASSERT_EQ(d.mistakeDistribution.size(), 2);
    EXPECT_EQ(d.mistakeDistribution[0].label, "time_pressure") << "the label falls back to the tag";
    EXPECT_EQ(d.mistakeDistribution[1].tag, "other");
    // With neither label nor tag, the label is "Mistake" and not the tag's own default "other".
    EXPECT_EQ(d.mistakeDistribution[1].label, "Mistake");
    ASSERT_TRUE(d.vlrBand);
    EXPECT_EQ(d.vlrBand->color, ColorRole::Emerald);

    // Without a summary the figures are read from the top level. overallAccuracy goes before
    // averageAccuracy, "mocks" stands in for recentMocks, and a vlrBand that is no object is left
    // unset without an error.
    const MockDashboardData flat =
        MockDashboardData::fromJson(parsedMock(R"({"overallAccuracy":60,"averageAccuracy":10,"mocks":[{},{},{}],"vlrBand":"x"})"));
    EXPECT_EQ(flat.totalMocks, 3) << "the count of recent tests";
    EXPECT_EQ(flat.overallAccuracy, 60);
    EXPECT_FALSE(flat.vlrBand);
}

TEST(MockDashboardRecord, TheLocalFiguresRoundHalfUpAndPickTheBand) {
    FixedClock fixed;
    // Sets just the three figures the local averages are made from; each row varies these alone.
    const auto mock = [](double score, double accuracy, std::optional<double> percentile) {
        MockTest m;
        m.score = score;
        m.accuracy = accuracy;
        m.percentile = percentile;
        return m;
    };
    struct Case {
        const char* what;
        QList<MockTest> mocks;
        double score, accuracy, percentile;
        const char* band;
        const char* title;
        ColorRole tone;
    };
    // An accuracy or percentile of 0 counts as not given, so 10 and 0 average to 10, and if none
    // is given 76.5 and 82.4 stand in. Averages are rounded to one decimal before the band is
    // chosen: 74.9 and 75.02 make 74.96, which becomes 75.0 and reaches "VLR BAND 7.5", where the
    // raw value would fall short. Scores 80 and 80.5 make 80.25, shown as 80.3.
    const Case cases[] = {
        {"one strong test", {mock(150, 80, 92)}, 150, 80, 92, "VLR BAND 9.0", "Top 5% Aspirant", ColorRole::Emerald},
        {"no figures of their own", {mock(100, 0, std::nullopt), mock(120, 0, 0), mock(140, 0, std::nullopt)},
         120, 76.5, 82.4, "VLR BAND 7.5", "Strong Competitor", ColorRole::Indigo},
        {"the rounding comes before the thresholds", {mock(0, 10, 74.9), mock(0, 0, 75.02)}, 0, 10, 75.0,
         "VLR BAND 7.5", "Strong Competitor", ColorRole::Indigo},
        {"exactly 90", {mock(0, 0, 90)}, 0, 76.5, 90, "VLR BAND 9.0", "Top 5% Aspirant", ColorRole::Emerald},
        {"exactly 75", {mock(0, 0, 75)}, 0, 76.5, 75, "VLR BAND 7.5", "Strong Competitor", ColorRole::Indigo},
        {"below 75", {mock(0, 0, 60)}, 0, 76.5, 60, "VLR BAND 6.0", "Developing Aspirant", ColorRole::Amber},
        {"a score half between tenths goes up", {mock(80, 50, 50), mock(80.5, 70, 50)}, 80.3, 60, 50,
         "VLR BAND 6.0", "Developing Aspirant", ColorRole::Amber},
    };
    for (const Case& c : cases) {
        // Adds the row's name to any failure below, since the checks themselves do not say which
        // row ran.
        SCOPED_TRACE(c.what);
        const MockDashboardData d = MockDashboardData::computeFromMocks(c.mocks);
        EXPECT_EQ(d.totalMocks, static_cast<int>(c.mocks.size()));
        EXPECT_EQ(d.totalQuestionsAttempted, 0);
        EXPECT_DOUBLE_EQ(d.averageScore, c.score);
        EXPECT_DOUBLE_EQ(d.overallAccuracy, c.accuracy);
        EXPECT_DOUBLE_EQ(d.averagePercentile, c.percentile);
        ASSERT_TRUE(d.vlrBand);
        EXPECT_EQ(d.vlrBand->band, c.band);
        EXPECT_EQ(d.vlrBand->title, c.title);
        EXPECT_EQ(d.vlrBand->color, c.tone);
        // The band carries the same rounded averages as the dashboard, so the two cannot show
        // different figures.
        EXPECT_DOUBLE_EQ(d.vlrBand->score, c.score);
        EXPECT_DOUBLE_EQ(d.vlrBand->percentile, c.percentile);
        EXPECT_TRUE(d.mistakeDistribution.isEmpty());
    }
    const MockDashboardData none = MockDashboardData::computeFromMocks({});
    EXPECT_EQ(none.totalMocks + none.totalQuestionsAttempted, 0);
    EXPECT_EQ(none.averageScore + none.overallAccuracy + none.averagePercentile, 0);
    EXPECT_FALSE(none.vlrBand);
    EXPECT_TRUE(none.recentMocks.isEmpty());

    QList<MockTest> twelve;
    for (int i = 0; i < 12; ++i) {
        twelve.append(mock(i, 0, std::nullopt));
        twelve.last().id = QString::number(i);
    }
    const MockDashboardData d = MockDashboardData::computeFromMocks(twelve);
    EXPECT_EQ(d.totalMocks, 12);
    // The list stops at ten while the total still counts all twelve. The first ten are taken as
    // handed in, ids 0 to 9, without sorting, so the order is up to the caller.
    ASSERT_EQ(d.recentMocks.size(), 10);
    EXPECT_EQ(d.recentMocks.front().id, "0");
    EXPECT_EQ(d.recentMocks.back().id, "9");
    // NaN is not at or above any threshold, so it ends in the lowest band.
    EXPECT_EQ(MockDashboardData::bandFor(1, std::numeric_limits<double>::quiet_NaN()).band, "VLR BAND 6.0");
}

// --- Presets and analyses ---------------------------------------------------------------------

TEST(MockPresetRecord, DefaultsBuiltInsAndOrder) {
    // An unknown key such as "extra" is ignored, and an empty section object still counts as a
    // section, filled with defaults.
    const ExamPresetModel bare = ExamPresetModel::fromJson(parsedMock(R"({"name":"RRB","sections":[{}],"extra":1})"));
    EXPECT_EQ(bare.family, "General");
    EXPECT_EQ(bare.totalDurationMinutes, 60);
    EXPECT_EQ(bare.totalMarks, 200);
    ASSERT_EQ(bare.sections.size(), 1);
    EXPECT_EQ(bare.sections[0].name, "Section");
    EXPECT_EQ(bare.sections[0].totalQuestions, 25);
    // A text in place of the list gives no sections, whereas a list with a number in it throws, as
    // checked earlier.
    EXPECT_EQ(ExamPresetModel::fromJson(parsedMock(R"({"sections":"x"})")).sections.size(), 0);

    const QList<ExamPresetModel> builtIns = ExamPresetModel::builtIns();
    QStringList names;
    for (const ExamPresetModel& p : builtIns) names << p.name;
    // The order is fixed, and the checks below pick presets by their index.
    EXPECT_EQ(names, (QStringList{"SBI PO Prelims", "SSC CGL Tier 1", "UPSC CSAT Prelims", "IBPS Clerk Prelims"}));
    EXPECT_EQ(builtIns[2].sections[0].negativeMarks, 0.83);
    EXPECT_EQ(builtIns[2].sections[1].totalQuestions, 27);
    EXPECT_EQ(builtIns[0].totalMarks, 100);
    const Json written = builtIns[1].toJson();
    // Comparing the dumped text instead of the values also catches a changed key order or number
    // form.
    EXPECT_EQ(written.dump(), ExamPresetModel::fromJson(written).toJson().dump());
    EXPECT_EQ(written.begin().key(), "id");
    // Marks are written as decimals, so 2 appears as 2.0, while the counts and minutes stay
    // integers.
    EXPECT_EQ(written["sections"][0].dump(),
              R"({"name":"General Intelligence & Reasoning","totalQuestions":25,"marksPerCorrect":2.0,"negativeMarks":0.5,"durationMinutes":15})");
}

TEST(MockInsightRecord, AlternativeKeysDefaultsAndBuiltIns) {
    // None of these keys is the field's own name; each is the second choice, used because the
    // first is missing.
    const ErrorAnalysisItem alt = ErrorAnalysisItem::fromJson(parsedMock(
        R"({"exam":"IBPS","section":"Quant","wrongCount":6,"mistakeTag":"time","recommendation":"Do drills"})"));
    EXPECT_EQ(alt.examName, "IBPS");
    EXPECT_EQ(alt.sectionName, "Quant");
    EXPECT_EQ(alt.totalMistakes, 6);
    EXPECT_EQ(alt.primaryMistakeType, "time");
    EXPECT_EQ(alt.correctiveAction, "Do drills");
    const ErrorAnalysisItem bare = ErrorAnalysisItem::fromJson(Json::object());
    // A missing count reads as 1, not 0.
    EXPECT_EQ(bare.totalMistakes, 1);
    EXPECT_EQ(bare.examName, "SSC CGL");
    EXPECT_EQ(bare.primaryMistakeType, "Silly Mistake");
    // With both keys present, totalMistakes wins and wrongCount is not used.
    EXPECT_EQ(ErrorAnalysisItem::fromJson(parsedMock(R"({"totalMistakes":2,"wrongCount":6})")).totalMistakes, 2);

    const auto all = ErrorAnalysisItem::builtIns(std::nullopt);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].examName, "SBI PO & SSC CGL");
    // Rates are fractions of 1, so 0.35 stands for 35 percent.
    EXPECT_EQ((QList<double>{all[0].errorRate, all[1].errorRate, all[2].errorRate}), (QList<double>{0.35, 0.28, 0.24}));
    // A given exam name replaces the general one in the third item; without a name the first item
    // speaks of two exams at once.
    EXPECT_EQ(ErrorAnalysisItem::builtIns(QStringLiteral("IBPS Clerk Prelims"))[2].examName, "IBPS Clerk Prelims");
    EXPECT_EQ(all[1].toJson().dump(), ErrorAnalysisItem::fromJson(all[1].toJson()).toJson().dump());

    EXPECT_EQ(MockWeakTopic::fromJson(Json::object()).accuracy, 0);
    EXPECT_EQ(MockWeakTopic::fromJson(Json::object()).chapter, "General");
    const auto topics = MockWeakTopic::builtIns();
    ASSERT_EQ(topics.size(), 3);
    // The topics keep their fixed order and are not sorted by accuracy: 0.42 stands before 0.40.
    EXPECT_EQ((QList<double>{topics[0].accuracy, topics[1].accuracy, topics[2].accuracy}), (QList<double>{0.35, 0.42, 0.40}));
    const Json written = topics[2].toJson();
    // As with the presets, the text is compared so that key order and number form have to survive
    // the round trip too.
    EXPECT_EQ(written.dump(), MockWeakTopic::fromJson(written).toJson().dump());
    EXPECT_EQ(written.begin().key(), "chapter");
}
