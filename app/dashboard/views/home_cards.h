#pragma once
// The cards of the home dashboard, each a thin view over what the home's
// rules (dashboard/domain/home_rules.h) give: the hero greeting, Start
// Studying, Today's Summary, This Week Activity, the Study Tools grid, the
// Weekly Leaderboard and the Daily Journal. They hold no state of their own
// beyond what they show and leave the page only through their signals.

#include "dashboard/domain/dashboard_data.h"
#include "dashboard/domain/home_rules.h"
#include "dashboard/domain/leaderboard_models.h"
#include "journal/domain/study_journal_entry_model.h"
#include "ui/surface.h"
#include "ui/titled_card.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
namespace ui {
class BarChart;
class Button;
class Label;
class LinesLabel;
class ProgressRing;
class Badge;
}  // namespace ui

namespace home {

// The greeting card: "Good Morning, Asha! 👋", a fixed line, the motto chip
// and the streak strip. Wide: the texts left, the chip right; narrow: the
// chip first.
class HeroGreetingCard : public ui::Card {
    Q_OBJECT
public:
    explicit HeroGreetingCard(QWidget* parent = nullptr);
    void setGreeting(const QString& line);
    void setStreak(int days);
    void setWide(bool wide);
    bool isWide() const { return m_wide; }
    QString greeting() const { return m_greetingText; }
    QString streakText() const;

private:
    void arrange();
    bool m_wide = false;
    QString m_greetingText;
    QVBoxLayout* m_column;
    QWidget* m_top = nullptr;
    ui::LinesLabel* m_greeting;
    ui::Label* m_line;
    ui::Badge* m_motto;
    ui::Label* m_streak;
};

// "Start Studying": three mode cards that ask for the timer in their mode.
class StartStudyingCard : public ui::TitledCard {
    Q_OBJECT
public:
    explicit StartStudyingCard(QWidget* parent = nullptr);

Q_SIGNALS:
    // "Pomodoro", "Stopwatch" or "Timed".
    void modeChosen(const QString& mode);
};

// Today's Summary: the ring, today's time against the goal, sessions and
// minutes left, two fixed tiles and "+ Log Session Manually".
class TodaySummaryCard : public ui::TitledCard {
    Q_OBJECT
public:
    explicit TodaySummaryCard(QWidget* parent = nullptr);
    void setFigures(const SummaryFigures& figures);
    const SummaryFigures& figures() const { return m_figures; }
    // A fixed height whose room the content spreads over (none: natural).
    void setSpread(std::optional<int> height);
    ui::ProgressRing* ring() const { return m_ring; }

Q_SIGNALS:
    void logSessionClicked();

private:
    SummaryFigures m_figures;
    QVBoxLayout* m_column;
    QList<QWidget*> m_spreadGaps;
    ui::ProgressRing* m_ring;
    ui::Label* m_time;
    ui::Label* m_goal;
    ui::Label* m_sessions;
};

// This Week Activity: one bar a day, the selected one picked by a tap, and
// the week's totals under them.
class ThisWeekCard : public ui::TitledCard {
    Q_OBJECT
public:
    explicit ThisWeekCard(QWidget* parent = nullptr);
    // The week shown, the selected day (already inside it) and the totals.
    void setWeek(const QList<WeeklyActivityDay>& week, int selected, double totalHours, double averageHours);
    ui::BarChart* chart() const { return m_chart; }
    QString totalsText() const;
    QString selectedText() const;

Q_SIGNALS:
    void daySelected(int index);
    void detailsClicked();

private:
    QList<WeeklyActivityDay> m_week;
    int m_selectedIndex = 0;
    double m_totalHours = 0;
    double m_averageHours = 0;
    ui::BarChart* m_chart;
    ui::Label* m_totals;
    ui::Label* m_selected;
};

// Study Tools: the heading and the grid of the tools whose flags are on,
// with the server's pulsing badges; nothing at all while none is shown.
class StudyToolsSection : public QWidget {
    Q_OBJECT
public:
    explicit StudyToolsSection(QWidget* parent = nullptr);
    // Reads the feature flags again and rebuilds the tiles.
    void refresh();
    const QList<StudyTool>& tools() const { return m_tools; }
    int columns() const { return m_columns; }
    QWidget* tile(int index) const;

Q_SIGNALS:
    void toolChosen(int page);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    QList<StudyTool> m_tools;
    ui::SectionTitle* m_heading;
    ui::Label* m_count;
    QWidget* m_grid;
    QList<QWidget*> m_tiles;
    int m_columns = 2;
};

// The Weekly Leaderboard: this week's top three with medals and the
// student's own standing.
class WeeklyLeaderboardCard : public ui::TitledCard {
    Q_OBJECT
public:
    explicit WeeklyLeaderboardCard(QWidget* parent = nullptr);
    void setResult(const std::optional<LeaderboardResult>& result);
    // The inner margin of a window narrower than 380.
    void setCompact(bool compact);
    // The texts shown, for tests: "🥇|Asha|UPSC|2h 0m" a medal row,
    // "own|#5|Asha|2h 0m 🌟" the own row, or the empty line.
    QStringList rows() const;

Q_SIGNALS:
    void openLeaderboard();

private:
    void rebuild();
    std::optional<LeaderboardResult> m_result;
    QVBoxLayout* m_column;
    QWidget* m_body = nullptr;
    QStringList m_rows;
};

// The Daily Journal: today's reflection, or the prompt to write one.
class DailyJournalCard : public ui::TitledCard {
    Q_OBJECT
public:
    explicit DailyJournalCard(QWidget* parent = nullptr);
    void setEntry(const std::optional<StudyJournalEntryModel>& entry);
    const JournalCard& shown() const { return m_shown; }

Q_SIGNALS:
    void openJournal();

private:
    JournalCard m_shown;
    ui::Label* m_label;
    ui::LinesLabel* m_text;
    ui::Button* m_button;
};

}  // namespace home
