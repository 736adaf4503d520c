// The notes service against the loopback API: the fetch merge, saves sent,
// refused and queued, and one note per offline note through the outbox.
#include "core/local_id_kinds.h"
#include "notes_fixture.h"

#include <QSignalSpy>

using namespace notestest;
using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

// Compared below with the list keys registered for nt_ ids, which ties that kind of local id to
// the cached notes list.
const QString kKey = QString::fromLatin1(NotesService::kNotesKey);

}  // namespace

TEST_F(NotesTest, FetchMergesLocalNotesAheadAndFallsBackOnTheCache) {
    // Three cases in one cache: nt_1 is local and stays, A is replaced by the server's copy, and C
    // is dropped because the reply does not name it and nothing waits for it in the outbox.
    seed(Json::array({noteJson("nt_1"), noteJson("A", "old A"), noteJson("C")}));
    // The bare 7 is no note; it is skipped and does not spoil the rest of the list.
    api.on("GET", "/notes", Reply::json(Json::array({noteJson("A", "new A"), noteJson("B"), 7})));
    const auto notes = run(service().fetch());
    EXPECT_EQ(idsOf(notes), (QStringList{"nt_1", "A", "B"}));
    EXPECT_EQ(notes[1].title, "new A");
    EXPECT_EQ(storedIds(), (QStringList{"nt_1", "A", "B"}));

    // An empty list leaves the cached notes in place. It does not count as an error either, so the
    // fallback is not logged.
    api.on("GET", "/notes", Reply::json({{"items", Json::array()}}));
    EXPECT_EQ(idsOf(run(service().fetch())), (QStringList{"nt_1", "A", "B"}));
    EXPECT_FALSE(log.has("[Notes fetch offline fallback]: "));

    // A string where tags belong makes the note unreadable. The whole fetch then falls back on the
    // cache and logs it, so X appears neither in the result nor in storage.
    api.on("GET", "/notes", Reply::json({{"notes", Json::array({Json{{"id", "X"}, {"tags", "bad"}}})}}));
    EXPECT_EQ(idsOf(run(service().fetch())), (QStringList{"nt_1", "A", "B"}));
    EXPECT_TRUE(log.has("[Notes fetch offline fallback]: "));
    EXPECT_EQ(storedIds(), (QStringList{"nt_1", "A", "B"}));

    // A count sent as text is still read, "3" becoming 3, and the stray 5 is skipped.
    api.on("GET", "/notes/folders", Reply::json(Json::array({{{"name", "Physics"}, {"count", "3"}}, 5})));
    EXPECT_EQ(run(service().fetchFolders()), (QList<NoteFolderSummary>{{"Physics", 3}}));
    // As with the notes, an empty folder list does not wipe the folder known from the reply
    // before.
    api.on("GET", "/notes/folders", Reply::json({{"folders", Json::array()}}));
    EXPECT_EQ(run(service().fetchFolders()), (QList<NoteFolderSummary>{{"Physics", 3}}));
    // A server error is answered from the same cached folder, but this time it leaves a log entry.
    api.on("GET", "/notes/folders", Reply::json({{"message", "down"}}, 500));
    EXPECT_EQ(run(service().fetchFolders()).size(), 1);
    EXPECT_TRUE(log.has("[Notes fetchFolders error]: "));
}

TEST_F(NotesTest, AFetchKeepsWhatWaitsInTheOutbox) {
    seed(Json::array({noteJson("A", "edited here"), noteJson("B")}));
    // With the server down, the save and the deletion both end up as outbox actions instead of
    // requests.
    api.stop();
    run(service().save(request("edited here", "x", QStringLiteral("A"))));
    run(service().deleteNote("B"));
    ASSERT_EQ(outbox().size(), 2u);
    ASSERT_TRUE(api.start());
    offline();  // the outbox waits; the list is fetched
    // The server knows of neither change yet: it still lists the old A and B. The waiting update
    // has to win over its title for A, and the waiting deletion has to keep B out, which leaves
    // one note.
    api.on("GET", "/notes", Reply::json(Json::array({noteJson("A", "server A"), noteJson("B")})));
    const auto notes = run(service().fetch());
    ASSERT_EQ(idsOf(notes), (QStringList{"A"}));
    EXPECT_EQ(notes[0].title, "edited here");
}

