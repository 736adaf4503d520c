// The planner's services against the loopback API: which timetable is the
// active one, refusals that keep nothing, month fallbacks, one queued note,
// and per slot, habit and goal: made offline, changed while still local,
// then replayed, so that the server ends right with no duplicate and the
// caches hold the server's ids.
#include "core/api_client.h"
#include "core/data_owner.h"
#include "exams/domain/exams_service.h"
#include "planner/domain/goals_service.h"
#include "planner/domain/habits_service.h"
#include "planner/domain/timetable_service.h"
#include "planner_fixture.h"

using namespace plannertest;
using testsupport::Reply;
using testsupport::run;

namespace {

// The storage key of the slot cache as a QString, for the tests that seed or read that cache
// directly, without going through the service.
const QString kSlots = QString::fromLatin1(TimetableService::kSlotsKey);

// Keeps the order of the slots, so comparing with a list of ids checks the order as well as which
// slots are there.
QStringList slotIds(const QList<TimetableSlot>& timetableSlots) {
    QStringList out;
    for (const auto& s : timetableSlots) out << s.id;
    return out;
}

// These ask for the instance on each call and hold no reference, because one test resets the
// singletons halfway and must reach the new ones afterwards.
TimetableService& timetables() { return TimetableService::instance(); }
HabitsService& habitsService() { return HabitsService::instance(); }
GoalsService& goalsService() { return GoalsService::instance(); }

class PlannerServices : public PlannerTest {};

}  // namespace

