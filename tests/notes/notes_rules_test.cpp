// The notes service's pure rules: the save body and how a fetched list is
// laid over the cache and the queued changes.
#include "notes/domain/notes_rules.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace {

// The content is the same for each note, so merge tests tell notes apart by id and title alone.
StudyNote note(const QString& id, const QString& title = QString()) {
    return StudyNote(id, title.isEmpty() ? id : title, QStringLiteral("c"));
}

QStringList noteIds(const QList<StudyNote>& notes) {
    QStringList out;
    for (const auto& n : notes) out << n.id;
    return out;
}

// The id joins endpoint and method, for example "/notes/APATCH", so it is unique only while no two
// actions in a list share both.
SyncAction action(const QString& method, const QString& endpoint, std::optional<Json> payload = std::nullopt,
                  std::optional<QString> localId = std::nullopt) {
    SyncAction a;
    a.id = endpoint + method;
    a.method = method;
    a.endpoint = endpoint;
    a.payload = std::move(payload);
    a.localId = std::move(localId);
    return a;
}

}  // namespace

TEST(NoteSaveBody, MembersInOrderWithTheirRules) {
    // Whitespace counts as nothing written: the title gets its default and the content is sent as
    // a single space rather than an empty string. The plain text is empty, with zero words, yet
    // the reading time still starts at one minute.
    NoteSaveRequest blank;
    blank.title = "   ";
    blank.content = " \n ";
    Json body = notesrules::saveBody(blank);
    QStringList keys;
    // Comparing the keys as a list checks their order too, and shows that unset optional members
    // are left out rather than sent as null.
    for (auto it = body.begin(); it != body.end(); ++it) keys << json::qs(it.key());
    EXPECT_EQ(keys, (QStringList{"title", "content", "plainText", "wordCount", "readingTime", "isPinned", "isArchived",
                                 "tags", "attachments"}));
    EXPECT_EQ(body["title"], "Untitled Note");
    EXPECT_EQ(body["content"], " ");
    EXPECT_EQ(body["plainText"], "");
    EXPECT_EQ(body["wordCount"], 0);
    EXPECT_EQ(body["readingTime"], 1);

    // The blank examTag leaves no key at all, while subject and folder are sent trimmed. The
    // drawing data takes its place between tags and attachments.
    NoteSaveRequest full;
    full.title = "  Physics ";
    full.content = "<p>a &amp; b</p>";
    full.drawingData = "{}";
    full.subject = " Optics ";
    full.examTag = "  ";
    full.folder = " Physics";
    full.color = "amber";
    full.tags = {"x"};
    full.isPinned = true;
    body = notesrules::saveBody(full);
    keys.clear();
    for (auto it = body.begin(); it != body.end(); ++it) keys << json::qs(it.key());
    EXPECT_EQ(keys, (QStringList{"title", "content", "plainText", "wordCount", "readingTime", "isPinned", "isArchived",
                                 "tags", "drawingData", "attachments", "subject", "folder", "color"}));
    EXPECT_EQ(body["title"], "Physics");
    // The entity becomes one blank between the two that surround it, hence three between the
    // letters; the blanks left by the outer tags are trimmed.
    EXPECT_EQ(body["plainText"], "a   b");  // tags and entities as blanks
    EXPECT_EQ(body["wordCount"], 2);
    EXPECT_EQ(body["subject"], "Optics");
    EXPECT_EQ(body["folder"], "Physics");
}

