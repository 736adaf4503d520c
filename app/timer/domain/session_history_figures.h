#pragma once
// What the session history shows of each session, and the figures it works
// out over the whole history: totals, the focus distribution and the share of
// sessions in a good mood.

#include "base/color_role.h"
#include "timer/domain/study_session_model.h"

#include <QList>
#include <QString>

struct SessionHistoryRow {
    QString id;
    // The display title (subject, or subject and topic, …).
    QString subject;
    // The subject as stored.
    QString category;
    QString mode;
    int durationSeconds = 0;
    QString durationFormatted;
    // When the session ended. Its text is formatted only for the rows on
    // screen: converting thousands of local times would hold the UI thread.
    QDateTime completedAt;
    QString notes;
    QString mood;

    // "Mon, Jan 5, 2026 at 10:30 AM"
    QString timestamp() const;

    static SessionHistoryRow from(const StudySessionModel& session);
};

namespace history {

QList<SessionHistoryRow> rows(const QList<StudySessionModel>& sessions);

// Sum of the rows' seconds in whole minutes, halves away from zero.
int totalMinutes(const QList<SessionHistoryRow>& rows);
// "45m", "1h 0m", "12h 5m".
QString formatMinutes(int minutes);
// Whole minutes per row, 0 without rows.
int averageMinutes(const QList<SessionHistoryRow>& rows);

struct DistributionEntry {
    QString subject;
    int minutes = 0;
    // Share of all minutes, 0 … 1.
    double fraction = 0;
};
// The subjects with the most minutes, largest first (equal totals in the
// order first seen), at most `limit`.
QList<DistributionEntry> focusDistribution(const QList<SessionHistoryRow>& rows, int limit = 5);

// "NN% of logged study sessions were in high focus or productive state." or
// the invitation to start when there are no rows.
QString moodShareSentence(const QList<SessionHistoryRow>& rows);

// Whether a row shows under the chip `filter` ("All" for every row) and the
// lower-cased search text `query`.
bool passes(const SessionHistoryRow& row, const QString& filter, const QString& query);

// "🍅", "⏱️", "⏳" or "📖".
QString modeEmoji(const QString& mode);
// The icon of a mode in the icon font, so that every mode draws in one
// style: "alarm" (Pomodoro), "timer" (Stopwatch), "hourglass_bottom"
// (Timed) or "menu_book" (anything else).
QString modeIcon(const QString& mode);
// "😄 Great" … "😫 Terrible", or the mood as stored.
QString moodLabel(const QString& mood);
// The subject's tint; any other subject is cyan.
ColorRole subjectTint(const QString& subject);

}  // namespace history
