// The mock tests: a student's tests with their sections and attempts, the
// dashboard figures, the exam presets, the error analysis and weak topics
// worked out from the student's own attempts, and the scorecard screenshot
// analysis (a multipart upload of a PNG or JPEG of at most 10 MiB; the
// stand-in reads nothing from the picture and answers fixed sample figures).
// These routes come before the generic "mocks" collection, so that
// "/mocks/dashboard" is never taken for a test's id; every route works on
// the signed-in student's own tests only.
#include "input_checks.h"
#include "server.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <cmath>

namespace {

using M = QHttpServerRequest::Method;

// A test is one record with its sections and attempts inside it, so a change to any part writes
// the whole record back.
const QString kMocks = QStringLiteral("mocks");

constexpr qsizetype kMaxMockTitle = 200;
constexpr qsizetype kMaxMockLabel = 200;
constexpr qsizetype kMaxMockNote = 2000;
constexpr qsizetype kMaxMockRequestId = 100;
// The messages in mockFromBody repeat 50 and 1000 as plain text and must be changed along with
// these limits.
constexpr size_t kMaxMockSections = 50;
constexpr size_t kMaxMockAttempts = 1000;
constexpr qint64 kMaxMockCount = 10'000;
constexpr double kMaxMockMarks = 100'000;

std::string mockStd(const QString& s) { return s.toStdString(); }

QString mockTextOf(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// A missing, null or non-numeric value reads as 0, so the result cannot tell "not given" from a
// real zero. Where that matters, as with the percentile, the callers test the type themselves.
double mockNumberOf(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_number() ? it->get<double>() : 0.0;
}

// A real number within min … max; nullopt when the key is missing or null.
std::optional<double> mockReal(const Json& body, const char* key, double min, double max) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return std::nullopt;
    // Anything that is not a number becomes NaN, so the finite test below refuses it with the same
    // message as a value out of range. Both bounds are allowed values.
    const double value = it->is_number() ? it->get<double>() : std::nan("");
    if (!std::isfinite(value) || value < min || value > max)
        checks::badRequest(key, QStringLiteral("%1 must be a number from %2 to %3.").arg(QLatin1String(key)).arg(min).arg(max));
    return value;
}

// Halves go upwards, also below zero: with no decimals 2.5 becomes 3 and -2.5 becomes -2. With two
// decimals 66.6667 is scaled to 6666.67, floored to 6667 after the half is added, and returned as
// 66.67.
double mockRounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::floor(value * scale + 0.5) / scale;
}

// --- A test from a create's body -------------------------------------------------

Json mockSection(const Json& item, size_t position) {
    if (!item.is_object()) checks::badRequest("sections", QStringLiteral("Each section must be an object."));
    Json s = Json::object();
    // The name is looked for under two keys, then made from the position, which counts from 0: the
    // third section becomes "Section 3". The sample answer of the screenshot route uses the second
    // key, sectionName.
    QString name = checks::text(item, "name", kMaxMockLabel).value_or(QString());
    if (name.isEmpty()) name = checks::text(item, "sectionName", kMaxMockLabel).value_or(QString());
    if (name.isEmpty()) name = QStringLiteral("Section %1").arg(position + 1);
    const QString id = checks::text(item, "id", kMaxMockLabel).value_or(QString());
    // A generated id such as "sec_3" is unique only among the generated ids of one test. Ids from
    // the body are kept as sent.
    s["id"] = mockStd(id.isEmpty() ? QStringLiteral("sec_%1").arg(position + 1) : id);
    s["name"] = mockStd(name);
    // These defaults enter the sums of the test. A section that gives neither its questions nor
    // its marks counts as 25 questions at 2 marks, which is 50 marks.
    s["totalQuestions"] = checks::wholeNumber(item, "totalQuestions", 0, kMaxMockCount).value_or(25);
    s["marksPerCorrect"] = mockReal(item, "marksPerCorrect", 0, 1000).value_or(2.0);
    s["negativeMarks"] = mockReal(item, "negativeMarks", 0, 1000).value_or(0.5);
    s["durationMinutes"] = checks::wholeNumber(item, "durationMinutes", 0, 24 * 60).value_or(15);
    const auto score = mockReal(item, "score", -kMaxMockMarks, kMaxMockMarks);
    // Null keeps "not entered" apart from a score of 0. The range goes below zero because negative
    // marking can push a section there.
    s["score"] = score ? Json(*score) : Json();
    for (const char* count : {"correctCount", "wrongCount", "unattemptedCount"}) {
        const auto value = checks::wholeNumber(item, count, 0, kMaxMockCount);
        s[count] = value ? Json(*value) : Json();
    }
    const auto accuracy = mockReal(item, "accuracy", 0, 100);
    s["accuracy"] = accuracy ? Json(*accuracy) : Json();
    return s;
}

