/*
 * Turns study figures, leaderboard entries, journal entries and to-do input into the texts, sizes
 * and choices the home page shows. The functions keep no changing state: the day, the width and
 * the feature test come from the caller, and the tool list is built once and then only read. Some
 * build on each other: barScale finds the factor that barHeight applies, shownTools filters
 * studyTools, and isUnranked decides both rank texts. Missing or out-of-range values are mostly
 * clamped or replaced by a fallback, so callers can pass data as it comes.
 */
#include "dashboard/domain/home_rules.h"

#include "core/screen_catalogue.h"
#include "dashboard/domain/dashboard_rules.h"
#include "dashboard/domain/dashboard_service.h"
#include "dashboard/domain/hours_text.h"

#include <QUrl>
#include <algorithm>
#include <cmath>

namespace home {

// With 50 of 120 minutes done, progress is about 0.417, percent 41 and minutesLeft 70, and the
// texts read "0h 50m" and "/ 2h goal".
SummaryFigures summaryFigures(int todayMinutes, int targetMinutes, int sessions) {
    SummaryFigures f;
    // The test keeps a missing target from causing a division by zero; progress then stays at its
    // initial value.
    if (targetMinutes > 0) f.progress = std::clamp(double(todayMinutes) / double(targetMinutes), 0.0, 1.0);
    // Cut off, not rounded, so 100 appears only once the target is met: 119 of 120 minutes gives
    // 99.
    f.percent = int(std::trunc(f.progress * 100.0));
    // Reads 0 once the target is passed and stops at 999, which keeps the text to three digits.
    f.minutesLeft = std::clamp(targetMinutes - todayMinutes, 0, 999);
    const int shownMinutes = std::max(0, todayMinutes);
    f.timeText = QStringLiteral("%1h %2m").arg(shownMinutes / 60).arg(shownMinutes % 60);
    f.goalText = QStringLiteral("/ %1h goal").arg(std::max(0, targetMinutes) / 60);
    f.sessionsText = QStringLiteral("%1 sessions • %2m left").arg(sessions).arg(f.minutesLeft);
    return f;
}

QList<WeeklyActivityDay> shownWeek(const DashboardData& data, QDate today) {
    if (!data.weekActivity.isEmpty()) return data.weekActivity;
    return dashboard::emptyWeek(data.todayMinutes, today);
}

// Pixels per hour, chosen so that the longest day reaches 60. With a longest day of 3 hours the
// scale is 20. Below one hour the divisor stays at 1, so a half-hour day draws at 30 instead of
// filling the chart.
double barScale(const QList<WeeklyActivityDay>& week) {
    double largest = 0.0;
    for (const auto& day : week) largest = std::max(largest, day.hours);
    return largest > 0 ? 60.0 / std::max(largest, 1.0) : 20.0;
}

// Even a day without study keeps a stub of 8. The finite test must come first, because std::clamp
// hands a NaN straight back.
double barHeight(double scale, double hours) {
    const double h = scale * hours;
    if (!std::isfinite(h)) return 8.0;
    return std::clamp(h, 8.0, 70.0);
}

// An index outside the week selects the first day. An empty week also gives 0, so check the length
// before using the result as a position.
int selectedDay(int index, qsizetype weekLength) { return index >= 0 && index < weekLength ? index : 0; }

// Qt counts Monday as 1 and Sunday as 7, which gives columns 0 to 6 in a week that starts on
// Monday.
int todayColumn(QDate today) { return today.dayOfWeek() - 1; }

QString weekTotalsText(double totalHours, double averageHours) {
    return QStringLiteral("Total: ") + hourstext::formatHours(totalHours) + QStringLiteral(" • Avg: ") +
           hourstext::formatHours(averageHours) + QStringLiteral("/day");
}

QString selectedDayText(const WeeklyActivityDay& day) {
    // A fixed table keeps the month names the same whatever the system language.
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = day.date.date();
    // The validity test guards the table: month() is 0 for an invalid date, which would index
    // before its start.
    const QString when = d.isValid() ? QStringLiteral("%1 %2").arg(d.day()).arg(QLatin1String(kMonths[d.month() - 1]))
                                     : QString();
    return when + QStringLiteral(": ") + hourstext::formatHours(day.hours);
}

namespace {

// A tile that opens `page`, shown while the page's feature flag is on.
StudyTool tool(int page, const char* title, const char* subtitle, const char* icon, ColorRole tint) {
    // The flag is looked up from the page's own row, so a tile and the page it opens go by the
    // same one.
    return {QString::fromUtf8(title), QString::fromUtf8(subtitle), QString::fromLatin1(icon), tint, page,
            navigation::screenRow(page).flag};
}

}  // namespace

const QList<StudyTool>& studyTools() {
    using namespace navigation;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. shownTools keeps this order.
    static const QList<StudyTool> tools = {
        tool(kTimer, "Focus Timer", "Pomodoro & Stopwatch", "timer", ColorRole::Red),
        tool(kTimetable, "Timetable", "Weekly scheduler", "calendar_month", ColorRole::Accent),
        tool(kGoals, "Goals & Streaks", "Consistency monitoring", "track_changes", ColorRole::Emerald),
        tool(kStudyJournal, "Daily Journal", "Daily reflections", "auto_stories", ColorRole::Violet),
        tool(kNotes, "Study Notes", "Formulas & summaries", "sticky_note_2", ColorRole::Yellow),
        tool(kExamCountdowns, "Exams & Targets", "Countdown timers", "schedule", ColorRole::Orange),
        tool(kLeaderboard, "Leaderboard", "Live rankings", "emoji_events", ColorRole::Gold),
        tool(kStatistics, "Study Analytics", "Heatmap & insights", "bar_chart", ColorRole::Accent),
    };
    return tools;
}

QList<StudyTool> shownTools(bool sectionEnabled, const std::function<bool(const QString&)>& isEnabled) {
    QList<StudyTool> out;
    if (!sectionEnabled) return out;
    for (const auto& tool : studyTools()) {
        // An empty function hides every tile; calling it would throw.
        if (isEnabled && isEnabled(tool.flag)) out.append(tool);
    }
    return out;
}

// toolAspect switches at the same widths, 550 and 900, so change both together. A width of 800
// gives 3 columns at 1.55.
int toolColumns(int width) { return width >= 900 ? 4 : width >= 550 ? 3 : 2; }
double toolAspect(int width) { return width >= 900 ? 1.75 : width >= 550 ? 1.55 : 1.35; }

bool isUnranked(const LeaderboardUser& user) {
    // Either time field is enough: 30 seconds with 0 whole minutes still counts as studied.
    return user.rank < 1 || (user.studySeconds < 1 && user.studyMinutes < 1);
}

QString ownChipText(const LeaderboardUser& user) {
    return isUnranked(user) ? QStringLiteral("Unranked") : QStringLiteral("#%1").arg(user.rank);
}

QString standingRankText(const LeaderboardUser& user) {
    return isUnranked(user) ? QStringLiteral("—") : QStringLiteral("#%1").arg(user.rank);
}

QString ownName(const LeaderboardUser& user) { return user.name.isEmpty() ? QStringLiteral("You") : user.name; }

JournalCard journalCard(const std::optional<StudyJournalEntryModel>& entry) {
    JournalCard card;
    // An entry with a mood but none of these three texts still shows the prompt. Testing `entry`
    // first keeps the later reads from touching an empty optional.
    card.logged = entry && (!entry->learned.isEmpty() || !entry->wentWell.isEmpty() || !entry->reflection.isEmpty());
    if (card.logged) {
        card.label = QStringLiteral("Today's Reflection Logged ") + entry->mood.emoji();
        card.text = entry->learned.isEmpty() ? entry->reflection : entry->learned;
        card.button = QStringLiteral("Edit");
    } else {
        card.label = QStringLiteral("Today's Prompt:");
        card.text = QStringLiteral("\"What was your biggest breakthrough today?\"");
        card.button = QStringLiteral("Write");
    }
    return card;
}

QList<LeaderboardUser> filterUsers(const QList<LeaderboardUser>& users, const QString& query) {
    const QString q = query.trimmed().toLower();
    // A blank query is no filter and returns everyone in the given order.
    if (q.isEmpty()) return users;
    QList<LeaderboardUser> out;
    for (const auto& user : users) {
        if (user.name.toLower().contains(q) || (user.targetExam && user.targetExam->toLower().contains(q))) {
            out.append(user);
        }
    }
    return out;
}

QList<int> podiumOrder(qsizetype topCount) {
    // Positions from left to right: second place, first in the middle, then third. A place nobody
    // holds is -1, so two users give 1, 0, -1.
    return {topCount > 1 ? 1 : -1, topCount > 0 ? 0 : -1, topCount > 2 ? 2 : -1};
}

QString doneCountText(const QList<TodoModel>& todos) {
    const auto done = std::count_if(todos.cbegin(), todos.cend(), [](const TodoModel& t) { return t.completed; });
    return QStringLiteral("%1/%2").arg(done).arg(todos.size());
}

BadgeTone badgeTone(const QString& badgeText) {
    const QString text = badgeText.toUpper();
    // Looks for the word anywhere in the text and in any case; text with neither word, even an
    // empty one, counts as Low.
    if (text.contains(QLatin1String("HIGH"))) return BadgeTone::High;
    if (text.contains(QLatin1String("MED"))) return BadgeTone::Medium;
    return BadgeTone::Low;
}

QDate pickerInitialDay(QDate chosen, QDate first, QDate last) {
    // Without a choice the picker opens on `first`. An invalid bound sets no limit on its side.
    if (!chosen.isValid()) return first;
    if (first.isValid() && chosen < first) return first;
    if (last.isValid() && chosen > last) return last;
    return chosen;
}

std::optional<QString> customLabelOf(const QString& chosen) {
    // The match is exact, so "high" in lower case is kept as a custom label.
    if (chosen == QLatin1String("High") || chosen == QLatin1String("Medium") || chosen == QLatin1String("Low")) {
        return std::nullopt;
    }
    return chosen;
}

QString repeatMessage(int dayCount, QDate lastDay, QDate today) {
    return QStringLiteral("Added task across %1 days until %2!").arg(dayCount).arg(dashboard::todoDateLabel(lastDay, today));
}

bool isPictureAddress(const std::optional<QString>& url) {
    if (!url || url->trimmed().isEmpty()) return false;
    // Strict parsing refuses malformed addresses instead of repairing them. A bare "photo.png"
    // fails for want of a scheme, and an address without a host fails the last test.
    const QUrl u(url->trimmed(), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty();
}

QString initialOf(const QString& name) {
    const QString trimmed = name.trimmed();
    // A name that is empty or only blanks gives "S", so there is a letter to show in either case.
    return trimmed.isEmpty() ? QStringLiteral("S") : trimmed.left(1).toUpper();
}

}  // namespace home
