#pragma once
// The focus timer page (a slot of the main navigation). It shows and drives
// the one timer engine in three modes: Pomodoro (a focus countdown followed
// by a 300-second break, in a cycle of four sets), Timed (a countdown of a
// chosen length) and Stopwatch (counts up). The student picks the subject,
// starts, pauses, resets and saves; a finished or saved session is confirmed
// in the session-complete modal and logged through the study-session
// service. The page also shows today's figures, today's sessions and tips.
//
// The main navigation builds a new page on every switch to the slot; the
// engine, not the page, keeps a running timer. A focus countdown that ended
// while no page was shown is handled when the next page is created.

#include "timer/domain/study_session_model.h"
#include "ui/list_row.h"
#include "ui/mounted.h"
#include "ui/virtual_list.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QBoxLayout;
class QGridLayout;
class QHBoxLayout;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
namespace ui {
class Button;
class Card;
class Chip;
class StatTile;
class IconButton;
class Icon;
class SegmentedTabs;
class Label;
class PageColumn;
}  // namespace ui
namespace timerui {
class PlayButton;
class PomodoroSteps;
class TimerDial;
}  // namespace timerui

class TimerScreen : public QWidget {
    Q_OBJECT
public:
    using Navigate = std::function<void(int)>;

    // A row of today's session card.
    struct SessionLogRow {
        QString id;
        QString subject;   // the session's title
        QString duration;  // "25m 0s"
        QString mode;      // "Pomodoro"
        QString time;      // "09:05 PM"
        QString mood;      // as stored
        QColor color;
    };

    explicit TimerScreen(Navigate onNavigate, QString initialMode = {}, QWidget* parent = nullptr);
    ~TimerScreen() override;

    // The page's state, as shown.
    bool isLoading() const { return m_isLoading; }
    QString mode() const { return m_mode; }
    QString subject() const { return m_subject; }
    bool isMuted() const { return m_isMuted; }
    bool isBreak() const { return m_isBreak; }
    QStringList subjects() const { return m_subjects; }
    int focusMinutes() const { return m_focusMinutes; }
    int remainingSeconds() const { return m_remainingSeconds; }
    int stopwatchSeconds() const { return m_stopwatchSeconds; }
    bool isRunning() const { return m_isRunning; }
    int pomodoroSet() const { return m_pomodoroSet; }
    int todayMinutes() const { return m_todayMinutes; }
    int todaySessions() const { return m_todaySessions; }
    const QList<SessionLogRow>& sessionLogs() const { return m_sessionLogs; }
    // Today's sessions as listed, and row `index` as its list paints it.
    ui::VirtualList* todayList() const;
    ui::ListRow todayRow(int index) const;
    bool isWide() const { return m_wide; }

    // Seconds the current phase has counted (what a save would log).
    int elapsedSeconds() const;
    // Mood with its emoji: "😊 Good", or the mood as stored.
    static QString formatMoodWithEmoji(const QString& mood);

    // Loads the cached figures at once, then refreshes them from the server.
    QCoro::Task<void> loadTimerData();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Sizes the dial to the room the page's height leaves for it.
    void fitDial();
    // Engine mirror and handlers.
    void onBgStateChanged();
    void handleFinishedPhase(bool isBreak, int countedSeconds);
    void handleCompletionLeftByEngine();
    void toggleTimer();
    void resetTimer();
    void skipPomodoro();
    void setFocusPreset(int minutes);
    void switchMode(const QString& mode);
    QCoro::Task<void> saveActiveSession(std::optional<int> customDurationSec = std::nullopt);
    QCoro::Task<void> completeFocusAndStartBreak(int countedSeconds);
    void breakFinished();
    ui::ViewTask enterPipMode();
    ui::ViewTask deleteSessionRow(SessionLogRow row);
    ui::ViewTask deleteSubject(QString name);
    ui::ViewTask showAddSubjectDialog();
    void populateSessionLogs(const QList<StudySessionModel>& sessions);
    void applySubjects(const QStringList& subjects);

    // Derived values.
    int phaseLength() const { return m_isBreak ? 300 : m_focusMinutes * 60; }
    QColor activeColor() const;

    // Building and showing.
    QWidget* buildHeader();
    QWidget* buildModeSwitcher();
    QWidget* buildSubjectCard();
    QWidget* buildControlConsole();
    QWidget* buildPomodoroCard();
    QWidget* buildStatsGrid();
    QWidget* buildSessionHistoryCard();
    QWidget* buildTipsCard();
    QWidget* buildSkeleton();
    void arrange();
    void refresh();
    void rebuildSubjectChips();
    void rebuildSessionRows();
    void layoutStatCells();

    Navigate m_onNavigate;

    bool m_isLoading = true;
    QString m_mode = QStringLiteral("Pomodoro");
    QString m_subject = QStringLiteral("Mathematics");
    bool m_isMuted = false;
    bool m_isBreak = false;
    QStringList m_subjects = {QStringLiteral("Mathematics"),    QStringLiteral("Reasoning"),
                              QStringLiteral("English"),        QStringLiteral("General Awareness"),
                              QStringLiteral("Mock Test"),      QStringLiteral("Vocabulary"),
                              QStringLiteral("Current Affairs")};
    int m_focusMinutes = 25;
    int m_breakMinutes = 5;
    int m_remainingSeconds = 1500;
    int m_stopwatchSeconds = 0;
    bool m_isRunning = false;
    int m_pomodoroSet = 1;
    int m_todayMinutes = 0;
    int m_todaySessions = 0;
    QList<SessionLogRow> m_sessionLogs;

    bool m_wide = false;
    bool m_arranged = false;

    QStackedLayout* m_stack = nullptr;
    QWidget* m_skeleton = nullptr;
    ui::PageColumn* m_page = nullptr;
    QWidget* m_body = nullptr;

    // Header.
    QWidget* m_header = nullptr;
    ui::Card* m_phaseTile = nullptr;
    ui::Icon* m_phaseIcon = nullptr;
    ui::IconButton* m_muteButton = nullptr;
    // Sections.
    QWidget* m_modeSwitcher = nullptr;
    ui::SegmentedTabs* m_modeTabs = nullptr;
    QWidget* m_subjectCard = nullptr;
    QHBoxLayout* m_chipRow = nullptr;
    QList<ui::Chip*> m_subjectChips;
    timerui::TimerDial* m_dial = nullptr;
    QWidget* m_console = nullptr;
    timerui::PlayButton* m_playButton = nullptr;
    ui::IconButton* m_skipButton = nullptr;
    ui::IconButton* m_saveIcon = nullptr;
    ui::Button* m_saveAndLog = nullptr;
    QWidget* m_presetRow = nullptr;
    QList<ui::Chip*> m_presets;
    QWidget* m_pomodoroCard = nullptr;
    ui::Label* m_pomodoroTitle = nullptr;
    ui::Label* m_phaseBadge = nullptr;
    timerui::PomodoroSteps* m_steps = nullptr;
    QWidget* m_statsGrid = nullptr;
    QList<ui::StatTile*> m_statCards;
    ui::Card* m_historyCard = nullptr;
    ui::Label* m_historyEmpty = nullptr;
    ui::VirtualListView* m_todayList = nullptr;
    ui::ItemListModel<SessionLogRow> m_todayModel;
    std::unique_ptr<ui::ListRowDelegate> m_todayDelegate;
    QWidget* m_tipsCard = nullptr;
};
