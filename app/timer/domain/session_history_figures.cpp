/*
 * Flattens stored sessions into display rows and works out the history's figures and labels from
 * them. Sessions pass through rows() first, which fixes each title, mode and duration text; the
 * totals, average, distribution, mood share and filter then read those rows alone. Nothing is kept
 * between calls, so a changed session needs a new row before any figure reflects it. Modes and
 * moods are recognised by a fragment of their text, while subject tints need the whole name.
 */
#include "timer/domain/session_history_figures.h"

#include "base/us_date_format.h"

#include <QHash>
#include <algorithm>
#include <cmath>

SessionHistoryRow SessionHistoryRow::from(const StudySessionModel& s) {
    SessionHistoryRow row;
    row.id = s.id;
    row.subject = s.title();
    row.category = s.subject;
    row.mode = s.formattedMode();
    row.durationSeconds = s.durationSeconds;
    row.durationFormatted = s.formattedDuration();
    row.completedAt = s.completedAt;
    row.notes = s.notes;
    row.mood = s.mood;
    return row;
}

QString SessionHistoryRow::timestamp() const {
    return usdate::format(completedAt, QStringLiteral("EEE, MMM d, yyyy 'at' hh:mm a"));
}

namespace history {

QList<SessionHistoryRow> rows(const QList<StudySessionModel>& sessions) {
    QList<SessionHistoryRow> out;
    out.reserve(sessions.size());
    for (const auto& s : sessions) out.append(SessionHistoryRow::from(s));
    return out;
}

int totalMinutes(const QList<SessionHistoryRow>& rows) {
    // Seconds are added up first and rounded once, so short sessions are not lost: three of 20
    // seconds make 1 minute, where rounding each would give 0.
    qint64 seconds = 0;
    for (const auto& row : rows) seconds += row.durationSeconds;
    return roundedMinutes(seconds);
}

QString formatMinutes(int minutes) {
    const int h = minutes / 60;
    const int m = minutes % 60;
    if (h == 0) return QString::number(m) + QLatin1Char('m');
    return QStringLiteral("%1h %2m").arg(h).arg(m);
}

int averageMinutes(const QList<SessionHistoryRow>& rows) {
    // Without this return the division below would be 0 by 0, which has no whole-number result.
    if (rows.isEmpty()) return 0;
    // The average starts from the already rounded total: three rows of 50 seconds total 150
    // seconds, which rounds to 3 minutes, so the result is 1.
    return static_cast<int>(std::lround(static_cast<double>(totalMinutes(rows)) / rows.size()));
}

QList<DistributionEntry> focusDistribution(const QList<SessionHistoryRow>& rows, int limit) {
    QList<DistributionEntry> entries;
    // Maps each key to its position in `entries`, which keeps the order first seen. The positions
    // hold only until the sort below.
    QHash<QString, int> index;
    qint64 grandTotal = 0;
    for (const auto& row : rows) {
        QString key = row.category;
        if (key.isEmpty()) key = row.subject;
        if (key.isEmpty()) key = QStringLiteral("General");
        // A row without a length still counts as one minute. Rounding happens per row here, so
        // these minutes can add up to a different figure than totalMinutes gives.
        const int minutes = row.durationSeconds <= 0 ? 1 : roundedMinutes(row.durationSeconds);
        auto it = index.constFind(key);
        if (it == index.constEnd()) {
            index.insert(key, static_cast<int>(entries.size()));
            entries.append({key, minutes, 0});
        } else {
            entries[*it].minutes += minutes;
        }
        grandTotal += minutes;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.minutes > b.minutes; });
    if (entries.size() > limit) entries.resize(limit);
    // The divisor covers the entries cut off by `limit` too: with 60, 30 and 10 minutes and a
    // limit of 2, the fractions are 0.6 and 0.3 and do not add up to 1. The test avoids dividing
    // by zero when every row rounded to 0 minutes.
    for (auto& e : entries) e.fraction = grandTotal < 1 ? 0.0 : static_cast<double>(e.minutes) / grandTotal;
    return entries;
}

QString moodShareSentence(const QList<SessionHistoryRow>& rows) {
    if (rows.isEmpty()) return QStringLiteral("Start a focus timer to track your productivity and focus state.");
    int good = 0;
    for (const auto& row : rows) {
        const QString mood = row.mood.toLower();
        for (const char* word : {"laser", "high", "great", "good", "steady"}) {
            if (mood.contains(QLatin1String(word))) {
                ++good;
                // One match is enough; going on would count a mood holding two of the words twice
                // and could push the share above 100%.
                break;
            }
        }
    }
    const long percent = std::lround(100.0 * good / rows.size());
    return QString::number(percent) +
           QStringLiteral("% of logged study sessions were in high focus or productive state.");
}

bool passes(const SessionHistoryRow& row, const QString& filter, const QString& query) {
    // The chip matches either the stored subject or the full display title, exactly and with case.
    if (filter != QLatin1String("All") && row.category != filter && row.subject != filter) return false;
    if (query.isEmpty()) return true;
    // Only the row's side is lower-cased here, so a query with a capital letter finds nothing.
    return row.subject.toLower().contains(query) || row.notes.toLower().contains(query);
}

QString modeEmoji(const QString& mode) {
    const QString lower = mode.toLower();
    // The first match wins, in the same order as StudySessionModel::formattedMode and modeIcon.
    // Keep the three in step, or a mode's name, emoji and icon will disagree.
    if (lower.contains(QLatin1String("pomo"))) return QStringLiteral("🍅");
    if (lower.contains(QLatin1String("stop"))) return QStringLiteral("⏱️");
    if (lower.contains(QLatin1String("time"))) return QStringLiteral("⏳");
    return QStringLiteral("📖");
}

QString modeIcon(const QString& mode) {
    const QString lower = mode.toLower();
    if (lower.contains(QLatin1String("pomo"))) return QStringLiteral("alarm");
    if (lower.contains(QLatin1String("stop"))) return QStringLiteral("timer");
    if (lower.contains(QLatin1String("time"))) return QStringLiteral("hourglass_bottom");
    return QStringLiteral("menu_book");
}

QString moodLabel(const QString& mood) {
    const QString upper = mood.toUpper();
    if (upper.contains(QLatin1String("GREAT"))) return QStringLiteral("😄 Great");
    if (upper.contains(QLatin1String("GOOD"))) return QStringLiteral("😊 Good");
    if (upper.contains(QLatin1String("OKAY"))) return QStringLiteral("😐 Okay");
    if (upper.contains(QLatin1String("BAD"))) return QStringLiteral("😔 Bad");
    if (upper.contains(QLatin1String("TERRIBLE"))) return QStringLiteral("😫 Terrible");
    return mood;
}

ColorRole subjectTint(const QString& subject) {
    // Compares whole names, so a display title with a topic added, such as "English • Grammar",
    // gets the default tint.
    const QString s = subject.toLower();
    if (s == QLatin1String("mathematics") || s == QLatin1String("maths") ||
        s == QLatin1String("quantitative aptitude")) {
        return ColorRole::Accent;
    }
    if (s == QLatin1String("reasoning") || s == QLatin1String("logical reasoning")) return ColorRole::Violet;
    if (s == QLatin1String("english")) return ColorRole::Emerald;
    if (s == QLatin1String("general awareness") || s == QLatin1String("current affairs")) return ColorRole::Amber;
    if (s == QLatin1String("mock test")) return ColorRole::Pink;
    return ColorRole::Cyan;
}

}  // namespace history
