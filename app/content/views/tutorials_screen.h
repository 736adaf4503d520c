#pragma once
// Tutorial playlists (a slot of the main navigation): cards with a search
// and category pills, a sheet per playlist with its lessons around a player
// panel that plays nothing, removal of a playlist from the page, and a
// playlist manager that adds one to the page. Only the lessons' ticks are
// kept (on this device); the page's removals and additions last while it
// is shown.

#include "content/domain/tutorials_service.h"
#include "ui/mounted.h"

#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class CategoryPillBar;
class EmptyStateView;
class QGridLayout;
class SkeletonLoader;
namespace ui {
class IconButton;
class PageColumn;
class TextField;
}  // namespace ui

namespace content {
class PlaylistCard;
class VideoSheet;
}  // namespace content

class TutorialsScreen : public QWidget {
    Q_OBJECT
public:
    explicit TutorialsScreen(QWidget* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    const QList<TutorialPlaylistModel>& playlists() const { return m_playlists; }
    const QStringList& categories() const { return m_categories; }
    QString selectedCategory() const { return m_selectedCategory; }
    // Positions in playlists() of the cards shown, in order.
    QList<int> filteredPlaylists() const;
    // Pill counts, as the pills read them.
    QMap<QString, int> pillCounts() const;
    bool isWide() const;

    void selectCategory(const QString& category);
    void setSearch(const QString& text);
    // What the pull gesture does: the skeleton for 600 ms, no request.
    void refresh();
    // The video sheet of the playlist at `index` of playlists().
    QCoro::Task<void> showVideoPlayerModal(int index);
    QCoro::Task<void> deletePlaylist(int index);
    QCoro::Task<void> showAdminManagerModal();
    // Sets a lesson's tick as the sheet's check box does.
    void setLessonCompleted(int playlist, int lesson, bool completed);

    ui::TextField* searchField() const { return m_search; }
    CategoryPillBar* pillBar() const { return m_pills; }
    EmptyStateView* emptyView() const { return m_empty; }
    SkeletonLoader* loader() const { return m_loader; }
    QList<content::PlaylistCard*> cards() const { return m_cards; }

Q_SIGNALS:
    void loaded();
    void sheetOpened(content::VideoSheet* sheet);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ui::ViewTask loadPlaylists();
    QCoro::Task<void> pulled();
    ui::ViewTask startSheet(int index);
    ui::ViewTask startDelete(int index);
    ui::ViewTask startManager();
    void setLoading(bool loading);
    void rebuildPills();
    void rebuildCards();
    void applyFilter();

    bool m_isLoading = true;
    QString m_selectedCategory = QString::fromLatin1(tutorials::kAllPlaylists);
    QStringList m_categories = tutorials::builtInCategories();
    QList<TutorialPlaylistModel> m_playlists;
    tutorials::SearchIndex m_index;  // of m_playlists
    QString m_query;
    // What the grid places now: the cards' positions and its columns.
    QList<int> m_placed;
    int m_placedColumns = 0;
    bool m_wide = false;
    QTimer m_refreshHold;

    SkeletonLoader* m_loader = nullptr;
    ui::PageColumn* m_page = nullptr;
    QWidget* m_pillHolder = nullptr;
    CategoryPillBar* m_pills = nullptr;
    ui::TextField* m_search = nullptr;
    ui::IconButton* m_clear = nullptr;
    QWidget* m_grid = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    EmptyStateView* m_empty = nullptr;
    QList<content::PlaylistCard*> m_cards;
};