// Builds a complete attempt from a partial one, so later code finds every key present, with null
// for the texts that were not given.
Json mockAttempt(const Json& item, size_t position) {
    if (!item.is_object()) checks::badRequest("attempts", QStringLiteral("Each attempt must be an object."));
    Json a = Json::object();
    const QString id = checks::text(item, "id", kMaxMockLabel).value_or(QString());
    a["id"] = mockStd(id.isEmpty() ? QStringLiteral("att_%1").arg(position + 1) : id);
    // Without a number the question takes its place in the list, counted from 1.
    a["questionNumber"] = checks::wholeNumber(item, "questionNumber", 1, kMaxMockCount).value_or(
        static_cast<qint64>(position) + 1);
    // An attempt without a status counts as unattempted, and letter case does not matter.
    const QString status = checks::text(item, "status", 20).value_or(QStringLiteral("UNATTEMPTED")).toUpper();
    if (status != QLatin1String("CORRECT") && status != QLatin1String("INCORRECT") && status != QLatin1String("WRONG") &&
        status != QLatin1String("UNATTEMPTED"))
        checks::badRequest("status", QStringLiteral("An attempt's status is CORRECT, INCORRECT or UNATTEMPTED."));
    // WRONG is accepted but stored as INCORRECT, so the sums and the error analysis need to look
    // for one word only.
    a["status"] = status == QLatin1String("WRONG") ? "INCORRECT" : mockStd(status);
    // The mistake tag is free text. Tags outside kMistakeNames are still counted, with a label
    // made by tagWords. An attempt without a topic is later left out of the error analysis and the
    // weak topics.
    for (const char* key : {"sectionId", "sectionName", "mistakeTag", "topic", "chapter"}) {
        const auto value = checks::text(item, key, kMaxMockLabel);
        a[key] = value && !value->isEmpty() ? Json(mockStd(*value)) : Json();
    }
    a["timeTakenSec"] = checks::wholeNumber(item, "timeTakenSec", 0, 24 * 3600).value_or(0);
    const auto notes = checks::text(item, "notes", kMaxMockNote);
    a["notes"] = notes && !notes->isEmpty() ? Json(mockStd(*notes)) : Json();
    return a;
}

