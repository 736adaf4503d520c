/*
 * Turns a link into a tab index by trying a fixed table of words in order, then two tests that
 * stand outside it, and tells browser links from in-app ones.
 */
#include "core/link_targets.h"

#include "core/screen_catalogue.h"

namespace navigation {

namespace {

struct Rule {
    // Must be lower case, as it is sought in the lower-cased link.
    const char* word;
    int index;
};

// In this order; the first word the link holds decides. "ai" also matches
// inside words such as "daily" or "detail", before journal, habit, tutorial
// and note.
constexpr Rule kRules[] = {
    {"mock", kMockDashboard},      {"error", kErrorAnalysis},     {"weak", kWeakTopics},
    {"flashcard", kFlashcards},    {"formula", kFormulaSheets},   {"affair", kCurrentAffairs},
    {"doubt", kDoubts},            {"exam-notification", kExamNotices}, {"alert", kExamNotices},
    {"wallet", kWallet},           {"referral", kWallet},         {"leaderboard", kLeaderboard},
    {"revision", kRevision},       {"analytics", kStatistics},    {"stat", kStatistics},
    {"profile", kProfile},         {"timer", kTimer},             {"timetable", kTimetable},
    {"ai", kAiCoach},              {"chat", kAiCoach},            {"syllabus", kSyllabus},
    {"subject", kSyllabus},        {"journal", kStudyJournal},    {"habit", kHabits},
    {"tutorial", kTutorials},
};

}  // namespace

int linkTabIndex(const QString& link, LinkSource source) {
    const QString lower = link.toLower();
    for (const Rule& rule : kRules) {
        // Table order beats position in the link: "/error/mock" gives kMockDashboard, because
        // "mock" is tried before "error".
        if (lower.contains(QLatin1String(rule.word))) return rule.index;
    }
    // From any other source "/notifications" ends at kHome, since it doesn't contain "note"
    // either.
    if (source == LinkSource::Announcement && lower.contains(QLatin1String("notification"))) return kNotifications;
    // Tried after the table, so "/notes/stats" goes to kStatistics.
    if (lower.contains(QLatin1String("note"))) return kNotes;
    return kHome;
}

bool isBrowserLink(const QString& link) {
    return link.startsWith(QLatin1String("http://")) || link.startsWith(QLatin1String("https://"));
}

}  // namespace navigation
