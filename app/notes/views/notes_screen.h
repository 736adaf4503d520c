#pragma once
// The notebook page: the notes as a two-column grid or a list, by tab (all,
// pinned, each folder, archive) and search; "New Note" and every card open
// the editor; each card's menu pins, duplicates, archives and deletes.
// Cached notes show at once; the server's follow.

#include "notes/domain/study_note.h"
#include "ui/mounted.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QScrollArea;
class QStackedWidget;
class SkeletonLoader;
class EmptyStateView;

namespace ui {
class Button;
class Chip;
class IconButton;
class Label;
class TextField;
}  // namespace ui

namespace notesui {

class NoteCard;

class NotesScreen : public QWidget {
    Q_OBJECT
public:
    explicit NotesScreen(std::function<void()> onBack, QWidget* parent = nullptr);

    const QList<StudyNote>& notes() const { return m_notes; }
    const QList<NoteFolderSummary>& folders() const { return m_folders; }
    QString selectedTab() const { return m_tab; }
    bool isGridView() const { return m_grid; }
    bool isLoading() const { return m_loading; }
    QList<StudyNote> filteredNotes() const;
    QList<NoteCard*> cards() const { return m_cards; }
    QList<ui::Chip*> tabChips() const { return m_tabChips; }
    ui::TextField* searchField() const { return m_search; }
    ui::Button* newNoteButton() const { return m_fab; }
    EmptyStateView* emptyView() const { return m_empty; }
    SkeletonLoader* loader() const { return m_loader; }

    void setSearch(const QString& text);
    void selectTab(const QString& key);
    void setGridView(bool grid);
    QCoro::Task<void> load();
    QCoro::Task<void> openEditor(std::optional<StudyNote> existing = std::nullopt);
    // "pin", "duplicate", "archive" or "delete" on a note.
    QCoro::Task<void> runAction(StudyNote note, QString action);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildTabs();
    void rebuildBody();
    void refreshHeader();
    void placeFab();
    void replaceNote(const StudyNote& note);

    std::function<void()> m_onBack;
    QList<StudyNote> m_notes;
    QList<NoteFolderSummary> m_folders;
    QString m_query;
    QString m_tab;
    bool m_grid = true;
    bool m_loading = true;

    ui::Label* m_subtitle = nullptr;
    ui::IconButton* m_gridButton = nullptr;
    ui::IconButton* m_listButton = nullptr;
    ui::TextField* m_search = nullptr;
    ui::IconButton* m_clearSearch = nullptr;
    QWidget* m_tabRow = nullptr;
    QList<ui::Chip*> m_tabChips;
    SkeletonLoader* m_loader = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_cardsBox = nullptr;
    EmptyStateView* m_empty = nullptr;
    QList<NoteCard*> m_cards;
    ui::Button* m_fab = nullptr;
};

// One note's card, as a list row or a grid tile.
class NoteCard : public QWidget {
    Q_OBJECT
public:
    NoteCard(const StudyNote& note, bool grid, QWidget* parent = nullptr);
    const StudyNote& note() const { return m_note; }
    ui::IconButton* menuButton() const { return m_menu; }
    // The card's colours for a colour name: background and border.
    static QColor background(const std::optional<QString>& color, const QWidget* context);
    static QColor border(const std::optional<QString>& color, const QWidget* context);

Q_SIGNALS:
    void opened();
    void actionChosen(const QString& action);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ui::ViewTask showMenu();
    StudyNote m_note;
    ui::IconButton* m_menu = nullptr;
};

}  // namespace notesui
