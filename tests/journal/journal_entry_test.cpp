// The journal entry record and its moods, and the journal service's day
// reads: from the server, from the cache, one entry per day.
#include "journal_fixture.h"

#include <gtest/gtest.h>

using testsupport::Reply;
using testsupport::run;

namespace {

using journaltest::parsed;

// Covers the mood lookup, the entry's reading and writing as JSON, and then the service that
// fetches entries by day. The service tests set a reply with api.on, run a fetch, and look at both
// the returned entry and the stored list. The fixture's clock stands at 2026-01-07, so that day is
// today throughout them. The cache carries over from one fetch to the next within a test, so the
// order of the steps matters.
const QString kEntryTestCache = QString::fromLatin1(JournalService::kCacheKey);

}  // namespace

TEST(JournalMood, TableAndLookup) {
    QStringList keys, labels;
    for (const JournalMood m : JournalMood::values()) {
        keys << m.key();
        labels << m.label();
    }
    // The order of values() is checked along with the texts.
    EXPECT_EQ(keys, QStringList({"GREAT", "GOOD", "OKAY", "BAD", "TERRIBLE"}));
    EXPECT_EQ(labels, QStringList({"Great", "Good", "Okay", "Bad", "Terrible"}));
    EXPECT_EQ(JournalMood(JournalMood::okay).emoji(), QString::fromUtf8("😐"));
    EXPECT_EQ(JournalMood(JournalMood::okay).toString(), "JournalMood.okay");

    // Keys match without regard to case or surrounding blanks, so "  OKAY " is okay. An emoji has
    // to match exactly: with a blank before it, it falls back to great, as unknown and empty texts
    // do.
    const std::pair<QString, JournalMood::Value> cases[] = {
        {"  OKAY ", JournalMood::okay},
        {"okay", JournalMood::okay},
        {"Okay", JournalMood::okay},
        {QString::fromUtf8("😐"), JournalMood::okay},
        {QString::fromUtf8(" 😐"), JournalMood::great},
        {"terrible", JournalMood::terrible},
        {"meh", JournalMood::great},
        {"", JournalMood::great},
    };
    for (const auto& [text, mood] : cases) EXPECT_EQ(JournalMood::fromString(text).value(), mood) << text.toStdString();
}

