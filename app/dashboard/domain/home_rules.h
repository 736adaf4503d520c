#pragma once
// The home dashboard's and the leaderboard screen's rules as pure functions:
// the summary figures, the week bars, the study tools and their columns, the
// journal card, the to-do card's counts and badges, the own standing and the
// leaderboard search. The views only lay out what these give.

#include "base/color_role.h"
#include "dashboard/domain/dashboard_data.h"
#include "dashboard/domain/leaderboard_models.h"
#include "dashboard/domain/todo_model.h"
#include "journal/domain/study_journal_entry_model.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace home {

// Today's Summary from today's minutes, the target and the sessions.
struct SummaryFigures {
    double progress = 0.0;  // 0 to 1
    int percent = 0;        // progress × 100 cut toward zero
    int minutesLeft = 0;    // 0 to 999
    QString timeText;       // "1h 5m"
    QString goalText;       // "/ 2h goal"
    QString sessionsText;   // "3 sessions • 55m left"
};
SummaryFigures summaryFigures(int todayMinutes, int targetMinutes, int sessions);

// The week the card draws: the record's week, else the default week.
QList<WeeklyActivityDay> shownWeek(const DashboardData& data, QDate today);
// The bar scale in pixels per hour, and a bar's height (8 to 70).
double barScale(const QList<WeeklyActivityDay>& week);
double barHeight(double scale, double hours);
// The selected index inside the week, else 0.
int selectedDay(int index, qsizetype weekLength);
// Today's column of the week: its weekday less one (Monday 0 ... Sunday 6).
int todayColumn(QDate today);
// "Total: 3h • Avg: 1h 30m/day" and "14 Jan: 1h 30m".
QString weekTotalsText(double totalHours, double averageHours);
QString selectedDayText(const WeeklyActivityDay& day);

// One study tool tile.
struct StudyTool {
    QString title;
    QString subtitle;
    QString icon;  // a Material icon name
    ColorRole tint = ColorRole::Accent;
    int page = 0;   // the slot it opens
    QString flag;   // its screen's feature flag
};
const QList<StudyTool>& studyTools();
// The tiles shown: none while "study_tools" is off, else those whose flag is on.
QList<StudyTool> shownTools(bool sectionEnabled, const std::function<bool(const QString&)>& isEnabled);
// Columns and width-to-height ratio of the tool grid at a section width.
int toolColumns(int width);
double toolAspect(int width);

// The own row of the weekly card and the standing bar: unranked when the
// rank is below 1 or there is no study time in seconds and minutes.
bool isUnranked(const LeaderboardUser& user);
QString ownChipText(const LeaderboardUser& user);      // "#5" or "Unranked"
QString standingRankText(const LeaderboardUser& user);  // "#5" or "—"
QString ownName(const LeaderboardUser& user);          // the name, or "You"

// The Daily Journal card.
struct JournalCard {
    bool logged = false;
    QString label;
    QString text;
    QString button;
};
JournalCard journalCard(const std::optional<StudyJournalEntryModel>& entry);

// The leaderboard search: the trimmed query, lower-cased, in the name or the exam.
QList<LeaderboardUser> filterUsers(const QList<LeaderboardUser>& users, const QString& query);
// The podium columns left to right: second, first, third (-1 for an empty place).
QList<int> podiumOrder(qsizetype topCount);

// The to-do card: "2/5", the badge tone of a priority text, and the day the
// picker opens on (the chosen day kept inside the picker's range).
QString doneCountText(const QList<TodoModel>& todos);
enum class BadgeTone { High, Medium, Low };
BadgeTone badgeTone(const QString& badgeText);
QDate pickerInitialDay(QDate chosen, QDate first, QDate last);
// The custom label of a chosen priority: none for "High", "Medium" and "Low".
std::optional<QString> customLabelOf(const QString& chosen);
// The repeat message: "Added task across 4 days until 5 Mar!".
QString repeatMessage(int dayCount, QDate lastDay, QDate today);

// Whether a picture address may be loaded (an http or https URL).
bool isPictureAddress(const std::optional<QString>& url);
// The initial shown in place of a picture: the name's first letter in
// capitals, or "S".
QString initialOf(const QString& name);

}  // namespace home
