// The to-do record: its JSON form, lenient reading, priorities and local ids.
#include "base/clock.h"
#include "dashboard/domain/todo_model.h"
#include "support/json_text.h"
#include "support/qt_print.h"
#include "support/sandbox.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using testsupport::parsed;

}  // namespace

// The expected order is not alphabetical, so this passes only while the JSON object iterates its
// keys in the order toJson inserted them. The custom label and the low priority are set together
// on purpose: they compete for the single "priority" key.
TEST(TodoModel, JsonRoundTripKeepsEveryFieldAndTheKeyOrder) {
    TodoModel t;
    t.id = "td_1";
    t.title = "Polity: Fundamental Rights";
    t.priority = TodoPriority::low;
    t.customPriority = "Revision";
    t.completed = true;
    t.dueDate = QDateTime(QDate(2026, 3, 29), QTime(0, 0));
    t.createdAt = QDateTime(QDate(2026, 3, 28), QTime(21, 15, 30, 250));
    const Json j = t.toJson();
    QStringList keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys << QString::fromStdString(it.key());
    EXPECT_EQ(keys, QStringList({"id", "title", "priority", "customPriority", "completed", "dueDate", "createdAt"}));
    // The label, upper-cased, takes the place of the built-in name, so "low" is written nowhere.
    // On the way back "REVISION" matches no known priority and falls to medium, while the label
    // itself returns in its own case from "customPriority".
    EXPECT_EQ(j["priority"], "REVISION");
    EXPECT_EQ(j["customPriority"], "Revision");

    const TodoModel back = TodoModel::fromJson(j);
    EXPECT_EQ(back.id, t.id);
    EXPECT_EQ(back.title, t.title);
    EXPECT_EQ(back.priority, TodoPriority::medium) << "a custom label reads back as medium";
    EXPECT_EQ(back.customPriority, t.customPriority);
    EXPECT_TRUE(back.completed);
    ASSERT_TRUE(back.dueDate);
    EXPECT_EQ(back.dueDate->toMSecsSinceEpoch(), t.dueDate->toMSecsSinceEpoch());
    // Local midnight is the hardest time for this: in a zone ahead of UTC the same instant still
    // falls on the 28th in UTC, so a reader that lost the zone would move the to-do by a day.
    EXPECT_EQ(back.dueDate->toLocalTime().date(), QDate(2026, 3, 29)) << "the local day survives the text";
    EXPECT_EQ(back.createdAt.toMSecsSinceEpoch(), t.createdAt.toMSecsSinceEpoch());

    // With no label the enum name is written instead. Both optional keys stay in the object as
    // null rather than being left out.
    t.customPriority.reset();
    t.dueDate.reset();
    t.priority = TodoPriority::high;
    const Json plain = t.toJson();
    EXPECT_EQ(plain["priority"], "HIGH");
    EXPECT_TRUE(plain["customPriority"].is_null());
    EXPECT_TRUE(plain["dueDate"].is_null());
    EXPECT_EQ(TodoModel::fromJson(plain).priority, TodoPriority::high);
    EXPECT_FALSE(TodoModel::fromJson(plain).customPriority);
}