// The test a create describes: its sections and attempts checked, the sums
// of the sections, and the score and total marks from them when the body
// gives none. New tests are drafts until finalised.
Json mockFromBody(const Json& body) {
    Json mock = Json::object();
    // An empty title counts as missing, so the search moves on to "name" and then to a fixed
    // title.
    QString title = checks::text(body, "title", kMaxMockTitle).value_or(QString());
    if (title.isEmpty()) title = checks::text(body, "name", kMaxMockTitle).value_or(QString());
    mock["title"] = mockStd(title.isEmpty() ? QStringLiteral("Full Mock") : title);
    // This text is what the exam filter of the analysis routes compares, letter for letter. A test
    // without any exam name is found under the fixed default.
    QString exam = checks::text(body, "examType", kMaxMockLabel).value_or(QString());
    if (exam.isEmpty()) exam = checks::text(body, "sourceLabel", kMaxMockLabel).value_or(QString());
    mock["examType"] = mockStd(exam.isEmpty() ? QStringLiteral("Competitive Exam") : exam);
    const auto preset = checks::text(body, "targetExamPresetId", kMaxMockLabel);
    mock["targetExamPresetId"] = preset && !preset->isEmpty() ? Json(mockStd(*preset)) : Json();
    mock["source"] = mockStd(checks::text(body, "source", 40).value_or(QStringLiteral("MANUAL")).toUpper());
    const auto sourceUrl = checks::text(body, "sourceUrl", kMaxMockNote);
    mock["sourceUrl"] = sourceUrl && !sourceUrl->isEmpty() ? Json(mockStd(*sourceUrl)) : Json();
    // Parsing serves only as a check; the text is stored as it was sent and parsed again when
    // tests are sorted. Without a time the test is dated now, in UTC.
    const QString scheduled = checks::text(body, "scheduledAt", 64).value_or(QString());
    if (!scheduled.isEmpty() && !api::parseIso(scheduled))
        checks::badRequest("scheduledAt", QStringLiteral("scheduledAt must be an ISO-8601 date and time."));
    mock["scheduledAt"] = mockStd(scheduled.isEmpty() ? api::isoUtc(api::nowMs()) : scheduled);
    mock["status"] = "DRAFT";

    Json sections = Json::array();
    // Missing and null both mean no sections. The index is handed on because mockSection makes
    // default names and ids from it.
    if (const auto it = body.find("sections"); it != body.end() && !it->is_null()) {
        if (!it->is_array() || it->size() > kMaxMockSections)
            checks::badRequest("sections", QStringLiteral("sections must be a list of up to 50 sections."));
        for (size_t i = 0; i < it->size(); ++i) sections.push_back(mockSection((*it)[i], i));
    }
    Json attempts = Json::array();
    if (const auto it = body.find("attempts"); it != body.end() && !it->is_null()) {
        if (!it->is_array() || it->size() > kMaxMockAttempts)
            checks::badRequest("attempts", QStringLiteral("attempts must be a list of up to 1000 attempts."));
        for (size_t i = 0; i < it->size(); ++i) attempts.push_back(mockAttempt((*it)[i], i));
    }

    double sectionScores = 0;
    double marks = 0;
    qint64 questions = 0, correct = 0, wrong = 0, unattempted = 0;
    for (const Json& s : sections) {
        sectionScores += mockNumberOf(s, "score");
        // The typed reads here and in the next sum need no check, as mockSection always writes
        // both numbers. The score and the counts may be null and then add 0.
        questions += s["totalQuestions"].get<qint64>();
        // Marks are the questions times the marks for a correct answer, so four sections left at
        // the defaults give 4 times 50, or 200.
        marks += static_cast<double>(s["totalQuestions"].get<qint64>()) * s["marksPerCorrect"].get<double>();
        correct += s["correctCount"].is_number() ? s["correctCount"].get<qint64>() : 0;
        wrong += s["wrongCount"].is_number() ? s["wrongCount"].get<qint64>() : 0;
        unattempted += s["unattemptedCount"].is_number() ? s["unattemptedCount"].get<qint64>() : 0;
    }
    // Attempts, when given, say how each question went.
    if (!attempts.empty()) {
        // The attempts replace the counts of the sections and are not added to them, otherwise a
        // question described in both places would count twice.
        correct = wrong = unattempted = 0;
        for (const Json& a : attempts) {
            const QString status = mockTextOf(a, "status");
            // mockAttempt has already narrowed the status to three words, so the last branch can
            // only be UNATTEMPTED.
            if (status == QLatin1String("CORRECT")) ++correct;
            else if (status == QLatin1String("INCORRECT")) ++wrong;
            else ++unattempted;
        }
        // The sections decide the number of questions. The length of the attempt list is used only
        // when they give none.
        if (questions == 0) questions = static_cast<qint64>(attempts.size());
    }
    // A score in the body wins over the sum, even a score of 0, since the sum is used only when
    // the key is missing or null.
    mock["score"] = mockReal(body, "score", -kMaxMockMarks, kMaxMockMarks).value_or(sectionScores);
    mock["totalMarks"] = mockReal(body, "totalMarks", 0, kMaxMockMarks).value_or(marks);
    const double answered = static_cast<double>(correct + wrong);
    // Unattempted questions stay out of accuracy: 30 correct and 15 wrong give 30 of 45, or 66.67,
    // however many were skipped. With nothing answered the result is 0, which also avoids dividing
    // by zero.
    mock["accuracy"] = answered < 1 ? 0.0 : mockRounded(static_cast<double>(correct) / answered * 100.0, 2);
    const auto percentile = mockReal(body, "percentile", 0, 100);
    mock["percentile"] = percentile ? Json(*percentile) : Json();
    mock["totalQuestions"] = questions;
    mock["correctCount"] = correct;
    mock["wrongCount"] = wrong;
    mock["unattemptedCount"] = unattempted;
    mock["timeSpentSec"] = checks::wholeNumber(body, "timeSpentSec", 0, 24 * 3600).value_or(0);
    // The lists are moved away here, so all sums over them must be done before this point.
    mock["sections"] = std::move(sections);
    mock["attempts"] = std::move(attempts);
    const auto requestId = checks::text(body, "clientRequestId", kMaxMockRequestId);
    // Null when the client sent none. The create route uses this value to recognise a request that
    // was sent again.
    mock["clientRequestId"] = requestId && !requestId->isEmpty() ? Json(mockStd(*requestId)) : Json();
    return mock;
}

// Newest first by the time the test was taken, then by creation.
void sortNewestFirst(std::vector<Json>& mocks) {
    // The sort is stable, so tests with equal times keep the order in which they were loaded. A
    // missing or unreadable time counts as 0 and so falls behind present-day tests.
    std::stable_sort(mocks.begin(), mocks.end(), [](const Json& a, const Json& b) {
        return api::parseIso(mockTextOf(a, "scheduledAt")).value_or(0) >
               api::parseIso(mockTextOf(b, "scheduledAt")).value_or(0);
    });
}

// --- Figures across the student's tests ---------------------------------------------

struct MistakeName {
    // Compared letter for letter with an attempt's mistakeTag, so a tag in other letter case is
    // treated as unknown.
    const char* tag;
    const char* share;  // the dashboard's label
    const char* kind;   // an error cluster's type
    const char* action;
};

const MistakeName kMistakeNames[] = {
    {"silly_mistake", "Silly Mistakes", "Silly Mistake", "Slow down on the last step and re-read the question."},
    {"conceptual_gap", "Conceptual Gaps", "Conceptual", "Revisit the concept from the textbook, then redo these questions."},
    {"calculation_error", "Calculation Errors", "Calculation Mistake", "Practice timed calculation drills daily."},
    {"time_pressure", "Time Pressure / Rushed", "Time Pressure", "Leave long questions for a second round."},
    {"formula_forgotten", "Formula Forgotten", "Formula Forgotten", "Write the chapter's formulas out from memory each day."},
};

