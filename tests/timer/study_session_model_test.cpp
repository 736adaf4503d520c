// The session records read on the server's alternative keys and write their
// one cached form.

#include "support/sandbox.h"
#include "base/iso_time.h"
#include "timer/domain/study_session_model.h"

#include <gtest/gtest.h>

namespace {

// Feeds JSON literals to the session and summary models and compares the fields they produce, then
// writes models out and reads them back. The fake clock makes the "now" used for missing dates and
// ids an exact value to compare with. The tables pin down which key wins when several are present,
// and how fractions, blanks and wrong types are handled. The date texts both models' callers
// depend on are checked through isodate as well.
class SessionModelTest : public ::testing::Test {
protected:
    testsupport::FakeClockScope time;
    static StudySessionModel read(const char* text) { return StudySessionModel::fromJson(Json::parse(text)); }
};

TEST_F(SessionModelTest, ServerSessionWithObjectSubjectAndMinutes) {
    const auto m = read(R"({"_id":"abc","subject":{"name":"Physics"},"durationMinutes":25,"type":"pomodoro"})");
    EXPECT_EQ(m.id, "abc");
    EXPECT_EQ(m.subject, "Physics");
    EXPECT_EQ(m.topic, "");
    EXPECT_EQ(m.durationMinutes, 25);
    // Seconds are derived from the minutes, 25 * 60 = 1500. With no xpEarned in the record, it
    // becomes two per minute, 2 * 25 = 50.
    EXPECT_EQ(m.durationSeconds, 1500);
    EXPECT_EQ(m.type, "POMODORO");
    EXPECT_EQ(m.mood, "GREAT");
    EXPECT_EQ(m.xpEarned, 50);
    EXPECT_EQ(m.completedAt.toMSecsSinceEpoch(), time.clock.nowMs());
    EXPECT_EQ(m.createdAt, m.completedAt);
}

TEST_F(SessionModelTest, LengthKeys) {
    struct Case {
        const char* json;
        int seconds;
        int minutes;
    };
    // A zero length counts as absent, so the next key is tried; totalSeconds comes before
    // duration, giving 61 and not 5000. Fractions are cut before use: 89.9 gives 89 seconds, and
    // 2.7 minutes gives 2, hence 120 seconds. Minutes are then rounded with halves going up: 90 /
    // 60 = 1.5 gives 2. The span between start and end is a last resort: 45:30 is 2730 seconds, or
    // 45.5 minutes, giving 46.
    const Case cases[] = {
        {R"({"duration":95})", 95, 2},
        {R"({"duration":90})", 90, 2},
        {R"({"duration":89.9})", 89, 1},
        {R"({"duration":0,"durationMinutes":3})", 180, 3},
        {R"({"durationSeconds":0,"totalSeconds":61,"duration":5000})", 61, 1},
        {R"({"actualDuration":150})", 150, 3},
        {R"({"actualDurationMinutes":2.7})", 120, 2},
        {R"({"startTime":"2026-01-05T10:00:00Z","endTime":"2026-01-05T10:45:30Z"})", 2730, 46},
        {R"({"durationSeconds":30,"startTime":"2026-01-05T10:00:00Z","endTime":"2026-01-05T10:45:30Z"})", 30, 1},
        {R"({"startTime":"2026-01-05T10:00:00Z","endTime":"soon"})", 0, 0},
        {R"({})", 0, 0},
    };
    for (const Case& c : cases) {
        const auto m = StudySessionModel::fromJson(Json::parse(c.json));
        EXPECT_EQ(m.durationSeconds, c.seconds) << c.json;
        EXPECT_EQ(m.durationMinutes, c.minutes) << c.json;
    }
}

TEST_F(SessionModelTest, ANumberKeyHoldingTextFailsTheWholeRead) {
    // Neither numeric text nor a boolean is converted. The exception leaves no partial session, so
    // code reading a list has to decide what one bad record does to the others.
    for (const char* text : {R"({"duration":"1500"})", R"({"distractions":"none"})", R"({"xpEarned":"50"})",
                             R"({"durationSeconds":true})"}) {
        EXPECT_THROW(StudySessionModel::fromJson(Json::parse(text)), json::TypeError) << text;
    }
}

TEST_F(SessionModelTest, SubjectAndTopicFromTheirAlternatives) {
    struct Case {
        const char* json;
        const char* subject;
        const char* topic;
    };
    // Text is trimmed, and blank text counts as absent. A title stands in for a missing subject,
    // but becomes the topic when the subject is present; it is not used for both. Objects give
    // their name or title. An object with neither, or a number such as 7, falls back to "General
    // Study".
    const Case cases[] = {
        {R"({"subject":"   ","title":"Algebra"})", "Algebra", ""},
        {R"({"subject":" Maths ","title":" Algebra "})", "Maths", "Algebra"},
        {R"({"subject":{"title":"Chemistry"},"topic":{"name":"Bonds"}})", "Chemistry", "Bonds"},
        {R"({"subject":{"id":4}})", "General Study", ""},
        {R"({"subjectName":" History ","topicName":" Mughals "})", "History", "Mughals"},
        {R"({"name":"   "})", "General Study", ""},
        {R"({"name":" Polity "})", "Polity", ""},
        {R"({"subject":7,"topic":" Ratios "})", "General Study", "Ratios"},
        {R"({})", "General Study", ""},
    };
    for (const Case& c : cases) {
        const auto m = StudySessionModel::fromJson(Json::parse(c.json));
        EXPECT_EQ(m.subject, c.subject) << c.json;
        EXPECT_EQ(m.topic, c.topic) << c.json;
    }
}

TEST_F(SessionModelTest, IdsTimesAndTexts) {
    // A numeric id or note becomes text, while fractional counts are cut: 2.9 distractions give 2.
    // Here endedAt supplies completedAt.
    auto m = read(R"({"id":42,"endedAt":"2026-01-05T10:30:10Z","createdAt":"2026-01-05T09:00:00Z",
                      "type":"stopwatch","notes":5,"mood":"Good","distractions":2.9,"xpEarned":7.5})");
    EXPECT_EQ(m.id, "42");
    EXPECT_EQ(m.completedAt, QDateTime(QDate(2026, 1, 5), QTime(10, 30, 10), Qt::UTC));
    // QDateTime equality compares instants whatever the zone, so the line above would pass for a
    // UTC value too; the zone needs its own check.
    EXPECT_EQ(m.completedAt.timeZone(), isodate::localZone()) << "read into local time";
    EXPECT_EQ(m.createdAt, QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC));
    EXPECT_EQ(m.type, "STOPWATCH");
    EXPECT_EQ(m.notes, "5");
    EXPECT_EQ(m.mood, "Good");
    EXPECT_EQ(m.distractions, 2);
    EXPECT_EQ(m.xpEarned, 7);

    // Without an id or a date: "s_" and now; two such reads in one millisecond agree.
    EXPECT_EQ(read("{}").id, QStringLiteral("s_%1").arg(time.clock.nowMs()));
    EXPECT_EQ(read("{}").id, read("{}").id);
    // The first present date key decides, even when it does not parse.
    EXPECT_EQ(read(R"({"completedAt":"garbage","createdAt":"2020-01-01T00:00:00Z"})").completedAt.toMSecsSinceEpoch(),
              time.clock.nowMs());
}