TEST_F(PlannerServices, TheActiveTimetableIsTheFirstMarkedActiveElseTheFirst) {
    // Only the boolean marks a timetable as active: t1 carries the string "true" and is passed
    // over, so t2 wins although it comes second. The bare 7 among its slots is skipped without
    // costing b or c.
    api.once("GET", "/timetables", Reply::json(parsed(R"([
        {"id": "t1", "isActive": "true", "slots": [{"id": "a", "subject": "Old"}]},
        {"id": "t2", "isActive": true, "slots": [{"id": "b", "subject": "Maths"}, 7, {"id": "c", "subject": "GS"}]}])")));
    EXPECT_EQ(slotIds(run(timetables().fetch())), QStringList({"b", "c"}));
    EXPECT_EQ(store().prefs().getString(TimetableService::kActiveTimetableKey), QString("t2"));
    // The fetch also stores what it returned. The steps below depend on this, since they expect
    // the cached slots back when a reply is unusable.
    EXPECT_EQ(store().getEntityList(kSlots).size(), 2u);

    // Nothing active: the first. An empty list, or a reply that is no list,
    // leaves the cache and the id alone, and logs nothing.
    api.once("GET", "/timetables", Reply::json(parsed(R"([{"id": 5, "slots": [{"id": "d"}]}, {"id": "t9"}])")));
    EXPECT_EQ(slotIds(run(timetables().fetch())), QStringList({"d"}));
    // A numeric id is kept as text, so 5 becomes "5". It replaces t2, which shows that the stored
    // id follows the latest usable fetch.
    EXPECT_EQ(timetables().activeTimetableId(), QString("5"));
    for (const Json& reply : {Json::array(), Json{{"timetables", Json::array()}}}) {
        api.once("GET", "/timetables", Reply::json(reply));
        EXPECT_EQ(slotIds(run(timetables().fetch())), QStringList({"d"}));
    }
    EXPECT_EQ(timetables().activeTimetableId(), QString("5"));
    EXPECT_FALSE(log.has("[Timetable fetch offline fallback]"));

    // A slot the record rejects, or a first element that is no object: the cache.
    api.once("GET", "/timetables", Reply::json(parsed(R"([{"id": "t1", "slots": [{"id": "x", "dayOfWeek": "2"}]}])")));
    // The text "2" as dayOfWeek fails the whole fetch, unlike the stray 7 above, which was merely
    // left out. Slot d is still what the cache holds.
    EXPECT_EQ(slotIds(run(timetables().fetch())), QStringList({"d"}));
    api.once("GET", "/timetables", Reply::json(parsed(R"([3, {"id": "t1"}])")));
    // With nothing marked active the choice is the first element, here the number 3. The valid t1
    // behind it is not tried instead.
    EXPECT_EQ(slotIds(run(timetables().fetch())), QStringList({"d"}));
    // Exactly the last two fetches count as fallbacks. The empty list and the reply that was no
    // list must not have added to this.
    EXPECT_EQ(log.count("[Timetable fetch offline fallback]"), 2);
}

// A 4xx answer is final: the create returns nothing, and neither a local record nor a queue entry
// stays behind. This differs from a dropped connection, after which the later tests expect a local
// record and a queued create.
TEST_F(PlannerServices, RefusedCreatesKeepNothingAndQueueNothing) {
    store().prefs().setString(TimetableService::kActiveTimetableKey, "t1");
    api.on("POST", "/timetables/t1/slots", Reply::json({{"message", "Subject is required."}}, 422));
    api.on("POST", "/habits", Reply::json({{"message", "Name is required."}}, 400));
    api.on("POST", "/study-goals", Reply::json({{"message", "targetValue must be above 0."}}, 422));
    api.on("POST", "/exams", Reply::json({{"message", "No."}}, 400));

    EXPECT_FALSE(run(timetables().addSlot("Maths", QDateTime::currentDateTime(), "09:00", "10:00", 0xFF38BDF8, "", "")));
    EXPECT_FALSE(run(habitsService().createHabit("Read", 0xFF38BDF8, 2024, 5)));
    EXPECT_FALSE(run(goalsService().create("Study", "DAILY_HOURS", 2, "hours", "DAILY")));
    EXPECT_FALSE(run(ExamsService::instance().create("SBI", QDateTime::currentDateTime(), 0xFF38BDF8, false, {})));
    EXPECT_TRUE(store().getEntityList(kSlots).empty());
    EXPECT_TRUE(store().getEntityList(HabitsService::cacheKey(2024, 5)).empty());
    EXPECT_TRUE(store().getEntityList(GoalsService::kGoalsKey).empty());
    EXPECT_TRUE(store().getEntityList(ExamsService::kCacheKey).empty());
    EXPECT_TRUE(outbox().empty());
    // The log line carries the status and the server's own message, so the reason for a refusal
    // can be found there.
    EXPECT_TRUE(log.has("[Create goal rejected 422]: targetValue must be above 0."));
    EXPECT_TRUE(log.has("[Create exam rejected 400]: No."));

    // No timetable known and none can be made now: nothing, nothing queued.
    store().prefs().remove(TimetableService::kActiveTimetableKey);
    // The singletons start afresh, so nothing in memory can still supply t1. Storage is
    // initialised first, then the client is pointed at the loopback server again and the session
    // restored, all before a service is used.
    Singletons::resetAll();
    LocalStorageService::instance().init();
    sandbox.useApi(api.baseUrl());
    AuthService::instance().restoreCachedSession();
    api.on("POST", "/timetables", Reply::drop());
    // A slot's create is addressed to a timetable's path. With no timetable id there is no path to
    // queue it under, so even a dropped connection keeps nothing here.
    EXPECT_FALSE(run(timetables().addSlot("Maths", QDateTime::currentDateTime(), "09:00", "10:00", 0xFF38BDF8, "", "")));
    EXPECT_TRUE(outbox().empty());
}

TEST_F(PlannerServices, AMonthWithoutItsOwnListShowsTheMonthBeforeAndOneNoteWaits) {
    // Seeds only December 2023, so that January 2024 has to step back across the year, from month
    // 1 of 2024 to month 12 of 2023. The note is stored in the same list as the habits, told apart
    // by its __note mark.
    store().saveEntityList(HabitsService::cacheKey(2023, 12),
                           parsed(R"([{"id": "h1", "name": "Read", "color": "#10B981", "position": 0, "days": [4]},
                                      {"__note": true, "content": "December", "id": "n1"}])"));
    api.on("GET", "/habits", Reply::drop());
    const HabitsMonth january = run(habitsService().fetchMonth(2024, 1));
    ASSERT_EQ(january.habits.size(), 1);
    EXPECT_EQ(january.habits[0].name, "Read");
    // Only the habits themselves carry over. The tick on day 4 and the note belong to December and
    // would be false in January.
    EXPECT_TRUE(january.habits[0].checks.isEmpty());
    EXPECT_EQ(january.noteContent, "");
    // The borrowed month is shown but not saved under January's key, where it would later pass for
    // January's own list.
    EXPECT_FALSE(store().prefs().containsKey(HabitsService::cacheKey(2024, 1)));
    EXPECT_TRUE(log.has("[Habits fetch offline fallback]"));

    // Two notes saved offline: one waits, holding the later text.
    api.on("PUT", "/habits/notes", Reply::drop());
    run(habitsService().saveNote("first", 2024, 1));
    run(habitsService().saveNote("  second  ", 2024, 1));
    const auto queued = outbox();
    ASSERT_EQ(queued.size(), 1u);
    // The queue id is built from the year and month, so a second save for the same month replaces
    // the first entry instead of joining it.
    EXPECT_EQ(queued[0].id, "habit_note_2024_1");
    // The note's text keeps its outer spaces, whereas habit names and goal titles are trimmed
    // before they are sent.
    EXPECT_EQ(queued[0].payload, (Json{{"content", "  second  "}, {"month", 1}, {"year", 2024}}));
    // The habits request still drops at this point, so this text can only come from what is held
    // locally.
    EXPECT_EQ(run(habitsService().fetchMonth(2024, 1)).noteContent, "  second  ");

    // A fetch lays the waiting note over the server's month.
    api.on("GET", "/habits", Reply::json(parsed(R"({"habits": [{"id": "h1", "name": "Read"}],
                                                    "entries": {"h1": [2]}, "note": {"content": "server", "id": "n"}})")));
    const HabitsMonth fetched = run(habitsService().fetchMonth(2024, 1));
    EXPECT_EQ(fetched.noteContent, "  second  ");
    // Only the note is overridden. The server's tick on day 2 comes through, as no change to it is
    // waiting.
    EXPECT_TRUE(fetched.habits[0].isTicked(2));
    EXPECT_EQ(api.requests("GET", "/habits").last().queryItem("year"), "2024");
    EXPECT_EQ(api.requests("GET", "/habits").last().queryItem("month"), "1");
}

TEST_F(PlannerServices, ASlotMadeAndEditedOfflineReachesTheServerOnce) {
    // The slash in the id is deliberate: it must travel as t%2F1, or the path would gain a
    // segment.
    store().prefs().setString(TimetableService::kActiveTimetableKey, "t/1");
    api.on("POST", "/timetables/*/slots", Reply::drop());
    // 12 May 2024 is a Sunday, and days count from Monday as 0, hence 6. The time 14:00 is dropped
    // from activeFrom, which starts at midnight. An end before the start, 23:00 to 01:00, is
    // accepted for a slot that runs past midnight.
    const auto local = run(timetables().addSlot("Maths", QDateTime(QDate(2024, 5, 12), QTime(14, 0)), "23:00", "01:00",
                                                0xFF38BDF8, "", "Algebra"));
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->id.startsWith("ts_"));
    EXPECT_EQ(local->dayOfWeek, 6);
    TimetableSlot edited = *local;
    edited.location = QStringLiteral("Room 4");
    run(timetables().updateSlot(edited));
    // The edit waits as a second entry and is not folded into the create, whose payload therefore
    // has no location.
    ASSERT_EQ(outbox().size(), 2u);
    EXPECT_EQ(outbox()[0].endpoint, "/timetables/t%2F1/slots");
    Json body = parsed(R"({"subject": "Maths", "dayOfWeek": 6, "startTime": "23:00", "endTime": "01:00",
        "color": "#38BDF8", "repeatWeekly": true, "notes": "Algebra", "activeFrom": "2024-05-12T00:00:00.000"})");
    body["clientRequestId"] = local->id.toStdString();  // the server knows a create it has seen
    // The colour loses its alpha byte on the way, 0xFF38BDF8 becoming #38BDF8, and the empty
    // location is left out of the body.
    EXPECT_EQ(outbox()[0].payload, body);
    EXPECT_EQ(sent().count("PATCH /timetables/t%2F1/slots/" + local->id), 0) << "a local slot is not asked for";

    // A fetch meanwhile keeps the queued slot with its edit.
    api.on("GET", "/timetables", Reply::json(parsed(R"([{"id": "t/1", "isActive": true, "slots": []}])")));
    const auto shown = run(timetables().fetch());
    // The server's list is empty, so the slot shown comes from the queue. Taking the reply alone
    // would make an unsent slot vanish from the screen.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].location, "Room 4");

    api.on("POST", "/timetables/*/slots", Reply::json(parsed(R"({"id": "s 9", "subject": "Maths"})"), 201));
    api.on("PATCH", "/timetables/*/slots/*", Reply::json({{"ok", true}}));
    // The new replies must be in place before this call, which replays the queue. The create goes
    // first, since its answer supplies the id that the waiting edit needs in its path.
    reconnect();
    // Every try, the first and the replays, names the same create.
    for (const auto& post : api.requests("POST", "/timetables/t%2F1/slots")) {
        // A dropped reply does not tell whether the server handled the create. Repeating the same
        // clientRequestId lets it recognise the second try and not make another slot.
        EXPECT_EQ(post.json()["clientRequestId"], local->id.toStdString());
    }
    ASSERT_EQ(api.count("PATCH", "/timetables/t%2F1/slots/s%209"), 1);
    EXPECT_EQ(api.requests("PATCH", "/timetables/t%2F1/slots/s%209").first().json()["location"], "Room 4");
    EXPECT_TRUE(outbox().empty());
    // The server's id replaces the local one in the cache, so there is one slot and not two.
    EXPECT_EQ(slotIds(timetables().getCached()), QStringList{"s 9"});
    // A caller still holding the ts_ id can be led to the slot under its new id.
    EXPECT_EQ(timetables().resolveId(local->id), "s 9");
}