TEST_F(NotesTest, ASaveSentNowTakesTheServersNote) {
    // This reply wraps the note and puts the drawing beside it; the PATCH reply further down is
    // the bare note. The service reads both shapes.
    api.on("POST", "/notes", Reply::json({{"note", noteJson("S1", "Physics")}, {"drawingData", "[1]"}}, 201));
    NoteSaveRequest r = request("  Physics ");
    r.drawingData = "[0]";
    // The spy has to exist before the save, since the signal is emitted while the save runs.
    QSignalSpy renamed(&service(), &NotesService::noteIdReplaced);
    const StudyNote saved = run(service().save(r));
    EXPECT_EQ(saved.id, "S1");
    EXPECT_EQ(saved.drawingData, "[1]");  // the reply's wins
    EXPECT_EQ(storedIds(), (QStringList{"S1"}));
    const Json body = api.requests("POST", "/notes").value(0).json();
    EXPECT_EQ(body["title"], "Physics");
    // A new note gets a local nt_ id first, and that id travels with the create as
    // clientRequestId.
    EXPECT_TRUE(QString::fromStdString(body.value("clientRequestId", std::string())).startsWith("nt_"));
    EXPECT_TRUE(outbox().empty());
    ASSERT_EQ(renamed.count(), 1);  // a view holding the local id follows

    api.on("PATCH", "/notes/S1", Reply::json(noteJson("S1", "Physics 2")));
    const StudyNote updated = run(service().save(request("Physics 2", "b", QStringLiteral("S1"))));
    // Neither the request nor the reply carried a drawing, so the result has none, rather than an
    // empty string.
    EXPECT_EQ(updated.drawingData, std::nullopt);
    // With an id set, the same request goes out as a PATCH; it still carries the drawing "[0]".
    r.id = "S1";
    api.on("PATCH", "/notes/S1", Reply::json({{"note", noteJson("S1")}, {"drawingData", ""}}));
    EXPECT_EQ(run(service().save(r)).drawingData, "[0]");  // an empty one keeps what was sent
    EXPECT_EQ(storedIds(), (QStringList{"S1"}));
    // Ids go into paths as one segment.
    api.on("PATCH", "/notes/a%2Fb", Reply::json(noteJson("a/b")));
    // Unescaped, the slash in a/b would split the id into two path segments and miss the route; it
    // has to be sent as %2F.
    run(service().save(request("x", "y", QStringLiteral("a/b"))));
    EXPECT_EQ(api.count("PATCH", "/notes/a%2Fb"), 1);
}

TEST_F(NotesTest, ARefusalIsNeitherCachedNorQueued) {
    seed(Json::array({noteJson("S1", "kept")}));
    // For these statuses the save throws NoteRefused with the server's own message. Reaching
    // ADD_FAILURE means that the refusal was swallowed.
    for (int status : {400, 413, 422}) {
        api.on("PATCH", "/notes/S1", Reply::json({{"message", "Too large."}}, status));
        try {
            run(service().save(request("changed", "x", QStringLiteral("S1"))));
            ADD_FAILURE() << "no refusal for " << status;
        } catch (const NoteRefused& refused) {
            EXPECT_EQ(refused.message, "Too large.");
        }
    }
    api.on("PATCH", "/notes/S1", Reply::json({{"message", "Nope."}}, 403));
    // Toggling a pin follows the same rule as a save: the refusal reaches the caller, and the
    // cached note stays unpinned.
    EXPECT_THROW(run(service().togglePin(StudyNote::fromJson(noteJson("S1")))), NoteRefused);
    EXPECT_EQ(json::str(storedNotes()[0], {"title"}), "kept");
    EXPECT_FALSE(json::boolean(storedNotes()[0], {"isPinned"}));
    EXPECT_TRUE(outbox().empty());
    // Throttled or timed out is not a refusal: queued.
    api.on("PATCH", "/notes/S1", Reply::json({{"message", "Slow down."}}, 429));
    // The caller gets the edited note back as if it had been saved, while the change waits as one
    // outbox action.
    EXPECT_EQ(run(service().save(request("later", "x", QStringLiteral("S1")))).title, "later");
    EXPECT_EQ(outbox().size(), 1u);
}

