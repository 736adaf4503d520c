/*
 * Turns a server notification into what the list shows: label, category, icon, tint, age and the
 * screen to open. The type sets a complete default target, and words found in the link may then
 * replace its screen and action label, while category, icon and tint stay those of the type.
 * fromApi joins this with the relative time; browserUrl separately decides whether a link can go
 * to a browser.
 */
#include "account/domain/notification_links.h"

#include "base/clock.h"
#include "core/screen_catalogue.h"

#include <QStringList>
#include <array>

namespace account {

namespace {

// Compares exact upper-case names, so the caller converts the type first. An unknown type gets the
// general notifications entry.
NotificationTarget byType(const QString& type) {
    if (type == QLatin1String("STREAK")) return {navigation::kStatistics, QStringLiteral("View Analytics"), QStringLiteral("streak"), QStringLiteral("local_fire_department"), ColorRole::Orange};
    if (type == QLatin1String("LEADERBOARD")) return {navigation::kLeaderboard, QStringLiteral("Check Leaderboard"), QStringLiteral("leaderboard"), QStringLiteral("emoji_events"), ColorRole::Gold};
    if (type == QLatin1String("EXAM") || type == QLatin1String("MOCK")) return {navigation::kExamCountdowns, QStringLiteral("View Exams"), QStringLiteral("exam"), QStringLiteral("assignment"), ColorRole::Violet};
    if (type == QLatin1String("REVISION")) return {navigation::kRevision, QStringLiteral("Start Revision"), QStringLiteral("system"), QStringLiteral("autorenew"), ColorRole::Emerald};
    return {navigation::kNotifications, QStringLiteral("Open"), QStringLiteral("system"), QStringLiteral("notifications"), ColorRole::Accent};
}

struct LinkRule {
    std::array<const char*, 2> words;
    int index;
    const char* label;
};

}  // namespace

NotificationTarget notificationTarget(const QString& type, const std::optional<QString>& link) {
    const QString t = type.toUpper();
    NotificationTarget target = byType(t);
    const QString l = link ? link->trimmed() : QString();
    // A missing or blank link keeps the type's target as it is, before any of the word checks.
    if (l.isEmpty()) return target;
    const QString lower = l.toLower();

    static const LinkRule rules[] = {
        {{"mock", nullptr}, navigation::kMockDashboard, "Take Mock"},
        {{"error", nullptr}, navigation::kErrorAnalysis, "Error Matrix"},
        {{"weak", nullptr}, navigation::kWeakTopics, "Weak Topics"},
        {{"flashcard", nullptr}, navigation::kFlashcards, "Flashcards"},
        {{"formula", nullptr}, navigation::kFormulaSheets, "Formulas"},
        {{"affair", nullptr}, navigation::kCurrentAffairs, "Current Affairs"},
    };
    // The first rule whose word appears anywhere in the link wins, so the order of the table
    // matters: "/mock/errors" opens the mock dashboard, not the error analysis.
    for (const LinkRule& rule : rules) {
        if (lower.contains(QLatin1String(rule.words[0]))) {
            target.targetIndex = rule.index;
            target.actionLabel = QString::fromUtf8(rule.label);
            return target;
        }
    }
    // Here the type can decide too, but only for a notification that has a link and matched no
    // rule above.
    if (lower.contains(QLatin1String("doubt")) || t == QLatin1String("INSTRUCTOR_DOUBT_REQUEST") ||
        t == QLatin1String("PEER_CONNECT")) {
        target.targetIndex = navigation::kDoubts;
        target.actionLabel = QStringLiteral("Open Doubt");
        return target;
    }
    if (lower.contains(QLatin1String("exam-notification")) || lower.contains(QLatin1String("alert"))) {
        target.targetIndex = navigation::kExamNotices;
        target.actionLabel = QStringLiteral("Exam Notice");
        return target;
    }
    if (lower.contains(QLatin1String("wallet"))) {
        target.targetIndex = navigation::kWallet;
        target.actionLabel = QStringLiteral("Open Wallet");
        return target;
    }
    // Only the label changes; the screen stays that of the type. A web link containing a word such
    // as "mock" has already returned above.
    if (lower.startsWith(QLatin1String("http"))) target.actionLabel = QStringLiteral("Open Link");
    return target;
}

QString relativeTime(const QDateTime& time, const QDateTime& now) {
    // Whole units are cut off, not rounded: 90 minutes are 5,400,000 ms, giving minutes 90 and
    // hours 1, so "1h ago". A time in the future gives a negative count and reads "Just now".
    const qint64 micros = time.msecsTo(now) * 1000;
    const qint64 minutes = micros / 60'000'000;
    if (minutes < 1) return QStringLiteral("Just now");
    if (minutes < 60) return QStringLiteral("%1m ago").arg(minutes);
    const qint64 hours = micros / 3'600'000'000LL;
    if (hours < 24) return QStringLiteral("%1h ago").arg(hours);
    const qint64 days = micros / 86'400'000'000LL;
    // Counts full 24-hour spans, not calendar days: 47 hours ago is still "Yesterday", 48 hours is
    // "2d ago".
    if (days == 1) return QStringLiteral("Yesterday");
    if (days < 7) return QStringLiteral("%1d ago").arg(days);
    // From seven days on the date is shown, day first and without padding, such as 5/3/2024 for 5
    // March.
    const QDate d = time.date();
    return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
}

std::optional<QUrl> browserUrl(const QString& link) {
    // The test is case-sensitive and allows no leading space, so callers pass a trimmed link.
    if (!link.startsWith(QLatin1String("http://")) && !link.startsWith(QLatin1String("https://"))) return std::nullopt;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
    return url;
}

}  // namespace account

NotificationItem NotificationItem::fromApi(const AppNotification& n, const QDateTime& now) {
    NotificationItem item;
    std::optional<QString> link;
    // Trimmed here because the item keeps this text as its link; an absent link stays nullopt.
    if (n.link) link = n.link->trimmed();
    const account::NotificationTarget target = account::notificationTarget(n.type, link);
    item.id = n.id;
    item.title = n.title;
    item.body = n.body;
    item.timeAgo = account::relativeTime(n.createdAt, now);
    item.category = target.category;
    item.icon = target.icon;
    item.tint = target.tint;
    item.actionLabel = target.actionLabel;
    item.targetIndex = target.targetIndex;
    item.link = link;
    item.isRead = n.isRead;
    return item;
}

NotificationItem NotificationItem::fromApi(const AppNotification& n) { return fromApi(n, Clock::current().now()); }