// The pointer leads into the constant table and needs no freeing. It is null for an unknown or
// empty tag, so callers must bring their own label and advice.
const MistakeName* mistakeName(const QString& tag) {
    for (const MistakeName& m : kMistakeNames) {
        if (tag == QLatin1String(m.tag)) return &m;
    }
    return nullptr;
}

// "conceptual_gap" as words: "Conceptual gap".
QString tagWords(const QString& tag) {
    // Underscores become spaces, runs of spaces shrink to one and only the first letter is raised:
    // "_bad__habit" gives "Bad habit". A tag made of underscores alone leaves nothing and becomes
    // "Other".
    QString words = tag;
    words.replace(QLatin1Char('_'), QLatin1Char(' '));
    words = words.simplified();
    if (!words.isEmpty()) words[0] = words[0].toUpper();
    return words.isEmpty() ? QStringLiteral("Other") : words;
}

// The percentile alone chooses the band and title; the score is only passed on. The limits belong
// to the higher band, so 75 gets 7.5 and 74.9 gets 6.0.
Json bandOf(double averageScore, double percentile) {
    const char* band = percentile >= 90 ? "VLR BAND 9.0" : percentile >= 75 ? "VLR BAND 7.5" : "VLR BAND 6.0";
    const char* title = percentile >= 90   ? "Top 5% Aspirant"
                        : percentile >= 75 ? "Strong Competitor"
                                           : "Developing Aspirant";
    return Json{{"band", band}, {"title", title}, {"score", averageScore}, {"percentile", percentile}};
}

// Takes its own copy of the list, as it sorts it and returns it as part of the answer.
Json dashboardOf(std::vector<Json> mocks) {
    sortNewestFirst(mocks);
    double scores = 0, accuracies = 0, percentiles = 0;
    // These count the tests that have an accuracy or a percentile, so each average is divided by
    // the tests that contributed to it and not by all tests.
    int accurate = 0, ranked = 0;
    qint64 answered = 0;
    QMap<QString, int> tags;
    QStringList tagOrder;
    int tagged = 0;
    for (const Json& m : mocks) {
        scores += mockNumberOf(m, "score");
        // An accuracy of 0 is treated as no figure. Tests at 80, 0 and 60 average 70, not 46.7.
        if (mockNumberOf(m, "accuracy") > 0) {
            accuracies += mockNumberOf(m, "accuracy");
            ++accurate;
        }
        // A percentile of 0 is a real figure and counts; only a missing or null one is skipped.
        if (m.contains("percentile") && m["percentile"].is_number()) {
            percentiles += m["percentile"].get<double>();
            ++ranked;
        }
        answered += static_cast<qint64>(mockNumberOf(m, "correctCount") + mockNumberOf(m, "wrongCount"));
        // Placed after the sums, so a test without attempts still counts in the averages and only
        // adds no mistake tags.
        if (!m.contains("attempts") || !m["attempts"].is_array()) continue;
        for (const Json& a : m["attempts"]) {
            const QString tag = mockTextOf(a, "mistakeTag");
            if (tag.isEmpty()) continue;
            // The map orders tags by name, so the order of first sight is kept in a list of its
            // own. Tests are walked newest first, so among equally frequent tags the one seen in
            // the newer test comes first.
            if (!tags.contains(tag)) tagOrder << tag;
            ++tags[tag];
            ++tagged;
        }
    }
    // With no tests the divisor becomes 1, which makes the average score 0 instead of dividing by
    // zero.
    const double n = mocks.empty() ? 1.0 : static_cast<double>(mocks.size());
    const double averageScore = mockRounded(scores / n, 1);
    const double averagePercentile = ranked > 0 ? mockRounded(percentiles / ranked, 1) : 0.0;
    Json summary{{"totalMocks", mocks.size()},
                 {"totalQuestionsAttempted", answered},
                 {"averageScore", averageScore},
                 {"overallAccuracy", accurate > 0 ? mockRounded(accuracies / accurate, 1) : 0.0},
                 {"averagePercentile", averagePercentile}};
    std::stable_sort(tagOrder.begin(), tagOrder.end(), [&](const QString& a, const QString& b) { return tags[a] > tags[b]; });
    Json shares = Json::array();
    for (const QString& tag : tagOrder) {
        const MistakeName* name = mistakeName(tag);
        // Each share is rounded by itself, so the shares need not add up to 100: three tags seen
        // once each give 33, 33 and 33. The divisor is at least 1, because this loop runs only
        // when a tag was found.
        shares.push_back({{"tag", mockStd(tag)},
                          {"label", name ? Json(name->share) : Json(mockStd(tagWords(tag)))},
                          {"count", tags[tag]},
                          {"percentage", mockRounded(100.0 * tags[tag] / tagged, 0)}});
    }
    // recentMocks holds all the student's tests with their sections and attempts, newest first,
    // and is not cut to a number.
    Json answer{{"summary", summary}, {"recentMocks", mocks}, {"mistakeDistribution", shares}};
    // The band rests on the percentile, so the key is left out entirely until at least one test
    // has one.
    if (ranked > 0) answer["vlrBand"] = bandOf(averageScore, averagePercentile);
    return answer;
}

