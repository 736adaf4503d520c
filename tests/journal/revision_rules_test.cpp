// The revision tracker's records (strict reading, progress, last review),
// the stage toggle, and the revision screen's rules.
#include "journal/domain/revision_rules.h"
#include "journal/domain/revision_service.h"
#include "revision_builders.h"
#include "support/qt_print.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using journaltest::topicNamed;

namespace {

// Dereferences the parse result without checking it, so each literal passed in must be well-formed
// JSON. The bad-input tests therefore use valid JSON with values of the wrong type.
Json revisionJson(const char* text) { return *json::parse(std::string_view(text)); }

// Writes through the reference that tick() returns and leaves the dates unset, so a test that
// needs a date sets it by hand. No stage order is enforced here, which lets tests build states the
// toggle would refuse, such as R2 without R1.
RevisionSubtopic ruleSubtopic(const QString& name, std::initializer_list<RevisionStage> ticked) {
    RevisionSubtopic s;
    s.name = name;
    for (RevisionStage st : ticked) s.tick(st) = true;
    return s;
}

// Lists keys in iteration order. The expected lists are not alphabetical, so comparing against
// them pins the order in which keys are written as well as the set of keys.
QStringList ruleKeysOf(const Json& object) {
    QStringList out;
    for (auto it = object.begin(); it != object.end(); ++it) out << QString::fromStdString(it.key());
    return out;
}

using RS = RevisionStage;

}  // namespace

TEST(RevisionRecords, ReadingAndWriting) {
    // A numeric id is accepted and becomes text, 7 reading as "7". Fields left out take their
    // defaults instead of failing the read.
    const auto bare = RevisionTracker::fromJson(revisionJson(R"({"id": 7, "exam": "SSC", "subject": "Maths"})"));
    EXPECT_EQ(bare.id, "7");
    EXPECT_EQ(bare.parentSubject, "");
    EXPECT_TRUE(bare.topics.isEmpty());
    EXPECT_EQ(bare.progress, 0);
    const Json written = bare.toJson();
    EXPECT_EQ(ruleKeysOf(written), QStringList({"id", "exam", "subject", "parentSubject", "progress", "topics"}));
    EXPECT_EQ(written["parentSubject"], "");
    // No topics is written as an empty array, not as null or a missing key.
    EXPECT_TRUE(written["topics"].is_array() && written["topics"].empty());

    // A received progress stays until the topics are replaced; 66.9 reads 66.
    const auto kept = RevisionTracker::fromJson(revisionJson(R"({"progress": 40, "topics": [{"name": "A"}]})"));
    EXPECT_EQ(kept.progress, 40);
    // copyWith works the progress out afresh: one topic with nothing ticked is 0 of 5 stages, so
    // the received 40 gives way to 0.
    EXPECT_EQ(kept.copyWith(kept.topics).progress, 0);
    EXPECT_EQ(RevisionTracker::fromJson(revisionJson(R"({"progress": 66.9})")).progress, 66);
    EXPECT_EQ(kept.copyWith({}).progress, 0);

    // Only maps are topics; confidence keeps its case; a missing one is medium.
    const auto mixed = RevisionTracker::fromJson(
        revisionJson(R"({"topics": ["x", 3, {"name": "Only", "confidence": "HIGH", "r1": true, "r1Date": "2026-01-01T09:00:00.000"},
                              {"name": 12}]})"));
    // Four entries go in and two come out. The text and the number are dropped silently, unlike a
    // wrongly typed field inside a map, which throws.
    ASSERT_EQ(mixed.topics.size(), 2);
    EXPECT_EQ(mixed.topics[0].confidence, "HIGH");
    EXPECT_EQ(mixed.topics[1].name, "12");
    EXPECT_EQ(mixed.topics[1].confidence, "medium");

    const Json topic = mixed.topics[0].toJson();
    // Unset dates are still written, as null, so a topic has the same keys whatever is ticked.
    EXPECT_EQ(ruleKeysOf(topic), QStringList({"name", "r1", "r1Date", "r2", "r2Date", "r3", "r3Date", "testDone", "testDate",
                                          "notesDone", "notesDate", "confidence", "subtopics"}));
    EXPECT_TRUE(topic["r2Date"].is_null());
    // A subtopic shares the stage and date fields but has no confidence and no subtopics of its
    // own, so nesting ends at one level.
    EXPECT_EQ(ruleKeysOf(RevisionSubtopic().toJson()),
              QStringList({"name", "r1", "r1Date", "r2", "r2Date", "r3", "r3Date", "testDone", "testDate", "notesDone",
                           "notesDate"}));
    // What is written reads back the same.
    RevisionTracker full = mixed;
    // The round trip covers both shapes of a ticked stage: R1 without a date and the notes with
    // one.
    full.topics[0].subtopics << ruleSubtopic("Sub", {RS::r1, RS::notesDone});
    full.topics[0].subtopics[0].notesDate = QStringLiteral("2026-01-02T10:00:00.000");
    EXPECT_EQ(RevisionTracker::fromJson(full.toJson()), full);
}

