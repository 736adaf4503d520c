// The journal service against the loopback API: the list's reply shapes,
// saving online, queued and refused, the delete chain, and fetches that keep
// the saves and deletions still waiting in the outbox.
#include "journal_fixture.h"

using journaltest::JournalServiceTest;
using journaltest::parsed;
using testsupport::Reply;
using testsupport::run;

namespace {

// The service's own cache key, so the tests can seed and read the same list it works on.
const QString kServiceTestCache = QString::fromLatin1(JournalService::kCacheKey);

// Without an id the entry gets one starting with "j_", the form given to entries made on this
// device. The prefix matters for deletion, which makes no call by id for such an entry.
StudyJournalEntryModel savedEntryOn(const QDate& day, const QString& learned, const QString& id = {}) {
    StudyJournalEntryModel e;
    e.date = QDateTime(day, QTime(0, 0));
    e.id = id.isEmpty() ? QStringLiteral("j_%1").arg(e.date.toMSecsSinceEpoch()) : id;
    e.mood = JournalMood::good;
    e.learned = learned;
    e.reflection = learned;
    e.energyLevel = 3;
    e.productivityScore = 7;
    return e;
}

// The days come out in list order, so comparing them checks the order as well as which entries are
// there.
QStringList savedDaysOf(const QList<StudyJournalEntryModel>& entries) {
    QStringList out;
    for (const auto& e : entries) out << e.dayKey();
    return out;
}

// Reads the stored date text as it is, without turning the cached objects into entries first.
QStringList savedDaysOf(const Json& cached) {
    QStringList out;
    for (const Json& e : cached) out << json::str(e, {"date"});
    return out;
}

class JournalWrites : public JournalServiceTest {
protected:
    void SetUp() override {
        JournalServiceTest::SetUp();
        signIn();
    }
    // Goes straight to the store, so seeding neither calls the server nor adds to the outbox.
    void seedCache(const QList<StudyJournalEntryModel>& entries) {
        Json list = Json::array();
        for (const auto& e : entries) list.push_back(e.toJson());
        store().saveEntityList(kServiceTestCache, list);
    }
    // Queues a change as the outbox would after a failed call, without a
    // pass sending it.
    void queue(const QString& endpoint, const QString& method, const std::optional<Json>& payload,
               const std::optional<QString>& customId = std::nullopt) {
        // This has to come before the change is recorded, and the server stays marked unreachable
        // afterwards. A test that then wants its own call answered reports it reachable again.
        ConnectivityService::instance().reportUnreachable();
        sync().recordMutation(endpoint, method, payload, std::nullopt, customId);
        testsupport::drainSync();
    }
};

}  // namespace

TEST_F(JournalServiceTest, TheListArrivesBareOrWrapped) {
    // The text and the number among the items must be passed over without spoiling the two entries
    // around them.
    const Json items = parsed(R"([{"id": "b", "date": "2026-01-06", "content": "B"}, "skip", 4,
                                  {"id": "a", "date": "2026-01-05", "content": "A"}])");
    const std::vector<Json> replies = {
        items,
        {{"data", items}},
        {{"entries", items}},
        {{"journal", items}},
        {{"journals", items}},
        {{"data", {{"entries", items}}}},
        {{"data", {{"journals", items}}}},
        {{"data", {{"journal", items}}}},
        {{"data", {{"list", items}}}},
        {{"data", {{"items", items}}}},
    };
    for (const Json& reply : replies) {
        // Emptied before each shape, so the two days found afterwards can only come from that
        // reply and not from the round before.
        store().saveEntityList(kServiceTestCache, Json::array());
        api.on("GET", "/journal/list", Reply::json(reply));
        const auto entries = run(journal().fetchJournalList());
        EXPECT_EQ(savedDaysOf(entries), QStringList({"2026-01-06", "2026-01-05"})) << reply.dump();
        EXPECT_EQ(savedDaysOf(cache()), QStringList({"2026-01-06", "2026-01-05"}));
    }
    EXPECT_EQ(api.requests("GET", "/journal/list").value(0).query, "page=1&limit=50");
}

