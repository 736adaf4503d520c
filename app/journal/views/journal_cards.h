#pragma once
// The study journal's other cards: the stats banner (streak, total entries,
// the two averages), the month calendar that marks the days with an entry,
// and the past reflections with their search, mood chips and rows. They hold
// no state of their own: the screen tells them what to show and hears what
// the student does.

#include "journal/domain/study_journal_entry_model.h"
#include "ui/surface.h"
#include "ui/virtual_list.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>

namespace ui {
class Chip;
class IconButton;
class Label;
class MonthGrid;
class PageList;
class SearchField;
}  // namespace ui

namespace journal {

class JournalStatsBanner : public ui::Card {
    Q_OBJECT
public:
    explicit JournalStatsBanner(QWidget* parent = nullptr);
    void setValues(const QString& streak, const QString& total, const QString& focus, const QString& energy);
    // "Streak", "Total Entries", "Avg Focus", "Avg Energy": their values now.
    QStringList values() const;

private:
    QList<ui::Label*> m_values;
};

class JournalCalendarCard : public ui::Card {
    Q_OBJECT
public:
    explicit JournalCalendarCard(QWidget* parent = nullptr);
    // The month shown, the selected day and the days that have an entry.
    void show(int year, int month, const QDate& selected, const QSet<QDate>& entryDays);

    ui::MonthGrid* grid() const { return m_grid; }
    ui::Label* title() const { return m_title; }
    ui::IconButton* previousButton() const { return m_previous; }
    ui::IconButton* nextButton() const { return m_next; }

Q_SIGNALS:
    void previousMonthClicked();
    void nextMonthClicked();
    void dayTapped(const QDate& day);

private:
    ui::MonthGrid* m_grid;
    ui::Label* m_title;
    ui::IconButton* m_previous;
    ui::IconButton* m_next;
    QDate m_selected;
    QSet<QDate> m_entryDays;
};

// The rows of the past reflections: each entry as a bordered card with its
// mood, day, figures and texts, and its edit and delete buttons.
class PastReflectionDelegate : public ui::ListDelegate {
public:
    static inline const QString kEdit = QStringLiteral("edit");
    static inline const QString kDelete = QStringLiteral("delete");

    explicit PastReflectionDelegate(const ui::ItemListModel<StudyJournalEntryModel>& model);
    ~PastReflectionDelegate() override;

    int rowHeight(const QAbstractItemModel& model, int row, int width) const override;
    int spacing() const override;
    void prepare(ui::ListSlot& slot, const QAbstractItemModel& model, int width) const override;
    void paint(QPainter& p, const QRect& rect, const ui::ListSlot& slot, const QAbstractItemModel& model,
               const ui::ListRowState& state, const QWidget* context) const override;
    QList<ui::ListAction> actions(const QAbstractItemModel& model, int row) const override;
    QRect actionRect(const QAbstractItemModel& model, int row, const QRect& rect, const QString& id) const override;

    // Where a row's parts go at a width.
    struct Layout;

private:
    Layout layoutOf(const StudyJournalEntryModel& entry, int width) const;
    const ui::ItemListModel<StudyJournalEntryModel>& m_model;
    struct Measure;
    std::unique_ptr<Measure> m_measure;
};

class PastReflectionsCard : public ui::Card {
    Q_OBJECT
public:
    explicit PastReflectionsCard(QWidget* parent = nullptr);
    ~PastReflectionsCard() override;

    // The rows shown (already filtered), the chosen chip and the empty text.
    void show(const QList<StudyJournalEntryModel>& rows, const QString& moodFilter, const QString& emptyText);
    // Empties the search field (as its clear button does).
    void clearSearch();
    QString searchText() const;

    const QList<StudyJournalEntryModel>& rows() const { return m_model.items(); }
    ui::Label* title() const { return m_title; }
    ui::SearchField* searchField() const { return m_search; }
    const QList<ui::Chip*>& filterChips() const { return m_chips; }
    ui::VirtualList* list() const;
    ui::Label* emptyLabel() const { return m_emptyText; }
    QWidget* emptyView() const { return m_empty; }

Q_SIGNALS:
    void searchChanged(const QString& text);
    void filterChosen(const QString& key);
    void editRequested(const StudyJournalEntryModel& entry);
    void deleteRequested(const StudyJournalEntryModel& entry);

private:
    ui::Label* m_title;
    ui::SearchField* m_search;
    QList<ui::Chip*> m_chips;
    ui::ItemListModel<StudyJournalEntryModel> m_model;
    std::unique_ptr<PastReflectionDelegate> m_delegate;
    ui::PageList* m_rows;
    QWidget* m_empty;
    ui::Label* m_emptyText;
};

}  // namespace journal