TEST_F(PlannerServices, AHabitMadeAndTickedOfflineReachesTheServerOnce) {
    api.on("POST", "/habits", Reply::drop());
    const auto id = run(habitsService().createHabit("  Read 20 pages ", 0xFF8B5CF6, 2024, 5));
    ASSERT_TRUE(id);
    EXPECT_TRUE(id->startsWith("hb_"));
    run(habitsService().toggleEntry(*id, 2024, 5, 15));
    run(habitsService().toggleEntry(*id, 2024, 5, 14));
    // Day 14 is ticked and unticked again, so it ends clear while day 15 stays ticked.
    run(habitsService().toggleEntry(*id, 2024, 5, 14));
    run(habitsService().updateHabit(*id, "Read 30 pages", 2024, 5));
    EXPECT_EQ(api.count("PUT", "/habits/entries"), 0) << "ticks of a local habit wait for its create";
    const HabitsMonth cached = habitsService().getCached(2024, 5);
    ASSERT_EQ(cached.habits.size(), 1);
    EXPECT_EQ(cached.habits[0].name, "Read 30 pages");
    EXPECT_EQ(cached.habits[0].color, 0xFF8B5CF6u);
    EXPECT_TRUE(cached.habits[0].isTicked(15));
    EXPECT_FALSE(cached.habits[0].isTicked(14));
    // One create, three toggles and one rename. The two toggles of day 14 cancel out but both stay
    // queued, unlike notes, where the later one replaces the earlier.
    EXPECT_EQ(outbox().size(), 5u);

    api.on("POST", "/habits", Reply::json({{"id", "h9"}, {"name", "Read 20 pages"}}, 201));
    api.on("PUT", "/habits/entries", Reply::json({{"ok", true}}));
    api.on("PATCH", "/habits/*", Reply::json({{"ok", true}}));
    reconnect();
    // The create still sends the first name, trimmed. The new name follows as its own PATCH, so
    // the server ends with the rename only if the order is kept.
    EXPECT_EQ(api.requests("POST", "/habits").last().json(),
              (Json{{"name", "Read 20 pages"}, {"color", "#8B5CF6"}, {"clientRequestId", id->toStdString()}}));
    ASSERT_EQ(api.count("PUT", "/habits/entries"), 3);
    // Here the local id sits in the body and not in the path, so the swap to h9 has to reach the
    // payloads too.
    for (const auto& tick : api.requests("PUT", "/habits/entries")) EXPECT_EQ(tick.json()["habitId"], "h9");
    EXPECT_EQ(api.count("PATCH", "/habits/h9"), 1);
    EXPECT_TRUE(outbox().empty());
    EXPECT_EQ(habitsService().getCached(2024, 5).habits[0].id, "h9");
}

