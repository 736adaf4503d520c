#pragma once
// The session history (slot 8 of the main navigation): every logged study
// session, newest first, with a search box and subject chips, four summary
// figures over the whole history, and on wide windows the focus distribution
// over the top five subjects and the share of sessions in a good mood. A
// session is deleted from its card; "Clear History" deletes them all.

#include "timer/domain/session_history_figures.h"
#include "ui/mounted.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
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
}  // namespace ui

// The cards of the sessions, painted row by row. The widget is a window onto
// the whole list, never taller than the view: only the rows in view are laid
// out on screen and drawn, so a history of thousands of sessions scrolls as
// lightly as ten.
class SessionLogList : public QWidget {
    Q_OBJECT
public:
    explicit SessionLogList(QWidget* parent = nullptr);
    void setRows(QList<SessionHistoryRow> rows);
    const QList<SessionHistoryRow>& rows() const { return m_rows; }
    // Height of the whole list at `width`.
    int totalHeight(int width) const;
    // Where in the whole list this widget's top edge is.
    void setViewOffset(int offset);
    int viewOffset() const { return m_offset; }
    // Row `index` and its bin button in the whole list's coordinates.
    QRect rowRect(int index) const;
    QRect binRect(int index) const;

Q_SIGNALS:
    void deleteRequested(const SessionHistoryRow& row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Geometry {
        int top = 0;
        int height = 0;
        int notesHeight = 0;
    };
    void relayout(int width) const;
    int rowAt(int y) const;
    void paintRow(QPainter& p, int index);
    int m_offset = 0;

    QList<SessionHistoryRow> m_rows;
    mutable QList<Geometry> m_geometry;
    mutable int m_laidOutWidth = -1;
    mutable int m_totalHeight = 0;
    int m_hoveredBin = -1;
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
    bool m_wide = false;

    QStackedLayout* m_stack = nullptr;
    QWidget* m_skeleton = nullptr;
    class Scroller;
    Scroller* m_page = nullptr;
    QWidget* m_top = nullptr;
    QList<ui::Label*> m_metricValues;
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
