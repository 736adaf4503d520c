#pragma once
// The session history (a slot of the main navigation): every logged study
// session, newest first, with a search box and subject chips, four summary
// figures over the whole history, and on wide windows the focus distribution
// over the top five subjects and the share of sessions in a good mood. A
// session is deleted from its card; "Clear History" deletes them all.

#include "timer/domain/session_history_figures.h"
#include "ui/mounted.h"
#include "ui/virtual_list.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QAbstractScrollArea;
class QHBoxLayout;
class QStackedLayout;
class QVBoxLayout;
namespace ui {
class Chip;
class IconButton;
class Label;
class PageColumn;
class StatTile;
}  // namespace ui

// The cards of the sessions on the kit's virtualised list: only the rows in
// view are laid out and drawn, so a history of thousands of sessions scrolls
// as lightly as ten. A card's bin (or Delete, or its context menu, or a swipe)
// asks to delete it.
class SessionCardDelegate;
class SessionLogList : public ui::VirtualList {
    Q_OBJECT
public:
    explicit SessionLogList(QWidget* parent = nullptr);
    ~SessionLogList() override;
    void setRows(QList<SessionHistoryRow> rows);
    const QList<SessionHistoryRow>& rows() const { return m_model.items(); }
    // Height of the whole list at `width`.
    int totalHeight(int width) const { return contentHeight(width); }
    // Row `index`'s bin button in the whole list's coordinates.
    QRect binRect(int index) const;

Q_SIGNALS:
    void deleteRequested(const SessionHistoryRow& row);

private:
    ui::ItemListModel<SessionHistoryRow> m_model;
    std::unique_ptr<SessionCardDelegate> m_delegate;
};

class SessionHistoryScreen : public QWidget {
    Q_OBJECT
public:
    using Navigate = std::function<void(int)>;
    explicit SessionHistoryScreen(Navigate onNavigate, QWidget* parent = nullptr);
    ~SessionHistoryScreen() override;

    bool isLoading() const { return m_isLoading; }
    const QList<SessionHistoryRow>& sessionRows() const { return m_sessionRows; }
    QStringList filters() const { return m_filters; }
    QString selectedFilter() const { return m_selectedFilter; }
    QString searchQuery() const { return m_searchQuery; }
    // The rows the list shows.
    QList<SessionHistoryRow> visibleRows() const;
    bool isWide() const { return m_wide; }
    SessionLogList* list() const { return m_list; }
    QAbstractScrollArea* scrollArea() const;

    // Cached sessions at once, then the server's merged with them.
    QCoro::Task<void> loadHistoryData();
    ui::ViewTask deleteRow(SessionHistoryRow row);
    ui::ViewTask clearHistory();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void populateSessionList(const QList<StudySessionModel>& sessions);
    void setSearch(const QString& text);
    void selectFilter(const QString& filter);
    void rebuildFilterChips();
    void arrange();
    void refresh();
    QWidget* buildSkeleton();

    Navigate m_onNavigate;
    bool m_isLoading = true;
    QString m_searchQuery;
    QString m_selectedFilter = QStringLiteral("All");
    QStringList m_filters = {
        QStringLiteral("All"),       QStringLiteral("Mathematics"),       QStringLiteral("Reasoning"),
        QStringLiteral("English"),   QStringLiteral("General Awareness"), QStringLiteral("Current Affairs"),
        QStringLiteral("Mock Test"), QStringLiteral("Vocabulary")};
    QList<SessionHistoryRow> m_sessionRows;
    // Counts local changes of the rows (deletions).
    quint64 m_rowsGeneration = 0;
    bool m_wide = false;

    QStackedLayout* m_stack = nullptr;
    QWidget* m_skeleton = nullptr;
    class Scroller;
    Scroller* m_page = nullptr;
    QWidget* m_top = nullptr;
    QList<ui::StatTile*> m_metricValues;
    QHBoxLayout* m_chipRow = nullptr;
    QList<ui::Chip*> m_chips;
    ui::IconButton* m_clearSearch = nullptr;
    QWidget* m_searchBox = nullptr;
    QWidget* m_analytics = nullptr;
    QVBoxLayout* m_distributionRows = nullptr;
    ui::Label* m_moodShare = nullptr;
    SessionLogList* m_list = nullptr;
    QWidget* m_empty = nullptr;
};