TEST_F(PlannerServices, AGoalMadeAndCompletedOfflineReachesTheServerOnce) {
    api.on("POST", "/study-goals", Reply::drop());
    const auto goal = run(goalsService().create(" Polity ", "SESSIONS_COUNT", 3, "sessions", "WEEKLY"));
    ASSERT_TRUE(goal);
    EXPECT_TRUE(goal->id.startsWith("gl_"));
    EXPECT_EQ(goal->status, "ACTIVE");
    EXPECT_EQ(goal->currentValue, 0);
    EXPECT_TRUE(log.has("[Create goal offline fallback]"));
    run(goalsService().markComplete(goal->id));
    EXPECT_EQ(api.count("POST", "/study-goals/" + goal->id + "/manual-complete"), 0);
    ASSERT_EQ(outbox().size(), 2u);
    EXPECT_EQ(outbox()[0].payload,
              (Json{{"title", "Polity"}, {"type", "SESSIONS_COUNT"}, {"targetValue", 3.0}, {"unit", "sessions"},
                    {"frequency", "WEEKLY"}, {"clientRequestId", goal->id.toStdString()}}));

    // A fetch meanwhile shows it, completed.
    api.on("GET", "/study-goals", Reply::json(parsed(R"({"goals": [{"id": "g1", "title": "Old", "targetValue": 1}]})")));
    // The completion is applied on top of the queued create. The local goal is listed after the
    // server's g1, hence index 1 below.
    const auto shown = run(goalsService().fetch());
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].id, goal->id);
    EXPECT_TRUE(shown[1].isCompleted());

    api.on("POST", "/study-goals", Reply::json(parsed(R"({"id": "g9", "title": "Polity", "targetValue": 3})"), 201));
    api.on("POST", "/study-goals/*/manual-complete", Reply::json({{"ok", true}}));
    reconnect();
    EXPECT_EQ(api.count("POST", "/study-goals/g9/manual-complete"), 1);
    EXPECT_TRUE(outbox().empty());
    const auto cached = goalsService().getCached();
    ASSERT_EQ(cached.size(), 2);
    EXPECT_EQ(cached[1].id, "g9");
    // The create's reply says nothing of completion, so taking it over as it stands would reopen
    // the goal. The completed state must survive the change from the gl_ id to g9.
    EXPECT_TRUE(cached[1].isCompleted());
}