TEST_F(SessionModelTest, IsoTextsInTheirForms) {
    const QDateTime local(QDate(2026, 1, 5), QTime(10, 30, 10, 5), Qt::LocalTime);
    // Local text carries no offset, and text without an offset is parsed as local time, so the two
    // forms round-trip on one device.
    EXPECT_EQ(isodate::toLocalText(local), "2026-01-05T10:30:10.005");
    EXPECT_EQ(isodate::parse("2026-01-05T10:30:10.005"), local);
    // Digits beyond the millisecond are dropped: .005123 reads as 5 ms.
    EXPECT_EQ(isodate::parse("2026-01-05 10:30:10.005123"), local);
    EXPECT_EQ(isodate::parse("20260105T103010.005"), local);
    EXPECT_EQ(isodate::parse("2026-01-05"), QDateTime(QDate(2026, 1, 5), QTime(0, 0), Qt::LocalTime));
    // The offset is applied: 10:30:10 minus 5:30 is 05:00:10 UTC.
    EXPECT_EQ(isodate::parse("2026-01-05T10:30:10+05:30"), QDateTime(QDate(2026, 1, 5), QTime(5, 0, 10), Qt::UTC));
    EXPECT_EQ(isodate::toUtcText(QDateTime(QDate(2026, 1, 5), QTime(5, 0, 10), Qt::UTC)), "2026-01-05T05:00:10.000Z");
    // Impossible dates and hours are refused, not rolled over into the next month or day. A bare
    // count of milliseconds is refused too.
    for (const char* bad : {"", "yesterday", "2026-13-01", "2026-02-30T10:00", "1767225600000", "2026-01-05T25:00"}) {
        EXPECT_FALSE(isodate::parse(QString::fromLatin1(bad)).has_value()) << bad;
    }
}