TEST(StudyJournalEntry, ReadingDefaultsAndKeyOrder) {
    // A fixed clock lets the defaults taken from the current time be compared exactly.
    testsupport::FakeClockScope clock;
    const auto empty = StudyJournalEntryModel::fromJson(Json::object());
    EXPECT_EQ(empty.mood, JournalMood::great);
    EXPECT_EQ(empty.energyLevel, 4);
    EXPECT_EQ(empty.productivityScore, 8);
    EXPECT_EQ(empty.learned, "");
    EXPECT_EQ(empty.reflection, "");
    EXPECT_EQ(empty.studyHours, 0.0);
    EXPECT_EQ(empty.date, Clock::current().now());
    // An entry without an id gets one made from its date in milliseconds, here the clock's moment.
    EXPECT_EQ(empty.id, "j_" + QString::number(clock.clock.nowMs()));

    // The key's presence decides, not its text: an empty content still wins over learned, which is
    // read only when content is absent.
    EXPECT_EQ(StudyJournalEntryModel::fromJson(parsed(R"({"content": "", "learned": "x"})")).learned, "")
        << "an empty content is present";
    EXPECT_EQ(StudyJournalEntryModel::fromJson(parsed(R"({"learned": "x"})")).learned, "x");
    EXPECT_EQ(StudyJournalEntryModel::fromJson(parsed(R"({"notes": "n"})")).reflection, "n");

    // When both keys are given, gratitude fills both fields and the text of wentWell is dropped.
    const auto both = StudyJournalEntryModel::fromJson(parsed(R"({"gratitude": "g", "wentWell": "w"})"));
    EXPECT_EQ(both.wentWell, "g");
    EXPECT_EQ(both.gratitude, "g");

    // Minutes are turned into hours: 90 / 60 = 1.5.
    EXPECT_DOUBLE_EQ(StudyJournalEntryModel::fromJson(parsed(R"({"durationMinutes": 90})")).studyHours, 1.5);
    // The studiedHours key takes precedence over studyHours.
    EXPECT_DOUBLE_EQ(StudyJournalEntryModel::fromJson(parsed(R"({"studiedHours": 2, "studyHours": 5})")).studyHours, 2);
    // Fractions are cut off, not rounded, so 4.9 reads as 4.
    EXPECT_EQ(StudyJournalEntryModel::fromJson(parsed(R"({"energyLevel": 4.9})")).energyLevel, 4);
    // Reading does not clamp to the form's range; 9 is kept here, and journal::formFor is what
    // limits an energy level to 5.
    EXPECT_EQ(StudyJournalEntryModel::fromJson(parsed(R"({"energyLevel": 9})")).energyLevel, 9);
    // A number field holding anything but a number fails the read; a number
    // too large for its field, and wrongly typed texts, read as absent.
    for (const char* bad : {R"({"energyLevel": "4"})", R"({"productivityScore": true})", R"({"studyHours": [1]})",
                            R"({"studiedHours": "2"})", R"({"durationMinutes": {"m": 90}})"}) {
        EXPECT_THROW(StudyJournalEntryModel::fromJson(parsed(bad)), json::TypeError) << bad;
    }
    // Each field falls back by itself: null and 1e300 give the default numbers, an object as
    // content gives empty text, the number 3 as mood gives great, and an unreadable date gives the
    // clock's moment.
    const auto odd = StudyJournalEntryModel::fromJson(
        parsed(R"({"energyLevel": null, "productivityScore": 1e300, "content": {"a": 1}, "mood": 3, "date": "someday"})"));
    EXPECT_EQ(odd.energyLevel, 4);
    EXPECT_EQ(odd.productivityScore, 8);
    EXPECT_EQ(odd.learned, "");
    EXPECT_EQ(odd.mood, JournalMood::great);
    EXPECT_EQ(odd.date, Clock::current().now());

    const auto dated = StudyJournalEntryModel::fromJson(parsed(R"({"date": "2024-03-05"})"));
    EXPECT_EQ(dated.dayKey(), "2024-03-05");
    // A date without a time is midnight in the local zone, and the id is built from that moment.
    EXPECT_EQ(dated.id, "j_" + QString::number(QDateTime(QDate(2024, 3, 5), QTime(0, 0)).toMSecsSinceEpoch()));
    // A moment read in UTC keeps its UTC day, whatever the local zone.
    EXPECT_EQ(StudyJournalEntryModel::fromJson(parsed(R"({"date": "2024-03-05T23:30:00Z"})")).dayKey(), "2024-03-05");
    // 01:30 at +05:30 is 20:00 UTC on the day before, so the day key is the 4th.
    EXPECT_EQ(StudyJournalEntryModel::fromJson(parsed(R"({"date": "2024-03-05T01:30:00+05:30"})")).dayKey(),
              "2024-03-04");

    StudyJournalEntryModel e = StudyJournalEntryModel::fromJson(parsed(
        R"({"id": "j1", "date": "2024-03-05", "mood": "BAD", "content": "Trig", "gratitude": "g", "wentWell": "w",
            "toImprove": "speed", "reflection": "", "energyLevel": 2, "productivityScore": 6, "studyHours": 3.5})"));
    const Json j = e.toJson();
    QStringList keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys << QString::fromStdString(it.key());
    // Three texts are written under two keys each: content and learned, wentWell and gratitude,
    // toImprove and improvement. The list is compared in order, so moving a key in toJson fails
    // here.
    EXPECT_EQ(keys, QStringList({"id", "date", "mood", "content", "learned", "wentWell", "toImprove", "gratitude",
                                 "improvement", "reflection", "energyLevel", "productivityScore", "studyHours"}));
    EXPECT_EQ(j["reflection"], "Trig") << "an empty reflection is written as the learned text";
    // Changed after reading to show which of the paired keys wins on the way back: gratitude
    // overrides wentWell, so both fields return as the new text.
    e.gratitude = "different";
    const auto back = StudyJournalEntryModel::fromJson(e.toJson());
    EXPECT_EQ(back.wentWell, "different");
    EXPECT_EQ(back.toImprove, "speed");
    EXPECT_EQ(back.learned, "Trig");
    EXPECT_EQ(back.mood, JournalMood::bad);
    EXPECT_EQ(back.energyLevel, 2);
    EXPECT_EQ(back.productivityScore, 6);
    EXPECT_DOUBLE_EQ(back.studyHours, 3.5);
    EXPECT_EQ(back.dayKey(), "2024-03-05");
}