TEST_F(PlannerServices, DeletingWhatExistsOnlyHereWithdrawsEverythingQueuedForIt) {
    store().prefs().setString(TimetableService::kActiveTimetableKey, "t1");
    api.on("POST", "/timetables/*/slots", Reply::drop());
    api.on("POST", "/habits", Reply::drop());
    api.on("POST", "/study-goals", Reply::drop());
    const auto slot = run(timetables().addSlot("Maths", QDateTime::currentDateTime(), "09:00", "10:00", 0xFF38BDF8, "", ""));
    const auto habit = run(habitsService().createHabit("Read", 0xFF38BDF8, 2024, 5));
    const auto goal = run(goalsService().create("Polity", "DAILY_HOURS", 2, "hours", "DAILY"));
    // All three must exist before they are dereferenced below, and each has a create waiting in
    // the queue.
    ASSERT_TRUE(slot && habit && goal);
    run(habitsService().toggleEntry(*habit, 2024, 5, 15));
    run(goalsService().markComplete(goal->id));
    run(timetables().deleteSlot(slot->id));
    run(habitsService().deleteHabit(*habit, 2024, 5));
    run(goalsService().deleteGoal(goal->id));
    // Three creates, a tick and a completion were waiting. Deleting removes them and adds no
    // DELETE, because the server has no such records.
    EXPECT_TRUE(outbox().empty());
    EXPECT_TRUE(timetables().getCached().isEmpty());
    EXPECT_TRUE(habitsService().getCached(2024, 5).habits.isEmpty());
    EXPECT_TRUE(goalsService().getCached().isEmpty());
    // Forgets the first, dropped creates, so that the check below sees only what reconnecting
    // sends.
    api.clearRequests();
    reconnect();
    for (const QString& request : sent()) EXPECT_TRUE(request.startsWith("GET /sync/pull")) << request.toStdString();
}

