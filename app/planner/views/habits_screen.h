#pragma once
// The habit tracker (the habits slot of the main navigation): this month's
// habits as a tick matrix ("Grid") or as cards ("Cards"), with the day
// filters, today's and yesterday's ticks, the month's note (saved 900 ms
// after the last keystroke, and when the page closes), the analytics cards
// and charts, and the add and edit dialogs.
//
// It shows the cached month (or four starter habits) at once and refreshes
// the month and its analytics in the background. The page keeps the month
// and the day it was opened on.

#include "planner/domain/habits_month.h"
#include "ui/mounted.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class HabitDayColumns;
class HabitNamesColumn;
namespace plannerpage {
class CardColumns;
}
class QVBoxLayout;
class SkeletonLoader;
namespace ui {
class BarChart;
class Card;
class FractionAreaChart;
class Label;
class PageColumn;
class ProgressRing;
class SegmentedTabs;
class TextField;
}  // namespace ui

class HabitsScreen : public QWidget {
    Q_OBJECT
public:
    explicit HabitsScreen(QWidget* parent = nullptr);
    ~HabitsScreen() override;

    static constexpr int kWideFrom = 820;
    static constexpr int kNoteSaveMs = 900;

    int year() const { return m_focusedDate.date().year(); }
    int month() const { return m_focusedDate.date().month(); }
    int activeDay() const { return m_activeDay; }
    int daysInMonth() const { return m_focusedDate.date().daysInMonth(); }
    QString monthLabel() const;
    bool isCardsView() const { return m_isCardsView; }
    bool isWide() const { return m_wide; }
    const QString& selectedFilter() const { return m_selectedFilter; }
    const QList<HabitView>& habitList() const { return m_habits; }
    const HabitsAnalytics& analytics() const { return m_analytics; }
    QList<int> displayedDays() const;
    QString noteText() const;
    bool isNoteSavePending() const { return m_noteSaveTimer.isActive(); }

    // The student's moves.
    void setCardsView(bool cards);
    void selectFilter(const QString& filter);
    // A tap on a day of a habit (by its place on the page).
    void onDayTap(int habitIndex, int day);
    void setNoteText(const QString& text);  // as typed
    ui::ViewTask showAddHabitModal();
    ui::ViewTask showEditHabitModal(int habitIndex);

    // The refresh of the month and its analytics (never fails).
    QCoro::Task<void> loadHabits();
    void scrollToToday();

    // Parts, for tests.
    HabitNamesColumn* namesColumn() const { return m_names; }
    HabitDayColumns* dayColumns() const { return m_days; }
    QScrollArea* dayScroll() const { return m_dayScroll; }
    ui::ProgressRing* progressRing() const { return m_ring; }
    ui::FractionAreaChart* consistencyChart() const { return m_consistency; }
    ui::BarChart* weeklyChart() const { return m_weekly; }
    ui::TextField* noteField() const { return m_note; }
    SkeletonLoader* loader() const { return m_loader; }
    ui::PageColumn* page() const { return m_page; }

Q_SIGNALS:
    void loaded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrange();
    void showState();
    void renderTracker();
    int trackerWidth() const;
    void renderAnalytics();
    QColor habitColor(const HabitView& habit) const;
    QWidget* buildHabitCard(int index);
    ui::ViewTask startLoad();
    QCoro::Task<void> pullRefresh();
    void saveNoteNow();
    void noteEdited();

    QDateTime m_focusedDate;
    int m_activeDay = 1;
    bool m_isLoading = true;
    bool m_isCardsView = false;
    bool m_wide = false;
    bool m_arranged = false;
    bool m_settingNote = false;
    int m_trackerWidth = -1;  // the card's room the matrix was last built for
    QString m_selectedFilter = QStringLiteral("Current");
    QList<HabitView> m_habits;
    HabitsAnalytics m_analytics;
    QTimer m_noteSaveTimer;

    SkeletonLoader* m_loader = nullptr;
    ui::PageColumn* m_page = nullptr;
    plannerpage::CardColumns* m_columns = nullptr;
    QList<QWidget*> m_leftCards;
    QList<QWidget*> m_rightCards;
    QWidget* m_analyticsTitle = nullptr;
    ui::Card* m_tracker = nullptr;
    QVBoxLayout* m_trackerBody = nullptr;
    ui::Label* m_trackerTitle = nullptr;
    ui::Label* m_trackerCounts = nullptr;
    ui::Label* m_overallPill = nullptr;
    ui::SegmentedTabs* m_viewToggle = nullptr;
    QList<QWidget*> m_filterChips;
    QWidget* m_viewHolder = nullptr;
    QVBoxLayout* m_viewLayout = nullptr;
    HabitNamesColumn* m_names = nullptr;
    HabitDayColumns* m_days = nullptr;
    QPointer<QScrollArea> m_dayScroll;
    ui::TextField* m_note = nullptr;
    ui::Label* m_noteCount = nullptr;
    QVBoxLayout* m_statsGrid = nullptr;
    QWidget* m_statsHolder = nullptr;
    ui::FractionAreaChart* m_consistency = nullptr;
    ui::BarChart* m_weekly = nullptr;
    ui::Label* m_weeklyBadge = nullptr;
    ui::ProgressRing* m_ring = nullptr;
    ui::Label* m_ringBadge = nullptr;
    QVBoxLayout* m_ringMetrics = nullptr;
    ui::Label* m_ratesCount = nullptr;
    QVBoxLayout* m_ratesBody = nullptr;
};