// Each row breaks one type at the tracker, topic or subtopic level. Flags and progress are not
// coerced: "true", 1 and 0 are no booleans and "40" is no number, although ids and names do accept
// numbers.
TEST(RevisionRecords, AWronglyTypedValueFailsTheWholeRead) {
    for (const char* bad : {
             R"({"topics": {"name": "A"}})",
             R"({"topics": "A"})",
             R"({"progress": "40"})",
             R"({"topics": [{"name": "A", "r1": "true"}]})",
             R"({"topics": [{"name": "A", "testDone": 1}]})",
             R"({"topics": [{"name": "A", "subtopics": {}}]})",
             R"({"topics": [{"name": "A", "subtopics": [{"name": "s", "r3": 0}]}]})",
         }) {
        EXPECT_THROW(RevisionTracker::fromJson(revisionJson(bad)), json::TypeError) << bad;
    }
    // Null counts as missing, not as a wrong type, so it falls back to the default.
    EXPECT_NO_THROW(RevisionTracker::fromJson(revisionJson(R"({"topics": null, "progress": null,
        "id": null, "exam": null})")));
    // One bad topic in the second tracker fails the whole list; the good first tracker is not
    // returned on its own.
    EXPECT_THROW(readTrackers(revisionJson(R"([{"id": "a"}, {"topics": [{"r2": "yes"}]}])")), json::TypeError);
}

TEST(RevisionRecords, ProgressAndStagesDone) {
    // Progress is ticked stages over possible stages, as a percentage. A topic without subtopics
    // offers five stages; one with subtopics offers five for each of them.
    const auto progress = [](QList<RevisionTopic> topics) { return RevisionTracker::calcProgress(topics); };
    RevisionTopic split = topicNamed("Split", {RS::r1, RS::r2, RS::r3, RS::testDone, RS::notesDone});
    split.subtopics << ruleSubtopic("a", {RS::r1, RS::r2}) << ruleSubtopic("b", {});
    // All five of the topic's own ticks are ignored once it has subtopics. Only the two on "a"
    // count, out of ten, hence 20.
    EXPECT_EQ(split.stagesCompletedCount(), 2);
    EXPECT_EQ(progress({split}), 20) << "a topic with subtopics counts only theirs";
    EXPECT_EQ(progress({topicNamed("a", {RS::r1, RS::r2, RS::r3, RS::testDone, RS::notesDone}), topicNamed("b", {})}), 50);
    EXPECT_EQ(progress({topicNamed("a", {RS::testDone})}), 20);
    EXPECT_EQ(progress({}), 0);
    // Halves away from zero: 3 of 40 stages is 7.5, shown 8; 1 of 40 is 2.5, shown 3.
    QList<RevisionTopic> forty;
    // Eight topics of five stages each give the forty stages.
    for (int i = 0; i < 8; ++i) forty << topicNamed(QString::number(i), {});
    forty[0] = topicNamed("three", {RS::r1, RS::r2, RS::r3});
    EXPECT_EQ(progress(forty), 8);
    forty[0] = topicNamed("one", {RS::notesDone});
    // This is the case that tells the rounding modes apart: rounding halves to even would also
    // turn 7.5 into 8, but would turn 2.5 into 2.
    EXPECT_EQ(progress(forty), 3);
}

TEST(RevisionRecords, LastReviewed) {
    RevisionTopic t = topicNamed("t", {});
    EXPECT_FALSE(t.lastReviewed());
    t.r1Date = QStringLiteral("2026-01-01T09:00:00.000");
    t.testDate = QStringLiteral("2026-01-04T09:00:00.000");
    // The latest date wins, and the dates alone decide: no stage of this topic is ticked.
    EXPECT_EQ(t.lastReviewed(), QDateTime(QDate(2026, 1, 4), QTime(9, 0)));
    RevisionTopic junk = topicNamed("j", {});
    // A date that is present but empty and one that cannot be parsed are both passed over, leaving
    // no last review at all.
    junk.r2Date = QString();
    junk.notesDate = QStringLiteral("someday");
    EXPECT_FALSE(junk.lastReviewed());
}

TEST(RevisionToggle, StageRules) {
    // The time is passed in, not read from the clock, so the written stamp can be compared
    // exactly, milliseconds included.
    const QDateTime now(QDate(2026, 1, 7), QTime(10, 15, 30));
    const QString stamp = QStringLiteral("2026-01-07T10:15:30.000");
    // The result holds an optional refusal message and the resulting topic. The given topic is not
    // altered, which is why the same one can be toggled several times below.
    const auto toggle = [&](const char* key, const RevisionTopic& t, std::optional<int> sub = std::nullopt) {
        return RevisionService::applyStageToggle(QString::fromLatin1(key), sub, t, now);
    };

    const auto refusedR2 = toggle("r2", topicNamed("t", {}));
    EXPECT_EQ(refusedR2.message, "Complete R1 (1st Revision) first before marking R2!");
    EXPECT_FALSE(refusedR2.topic.r2);
    // Each revision looks at the one just before it: R1 is ticked here, but R3 needs R2.
    EXPECT_EQ(toggle("r3", topicNamed("t", {RS::r1})).message, "Complete R2 (2nd Revision) first before marking R3!");
    // Unticking is never refused, even when earlier stages are open.
    const auto offR2 = toggle("r2", topicNamed("t", {RS::r2}));
    EXPECT_FALSE(offR2.message);
    EXPECT_FALSE(offR2.topic.r2);

    const auto on = toggle("r1", topicNamed("t", {}));
    EXPECT_TRUE(on.topic.r1);
    EXPECT_EQ(on.topic.r1Date, stamp);

    RevisionTopic all = topicNamed("t", {RS::r1, RS::r2, RS::r3, RS::testDone, RS::notesDone});
    // Gives each stage its own day, so a surviving date can be told from the others. The pattern
    // has room for one digit, so it suits stage values up to 8.
    for (RS s : revision::kStages) all.date(s) = QStringLiteral("2026-01-0%1T08:00:00.000").arg(static_cast<int>(s) + 1);
    // Unticking R1 also clears R2 and R3 with their dates, since those depend on it. The test and
    // the notes stand outside that chain and keep both tick and date.
    const auto offR1 = toggle("r1", all).topic;
    EXPECT_FALSE(offR1.r1 || offR1.r2 || offR1.r3);
    EXPECT_FALSE(offR1.r1Date || offR1.r2Date || offR1.r3Date);
    EXPECT_TRUE(offR1.testDone && offR1.notesDone);
    EXPECT_EQ(offR1.testDate, all.testDate);
    // The cascade runs only towards later revisions: R3 goes with R2, while R1 stays.
    const auto offR2Cascade = toggle("r2", all).topic;
    EXPECT_TRUE(offR2Cascade.r1);
    EXPECT_FALSE(offR2Cascade.r2 || offR2Cascade.r3);

    // Ticking then unticking the test leaves no date for the last review.
    const auto tested = toggle("testDone", topicNamed("t", {})).topic;
    EXPECT_EQ(tested.lastReviewed(), now);
    EXPECT_FALSE(toggle("testDone", tested).topic.lastReviewed());

    // On a subtopic; an index past the end acts on the topic.
    RevisionTopic parent = topicNamed("p", {});
    parent.subtopics << ruleSubtopic("a", {}) << ruleSubtopic("b", {RS::r1});
    // Subtopic "b" has its own R1, so its R2 is allowed although the parent's R1 is open. The
    // order is checked on the item being toggled, which is why "a" is refused below.
    const auto subOn = toggle("r2", parent, 1).topic;
    EXPECT_TRUE(subOn.subtopics[1].r2);
    EXPECT_FALSE(subOn.r2);
    EXPECT_EQ(toggle("r2", parent, 0).message, "Complete R1 (1st Revision) first before marking R2!");
    // Two subtopics have indexes 0 and 1, so 2 is the first one past the end.
    const auto past = toggle("notesDone", parent, 2).topic;
    EXPECT_TRUE(past.notesDone);
    EXPECT_FALSE(past.subtopics[0].notesDone || past.subtopics[1].notesDone);
    // An unknown stage key hands the topic back unchanged.
    EXPECT_EQ(toggle("bogus", parent).topic, parent);
}

TEST(RevisionScreenRules, SelectionMetricsAndFilters) {
    RevisionTracker ssc;
    ssc.id = "1";
    ssc.exam = " SSC CGL ";
    ssc.subject = "Mathematics";
    ssc.topics << topicNamed("Algebra", {RS::r1, RS::r2, RS::r3}) << topicNamed("Geometry", {}, "high");
    RevisionTracker bank;
    bank.id = "2";
    bank.exam = "Bank PO";
    bank.subject = "Math";
    bank.parentSubject = "Quant";
    RevisionTopic split = topicNamed("Ratios", {RS::r1, RS::r2, RS::r3, RS::testDone, RS::notesDone});
    split.subtopics << ruleSubtopic("Simple", {RS::r1}) << ruleSubtopic("Compound", {}) << ruleSubtopic("Mixed", {});
    bank.topics << split;
    RevisionTracker lower;
    lower.id = "3";
    lower.exam = "bank po";
    lower.subject = "English";
    const QList<RevisionTracker> all{ssc, bank, lower};

    // Names are trimmed for the list but keep their case, so "Bank PO" and "bank po" are separate
    // entries. Sorting is case-sensitive, which puts the lower-case one last.
    EXPECT_EQ(revision::availableExams(all), QStringList({"All Exams", "Bank PO", "SSC CGL", "bank po"}));
    // Subjects follow the order of the trackers and are not sorted, unlike the exams.
    EXPECT_EQ(revision::subjectOptions(all), QStringList({"All", "Mathematics", "Math", "English"}));
    const auto ids = [](const QList<RevisionTracker>& list) {
        QStringList out;
        for (const auto& t : list) out << t.id;
        return out;
    };
    EXPECT_EQ(ids(revision::filteredTrackers(all, "All Exams", "All")), QStringList({"1", "2", "3"}));
    EXPECT_EQ(ids(revision::filteredTrackers(all, "SSC CGL", "All")), QStringList()) << "stored exam not trimmed";
    EXPECT_EQ(ids(revision::filteredTrackers(all, "Bank PO", "All")), QStringList({"2"}));
    // The subject matches in part and without regard to case, so "math" finds both "Mathematics"
    // and "Math". The exam has to match exactly.
    EXPECT_EQ(ids(revision::filteredTrackers(all, "All Exams", "math")), QStringList({"1", "2"}));
    // A selection survives a reload only while the new list still offers it; otherwise it returns
    // to the entry for everything.
    EXPECT_EQ(revision::examAfterReload("Bank PO", {ssc}), "All Exams");
    EXPECT_EQ(revision::examAfterReload("Bank PO", all), "Bank PO");
    EXPECT_EQ(revision::subjectAfterReload("English", {ssc, bank}), "All");
    EXPECT_EQ(revision::subjectAfterReload("Math", all), "Math");

    const auto metrics = revision::metricsOf(all);
    EXPECT_EQ(metrics.subjects, 3);
    EXPECT_EQ(metrics.topics, 3);
    // Three ticks come from Algebra and one from the subtopic Simple. The five own ticks of Ratios
    // add nothing, and its three subtopics supply 15 of the possible stages.
    EXPECT_EQ(metrics.stagesDone, 3 + 1);
    EXPECT_EQ(metrics.stagesPossible, 5 + 5 + 15);
    // Mastery goes the other way from the stage counts: Ratios is mastered by its own five ticks
    // although only one of its 15 subtopic stages is done.
    EXPECT_EQ(metrics.mastered, 1) << "own ticks only";
    // 4 of 25 stages is exactly 16%, so rounding plays no part here.
    EXPECT_EQ(metrics.retentionText(), "16%");
    // With no trackers there are no possible stages, and the text is still a plain zero.
    EXPECT_EQ(revision::metricsOf({}).retentionText(), "0%");
    // One subtopic tick of fifteen: the tracker rounds to 7, retention cuts to 6.
    RevisionTracker one;
    RevisionTopic fifteen = topicNamed("f", {});
    fifteen.subtopics << ruleSubtopic("a", {RS::r1}) << ruleSubtopic("b", {}) << ruleSubtopic("c", {});
    one = one.copyWith({fifteen});
    // 1 of 15 is 6.67%, which separates the two ways of shortening it.
    EXPECT_EQ(one.progress, 7);
    EXPECT_EQ(revision::metricsOf({one}).retentionText(), "6%");

    // Topics inside a card: search and chip both hold; search reaches subject,
    // parent and subtopic names.
    EXPECT_EQ(revision::filterTopics(ssc, "", "All"), QList<int>({0, 1}));
    EXPECT_EQ(revision::filterTopics(ssc, "geo", "All"), QList<int>({1}));
    EXPECT_EQ(revision::filterTopics(ssc, "mathem", "All"), QList<int>({0, 1}));
    EXPECT_EQ(revision::filterTopics(bank, "quant", "All"), QList<int>({0}));
    EXPECT_EQ(revision::filterTopics(bank, "compound", "All"), QList<int>({0}));
    // Geometry has no ticks and is due; Algebra, with all three revisions ticked, is not, even
    // though its test and notes are open.
    EXPECT_EQ(revision::filterTopics(ssc, "", "Due for Review"), QList<int>({1}));
    EXPECT_EQ(revision::filterTopics(bank, "", "Mastered"), QList<int>({0}));
    EXPECT_EQ(revision::filterTopics(ssc, "", "High Confidence"), QList<int>({1}));
    EXPECT_EQ(revision::filterTopics(ssc, "algebra ", "All"), QList<int>()) << "a trailing blank must match";
    RevisionTracker capital = ssc;
    capital.topics[1].confidence = "High";
    // The chip compares the stored confidence exactly, and reading keeps whatever case was
    // received, so "High" is not found.
    EXPECT_EQ(revision::filterTopics(capital, "", "High Confidence"), QList<int>());
    // Text other than the known lower-case values ends up with the Low label.
    EXPECT_EQ(revision::confidenceLabel("High"), "⭐ Low");
    EXPECT_EQ(revision::confidenceLabel("medium"), "⭐⭐ Med");
    EXPECT_EQ(revision::confidenceMenuText("high"), "⭐⭐⭐ High Confidence");
}

TEST(RevisionScreenRules, DialogsAndTexts) {
    RevisionTracker a, b;
    a.exam = "SSC CGL";
    b.exam = "Bank PO";
    const QStringList suggestions = revision::examSuggestions({a, b, a});
    EXPECT_EQ(suggestions, QStringList({"Bank PO", "SSC CGL"}));
    // "All Exams" is a filter entry and no real exam, so the first suggestion stands in for it, or
    // nothing if there is none. A specific exam is kept even when it is not among the suggestions.
    EXPECT_EQ(revision::newTrackerExam("All Exams", suggestions), "Bank PO");
    EXPECT_EQ(revision::newTrackerExam("All Exams", {}), "");
    EXPECT_EQ(revision::newTrackerExam("UPSC", suggestions), "UPSC");
    EXPECT_EQ(revision::addTopicExam("All Exams"), "General");
    EXPECT_EQ(revision::addTopicExam("UPSC"), "UPSC");

    QStringList names;
    for (const auto& t : revision::topicsFromLines("A\n\n  B  \nA")) names << t.name;
    // Lines are trimmed and blank ones dropped, but a repeated name stays as a second topic.
    EXPECT_EQ(names, QStringList({"A", "B", "A"}));
    EXPECT_TRUE(revision::topicsFromLines("  \n").isEmpty());

    const QDateTime now(QDate(2026, 1, 7), QTime(12, 0));
    EXPECT_EQ(revision::formatDate(std::nullopt, now), "Never");
    // Full 24-hour spans are counted, not calendar days: 23 hours before noon is 13:00 the day
    // before, yet still "Today". 25 hours make one span and 49 make two.
    EXPECT_EQ(revision::formatDate(now.addSecs(-23 * 3600), now), "Today");
    EXPECT_EQ(revision::formatDate(now.addSecs(-25 * 3600), now), "Yesterday");
    EXPECT_EQ(revision::formatDate(now.addSecs(-49 * 3600), now), "2d ago");
    // A date in the future also reads "Today" instead of giving a negative count.
    EXPECT_EQ(revision::formatDate(now.addDays(3), now), "Today");
    EXPECT_EQ(revision::topicCountText(1), "1 topic");
    EXPECT_EQ(revision::topicCountText(0), "0 topics");
    EXPECT_EQ(revision::topicCountText(12), "12 topics");
}