TEST_F(JournalServiceTest, TheCacheStaysWhenTheListHasNothingOrCannotBeRead) {
    store().saveEntityList(kServiceTestCache, Json::array({savedEntryOn(QDate(2026, 1, 2), "Cached only").toJson()}));
    // An answer with no entries is normal and is not logged. An entry whose energy is a word and a
    // 503 are logged as failures. In all of these cases the list returned is the cached one, with
    // 2 January, a day that none of the replies contain.
    const struct {
        Reply reply;
        bool logged;
    } cases[] = {
        {Reply::json(Json::array()), false},
        {Reply::json({{"data", Json::object()}}), false},
        {Reply::json(parsed(R"([{"date": "2026-01-06", "energyLevel": "high"}])")), true},
        {Reply::json({{"message", "down"}}, 503), true},
    };
    for (const auto& c : cases) {
        // Cleared for each case, or a line logged by an earlier one would count for the next.
        log.clear();
        api.on("GET", "/journal/list", c.reply);
        EXPECT_EQ(savedDaysOf(run(journal().fetchJournalList())), QStringList({"2026-01-02"}));
        EXPECT_EQ(savedDaysOf(cache()), QStringList({"2026-01-02"}));
        EXPECT_EQ(log.has("[Journal List Fetch Info]: "), c.logged);
    }
    // A list with entries replaces the cache: the day only it had is gone.
    api.on("GET", "/journal/list", Reply::json(Json::array({{{"id", "s"}, {"date", "2026-01-06"}, {"content", "S"}}})));
    run(journal().fetchJournalList());
    EXPECT_EQ(savedDaysOf(cache()), QStringList({"2026-01-06"}));
}

TEST_F(JournalWrites, ASaveSentTakesTheServersEntry) {
    // The server adds an id and study hours that the sent body lacks, so finding them in the
    // result shows that the reply was used.
    api.on("PUT", "/journal", [](const testsupport::RecordedRequest& r) {
        Json entry = r.json();
        entry["id"] = "srv-1";
        entry["studyHours"] = 1.5;
        return Reply::json({{"data", entry}}, 201);
    });
    const auto saved = run(journal().saveJournalEntry(savedEntryOn(QDate(2026, 1, 7), "  Polity ")));
    EXPECT_TRUE(saved.savedToServer());
    EXPECT_EQ(saved.entry.id, "srv-1");
    EXPECT_EQ(saved.entry.studyHours, 1.5);
    // The whole body is compared, so an extra field fails too: the local id, the study hours and
    // the empty gratitude and improvement are not sent. Content and reflection both arrive
    // trimmed.
    EXPECT_EQ(api.requests("PUT", "/journal").value(0).json(),
              parsed(R"({"date": "2026-01-07", "content": "Polity", "mood": "GOOD", "reflection": "Polity",
                         "energyLevel": 3, "productivityScore": 7})"));
    EXPECT_EQ(journal().getCachedTodayJournal()->id, "srv-1");
    EXPECT_TRUE(outbox().empty());

    // A reply without an entry: the entry given stands, saved.
    api.on("PUT", "/journal", Reply::json({{"success", true}}));
    // Success with no entry in the reply must still count as saved. The result then keeps the id
    // made on this device.
    const auto plain = run(journal().saveJournalEntry(savedEntryOn(QDate(2026, 1, 6), "Maths")));
    EXPECT_TRUE(plain.savedToServer());
    EXPECT_TRUE(plain.entry.id.startsWith("j_"));
    // The 7th was saved first, and the day saved after it stands ahead of it in the cache.
    EXPECT_EQ(savedDaysOf(cache()), QStringList({"2026-01-06", "2026-01-07"}));
}

TEST_F(JournalWrites, ASaveOutOfReachIsQueuedAndSaysSo) {
    api.stop();
    const auto first = run(journal().saveJournalEntry(savedEntryOn(QDate(2026, 1, 7), "Draft")));
    EXPECT_EQ(first.outcome, WriteResult::Outcome::Queued);
    EXPECT_FALSE(first.savedToServer());
    EXPECT_EQ(first.message, "Saved on this device — will sync when you're back online.");
    EXPECT_EQ(first.entry.learned, "Draft");
    // The text goes into the cache although the call failed, so the student sees the draft on the
    // next visit.
    EXPECT_EQ(journal().getCachedTodayJournal()->learned, "Draft");
    EXPECT_TRUE(log.has("[Journal Save Offline Fallback]: "));
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox()[0].endpoint, "/journal");
    EXPECT_EQ(outbox()[0].method, "PUT");
    EXPECT_EQ((*outbox()[0].payload)["content"], "Draft");

    // A newer save of the day replaces the waiting one; another day's stays.
    run(journal().saveJournalEntry(savedEntryOn(QDate(2026, 1, 6), "Yesterday")));
    run(journal().saveJournalEntry(savedEntryOn(QDate(2026, 1, 7), "Final")));
    // Three saves leave two waiting. The replaced save of the 7th does not keep its old place: the
    // new one goes to the end, behind the 6th.
    ASSERT_EQ(outbox().size(), 2u);
    EXPECT_EQ((*outbox()[0].payload)["date"], "2026-01-06");
    EXPECT_EQ((*outbox()[1].payload)["content"], "Final");
}