// These ids are the server's own, not local ones, so each change is tried at once and queued when
// the connection drops.
TEST_F(PlannerServices, AFetchKeepsQueuedDeletionsAndEditsOverTheServersCopy) {
    store().prefs().setString(TimetableService::kActiveTimetableKey, "t1");
    api.on("DELETE", "/timetables/t1/slots/*", Reply::drop());
    api.on("PATCH", "/habits/*", Reply::drop());
    api.on("DELETE", "/study-goals/*", Reply::drop());
    run(timetables().deleteSlot("s1"));
    run(habitsService().updateHabit("h1", "Renamed", 2024, 5));
    run(goalsService().deleteGoal("g1"));
    ASSERT_EQ(outbox().size(), 3u);

    api.on("GET", "/timetables",
           Reply::json(parsed(R"([{"id": "t1", "isActive": true, "slots": [{"id": "s1"}, {"id": "s2"}]}])")));
    api.on("GET", "/habits", Reply::json(parsed(R"({"habits": [{"id": "h1", "name": "Read"}]})")));
    api.on("GET", "/study-goals", Reply::json(parsed(R"([{"id": "g1"}, {"id": "g2"}])")));
    // The server still lists s1 because the deletion has not reached it. Without the queue laid
    // over the reply, the deleted slot would come back.
    EXPECT_EQ(slotIds(run(timetables().fetch())), QStringList{"s2"});
    EXPECT_EQ(run(habitsService().fetchMonth(2024, 5)).habits[0].name, "Renamed");
    const auto goals = run(goalsService().fetch());
    ASSERT_EQ(goals.size(), 1);
    EXPECT_EQ(goals[0].id, "g2");
}

TEST_F(PlannerServices, IdsWithPathCharactersReachTheirOwnResource) {
    store().prefs().setString(TimetableService::kActiveTimetableKey, "t1");
    api.on("DELETE", "/timetables/t1/slots/*", Reply::json({{"ok", true}}));
    api.on("PATCH", "/habits/*", Reply::json({{"ok", true}}));
    api.on("POST", "/study-goals/*/manual-complete", Reply::json({{"ok", true}}));
    // Unencoded, the slash would start a new segment, the question mark a query and the hash a
    // fragment, and the request would name something else.
    run(timetables().deleteSlot("a/b?c#d"));
    // Percent-encoding leaves dots as they are, so this id would still mean the parent path. It is
    // refused, and not queued either.
    run(habitsService().updateHabit("..", "x", 2024, 5));  // refused before it is sent
    // The dots do no harm here: with both slashes encoded, the whole id stays one segment.
    run(goalsService().markComplete("g/../x"));
    // The exact list shows both that the encoded requests were sent and that nothing went out for
    // the id of two dots.
    EXPECT_EQ(sent(), QStringList({"DELETE /timetables/t1/slots/a%2Fb%3Fc%23d",
                                   "POST /study-goals/g%2F..%2Fx/manual-complete"}));
    EXPECT_TRUE(outbox().empty());
}