TEST(NoteSaveBody, ReadingTimeFromTheWords) {
    struct Case {
        int words;
        int minutes;
    };
    // Minutes are words divided by 200, rounded up and held between 1 and 999: 201 words give 2,
    // and 250,000 would give 1250 but stop at 999.
    for (const Case c : {Case{0, 1}, Case{200, 1}, Case{201, 2}, Case{401, 3}, Case{250'000, 999}}) {
        EXPECT_EQ(notesrules::readingTime(c.words), c.minutes) << c.words;
    }
    // Words are runs between whitespace, so the lone dash counts: two, words, -, one.
    EXPECT_EQ(notesrules::wordCount(" two  words\n\n- one "), 4);
}

TEST(NoteSaveBody, AnOfflineCopyKeepsItsCreationTime) {
    NoteSaveRequest r;
    r.title = "T";
    r.content = "body";
    r.folder = " f ";
    const Json body = notesrules::saveBody(r);
    const QDateTime now(QDate(2026, 1, 7), QTime(10, 0));
    const QDateTime created(QDate(2025, 12, 1), QTime(9, 0));
    // The copy takes its folder from the request and not from the body, where it was trimmed to
    // "f". Without a known creation time it falls back to the current moment.
    const StudyNote kept = notesrules::localCopy("n1", body, r, now, created);
    EXPECT_EQ(kept.createdAt, created);
    EXPECT_EQ(kept.updatedAt, now);
    EXPECT_EQ(kept.folder, " f ");  // as passed
    EXPECT_EQ(notesrules::localCopy("n1", body, r, now, std::nullopt).createdAt, now);
}

TEST(NoteFetchMerge, LocalNotesFirstThenTheServersAndStaleOnesGo) {
    // The arguments are the fetched list, the client ids by server id, the cached list and the
    // queued changes. C is cached but no longer listed by the server, so it is dropped; nt_1 stays
    // although nothing is queued for it.
    const auto merged = notesrules::mergeFetched({note("A"), note("B")}, {}, {note("nt_1"), note("A"), note("C")}, {});
    EXPECT_EQ(noteIds(merged), (QStringList{"nt_1", "A", "B"}));
}

TEST(NoteFetchMerge, QueuedChangesWinOverTheServersCopy) {
    StudyNote cachedA = note("A", "edited here");
    StudyNote serverA = note("A", "server");
    // The endpoint and method sort each action: a PATCH is an edit, a DELETE names the deleted id,
    // and a POST is known by its local id. The GET leaves no trace in the creates or deletes.
    const auto queued = notesrules::QueuedNoteChanges::of({
        action("PATCH", "/notes/A", Json{{"title", "edited here"}}),
        action("PATCH", "/notes/B", Json{{"isPinned", true}}),
        action("DELETE", "/notes/C"),
        action("POST", "/notes", Json{{"title", "new"}}, QStringLiteral("nt_9")),
        action("GET", "/notes/folders"),
    });
    EXPECT_EQ(queued.creates, (QSet<QString>{"nt_9"}));
    EXPECT_EQ(queued.deleted, (QSet<QString>{"C"}));
    // C is missing because its delete is still queued. nt_9 does not appear either: its create
    // waits, but the cached list passed here holds no such note.
    const auto merged = notesrules::mergeFetched({serverA, note("B"), note("C")}, {}, {cachedA}, queued);
    ASSERT_EQ(noteIds(merged), (QStringList{"A", "B"}));
    EXPECT_EQ(merged[0].title, "edited here");  // the cached copy
    EXPECT_TRUE(merged[1].isPinned);            // no cached copy: the queued body over the server's
}

TEST(NoteFetchMerge, OneNoteForALocalNoteTheServerAlreadyHas) {
    StudyNote local = note("nt_5", "mine");
    StudyNote server = note("S5", "mine");
    // The server's S5 was created by the request that carried nt_5, so both are the same note and
    // just one may be shown.
    const QHash<QString, QString> clientIds{{"S5", "nt_5"}};
    // Its create still waits (a reply was lost): the local note stays, alone.
    notesrules::QueuedNoteChanges waiting;
    waiting.creates.insert("nt_5");
    EXPECT_EQ(noteIds(notesrules::mergeFetched({server}, clientIds, {local}, waiting)), (QStringList{"nt_5"}));
    // Nothing waits: the server's copy takes its place.
    EXPECT_EQ(noteIds(notesrules::mergeFetched({server}, clientIds, {local}, {})), (QStringList{"S5"}));
    // A local note deleted meanwhile does not come back.
    notesrules::QueuedNoteChanges deleted;
    deleted.deleted.insert("nt_7");
    EXPECT_EQ(noteIds(notesrules::mergeFetched({}, {}, {note("nt_7")}, deleted)), QStringList());
}

TEST(NoteFetchMerge, DrawingsAndRenamesSurvive) {
    StudyNote cached = note("A");
    cached.drawingData = "[1]";
    StudyNote server = note("A");
    server.drawingData = "  ";
    // A drawing of blanks counts as none, so the cached one is kept; a real one from the server,
    // as below, replaces it.
    EXPECT_EQ(notesrules::mergeFetched({server}, {}, {cached}, {}).front().drawingData, "[1]");
    server.drawingData = "[2]";
    EXPECT_EQ(notesrules::mergeFetched({server}, {}, {cached}, {}).front().drawingData, "[2]");
    // Renamed by the outbox while the fetch ran: kept though the list predates it.
    EXPECT_EQ(noteIds(notesrules::mergeFetched({note("B")}, {}, {note("R1"), note("B")}, {}, {"R1"})),
              (QStringList{"R1", "B"}));
}

TEST(NoteFetchMerge, RepliesOfOtherShapes) {
    // The list may come bare or under "notes"; other shapes give no value, which differs from an
    // empty list.
    EXPECT_TRUE(notesrules::noteListOf(Json::array()).has_value());
    EXPECT_TRUE(notesrules::noteListOf(Json{{"notes", Json::array()}}).has_value());
    EXPECT_FALSE(notesrules::noteListOf(Json{{"items", Json::array()}}).has_value());
    EXPECT_FALSE(notesrules::noteListOf(Json("x")).has_value());
    QHash<QString, QString> clientIds;
    // The number 5 is skipped as it is no object. T is kept although its clientRequestId is not a
    // string; just the mapping is left out.
    const auto read = notesrules::readServerNotes(
        Json::array({Json{{"id", "S"}, {"clientRequestId", "nt_1"}}, 5, Json{{"id", "T"}, {"clientRequestId", 3}}}),
        &clientIds);
    EXPECT_EQ(noteIds(read), (QStringList{"S", "T"}));
    EXPECT_EQ(clientIds, (QHash<QString, QString>{{"S", "nt_1"}}));
    // A member of the wrong type inside a note fails the whole read instead of dropping that note.
    EXPECT_THROW(notesrules::readServerNotes(Json::array({Json{{"tags", 1}}})), json::TypeError);
}