TEST_F(SessionModelTest, WrittenFormReadsBackWithItsLengthsRecomputed) {
    StudySessionModel m;
    m.id = "s_1";
    m.subject = "Maths";
    m.topic = "Algebra";
    // The two lengths disagree on purpose, to show which one survives the round trip.
    m.durationMinutes = 1;
    m.durationSeconds = 20;
    m.type = "TIMED";
    m.notes = "Algebra";
    m.mood = "Okay";
    m.completedAt = QDateTime(QDate(2026, 1, 5), QTime(10, 30, 10, 250), Qt::LocalTime);
    m.createdAt = m.completedAt;
    m.xpEarned = 2;
    const Json written = m.toJson();
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    // The order of the keys is part of the check, so Json has to keep insertion order; sorted keys
    // would fail here.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "subject", "topic", "duration", "durationMinutes",
                                              "durationSeconds", "type", "notes", "mood", "distractions", "completedAt",
                                              "createdAt", "xpEarned"}));
    EXPECT_EQ(written["completedAt"], "2026-01-05T10:30:10.250");
    EXPECT_EQ(written["duration"], 20);

    // The written durationMinutes of 1 is ignored because seconds are present: 20 / 60 rounds to
    // 0.
    const auto back = StudySessionModel::fromJson(written);
    EXPECT_EQ(back.id, m.id);
    EXPECT_EQ(back.subject, m.subject);
    EXPECT_EQ(back.topic, m.topic);
    EXPECT_EQ(back.durationSeconds, 20);
    EXPECT_EQ(back.durationMinutes, 0) << "20 s read back rounds to 0 minutes";
    EXPECT_EQ(back.completedAt, m.completedAt);
    EXPECT_EQ(back.mood, "Okay");
    EXPECT_EQ(back.xpEarned, 2);

    // Minutes only: "duration" carries the effective seconds.
    StudySessionModel minutesOnly = m;
    // With zero seconds the minutes decide, 2 * 60 = 120. On reading back, the written
    // durationSeconds of 0 is passed over and the length is found again.
    minutesOnly.durationSeconds = 0;
    minutesOnly.durationMinutes = 2;
    EXPECT_EQ(minutesOnly.toJson()["duration"], 120);
    EXPECT_EQ(StudySessionModel::fromJson(minutesOnly.toJson()).durationSeconds, 120);
}