TEST_F(PlannerServices, HostileRepliesNeverCostTheCachedData) {
    // Something cached for each read.
    store().saveEntityList(kSlots, parsed(R"([{"id": "s1", "subject": "Maths"}])"));
    store().saveEntityList(HabitsService::cacheKey(2024, 5), parsed(R"([{"id": "h1", "name": "Read"}])"));
    store().saveEntityList(GoalsService::kGoalsKey, parsed(R"([{"id": "g1", "title": "2h", "targetValue": 2.0}])"));
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    // Broken or wrongly typed bodies: text where a number belongs, a number where text belongs, a
    // boolean as target, and an empty body.
    const QByteArray replies[] = {
        QByteArray::fromStdString(R"({"data":)" + deep + "}"),  // nested past any reader's depth
        "not json at all",
        R"([{"id": "x", "slots": [{"dayOfWeek": "Monday"}], "targetValue": "2", "currentValue": 1e300}])",
        R"({"habits": [{"id": 1, "position": "first"}], "entries": {"1": [1, "2"]}, "goals": [{"targetValue": "2"}]})",
        R"([{"targetValue": true, "isActive": true, "slots": [{"repeatWeekly": "yes"}]}])",
        "",
    };
    // Each body goes to all four reads, so one shaped for habits also tests the others with the
    // wrong shape. The cache is not seeded again between rounds, so damage done by one reply would
    // show in the next.
    for (const QByteArray& reply : replies) {
        SCOPED_TRACE(reply.left(60).toStdString());
        for (const char* path : {"/timetables", "/habits", "/study-goals", "/habits/analytics"}) {
            // Status and content type look right, so the body alone must make the services fall
            // back.
            api.on("GET", path, Reply::text(reply, 200, "application/json"));
        }
        EXPECT_EQ(slotIds(run(timetables().fetch())), QStringList{"s1"});
        const HabitsMonth month = run(habitsService().fetchMonth(2024, 5));
        ASSERT_EQ(month.habits.size(), 1);
        EXPECT_EQ(month.habits[0].id, "h1");
        const auto goals = run(goalsService().fetch());
        ASSERT_EQ(goals.size(), 1);
        EXPECT_EQ(goals[0].id, "g1");
        // Nothing was cached for analytics, so the fallback is an empty value.
        EXPECT_EQ(run(habitsService().fetchAnalytics(2024, 5)), HabitsAnalytics{});
    }
}

TEST_F(PlannerServices, AnotherStudentStartsWithoutThisOnesPlanner) {
    store().prefs().setString(TimetableService::kActiveTimetableKey, "t1");
    store().saveEntityList(kSlots, parsed(R"([{"id": "s1", "subject": "Maths"}])"));
    store().saveEntityList(HabitsService::cacheKey(2024, 5), parsed(R"([{"id": "h1", "name": "Read"}])"));
    store().saveEntityList(GoalsService::kGoalsKey, parsed(R"([{"id": "g1", "title": "2h", "targetValue": 2}])"));
    // No fetch or sign-out stands between this call and the checks, so claiming the data for
    // another user must itself clear the planner.
    ASSERT_TRUE(DataOwner::claim(QStringLiteral("u2")));
    // The timetable id has to go along with the lists, or the next student's slots would be
    // addressed to t1.
    EXPECT_EQ(store().prefs().getString(TimetableService::kActiveTimetableKey), std::nullopt);
    EXPECT_TRUE(store().getEntityList(kSlots).empty());
    EXPECT_TRUE(store().getEntityList(HabitsService::cacheKey(2024, 5)).empty());
    EXPECT_TRUE(store().getEntityList(GoalsService::kGoalsKey).empty());
}