TEST(TodoModel, LenientReading) {
    // Holds the time still, so the default createdAt can be compared for exact equality.
    testsupport::FakeClockScope clock;
    const QDateTime now = Clock::current().now();

    // "URGENT" works twice: it maps to high, and because it is not one of the built-in names it is
    // also kept as the label. "Medium" below is built in, whatever its case, and leaves no label.
    const TodoModel urgent = TodoModel::fromJson(parsed(R"({"priority": "URGENT"})"));
    EXPECT_EQ(urgent.priority, TodoPriority::high);
    EXPECT_EQ(urgent.customPriority, "URGENT");
    EXPECT_EQ(urgent.title, "Untitled Task");
    EXPECT_TRUE(urgent.id.startsWith("todo_"));
    EXPECT_FALSE(urgent.completed);
    EXPECT_FALSE(urgent.dueDate);
    EXPECT_EQ(urgent.createdAt, now);

    // A numeric id is turned into text, and "isCompleted" is accepted as another key for
    // "completed".
    const TodoModel medium = TodoModel::fromJson(parsed(R"({"id": 42, "priority": "Medium", "isCompleted": true})"));
    EXPECT_EQ(medium.id, "42");
    EXPECT_EQ(medium.priority, TodoPriority::medium);
    EXPECT_FALSE(medium.customPriority);
    EXPECT_TRUE(medium.completed);

    // Wrongly typed values read as absent, never as a failure.
    const TodoModel odd = TodoModel::fromJson(parsed(
        R"({"id": {"x": 1}, "title": ["a"], "priority": null, "completed": "true", "dueDate": "next week",
            "createdAt": 17})"));
    EXPECT_TRUE(odd.id.startsWith("todo_"));
    EXPECT_EQ(odd.title, "Untitled Task");
    EXPECT_EQ(odd.priority, TodoPriority::medium);
    EXPECT_FALSE(odd.completed) << "only the boolean true ticks";
    EXPECT_FALSE(odd.dueDate);
    EXPECT_EQ(odd.createdAt, now);
    // An empty id counts as a missing one, so a fresh local id is made.
    EXPECT_TRUE(TodoModel::fromJson(parsed(R"({"id": ""})")).id.startsWith("todo_"));

    // The comparison goes through UTC so that it holds in whatever zone the test runs.
    const TodoModel utc = TodoModel::fromJson(parsed(R"({"dueDate": "2026-03-29T10:00:00.000Z"})"));
    ASSERT_TRUE(utc.dueDate);
    EXPECT_EQ(utc.dueDate->toUTC(), QDateTime(QDate(2026, 3, 29), QTime(10, 0), Qt::UTC));
}

TEST(TodoModel, PriorityParsingAndLabels) {
    // The whole text is matched without regard to case. "very high" contains "high" and still
    // gives medium, as do an empty and a missing text.
    const std::pair<std::optional<QString>, TodoPriority> cases[] = {
        {std::nullopt, TodoPriority::medium}, {"high", TodoPriority::high},    {"HIGH", TodoPriority::high},
        {"Urgent", TodoPriority::high},       {"low", TodoPriority::low},      {"LOW", TodoPriority::low},
        {"Medium", TodoPriority::medium},     {"very high", TodoPriority::medium}, {"", TodoPriority::medium},
    };
    for (const auto& [text, priority] : cases) EXPECT_EQ(TodoModel::parsePriority(text), priority) << text.value_or("none").toStdString();

    TodoModel t;
    t.priority = TodoPriority::low;
    EXPECT_EQ(t.priorityString(), "Low");
    t.customPriority = "   ";
    EXPECT_EQ(t.priorityString(), "Low") << "a blank label gives way to the built-in one";
    // Trimming only decides whether a label is blank. A label that is not blank keeps its outer
    // spaces, both on display and upper-cased in the JSON.
    t.customPriority = " Maths ";
    EXPECT_EQ(t.priorityString(), " Maths ");
    EXPECT_EQ(t.toJson()["priority"], " MATHS ");

    // The custom label survives a change of priority, so the copy still shows " Maths " although
    // its enum is now high.
    const TodoModel changed = t.copyWith(QStringLiteral("New"), TodoPriority::high, true);
    EXPECT_EQ(changed.title, "New");
    EXPECT_EQ(changed.priority, TodoPriority::high);
    EXPECT_TRUE(changed.completed);
    EXPECT_EQ(changed.customPriority, t.customPriority);
    EXPECT_EQ(changed.id, t.id);
}

TEST(TodoModel, LocalIdsAreUniqueWithinOneMillisecondAndWhenTheClockGoesBack) {
    // Later than any id taken before in this process.
    testsupport::FakeClockScope clock(4'102'444'800'000);
    QSet<QString> ids;
    // The clock does not move during these calls, so the millisecond alone cannot tell the ids
    // apart.
    for (int i = 0; i < 400; ++i) ids.insert(TodoModel::newLocalId("td_"));
    for (int i = 0; i < 50; ++i) ids.insert(TodoModel::newLocalId("todo_"));
    EXPECT_EQ(ids.size(), 450);
    // Setting the clock back by 5 ms must not bring back an id already given out.
    clock.clock.setNow(clock.clock.nowMs() - 5);
    for (int i = 0; i < 10; ++i) ids.insert(TodoModel::newLocalId("td_"));
    EXPECT_EQ(ids.size(), 460);
    // The clock now reads 9,995 ms past its start, so the next id is exactly td_4102444809995,
    // with nothing added to the number.
    clock.clock.advance(10'000);
    const QString later = TodoModel::newLocalId("td_");
    EXPECT_EQ(later, "td_" + QString::number(clock.clock.nowMs())) << "a new millisecond starts a plain id";
}