// The student's tests for one exam (all of them without one).
std::vector<Json> mocksOfExam(std::vector<Json> mocks, const QString& exam) {
    // The names must match exactly, letter case included. The list was passed by value, so erasing
    // from it leaves the caller's list as it was.
    if (exam.isEmpty()) return mocks;
    std::erase_if(mocks, [&](const Json& m) { return mockTextOf(m, "examType") != exam; });
    return mocks;
}

// Section, chapter and topic together identify a tally. The exam is not part of that key: it is
// the exam of the first test in which the topic was met. The total is at least 1 once a tally is
// filled, so dividing by it needs no test.
struct TopicTally {
    QString exam, section, chapter, topic;
    int total = 0;
    int wrong = 0;
    QMap<QString, int> tags;
};

// Every attempt of the tests by section, chapter and topic.
std::vector<TopicTally> tallies(const std::vector<Json>& mocks) {
    std::vector<TopicTally> out;
    for (const Json& m : mocks) {
        if (!m.contains("attempts") || !m["attempts"].is_array()) continue;
        for (const Json& a : m["attempts"]) {
            const QString topic = mockTextOf(a, "topic");
            // An attempt without a topic cannot be placed and is skipped, while a missing section
            // or chapter only falls back to "General".
            if (topic.isEmpty()) continue;
            QString section = mockTextOf(a, "sectionName");
            if (section.isEmpty()) section = QStringLiteral("General");
            QString chapter = mockTextOf(a, "chapter");
            if (chapter.isEmpty()) chapter = QStringLiteral("General");
            auto it = std::find_if(out.begin(), out.end(), [&](const TopicTally& t) {
                return t.section == section && t.chapter == chapter && t.topic == topic;
            });
            if (it == out.end()) {
                TopicTally fresh;
                fresh.exam = mockTextOf(m, "examType");
                fresh.section = section;
                fresh.chapter = chapter;
                fresh.topic = topic;
                out.push_back(std::move(fresh));
                // Adding to the vector may move its elements, so the iterator is taken anew and
                // then points at the fresh tally.
                it = out.end() - 1;
            }
            // Counts every attempt that has a topic, whatever its status; the tags below are
            // counted for wrong answers only.
            ++it->total;
            if (mockTextOf(a, "status") == QLatin1String("INCORRECT")) {
                ++it->wrong;
                const QString tag = mockTextOf(a, "mistakeTag");
                if (!tag.isEmpty()) ++it->tags[tag];
            }
        }
    }
    return out;
}

Json errorAnalysisOf(const std::vector<Json>& mocks) {
    std::vector<TopicTally> list = tallies(mocks);
    std::erase_if(list, [](const TopicTally& t) { return t.wrong == 0; });
    // Most mistakes first. Topics with equal counts keep the order in which the tallies met them.
    std::stable_sort(list.begin(), list.end(), [](const TopicTally& a, const TopicTally& b) { return a.wrong > b.wrong; });
    Json items = Json::array();
    int n = 0;
    for (const TopicTally& t : list) {
        QString tag;
        int most = 0;
        // The map is walked in order of tag name and only a higher count replaces the leader, so a
        // tie goes to the first name: calculation_error with 2 stays ahead of silly_mistake with
        // 2.
        for (auto it = t.tags.cbegin(); it != t.tags.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                tag = it.key();
            }
        }
        // An empty tag means no wrong answer of this topic was tagged. It finds no name, so the
        // item gets the default type "Silly Mistake" and the general advice. An unknown tag gets
        // the same advice but its own words as type.
        const MistakeName* name = mistakeName(tag);
        // The id is the place in this one answer, so a topic may carry another id once the counts
        // change. The error rate is a fraction and not a percentage: 3 wrong of 8 gives 0.38.
        items.push_back({{"id", mockStd(QStringLiteral("err_%1").arg(++n))},
                         {"examName", mockStd(t.exam)},
                         {"sectionName", mockStd(t.section)},
                         {"chapter", mockStd(t.chapter)},
                         {"topic", mockStd(t.topic)},
                         {"totalMistakes", t.wrong},
                         {"primaryMistakeType", name ? Json(name->kind) : Json(mockStd(tag.isEmpty() ? QStringLiteral("Silly Mistake") : tagWords(tag)))},
                         {"errorRate", mockRounded(static_cast<double>(t.wrong) / t.total, 2)},
                         {"correctiveAction", name ? Json(name->action) : Json("Review the step-by-step solution of each question.")}});
    }
    return items;
}