TEST(StudyJournalEntry, ApiPayload) {
    testsupport::FakeClockScope clock;
    // Varies the texts and fixes the rest. The time of day, the id and the study hours are set on
    // purpose: the expected payloads carry the bare day and have neither of the other two.
    const auto entry = [](const char* learned, const char* reflection, const char* wentWell, const char* toImprove,
                          const char* gratitude = "") {
        StudyJournalEntryModel e;
        e.date = QDateTime(QDate(2026, 1, 7), QTime(21, 30));
        e.mood = JournalMood::good;
        e.learned = QString::fromUtf8(learned);
        e.reflection = QString::fromUtf8(reflection);
        e.wentWell = QString::fromUtf8(wentWell);
        e.toImprove = QString::fromUtf8(toImprove);
        e.gratitude = QString::fromUtf8(gratitude);
        e.energyLevel = 3;
        e.productivityScore = 9;
        e.studyHours = 4;
        e.id = "srv1";
        return e;
    };
    // Texts are trimmed, and blank ones leave their optional key out. With nothing written,
    // content and reflection both get the standard sentence; with just an improvement they become
    // "To improve: speed". The gratitude key takes wentWell first, so "sets" beats "ignored", and
    // uses the entry's own gratitude when wentWell is blank. That gratitude alone does not replace
    // the standard sentence.
    const struct {
        StudyJournalEntryModel entry;
        const char* json;
    } cases[] = {
        {entry(" ", "", "  ", "\n"),
         R"({"date":"2026-01-07","content":"Daily study reflection completed.","mood":"GOOD",)"
         R"("reflection":"Daily study reflection completed.","energyLevel":3,"productivityScore":9})"},
        {entry("", "", "", "  speed  "),
         R"({"date":"2026-01-07","content":"To improve: speed","mood":"GOOD","improvement":"speed",)"
         R"("reflection":"To improve: speed","energyLevel":3,"productivityScore":9})"},
        {entry(" Trig ", " Trig\n\nWent well: sets ", " sets ", "", "ignored"),
         R"({"date":"2026-01-07","content":"Trig","mood":"GOOD","gratitude":"sets",)"
         R"("reflection":"Trig\n\nWent well: sets","energyLevel":3,"productivityScore":9})"},
        {entry("", "", "", "", " thanks "),
         R"({"date":"2026-01-07","content":"Daily study reflection completed.","mood":"GOOD","gratitude":"thanks",)"
         R"("reflection":"Daily study reflection completed.","energyLevel":3,"productivityScore":9})"},
        {entry("", "Went well: x", "x", ""),
         R"({"date":"2026-01-07","content":"Went well: x","mood":"GOOD","gratitude":"x",)"
         R"("reflection":"Went well: x","energyLevel":3,"productivityScore":9})"},
    };
    // Comparing the dumped text checks the key order and the absence of keys as well as the
    // values.
    for (const auto& c : cases) EXPECT_EQ(json::dump(c.entry.toApiPayload()), QString::fromUtf8(c.json));
}

using journaltest::JournalServiceTest;