TEST_F(NotesTest, OfflineSavesOfAnExistingNoteLeaveOneUpdate) {
    Json seeded = noteJson("S1");
    // A fixed creation time far from a fresh save shows whether the offline path keeps the cached
    // value or makes up a new one.
    seeded["createdAt"] = "2025-12-01T09:00:00.000Z";
    // S0 stands ahead of S1 so that an update which moved the edited note to the front would show
    // in the stored order.
    seed(Json::array({noteJson("S0"), seeded}));
    api.stop();
    run(service().save(request("first", "a", QStringLiteral("S1"))));
    const StudyNote second = run(service().save(request("second", "b", QStringLiteral("S1"))));
    EXPECT_EQ(second.createdAt, QDateTime(QDate(2025, 12, 1), QTime(9, 0), Qt::UTC));
    EXPECT_EQ(storedIds(), (QStringList{"S0", "S1"}));
    run(service().togglePin(second));
    // togglePin flips the value of the note it is given, and second is still the unpinned copy.
    // Passing a pinned copy makes this call unpin again.
    run(service().togglePin(second.copyWith(std::nullopt, std::nullopt, true)));
    const auto actions = outbox();
    // Two saves and two toggles leave two actions, because the action id is built from the
    // operation and the note id. The later call takes the earlier one's place: the title is
    // "second" and the pin ends as false.
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].id, "note_patch_S1");
    EXPECT_EQ((*actions[0].payload)["title"], "second");
    EXPECT_EQ(actions[1].id, "note_pin_S1");
    EXPECT_EQ(*actions[1].payload, (Json{{"isPinned", false}}));
    EXPECT_TRUE(log.has("[Note save offline fallback]: "));
    EXPECT_TRUE(log.has("[Toggle pin offline fallback]: "));
}

TEST_F(NotesTest, ANoteMadeOfflineIsOneNoteOnTheServer) {
    const LocalIdKind* kind = localid::kindOfId("nt_1");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->listKeys, QStringList{kKey});

    api.stop();
    const StudyNote made = run(service().save(request("Offline", "one")));
    ASSERT_TRUE(made.id.startsWith("nt_"));
    // Moving the clock on makes a creation time taken anew by the edit differ from the first one.
    clock.clock.advance(5000);
    const StudyNote edited = run(service().save(request("Offline", "two", made.id)));
    EXPECT_EQ(edited.id, made.id);
    EXPECT_EQ(edited.createdAt, made.createdAt);
    const StudyNote pinned = run(service().togglePin(edited));
    EXPECT_TRUE(pinned.isPinned);
    auto actions = outbox();
    // The server has no note to patch yet, so the edit and the pin are folded into the waiting
    // create, whose payload carries the latest content and the pin.
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].id, "note_create_" + made.id);
    EXPECT_EQ(actions[0].localId, made.id);
    EXPECT_EQ((*actions[0].payload)["content"], "two");
    EXPECT_EQ((*actions[0].payload)["isPinned"], true);

    ASSERT_TRUE(api.start());
    // Set up before going online, because the replay that emits the signal starts from there.
    QSignalSpy renamed(&service(), &NotesService::noteIdReplaced);
    api.on("POST", "/notes", Reply::json(noteJson("S9", "Offline", "two"), 201));
    api.on("GET", "/notes", Reply::json(Json::array({noteJson("S9", "Offline", "two")})));
    online();
    ASSERT_TRUE(waitUntil([&] { return renamed.count() == 1; }));
    drain();
    EXPECT_EQ(renamed.at(0).at(1).toString(), "S9");
    EXPECT_EQ(api.count("POST", "/notes"), 1);
    // The create carries the local id, which lets the server's note be matched with the one made
    // offline.
    EXPECT_EQ(api.requests("POST", "/notes").value(0).json()["clientRequestId"], made.id.toStdString());
    EXPECT_EQ(storedIds(), (QStringList{"S9"}));
    EXPECT_EQ(idsOf(run(service().fetch())), (QStringList{"S9"}));
    // The old id still resolves after the swap, so a caller that kept it, like the save below,
    // patches S9 and creates no second note.
    EXPECT_EQ(service().resolveId(made.id), "S9");
    // A later save under the old id reaches the server's note.
    api.on("PATCH", "/notes/S9", Reply::json(noteJson("S9", "Online")));
    EXPECT_EQ(run(service().save(request("Online", "three", made.id))).id, "S9");
    EXPECT_TRUE(outbox().empty());
}

