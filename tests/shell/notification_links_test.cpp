// Where a notification leads, as a table; its time text; which links may open
// the browser.
#include "account/domain/notification_links.h"

#include <gtest/gtest.h>

namespace {

using account::notificationTarget;

// The type alone sets category and tint; a keyword in the link replaces the target and the label.
// "STREAK" with "/mock-tests/12" thus opens kMockDashboard with "Take Mock", yet keeps the
// "streak" category and orange. Both matches ignore case.
TEST(NotificationLinks, TypeThenLinkKeyword) {
    struct Case {
        QString type;
        std::optional<QString> link;
        int index;
        QString label;
        QString category;
        ColorRole tint;
    };
    const std::optional<QString> none;
    // INSTRUCTOR_DOUBT_REQUEST leads to kDoubts in the row with a link and to kNotifications in
    // the row without one. A web link without a keyword keeps the type's screen and changes the
    // label to "Open Link", as for EXAM. A link matching nothing leaves the type's own result, so
    // "/somewhere-else" on GENERAL gives "Open".
    const Case cases[] = {
        {"streak", none, navigation::kStatistics, "View Analytics", "streak", ColorRole::Orange},
        {"STREAK", QString("/mock-tests/12"), navigation::kMockDashboard, "Take Mock", "streak", ColorRole::Orange},
        {"LEADERBOARD", none, navigation::kLeaderboard, "Check Leaderboard", "leaderboard", ColorRole::Gold},
        {"EXAM", none, navigation::kExamCountdowns, "View Exams", "exam", ColorRole::Violet},
        {"mock", none, navigation::kExamCountdowns, "View Exams", "exam", ColorRole::Violet},
        {"REVISION", none, navigation::kRevision, "Start Revision", "system", ColorRole::Emerald},
        {"GENERAL", none, navigation::kNotifications, "Open", "system", ColorRole::Accent},
        {"", QString("   "), navigation::kNotifications, "Open", "system", ColorRole::Accent},  // blank after trimming
        {"GENERAL", QString("/analysis/ERROR-matrix"), navigation::kErrorAnalysis, "Error Matrix", "system", ColorRole::Accent},
        {"GENERAL", QString("weak-topics"), navigation::kWeakTopics, "Weak Topics", "system", ColorRole::Accent},
        {"GENERAL", QString("/flashcards"), navigation::kFlashcards, "Flashcards", "system", ColorRole::Accent},
        {"GENERAL", QString("/formula-sheets"), navigation::kFormulaSheets, "Formulas", "system", ColorRole::Accent},
        {"GENERAL", QString("/current-affairs"), navigation::kCurrentAffairs, "Current Affairs", "system", ColorRole::Accent},
        {"GENERAL", QString("/doubts/5"), navigation::kDoubts, "Open Doubt", "system", ColorRole::Accent},
        {"INSTRUCTOR_DOUBT_REQUEST", QString("/community/thread/9"), navigation::kDoubts, "Open Doubt", "system", ColorRole::Accent},
        {"PEER_CONNECT", QString("x"), navigation::kDoubts, "Open Doubt", "system", ColorRole::Accent},
        {"INSTRUCTOR_DOUBT_REQUEST", none, navigation::kNotifications, "Open", "system", ColorRole::Accent},
        {"GENERAL", QString("/exam-notifications/3"), navigation::kExamNotices, "Exam Notice", "system", ColorRole::Accent},
        {"GENERAL", QString("/job-alert"), navigation::kExamNotices, "Exam Notice", "system", ColorRole::Accent},
        {"GENERAL", QString("/wallet"), navigation::kWallet, "Open Wallet", "system", ColorRole::Accent},
        {"EXAM", QString("https://example.org/news"), navigation::kExamCountdowns, "Open Link", "exam", ColorRole::Violet},
        {"GENERAL", QString("/somewhere-else"), navigation::kNotifications, "Open", "system", ColorRole::Accent},
        // First keyword in the table's order wins: "mock" before "error".
        {"GENERAL", QString("/mock/error-report"), navigation::kMockDashboard, "Take Mock", "system", ColorRole::Accent},
        // A web link holding a keyword goes to the keyword's screen.
        {"GENERAL", QString("https://site.example/wallet"), navigation::kWallet, "Open Wallet", "system", ColorRole::Accent},
    };
    for (const Case& c : cases) {
        // The loop checks five values per row, so the trace puts type and link into a failure
        // message to tell which row failed.
        SCOPED_TRACE(testing::Message() << c.type.toStdString() << " " << c.link.value_or("<none>").toStdString());
        const auto t = notificationTarget(c.type, c.link);
        EXPECT_EQ(t.targetIndex, c.index);
        EXPECT_EQ(t.actionLabel, c.label);
        EXPECT_EQ(t.category, c.category);
        EXPECT_EQ(t.tint, c.tint);
        // The icon is only required to be there; no row pins which one.
        EXPECT_FALSE(t.icon.isEmpty());
    }
}

TEST(NotificationLinks, RelativeTimeTexts) {
    const QDateTime now = QDateTime::fromString("2025-03-14T12:00:00Z", Qt::ISODate);
    struct Case {
        // Subtracted from the fixed now, so a negative value lies in the future.
        qint64 secondsAgo;
        QString text;
    };
    // Units round down and many rows sit on the edges: 59 * 60 + 59 is 3599 seconds, still 59
    // minutes, and 47 * 3600 + 3599 is 172799, one second short of two days and still "Yesterday".
    // Eight days back is written as a date, day before month and without leading zeros: from 14
    // March that is "6/3/2025".
    const Case cases[] = {
        {-3600, "Just now"},  // in the future
        {0, "Just now"},
        {59, "Just now"},
        {60, "1m ago"},
        {59 * 60 + 59, "59m ago"},
        {61 * 60, "1h ago"},
        {23 * 3600 + 3599, "23h ago"},
        {30 * 3600, "Yesterday"},
        {47 * 3600 + 3599, "Yesterday"},
        {50 * 3600, "2d ago"},
        {6 * 86400 + 86399, "6d ago"},
        {8 * 86400, "6/3/2025"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(account::relativeTime(now.addSecs(-c.secondsAgo), now), c.text) << c.secondsAgo;
    }
    // The date of the time as it was read, without conversion to local time.
    const QDateTime late = QDateTime::fromString("2025-03-01T23:30:00-05:00", Qt::ISODate);
    // 23:30 at -05:00 is already 04:30 UTC on 2 March, so a conversion to UTC would give
    // "2/3/2025".
    EXPECT_EQ(account::relativeTime(late, now), "1/3/2025");
}

TEST(NotificationLinks, OnlyHttpAndHttpsOpenTheBrowser) {
    struct Case {
        QString link;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.org/a?b=1", true},
        {"http://example.org", true},
        {"HTTPS://example.org", false},  // the test is case-sensitive
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"/wallet", false},
        {"https://", false},
        {"http:///path-only", false},
        {"ftp://example.org", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(account::browserUrl(c.link).has_value(), c.opens) << c.link.toStdString();
}

}  // namespace
