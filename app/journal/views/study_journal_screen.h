#pragma once
// The study journal (a slot of the main navigation): the stats banner, the
// reflection form of the selected day, the month calendar and the past
// reflections with search and mood chips. It shows the cached entries at
// once and the server's list when it comes; saves tell the student whether
// the server took the day or it waits on this device.

#include "journal/domain/journal_rules.h"
#include "ui/mounted.h"
#include "ui/tokens.h"

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QBoxLayout;
namespace ui {
class PageColumn;
class ScreenScaffold;
}  // namespace ui

namespace journal {

class JournalCalendarCard;
class JournalStatsBanner;
class PastReflectionsCard;
class ReflectionFormCard;

class StudyJournalScreen : public QWidget {
    Q_OBJECT
public:
    explicit StudyJournalScreen(QWidget* parent = nullptr);

    // The page is wide (the form beside the calendar and the past list) from
    // this width on.
    static constexpr int kWideFrom = ui::Breakpoint::kWideCharts;
    bool isWide() const { return m_wide; }

    bool isLoading() const { return m_isLoading; }
    bool isSaving() const { return m_isSaving; }
    const QDateTime& selectedDate() const { return m_selectedDate; }
    QDate displayedMonth() const { return m_displayedMonth; }
    const QString& selectedMoodLabel() const { return m_selectedMoodLabel; }
    int energyLevel() const { return m_energyLevel; }
    int productivityScore() const { return m_productivityScore; }
    const QString& moodFilter() const { return m_moodFilter; }
    const QString& searchQuery() const { return m_searchQuery; }
    const EntriesByDay& entriesByDate() const { return m_entries; }

    // Reloads everything: the list, then the selected day. Silent: without
    // the placeholder.
    QCoro::Task<void> loadAllJournalData(bool silent = false);
    // Fills the form for the selected day, then refreshes that day.
    QCoro::Task<void> loadEntryForSelectedDate();
    // The form from what the page knows of the selected day.
    void populateEntryForSelectedDate();
    // Moves the selected day by whole calendar days.
    void changeDay(int days);
    void jumpToToday();
    void selectDay(const QDate& day);
    void editEntry(const StudyJournalEntryModel& entry);
    void showMonth(const QDate& month);
    QCoro::Task<void> pickCustomDate();
    QCoro::Task<void> saveEntry();
    QCoro::Task<void> deleteEntry(StudyJournalEntryModel entry);
    void setMoodFilter(const QString& key);
    void setSearchQuery(const QString& text);

    ui::ScreenScaffold* scaffold() const { return m_scaffold; }
    ui::PageColumn* page() const { return m_page; }
    JournalStatsBanner* banner() const { return m_banner; }
    ReflectionFormCard* formCard() const { return m_form; }
    JournalCalendarCard* calendarCard() const { return m_calendar; }
    PastReflectionsCard* pastCard() const { return m_past; }
    QAbstractButton* refreshButton() const { return m_refresh; }

Q_SIGNALS:
    // A load (of the list and the day) has been applied.
    void loaded();
    // A save or a deletion has ended and been told to the student.
    void saveEnded();
    void deleteEnded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ui::ViewTask startLoad(bool silent);
    ui::ViewTask startDayLoad();
    ui::ViewTask startSave();
    ui::ViewTask startDelete(StudyJournalEntryModel entry);
    ui::ViewTask startPick();
    void setLoading(bool loading);
    // Everything drawn from the state: the banner, the form's day, button and
    // pill, the calendar and the past list.
    void refreshViews();
    void refreshPast();
    void arrange(bool wide);
    QString selectedKey() const;

    EntriesByDay m_entries;
    bool m_isLoading = true;
    bool m_isSaving = false;
    QDateTime m_selectedDate;
    QDate m_displayedMonth;
    QString m_selectedMoodLabel = QStringLiteral("Great");
    int m_energyLevel = 4;
    int m_productivityScore = 8;
    QString m_moodFilter = QStringLiteral("ALL");
    QString m_searchQuery;
    bool m_wide = false;

    ui::ScreenScaffold* m_scaffold = nullptr;
    ui::PageColumn* m_page = nullptr;
    QAbstractButton* m_refresh = nullptr;
    JournalStatsBanner* m_banner = nullptr;
    ReflectionFormCard* m_form = nullptr;
    JournalCalendarCard* m_calendar = nullptr;
    PastReflectionsCard* m_past = nullptr;
    QBoxLayout* m_cards = nullptr;
    QWidget* m_side = nullptr;
};

}  // namespace journal
