// Official exam notices: reading a notice and a reply, the categories, the
// link and its label, and which addresses may be opened.
#include "base/clock.h"
#include "exams/domain/exam_alert_item.h"
#include "exams/domain/exam_notices_service.h"
#include "exams_fixture.h"

using namespace examtest;
using testsupport::Reply;
using testsupport::run;

// Checks how loosely shaped notice JSON becomes an item, what is derived from that item, and what
// a failed fetch leaves in the store. The table tests send JSON through fromJson first, so the
// accent and link label are judged on what parsing really yields. The plain tests call functions
// on values and need no server. The service test at the end uses the shared exams fixture and
// fills the store before the bad reply arrives, because its point is that the stored list does not
// change.
TEST(ExamNotices, KindsComeFromTheTypeElseTheAddressesElseTheStatus) {
    struct Case {
        const char* json;
        const char* type;
        notices::Accent accent;
    };
    // The rows fix the order of choice: a stated type wins, then an admit card address comes
    // before a result address, and an answer key address before the status. Empty text counts as
    // absent, so an empty admitCardUrl lets closing_soon through. Underscores become spaces and
    // letters capitals.
    const Case cases[] = {
        {R"({"type": "admit_card"})", "ADMIT CARD", notices::Accent::AdmitCard},
        {R"({"admitCardUrl": "https://a.in", "resultUrl": "https://r.in"})", "ADMIT CARD", notices::Accent::AdmitCard},
        {R"({"resultUrl": "https://r.in"})", "RESULTS", notices::Accent::Result},
        {R"({"answerKeyUrl": "https://k.in", "applicationStatus": "open"})", "ANSWER KEY", notices::Accent::AnswerKey},
        {R"({"applicationStatus": "closing_soon", "admitCardUrl": ""})", "CLOSING SOON", notices::Accent::Closing},
        {R"({})", "NOTIFICATION", notices::Accent::Other},
        {R"({"type": ""})", "NOTIFICATION", notices::Accent::Other},
    };
    for (const Case& c : cases) {
        const ExamAlertItem item = ExamAlertItem::fromJson(parsed(c.json));
        EXPECT_EQ(item.type, c.type) << c.json;
        // The accent is looked up from the type text, so a changed type text needs the lookup
        // changed with it.
        EXPECT_EQ(notices::accent(item.type), c.accent) << c.json;
    }
}

TEST(ExamNotices, LinksAndTheirLabels) {
    struct Case {
        const char* json;
        // Optional, because an address given as empty text is a different result from no address
        // at all.
        std::optional<QString> url;
        const char* label;
    };
    // An empty applyOnlineUrl gives way to the official address, though the label stays "Apply
    // Now". An empty link is kept as it is, and url is not tried; url counts only when link is
    // missing.
    const Case cases[] = {
        {R"({"applyOnlineUrl": "", "officialNotificationUrl": "https://o.in", "link": "https://l.in"})", "https://o.in", "Apply Now"},
        {R"({"link": "https://l.in", "url": "https://u.in"})", "https://l.in", "Official Notice"},
        {R"({"link": "", "url": "https://u.in"})", "", "Official Notice"},
        {R"({"url": "https://u.in"})", "https://u.in", "Official Notice"},
        {R"({"applyOnlineUrl": "https://a.in"})", "https://a.in", "Apply Now"},
        {R"({})", std::nullopt, "Official Notice"},
    };
    for (const Case& c : cases) {
        const ExamAlertItem item = ExamAlertItem::fromJson(parsed(c.json));
        EXPECT_EQ(item.url, c.url) << c.json;
        EXPECT_EQ(notices::linkLabel(item), c.label) << c.json;
    }
}

TEST(ExamNotices, DefaultsRoundTripAndWrongTypes) {
    // A notice without a date gets the current time. The fake clock lets the later now() equal the
    // one taken while parsing.
    testsupport::FakeClockScope clock;
    const ExamAlertItem bare = ExamAlertItem::fromJson(parsed(R"({"id": 7})"));
    EXPECT_EQ(bare.id, "7");
    EXPECT_EQ(bare.title, "Exam Notice");
    EXPECT_EQ(bare.examName, "Govt");
    EXPECT_EQ(bare.date, Clock::current().now());
    // Competing fields are given on purpose: organization wins over examName, createdAt is used
    // despite the unreadable date, and 11558.7 is cut to 11558.
    const ExamAlertItem full = ExamAlertItem::fromJson(parsed(R"({"title": "T", "examName": "E", "organization": "O",
        "createdAt": "2026-02-03T10:00:00Z", "date": "x", "shortDescription": "S", "totalVacancies": 11558.7,
        "applicationEndDate": "2026-03-01", "applyOnlineUrl": "https://a.in"})"));
    EXPECT_EQ(full.examName, "O");
    EXPECT_EQ(full.totalVacancies, 11558);
    EXPECT_EQ(full.date, QDateTime(QDate(2026, 2, 3), QTime(10, 0), Qt::UTC));
    // Items are compared, not JSON, since parsing has already merged the competing fields into one
    // value each.
    EXPECT_EQ(ExamAlertItem::fromJson(full.toJson()), full);
    EXPECT_EQ(full.toJson().size(), 10u) << "absent optional fields are left out";
    EXPECT_THROW(ExamAlertItem::fromJson(parsed(R"({"totalVacancies": "12"})")), json::TypeError);
}

TEST(ExamNotices, RepliesCategoriesAndAddresses) {
    // The list may sit under items, notifications or data, or be the reply itself. A null items
    // falls through to data, and the stray 3 is skipped.
    const char* lists[] = {R"({"items": [{"id": "a"}, 3]})", R"({"notifications": [{"id": "a"}]})",
                           R"({"items": null, "data": [{"id": "a"}]})", R"([{"id": "a"}])"};
    for (const char* reply : lists) {
        const auto items = notices::fromReply(parsed(reply));
        ASSERT_EQ(items.size(), 1) << reply;
        EXPECT_EQ(items[0].id, "a");
    }
    // An object where the list should be, or a bare string, gives an empty result rather than an
    // exception.
    EXPECT_TRUE(notices::fromReply(parsed(R"({"data": {"id": "a"}})")).isEmpty());
    EXPECT_TRUE(notices::fromReply(parsed(R"("x")")).isEmpty());

    QList<ExamAlertItem> items;
    for (const char* type : {"RESULTS", "RESULT", "ADMIT CARD", "CLOSING SOON"}) {
        ExamAlertItem i;
        i.type = QString::fromLatin1(type);
        items << i;
    }
    // The RESULTS category also takes the singular RESULT, and ALL filters nothing out, which
    // makes two and four of the four items.
    EXPECT_EQ(notices::filtered(items, "RESULTS").size(), 2);
    EXPECT_EQ(notices::filtered(items, "ALL").size(), 4);
    EXPECT_EQ(notices::filtered(items, "ANSWER KEY").size(), 0);

    // Surrounding blanks and the case of the scheme do not matter.
    EXPECT_TRUE(notices::webAddress("  https://ssc.gov.in/x?y=1 "));
    EXPECT_TRUE(notices::webAddress("HTTP://ssc.gov.in"));
    for (const char* bad : {"", "   ", "file:///etc/passwd", "javascript:alert(1)", "\\\\server\\share",
                            "ms-settings:", "https:///nohost", "ssc.gov.in", "mailto:a@b.in"}) {
        EXPECT_FALSE(notices::webAddress(QString::fromLatin1(bad))) << bad;
    }
}

TEST(ExamNotices, BuiltInNoticesAreNewestFirstWithTheirVacancies) {
    const QDateTime now(QDate(2026, 4, 10), QTime(8, 0));
    const auto items = notices::builtIn(now);
    ASSERT_EQ(items.size(), 4);
    // Strictly less, so two notices with the same date would fail as well; their order would be
    // undefined by date.
    for (qsizetype i = 1; i < items.size(); ++i) EXPECT_LT(items[i].date, items[i - 1].date);
    EXPECT_EQ(items[2].totalVacancies, 11558);
    for (const auto& item : items) {
        // A missing address becomes empty text, which webAddress() refuses, so a notice without a
        // link fails here.
        EXPECT_TRUE(notices::webAddress(item.url.value_or(QString()))) << item.title.toStdString();
        EXPECT_EQ(notices::linkLabel(item), "Official Notice");
    }
}

class ExamNoticesServiceTest : public ExamsTest {};

TEST_F(ExamNoticesServiceTest, AWrongTypeFailsTheWholeReplyAndTheStoreStays) {
    ExamNoticesService& service = ExamNoticesService::instance();
    service.store(notices::builtIn(QDateTime::currentDateTime()));
    const Json before = store().getEntityList(QStringLiteral("vlr_store_exam_notifications"));
    // The first entry is good and the second is not. Returning or keeping just the good one would
    // show a shortened list as if it were complete.
    api.on("GET", "/exam-notifications", Reply::json(parsed(R"({"items": [{"id": "a"}, {"id": "b", "totalVacancies": "many"}]})")));
    EXPECT_FALSE(run(service.fetch()));
    EXPECT_TRUE(log.has("[ExamAlerts] API load error: "));
    EXPECT_EQ(service.stored().size(), 4);
    EXPECT_EQ(store().getEntityList(QStringLiteral("vlr_store_exam_notifications")), before);
    api.on("GET", "/exam-notifications", Reply::json(parsed(R"({"items": []})")));
    const auto empty = run(service.fetch());
    // An empty list is a success and holds a value, unlike the failed fetch above, which holds
    // none. Callers can thus tell "no notices" from "could not load".
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
}