TEST_F(JournalServiceTest, TodaysEntryFromTheServerIsCachedByItsDay) {
    // The three replies in this test wrap the entry differently: under data, under entry, and bare
    // at the top level. All of them have to be understood.
    api.on("GET", "/journal",
           Reply::json({{"data", {{"id", "e1"}, {"date", "2026-01-07"}, {"mood", "GOOD"}, {"content", "Polity"}}}}));
    const auto entry = run(journal().fetchTodayJournal());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->id, "e1");
    EXPECT_EQ(entry->mood, JournalMood::good);
    // Today is sent as a plain day taken from the clock.
    EXPECT_EQ(api.requests("GET", "/journal").value(0).queryItem("date"), "2026-01-07");
    ASSERT_EQ(cache().size(), 1u);
    EXPECT_EQ(journal().getCachedTodayJournal()->learned, "Polity");

    // The same day again replaces it in place; another day goes first.
    api.on("GET", "/journal", Reply::json({{"entry", {{"id", "e1"}, {"date", "2026-01-07"}, {"content", "History"}}}}));
    run(journal().fetchTodayJournal());
    api.on("GET", "/journal", Reply::json({{"id", "e0"}, {"date", "2026-01-06"}, {"content", "Maths"}}));
    // Fetched with 20:00 and looked up below with 08:00: the time of day plays no part in finding
    // an entry.
    const auto yesterday = run(journal().fetchJournalForDate(QDateTime(QDate(2026, 1, 6), QTime(20, 0))));
    ASSERT_TRUE(yesterday);
    EXPECT_EQ(yesterday->learned, "Maths");
    ASSERT_EQ(cache().size(), 2u);
    // The list follows the order of filing and not the dates: the 6th, stored last, stands before
    // the 7th.
    EXPECT_EQ(cache()[0]["id"], "e0");
    EXPECT_EQ(cache()[1]["content"], "History");
    EXPECT_EQ(journal().getCachedJournalForDate(QDateTime(QDate(2026, 1, 6), QTime(8, 0)))->id, "e0");
    EXPECT_FALSE(journal().getCachedJournalForDate(QDateTime(QDate(2026, 1, 5), QTime(8, 0))));
}

TEST_F(JournalServiceTest, NoEntryInTheReplyOrAFailureGivesTheCachedDay) {
    // Puts an entry for today straight into the store, so what the fetches below return can be
    // told apart from server data.
    LocalStorageService::instance().saveEntityList(
        kEntryTestCache, Json::array({{{"id", "c1"}, {"date", "2026-01-07"}, {"content", "Cached"}}}));
    // A null, an empty object and a list all count as no entry for the day and pass silently. A
    // 500 is a failure and leaves a log line, yet the caller gets the same cached entry.
    const struct {
        Reply reply;
        bool logged;
    } cases[] = {
        {Reply::json({{"data", nullptr}, {"message", "No journal entry for this day."}}), false},
        {Reply::json({{"data", Json::object()}}), false},
        {Reply::json(Json::array({{{"id", "x"}}})), false},
        {Reply::json({{"message", "down"}}, 500), true},
    };
    for (const auto& c : cases) {
        // Lines left from an earlier case would otherwise satisfy or spoil the log check.
        log.clear();
        api.on("GET", "/journal", c.reply);
        const auto entry = run(journal().fetchTodayJournal());
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->id, "c1");
        EXPECT_EQ(log.has("[Journal For Date Fetch Info]: "), c.logged);
    }
    // With the server gone and nothing cached for the 5th, the result is empty, and the failed
    // fetch leaves the stored list as it was.
    api.stop();
    EXPECT_FALSE(run(journal().fetchJournalForDate(QDateTime(QDate(2026, 1, 5), QTime(9, 0)))));
    EXPECT_EQ(cache().size(), 1u);
}

TEST_F(JournalServiceTest, AnEntryIsFiledUnderTheDayItBelongsTo) {
    // Without a date the entry is the day asked for, not today.
    api.on("GET", "/journal", Reply::json({{"data", {{"id", "e5"}, {"content", "Asked day"}}}}));
    const QDateTime monday(QDate(2026, 1, 5), QTime(9, 0));
    const auto entry = run(journal().fetchJournalForDate(monday));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->dayKey(), "2026-01-05");
    // Filing the undated entry under the clock's day would make it appear here.
    EXPECT_FALSE(journal().getCachedTodayJournal());

    // An entry of another day is cached under its own day and is not this day's.
    api.on("GET", "/journal", Reply::json({{"data", {{"id", "e6"}, {"date", "2026-01-01"}, {"content", "Other"}}}}));
    // The reply to a request for the 7th is dated the 1st, so the caller gets nothing, although
    // the entry is still stored and can be found under its own date.
    EXPECT_FALSE(run(journal().fetchTodayJournal()));
    EXPECT_EQ(journal().getCachedJournalForDate(QDateTime(QDate(2026, 1, 1), QTime(9, 0)))->id, "e6");
}
