// Hostile input at the journal's and the revision tracker's readers: numbers
// no field can hold, wrongly typed values in stored lists, and stored text
// that is no JSON. Each reader keeps what it can and never crashes.
#include "journal/domain/journal_rules.h"
#include "journal_fixture.h"

using journaltest::JournalServiceTest;
using journaltest::parsed;
using testsupport::Reply;
using testsupport::run;

TEST(HostileJournalNumbers, OutOfRangeValuesCannotBreakTheForm) {
    const auto entry = StudyJournalEntryModel::fromJson(
        parsed(R"({"date": "2026-01-07", "energyLevel": 1e300, "productivityScore": -1e19, "studyHours": 1e308})"));
    EXPECT_EQ(entry.energyLevel, 4);
    EXPECT_EQ(entry.productivityScore, 8);
    const auto big = StudyJournalEntryModel::fromJson(parsed(R"({"energyLevel": 2147483647, "productivityScore": -40})"));
    const auto form = journal::formFor(big.date, big);
    EXPECT_EQ(form.energyLevel, 5);
    EXPECT_EQ(form.productivityScore, 1);
    EXPECT_EQ(RevisionTracker::fromJson(parsed(R"({"progress": 1e300, "topics": [{"r1": true}]})")).progress, 20)
        << "a progress no int holds is worked out from the topics";
    EXPECT_EQ(RevisionTracker::fromJson(parsed(R"({"progress": -7.9})")).progress, -7) << "taken as it comes";
}

TEST_F(JournalServiceTest, CorruptStoresReadAsEmptyAndAreNotOverwrittenByReads) {
    auto& prefs = store().prefs();
    prefs.setString(QString::fromLatin1(JournalService::kCacheKey), QStringLiteral("{not json"));
    prefs.setString(QString::fromLatin1(RevisionStore::kRevisions), QStringLiteral("[[[[["));
    EXPECT_TRUE(journal().getCachedJournalList().isEmpty());
    EXPECT_FALSE(journal().getCachedTodayJournal());
    EXPECT_TRUE(revisions().getCached().isEmpty());
    EXPECT_EQ(prefs.getString(QString::fromLatin1(RevisionStore::kRevisions)), QStringLiteral("[[[[["));

    // One unreadable element is left out; the rest reads.
    RevisionStore::saveRevisions(parsed(R"([{"id": "bad", "topics": [{"r1": 1}]}, {"id": "good"}])"));
    ASSERT_EQ(revisions().getCached().size(), 1);
    EXPECT_EQ(revisions().getCached()[0].id, "good");
    store().saveEntityList(QString::fromLatin1(JournalService::kCacheKey),
                           parsed(R"([{"date": "2026-01-07", "energyLevel": "x"}, {"date": "2026-01-06"}])"));
    ASSERT_EQ(journal().getCachedJournalList().size(), 1);

    // Replies of the wrong shape change nothing stored.
    api.on("GET", "/revision-tracker", Reply::json(parsed(R"([{"id": "x", "topics": "all"}])")));
    EXPECT_EQ(run(revisions().fetch()).size(), 1);
    api.on("GET", "/journal", Reply::json(parsed(R"({"data": {"date": "2026-01-07", "productivityScore": [8]}})")));
    EXPECT_FALSE(run(journal().fetchTodayJournal()));
    EXPECT_EQ(journal().getCachedJournalList().size(), 1);
}