TEST_F(JournalWrites, ARefusedSaveIsKeptHereAndNotQueued) {
    // An earlier save of the same day is already waiting, so the test can tell whether a refusal
    // touches it.
    queue("/journal", "PUT", savedEntryOn(QDate(2026, 1, 7), "Earlier").toApiPayload());
    ConnectivityService::instance().reportReachable();
    api.on("PUT", "/journal", Reply::json({{"message", "content is too long (at most 20000 characters)."}}, 400));
    // 20001 characters is one more than the limit named in the server's message.
    const auto refused = run(journal().saveJournalEntry(savedEntryOn(QDate(2026, 1, 7), QString(20001, 'x'))));
    EXPECT_EQ(refused.outcome, WriteResult::Outcome::Refused);
    EXPECT_EQ(refused.message, "content is too long (at most 20000 characters).");
    EXPECT_EQ(journal().getCachedTodayJournal()->learned.size(), 20001) << "the typed text stays on this device";
    // The earlier save of the day still waits; the refused one was not queued.
    ASSERT_EQ(outbox().size(), 1u);
    // A refused save would be refused again on each pass, so it is not queued. Nor may it push out
    // the earlier save, which the server has not yet turned down.
    EXPECT_EQ((*outbox()[0].payload)["content"], "Earlier");
}

TEST_F(JournalWrites, TheDeleteChain) {
    // One step of the chain per field: byDay answers the deletion by date, byId the one by id. The
    // requests are compared in order, and queued is what still waits in the outbox afterwards.
    struct Case {
        const char* what;
        QString id;
        Reply byDay, byId;
        QStringList requests;
        QStringList queued;
    };
    const QString day = QStringLiteral("2026-01-05");
    const auto status = [](int code) { return Reply::json({{"message", "no"}}, code); };
    const Reply ok = Reply::json({{"ok", true}});
    // Deleting by day comes first. If that is refused, an id from the server is tried next, while
    // one starting with "j_" is skipped. Two answers of 404 mean there is nothing left to delete,
    // so no placeholder is written. A 405 at the end leads to the placeholder, and a 503 to the
    // queue, because the server may take the deletion later.
    const std::vector<Case> cases = {
        {"deleted by day", "srv", ok, status(500), {"DELETE /journal?date=2026-01-05"}, {}},
        {"the server has no such day", "srv", status(404), status(404),
         {"DELETE /journal?date=2026-01-05", "DELETE /journal/srv"}, {}},
        {"by id when the day is refused", "srv", status(405), ok,
         {"DELETE /journal?date=2026-01-05", "DELETE /journal/srv"}, {}},
        {"a local id goes straight to the placeholder", "j_1", status(405), ok,
         {"DELETE /journal?date=2026-01-05", "PUT /journal"}, {}},
        {"both refused: the placeholder", "srv", status(405), status(405),
         {"DELETE /journal?date=2026-01-05", "DELETE /journal/srv", "PUT /journal"}, {}},
        // Queued, and tried once more by the pass that follows (the server
        // answers, so it counts as reachable); still waiting after it.
        {"a server in trouble: queued", "srv", status(503), status(503),
         {"DELETE /journal?date=2026-01-05", "DELETE /journal/srv", "DELETE /journal?date=2026-01-05"},
         {"DELETE /journal?date=2026-01-05"}},
    };
    for (const Case& c : cases) {
        // Outbox, reachability, cache and recorded requests are all set afresh, since the queued
        // deletion of one case would otherwise be sent during the next.
        store().writeOutbox({});
        ConnectivityService::instance().reportReachable();
        seedCache({savedEntryOn(QDate(2026, 1, 5), "Gone", c.id), savedEntryOn(QDate(2026, 1, 6), "Stays")});
        api.on("DELETE", "/journal", c.byDay);
        api.on("DELETE", "/journal/*", c.byId);
        api.on("PUT", "/journal", Reply::json({{"data", {{"id", "p"}, {"date", day.toStdString()}}}}));
        api.clearRequests();
        // True even when the deletion is only queued: the day is gone from this device in each of
        // the cases, and the other day stays.
        EXPECT_TRUE(run(journal().deleteJournalEntry(c.id, day))) << c.what;
        // The pass that follows a queued deletion sends one more request, which must have finished
        // before the requests are compared.
        testsupport::drainSync();
        EXPECT_EQ(sent("/journal"), c.requests) << c.what;
        EXPECT_EQ(queued(), c.queued) << c.what;
        EXPECT_EQ(savedDaysOf(cache()), QStringList({"2026-01-06"})) << c.what;
        if (c.requests.contains("PUT /journal")) {
            // The placeholder overwrites the day instead of removing it. It has the content
            // "Cleared", empty texts and both scores at 1, the lowest the form allows.
            EXPECT_EQ(api.requests("PUT", "/journal").value(0).json(),
                      parsed(R"({"date": "2026-01-05", "content": "Cleared", "mood": "OKAY", "gratitude": "",
                                 "improvement": "", "reflection": "Cleared", "energyLevel": 1,
                                 "productivityScore": 1})"));
        }
    }
}