Json weakTopicsOf(const std::vector<Json>& mocks) {
    std::vector<TopicTally> list = tallies(mocks);
    // Keeps topics below 60 percent, in whole numbers so that the limit is exact. With 5 questions
    // and 2 wrong, 30 is not below 30 and the topic is dropped; with 3 wrong, 20 is below 30 and
    // it stays.
    std::erase_if(list, [](const TopicTally& t) { return t.wrong == 0 || (t.total - t.wrong) * 10 >= t.total * 6; });
    const auto accuracy = [](const TopicTally& t) { return static_cast<double>(t.total - t.wrong) / t.total; };
    // Weakest first, compared on the unrounded values, so topics that look equal after rounding
    // are still in their true order.
    std::stable_sort(list.begin(), list.end(),
                     [&](const TopicTally& a, const TopicTally& b) { return accuracy(a) < accuracy(b); });
    Json topics = Json::array();
    for (const TopicTally& t : list) {
        // The advice is chosen from this rounded value, so it agrees with the figure shown: 21
        // right of 53 is 0.396, is shown as 0.4 and gets the milder advice.
        const double a = mockRounded(accuracy(t), 2);
        topics.push_back({{"chapter", mockStd(t.chapter)},
                          {"topic", mockStd(t.topic)},
                          {"totalQuestions", t.total},
                          {"wrongCount", t.wrong},
                          {"accuracy", a},
                          {"recommendation", a < 0.4 ? "Rebuild the basics of this topic before the next mock."
                                                     : "Revise high-frequency formulas and questions."}});
    }
    return topics;
}

// --- Exam presets ------------------------------------------------------------------

Json presetSection(const char* name, int questions, double marks, double negative, int minutes) {
    // These are the keys mockSection reads, so a preset's section can be sent back unchanged as a
    // section of a new test.
    return {{"name", name}, {"totalQuestions", questions}, {"marksPerCorrect", marks}, {"negativeMarks", negative},
            {"durationMinutes", minutes}};
}

// The list is built anew at each call. Each preset's duration and marks are written out beside its
// sections and must agree with them: for SSC CGL, four sections of 15 minutes make 60, and 100
// questions at 2 marks make 200.
Json examPresets() {
    const auto preset = [](const char* id, const char* name, const char* family, int minutes, double marks, Json sections) {
        return Json{{"id", id},           {"name", name},          {"family", family},
                    {"totalDurationMinutes", minutes}, {"totalMarks", marks}, {"sections", std::move(sections)}};
    };
    return Json::array({
        preset("preset_sbi_po", "SBI PO Prelims", "Banking", 60, 100,
               {presetSection("Quantitative Aptitude", 35, 1, 0.25, 20), presetSection("Reasoning Ability", 35, 1, 0.25, 20),
                presetSection("English Language", 30, 1, 0.25, 20)}),
        preset("preset_ssc_cgl", "SSC CGL Tier 1", "Staff Selection", 60, 200,
               {presetSection("General Intelligence & Reasoning", 25, 2, 0.5, 15),
                presetSection("General Awareness", 25, 2, 0.5, 15), presetSection("Quantitative Aptitude", 25, 2, 0.5, 15),
                presetSection("English Comprehension", 25, 2, 0.5, 15)}),
        preset("preset_upsc_csat", "UPSC CSAT Prelims", "Civil Services", 120, 200,
               {presetSection("Basic Numeracy & Data Interpretation", 35, 2.5, 0.83, 50),
                presetSection("Reading Comprehension", 27, 2.5, 0.83, 40),
                presetSection("Logical Reasoning & Analytical Ability", 18, 2.5, 0.83, 30)}),
        preset("preset_ibps_clerk", "IBPS Clerk Prelims", "Banking", 60, 100,
               {presetSection("Numerical Ability", 35, 1, 0.25, 20), presetSection("Reasoning Ability", 35, 1, 0.25, 20),
                presetSection("English Language", 30, 1, 0.25, 20)}),
        preset("preset_rrb_ntpc", "RRB NTPC CBT 1", "Railways", 90, 100,
               {presetSection("General Awareness", 40, 1, 0.33, 36), presetSection("Mathematics", 30, 1, 0.33, 27),
                presetSection("General Intelligence & Reasoning", 30, 1, 0.33, 27)}),
    });
}

// --- The screenshot upload -----------------------------------------------------------

struct FormPart {
    // The parts hold byte arrays of their own. The content is the raw bytes between a part's
    // headers and the next delimiter, with no decoding.
    QByteArray name;
    QByteArray fileName;
    QByteArray content;
};

// The value of `key` in a header's parameters (name="image"; filename="a.png").
QByteArray headerParameter(const QByteArray& header, const QByteArray& key) {
    for (QByteArray part : header.split(';')) {
        part = part.trimmed();
        const qsizetype eq = part.indexOf('=');
        // Only the name in the header is lower-cased, so the key must be passed in lower case.
        // Pieces without an equals sign, such as the leading "form-data", are passed over.
        if (eq < 0 || part.left(eq).trimmed().toLower() != key) continue;
        QByteArray value = part.mid(eq + 1).trimmed();
        // The size test keeps a single quote character from being taken as both the opening and
        // the closing one.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
        return value;
    }
    // An absent parameter looks the same as an empty one to the caller.
    return {};
}

