#pragma once
// The class and study scheduler (the timetable slot of the main navigation):
// the active timetable's slots expanded into dated classes over 42 days, a
// week strip with an hour matrix ("Week") or a day timeline ("Day"), the
// selected day's agenda, the target exam countdowns and the week's workload.
//
// It shows the cached slots at once, then loads the timetable and the exams.
// Slots are added, edited and deleted through dialogs (slot_dialogs.h); the
// service keeps each change on the device and sends it (or queues it). Every
// move of the selected date rebuilds the expansion around it.

#include "exams/domain/exam_countdown.h"
#include "planner/domain/timetable_rules.h"
#include "planner/domain/timetable_slot.h"
#include "ui/mounted.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace plannerpage {
class CardColumns;
}
class QVBoxLayout;
class SkeletonLoader;
namespace ui {
class Button;
class Card;
class Label;
class PageColumn;
class PullToRefresh;
class SegmentedTabs;
}  // namespace ui

class TimetableScreen : public QWidget {
    Q_OBJECT
public:
    // `onOpenTimer` opens the focus timer (the agenda's and day cards' timer
    // buttons).
    explicit TimetableScreen(std::function<void()> onOpenTimer = {}, QWidget* parent = nullptr);

    // The page is wide (two columns) from this width on.
    static constexpr int kWideFrom = 820;
    // The hour list's height, and the rows' heights the scroll offset counts.
    static constexpr int kHourListHeight = 340;
    static constexpr int kFreeRowHeight = 32;
    static constexpr int kRowGap = 8;

    bool isLoading() const { return m_isLoading; }
    bool isWeekView() const { return m_isWeekView; }
    bool isWide() const { return m_wide; }
    const QDateTime& selectedDate() const { return m_selectedDate; }
    const QList<TimetableSlot>& slotList() const { return m_slots; }
    const std::vector<timetable::ClassSlotEntry>& classSlots() const { return m_classSlots; }
    const QList<timetable::ExamSummary>& exams() const { return m_exams; }
    // The selected day's entries by start (the agenda's order).
    std::vector<timetable::ClassSlotEntry> agendaEntries() const;

    // The student's moves.
    void setWeekView(bool week);
    // Back or forward by a week (week view) or a day, keeping the clock time.
    void stepDate(int direction);
    // Selects a date (a strip's cell keeps its clock time, a picked date is midnight).
    void selectDate(const QDateTime& date);
    void jumpToNow();
    // The dialogs (slot_dialogs.h); each returns once its dialog has closed.
    ui::ViewTask showAddSlotModal(QDateTime date, std::optional<int> defaultStartHour = std::nullopt);
    ui::ViewTask openEditSlotModal(timetable::ClassSlotEntry entry);
    ui::ViewTask openAddExamModal();
    ui::ViewTask pickDate();

    // Loads the timetable, then the exams (never fails).
    QCoro::Task<void> loadTimetable();
    // Scrolls the hour list to the present hour (today) or 8 AM.
    void scrollToCurrentHour(bool animate);

    QScrollArea* hourList() const { return m_hourList; }
    ui::PageColumn* page() const { return m_page; }
    ui::Card* scheduleCard() const { return m_scheduleCard; }
    ui::Card* agendaCard() const { return m_agendaCard; }
    ui::Card* examCard() const { return m_examCard; }
    ui::Card* overviewCard() const { return m_overviewCard; }
    SkeletonLoader* loader() const { return m_loader; }

Q_SIGNALS:
    // A load has ended and its results are shown.
    void loaded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildClassSlots();
    void showState();
    void arrange();
    void renderHeader();
    void renderSchedule();
    void renderWeekMatrix(QVBoxLayout* into);
    void renderDayTimeline(QVBoxLayout* into);
    void renderAgenda();
    void renderExams();
    void renderOverview();
    QWidget* matrixCard(const timetable::ClassSlotEntry& entry);
    QWidget* dayCard(const timetable::ClassSlotEntry& entry);
    QWidget* agendaTile(const timetable::ClassSlotEntry& entry);
    ui::ViewTask startLoad();
    QCoro::Task<void> pullRefresh();
    void afterFrameScroll(bool animate);
    void openTimer();

    std::function<void()> m_onOpenTimer;
    bool m_isLoading = true;
    bool m_isWeekView = true;
    bool m_wide = false;
    bool m_arranged = false;
    QDateTime m_selectedDate;
    QList<TimetableSlot> m_slots;
    std::vector<timetable::ClassSlotEntry> m_classSlots;
    QList<timetable::ExamSummary> m_exams;

    SkeletonLoader* m_loader = nullptr;
    ui::PageColumn* m_page = nullptr;
    ui::PullToRefresh* m_pull = nullptr;
    ui::Label* m_subtitle = nullptr;
    ui::SegmentedTabs* m_viewTabs = nullptr;
    ui::Label* m_dateLabel = nullptr;
    plannerpage::CardColumns* m_columns = nullptr;
    ui::Card* m_scheduleCard = nullptr;
    QVBoxLayout* m_scheduleBody = nullptr;
    ui::Card* m_agendaCard = nullptr;
    QVBoxLayout* m_agendaBody = nullptr;
    ui::Card* m_examCard = nullptr;
    QVBoxLayout* m_examBody = nullptr;
    ui::Card* m_overviewCard = nullptr;
    QVBoxLayout* m_overviewBody = nullptr;
    QPointer<QScrollArea> m_hourList;
};
