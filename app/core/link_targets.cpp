#include "core/link_targets.h"

namespace navigation {

namespace {

struct Rule {
    const char* word;
    int index;
};

// In this order; the first word the link holds decides. "ai" also matches
// inside words such as "daily" or "detail", before journal, habit, tutorial
// and note.
constexpr Rule kRules[] = {
    {"mock", 17},      {"error", 18},     {"weak", 19},      {"flashcard", 20},
    {"formula", 21},   {"affair", 22},    {"doubt", 23},     {"exam-notification", 24},
    {"alert", 24},     {"wallet", 26},    {"referral", 26},  {"leaderboard", 13},
    {"revision", 5},   {"analytics", 6},  {"stat", 6},       {"profile", 7},
    {"timer", 1},      {"timetable", 2},  {"ai", 3},         {"chat", 3},
    {"syllabus", 4},   {"subject", 4},    {"journal", 10},   {"habit", 11},
    {"tutorial", 12},
};

}  // namespace

int linkTabIndex(const QString& link, LinkSource source) {
    const QString lower = link.toLower();
    for (const Rule& rule : kRules) {
        if (lower.contains(QLatin1String(rule.word))) return rule.index;
    }
    if (source == LinkSource::Announcement && lower.contains(QLatin1String("notification"))) return 14;
    if (lower.contains(QLatin1String("note"))) return 16;
    return 0;
}

bool isBrowserLink(const QString& link) {
    return link.startsWith(QLatin1String("http://")) || link.startsWith(QLatin1String("https://"));
}

}  // namespace navigation