// The parts of a multipart/form-data body; nullopt when it is not one.
std::optional<std::vector<FormPart>> formParts(const QByteArray& contentType, const QByteArray& body) {
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data")) return std::nullopt;
    const QByteArray boundary = headerParameter(contentType, "boundary");
    // Multipart boundaries are at most 70 characters long, so a longer or empty one means the
    // header is not usable.
    if (boundary.isEmpty() || boundary.size() > 70) return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    std::vector<FormPart> parts;
    // Bytes before the first delimiter are skipped.
    qsizetype at = body.indexOf(delimiter);
    if (at < 0) return std::nullopt;
    while (true) {
        // At the top of each round the position is at the two dashes that begin a delimiter, and
        // this steps past it. Two more dashes then end the form, a line break starts a part, and
        // anything else refuses the whole body.
        at += delimiter.size();
        if (body.mid(at, 2) == "--") return parts;  // the closing delimiter
        if (body.mid(at, 2) != "\r\n") return std::nullopt;
        at += 2;
        // An empty line ends the part's headers. Without one the body is refused as a whole, and
        // parts already read are discarded.
        const qsizetype headEnd = body.indexOf("\r\n\r\n", at);
        if (headEnd < 0) return std::nullopt;
        // The line break before a delimiter belongs to the delimiter, so it is part of the search
        // and does not end up in the content. Line breaks inside the picture's bytes do no harm,
        // as the boundary must follow them.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0) return std::nullopt;
        FormPart part;
        // Splitting at the line feed leaves a carriage return at the end of each line, which the
        // trimming removes.
        for (const QByteArray& line : body.mid(at, headEnd - at).split('\n')) {
            const QByteArray header = line.trimmed();
            if (header.toLower().startsWith("content-disposition:")) {
                const QByteArray value = header.mid(header.indexOf(':') + 1);
                part.name = headerParameter(value, "name");
                part.fileName = headerParameter(value, "filename");
            }
        }
        // The 4 is the length of the two line breaks after the headers. With headEnd at 100 and
        // next at 160 the content starts at 104 and is 56 bytes long.
        part.content = body.mid(headEnd + 4, next - headEnd - 4);
        parts.push_back(std::move(part));
        // Steps over the line break only, so the next round again starts at the dashes. The
        // position grows each time, so the loop comes to an end.
        at = next + 2;
    }
}

// The type is judged by the first bytes of the content, so neither the file name nor a declared
// content type has a say.
bool isPng(const QByteArray& bytes) { return bytes.startsWith("\x89PNG\r\n\x1a\n"); }
bool isJpeg(const QByteArray& bytes) { return bytes.size() > 3 && bytes.startsWith("\xff\xd8\xff"); }

// The upload route answers a picture it cannot use with 422 and one message, while the other
// routes report a bad field through badRequest.
Reply analysisRefusal(const QString& message) { return Reply{422, {{"error", mockStd(message)}}}; }

}  // namespace