TEST_F(JournalWrites, ADeletedDayStaysDeleted) {
    // Saved offline, then deleted offline: the save is withdrawn and the
    // deletion waits.
    api.stop();
    run(journal().saveJournalEntry(savedEntryOn(QDate(2026, 1, 5), "Offline")));
    run(journal().saveJournalEntry(savedEntryOn(QDate(2026, 1, 6), "Other day")));
    ASSERT_EQ(outbox().size(), 2u);
    // Deleting works with the server stopped too. Of the two waiting saves the one for the 5th is
    // withdrawn and the deletion is added at the end, so the 6th stays first.
    EXPECT_TRUE(run(journal().deleteJournalEntry("j_1", "2026-01-05")));
    EXPECT_EQ(queued(), QStringList({"PUT /journal", "DELETE /journal?date=2026-01-05"}));
    EXPECT_EQ((*outbox()[0].payload)["date"], "2026-01-06");

    // The server still lists the day until the deletion reaches it; a fetch
    // does not bring it back, and shows the other day as saved here.
    ASSERT_TRUE(api.start());
    api.on("GET", "/journal/list",
           Reply::json({{"data", Json::array({{{"id", "s5"}, {"date", "2026-01-05"}, {"content", "Server copy"}},
                                              {{"id", "s6"}, {"date", "2026-01-06"}, {"content", "Old"}}})}}));
    api.on("GET", "/journal", Reply::json({{"data", {{"id", "s5"}, {"date", "2026-01-05"}, {"content", "Server"}}}}));
    // The waiting changes are laid over the server's list: the deletion hides the 5th, and the
    // save of the 6th puts "Other day" in place of "Old". A plain replacement of the cache would
    // lose both.
    const auto list = run(journal().fetchJournalList());
    ASSERT_EQ(savedDaysOf(list), QStringList({"2026-01-06"}));
    EXPECT_EQ(list[0].learned, "Other day");
    EXPECT_EQ(list[0].id, "s6") << "the server's id stays with the waiting save";
    // Fetching the single day follows the same rule. The server still answers with an entry, but
    // the result is empty and nothing is cached.
    EXPECT_FALSE(run(journal().fetchJournalForDate(QDateTime(QDate(2026, 1, 5), QTime(9, 0)))));
    EXPECT_EQ(savedDaysOf(cache()), QStringList({"2026-01-06"}));

    // A new save of the day takes the deletion's place.
    api.on("PUT", "/journal", Reply::json({{"data", {{"id", "s5"}, {"date", "2026-01-05"}, {"content", "Again"}}}}));
    // If the deletion stayed in the queue, a later pass would remove the day just saved. Only the
    // save of the 6th is left waiting.
    EXPECT_TRUE(run(journal().saveJournalEntry(savedEntryOn(QDate(2026, 1, 5), "Again"))).savedToServer());
    EXPECT_EQ(queued(), QStringList({"PUT /journal"}));
}