TEST_F(NotesTest, DeletingAnUnsentNoteWithdrawsEverythingItQueued) {
    api.stop();
    const StudyNote made = run(service().save(request("Gone")));
    run(service().togglePin(made));
    // The pin joined the create, so withdrawing that one action leaves nothing behind.
    EXPECT_EQ(outbox().size(), 1u);
    run(service().deleteNote(made.id));
    EXPECT_TRUE(outbox().empty());
    EXPECT_TRUE(storedNotes().empty());
    ASSERT_TRUE(api.start());
    online();
    drain();
    // The server never heard of this note, so neither a create nor a deletion may go out.
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(NotesTest, ANoteDeletedWhileItsCreateIsOnItsWayGoesFromTheServerToo) {
    api.stop();
    const StudyNote made = run(service().save(request("Racing")));
    ASSERT_TRUE(api.start());
    // Holding the reply keeps the create in flight, so the deletion below falls between the
    // request and its answer.
    api.on("POST", "/notes", Reply::held());
    api.on("DELETE", "/notes/S7", Reply::json({{"ok", true}}));
    online();
    ASSERT_TRUE(waitUntil([&] { return api.heldCount("POST", "/notes") == 1; }));
    run(service().deleteNote(made.id));
    // The server's id is first known from this reply. The deletion made meanwhile has to be
    // carried over to S7, and the reply must not put the note back into the cache.
    ASSERT_TRUE(api.release("POST", "/notes", Reply::json(noteJson("S7"), 201)));
    ASSERT_TRUE(waitUntil([&] { return api.count("DELETE", "/notes/S7") == 1; }));
    drain();
    EXPECT_TRUE(storedNotes().empty());
    EXPECT_TRUE(outbox().empty());
}

TEST_F(NotesTest, DeletingAServerNoteOfflineQueuesOneDeletion) {
    seed(Json::array({noteJson("S1"), noteJson("S2")}));
    api.stop();
    run(service().save(request("edit", "x", QStringLiteral("S1"))));
    run(service().deleteNote("S1"));
    EXPECT_EQ(storedIds(), QStringList{"S2"});
    const auto actions = outbox();
    // The deletion replaces the edit that was already waiting; patching a note about to be deleted
    // would be pointless.
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].method, "DELETE");
    EXPECT_EQ(actions[0].endpoint, "/notes/S1");
    EXPECT_TRUE(log.has("[Delete note offline fallback]: "));
}

TEST_F(NotesTest, DuplicateCreatesAnUnpinnedCopy) {
    StudyNote physics = StudyNote::fromJson(noteJson("S1", "Physics"));
    // Both flags are set on the source so that the false values in the request prove a reset, not
    // an inherited default.
    physics.isPinned = true;
    physics.isArchived = true;
    api.on("POST", "/notes", Reply::json(noteJson("S2", "Physics (Copy)"), 201));
    const StudyNote copy = run(service().duplicate(physics));
    EXPECT_EQ(copy.id, "S2");
    // The reply is canned, so what the service really sent can be seen in the request body alone.
    const Json body = api.requests("POST", "/notes").value(0).json();
    EXPECT_EQ(body["title"], "Physics (Copy)");
    EXPECT_EQ(body["isPinned"], false);
    EXPECT_EQ(body["isArchived"], false);
}

TEST_F(NotesTest, TheFolderCacheBelongsToTheStudent) {
    api.on("GET", "/notes/folders", Reply::json(Json::array({{{"name", "Maths"}, {"count", 1}}})));
    run(service().fetchFolders());
    seed(Json::array({noteJson("S1")}));
    // Both caches were filled for the student signed in before; after the change of student they
    // have to read as empty.
    ASSERT_TRUE(testsupport::signInAs(api, QStringLiteral("u2")));
    EXPECT_TRUE(service().getCachedFolders().isEmpty());
    EXPECT_TRUE(service().getCached().isEmpty());
}

TEST_F(NotesTest, AFetchThatCrossesADeletionOrASaveKeepsThem) {
    seed(Json::array({noteJson("S1", "Gone"), noteJson("S2", "Old title")}));
    api.on("GET", "/notes", Reply::held());
    auto fetching = service().fetch();
    // Waits until the list request has reached the server, so that both changes below are certain
    // to come after it.
    ASSERT_TRUE(waitUntil([&] { return api.heldCount("GET", "/notes") == 1; }));
    api.on("DELETE", "/notes/S1", Reply::json({{"ok", true}}));
    api.on("PATCH", "/notes/S2", Reply::json(noteJson("S2", "New title")));
    run(service().deleteNote("S1"));
    run(service().save(request("New title", "c", QStringLiteral("S2"))));
    // The list was made before both.
    ASSERT_TRUE(api.release("GET", "/notes", Reply::json(Json::array({noteJson("S1", "Gone"), noteJson("S2", "Old title")}))));
    const auto notes = run(std::move(fetching));
    // Both changes were answered at once and wait in no outbox, so the merge cannot rely on queued
    // actions here. The fetch still has to leave out S1 and keep the new title of S2 against its
    // older list.
    ASSERT_EQ(idsOf(notes), QStringList{"S2"});
    EXPECT_EQ(notes[0].title, "New title");
    EXPECT_EQ(storedIds(), QStringList{"S2"});
}