// Paths with a fixed second part are added ahead of "/mocks/:id" inside this function too. A new
// GET path of that shape belongs above it, or its name could be taken for an id.
void DevApiServer::addMockRoutes() {
    // The argument is ignored, as the presets are the same for each student. The exam-presets
    // route builds its answer from the same function, so the two cannot differ.
    pulled("mockPresets", [](const QString&) { return examPresets(); });

    route(M::Get, "/mocks/dashboard", Access::Student,
          [this](Request& r) { return Reply{200, dashboardOf(records(kMocks, r.userId))}; });

    route(M::Get, "/mocks/exam-presets", Access::Student,
          [](Request&) { return Reply{200, {{"presets", examPresets()}}}; });

    const auto examOf = [](const Request& r) {
        // A request without an exam gives an empty text, which mocksOfExam takes as all tests. The
        // lambda captures nothing and is copied into both analysis routes.
        const QString exam = r.queryValue(QStringLiteral("exam")).trimmed();
        if (exam.size() > kMaxMockLabel) checks::badRequest("exam", QStringLiteral("exam is too long."));
        return exam;
    };
    route(M::Get, "/mocks/error-analysis", Access::Student, [this, examOf](Request& r) {
        // The analysis is worked out from the stored tests at each request and nothing of it is
        // saved, so it follows every new or deleted test at once.
        return Reply{200, {{"items", errorAnalysisOf(mocksOfExam(records(kMocks, r.userId), examOf(r)))}}};
    });
    route(M::Get, "/mocks/weak-topics", Access::Student, [this, examOf](Request& r) {
        return Reply{200, {{"weakTopics", weakTopicsOf(mocksOfExam(records(kMocks, r.userId), examOf(r)))}}};
    });

    route(M::Post, "/mocks/analyze-image", Access::Student, [](Request& r) {
        const auto parts = formParts(r.header("Content-Type"), r.body);
        if (!parts) return analysisRefusal(QStringLiteral("Send the screenshot as multipart/form-data."));
        // The first part named exactly "image" is used and other parts of the form are ignored.
        const auto image = std::find_if(parts->begin(), parts->end(), [](const FormPart& p) { return p.name == "image"; });
        if (image == parts->end()) return analysisRefusal(QStringLiteral("The form has no image."));
        // Only the picture's own bytes count towards the limit, not the rest of the form, and a
        // picture of exactly the limit passes. An empty picture passes too and is then refused by
        // the type test.
        if (image->content.size() > DevApiServer::kScreenshotBytes)
            return analysisRefusal(QStringLiteral("The screenshot is larger than 10 MB."));
        if (!isPng(image->content) && !isJpeg(image->content))
            return analysisRefusal(QStringLiteral("The screenshot must be a PNG or JPEG image."));
        // The four scores add up to the totalScore given below: 38.5, 41, 30 and 29 make 138.5. A
        // change to one of them needs the total changed by hand.
        Json sections = Json::array({
            Json{{"sectionName", "Quantitative Aptitude"}, {"score", 38.5}, {"accuracy", 82.0}, {"totalQuestions", 25},
                 {"marksPerCorrect", 2.0}, {"negativeMarks", 0.5}},
            Json{{"sectionName", "Reasoning Ability"}, {"score", 41}, {"accuracy", 88.5}, {"totalQuestions", 25},
                 {"marksPerCorrect", 2.0}, {"negativeMarks", 0.5}},
            Json{{"sectionName", "English Language"}, {"score", 30}, {"accuracy", 71.0}, {"totalQuestions", 25},
                 {"marksPerCorrect", 2.0}, {"negativeMarks", 0.5}},
            Json{{"sectionName", "General Awareness"}, {"score", 29}, {"accuracy", 68.5}, {"totalQuestions", 25},
                 {"marksPerCorrect", 2.0}, {"negativeMarks", 0.5}},
        });
        return Reply{200,
                     {{"data",
                       {{"mockTitle", "Sample scorecard (stand-in, not read from the image)"},
                        {"totalScore", 138.5},
                        {"percentile", 91.2},
                        {"sections", std::move(sections)}}}}};
    });

    route(M::Get, "/mocks", Access::Student, [this](Request& r) {
        std::vector<Json> mocks = records(kMocks, r.userId);
        sortNewestFirst(mocks);
        Json list = Json::array();
        // Either parameter turns paging on, and the other then takes its default of page 1 or 20
        // tests. Without both, the full list is answered and the page, limit and total keys are
        // absent.
        if (r.query.hasQueryItem(QStringLiteral("page")) || r.query.hasQueryItem(QStringLiteral("limit"))) {
            const qint64 page = checks::queryNumber(r, "page", 1, 100000, 1);
            const qint64 limit = checks::queryNumber(r, "limit", 1, 100, 20);
            // Page 2 with a limit of 20 starts at index 20; a start past the end gives an empty
            // list. The bounds on page and limit keep the product far from overflowing.
            for (size_t i = static_cast<size_t>((page - 1) * limit); i < mocks.size() && list.size() < static_cast<size_t>(limit); ++i)
                list.push_back(mocks[i]);
            return Reply{200, {{"mocks", list}, {"page", page}, {"limit", limit}, {"total", mocks.size()}}};
        }
        for (Json& m : mocks) list.push_back(std::move(m));
        return Reply{200, {{"mocks", list}}};
    });

    route(M::Post, "/mocks", Access::Student, [this](Request& r) {
        const Json mock = mockFromBody(r.object());
        // The same create sent again (a resend, the outbox) answers the
        // test it made the first time.
        if (mock["clientRequestId"].is_string()) {
            for (const Json& existing : records(kMocks, r.userId)) {
                // A stored test without a request id yields null here. The check for a text around
                // this loop is therefore needed: two nulls are equal, and without it a create with
                // no id would be answered with an older test.
                if (existing.value("clientRequestId", Json()) == mock["clientRequestId"]) return Reply{200, {{"mock", existing}}};
            }
        }
        // A new test is answered with 201 and a repeated create with 200, which lets a client tell
        // them apart.
        return Reply{201, {{"mock", insertRecord(kMocks, r.userId, mock)}}};
    });

    route(M::Post, "/mocks/:id/finalize", Access::Student, [this](Request& r) {
        const QString id = r.params.value(0);
        Json mock = record(kMocks, id, r.userId);
        if (mock.is_null()) api::notFound(QStringLiteral("No such mock test."));
        // The present status is not looked at, so finalising a test again succeeds and sets a new
        // finalizedAt. The score and the counts stay as they were stored at creation.
        mock["status"] = "FINALIZED";
        mock["finalizedAt"] = mockStd(api::isoUtc(api::nowMs()));
        updateRecord(kMocks, id, r.userId, mock);
        // The test is read again after the update, so the answer shows the record as it is now
        // stored.
        return Reply{200, {{"mock", record(kMocks, id, r.userId)}}};
    });

    route(M::Get, "/mocks/:id", Access::Student, [this](Request& r) {
        const Json mock = record(kMocks, r.params.value(0), r.userId);
        // The lookup includes the student's id, so another student's test gets the same 404 as an
        // id that does not exist.
        if (mock.is_null()) api::notFound(QStringLiteral("No such mock test."));
        return Reply{200, {{"mock", mock}}};
    });
}