TEST_F(SessionModelTest, DerivedTexts) {
    StudySessionModel m;
    struct Duration {
        int seconds;
        int minutes;
        const char* text;
    };
    // Leading zero units are left out, but seconds are kept: 2 minutes reads "2m 0s". 3725 is 3600
    // + 2 * 60 + 5. Minutes count only when seconds are zero; 1500 with 25 is not added up.
    for (const Duration& d : {Duration{3725, 0, "1h 2m 5s"}, Duration{0, 0, "0s"}, Duration{0, 2, "2m 0s"},
                              Duration{45, 0, "45s"}, Duration{1500, 25, "25m 0s"}, Duration{3723, 0, "1h 2m 3s"}}) {
        m.durationSeconds = d.seconds;
        m.durationMinutes = d.minutes;
        EXPECT_EQ(m.formattedDuration(), d.text);
    }
    // Only the first letter stays upper case and underscores are kept, so an unknown type still
    // gets a readable label. An empty type reads as Pomodoro.
    for (auto [type, mode] : std::vector<std::pair<const char*, const char*>>{{"POMODORO", "Pomodoro"},
                                                                              {"STOPWATCH", "Stopwatch"},
                                                                              {"TIMED", "Timed"},
                                                                              {"MANUAL", "Manual"},
                                                                              {"DEEP_WORK", "Deep_work"},
                                                                              {"", "Pomodoro"}}) {
        m.type = type;
        EXPECT_EQ(m.formattedMode(), mode) << type;
    }
    struct Title {
        const char* subject;
        const char* topic;
        const char* notes;
        const char* title;
    };
    // Notes replace the title only when the subject is the default and there is no topic. A topic
    // equal to the subject, ignoring case, is not repeated.
    for (const Title& t :
         {Title{"General Study", "", "Revision", "Revision"}, Title{"Maths", "maths", "", "Maths"},
          Title{"Maths", "Algebra", "", "Maths • Algebra"}, Title{"General Study", "", "", "General Study"},
          Title{"", "", "", "Study Session"}, Title{"General Study", "Graphs", "", "General Study • Graphs"}}) {
        m.subject = t.subject;
        m.topic = t.topic;
        m.notes = t.notes;
        EXPECT_EQ(m.title(), t.title);
    }
}

TEST_F(SessionModelTest, SummaryReadsItsAlternatives) {
    struct Case {
        const char* json;
        int seconds, minutes, count, streak, xp;
    };
    // Unlike in a session record, "duration" here means minutes: 40 gives 2400 seconds. Today's
    // seconds outrank the totals and any minutes given: 90 seconds makes 2 minutes despite the 99,
    // and xp is 2 * 2 = 4. The count can come from the length of "sessions", but sessionCount
    // beats count, just as currentStreak beats streak. A missing streak reads as 1, not 0.
    const Case cases[] = {
        {R"({"totalSeconds":3599})", 3599, 60, 0, 1, 120},
        {R"({"duration":40})", 2400, 40, 0, 1, 80},
        {R"({"todaySeconds":90,"totalSeconds":5000,"todayMinutes":99})", 90, 2, 0, 1, 4},
        {R"({"todayMinutes":30,"sessions":[{},{}],"streak":4,"xpEarned":11})", 1800, 30, 2, 4, 11},
        {R"({"count":3,"sessionCount":5,"currentStreak":9,"streak":2})", 0, 0, 5, 9, 0},
        {R"({})", 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const auto s = TodaySessionSummaryModel::fromJson(Json::parse(c.json));
        EXPECT_EQ(s.todaySeconds, c.seconds) << c.json;
        EXPECT_EQ(s.todayMinutes, c.minutes) << c.json;
        EXPECT_EQ(s.sessionCount, c.count) << c.json;
        EXPECT_EQ(s.currentStreak, c.streak) << c.json;
        EXPECT_EQ(s.xpEarned, c.xp) << c.json;
    }
    // Bad entries inside the distribution are skipped one by one and 5.5 is cut to 5, whereas text
    // in a top-level number still throws.
    const auto s = TodaySessionSummaryModel::fromJson(
        Json::parse(R"({"subjectDistribution":{"Maths":20,"English":5.5,"Bad":"x","Nil":null}})"));
    EXPECT_EQ(s.subjectDistribution, (QMap<QString, int>{{"Maths", 20}, {"English", 5}}));
    EXPECT_THROW(TodaySessionSummaryModel::fromJson(Json::parse(R"({"todayMinutes":"30"})")), json::TypeError);

    const Json written = s.toJson();
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"todaySeconds", "todayMinutes", "sessionCount", "currentStreak",
                                              "subjectDistribution", "xpEarned"}));
}

}  // namespace
