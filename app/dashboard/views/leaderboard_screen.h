#pragma once
// The Hall of Fame (a slot of the main navigation): students ranked by study
// time for a period, a podium for the first three, rank tiles for the rest, a
// search over names and exams, and the student's own standing pinned to the
// bottom. Draws the period's cached ranking at once and refreshes it in the
// background; a reply for a period no longer chosen is dropped.

#include "dashboard/domain/leaderboard_models.h"
#include "ui/mounted.h"

#include <QMap>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
namespace ui {
class Chip;
class IconButton;
class Label;
class PullToRefresh;
}  // namespace ui

class LeaderboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit LeaderboardScreen(std::function<void()> onBack, QWidget* parent = nullptr);
    ~LeaderboardScreen() override;

    static const QStringList& periods();  // TODAY, THIS_WEEK, THIS_MONTH, ALL_TIME
    static QString periodLabel(const QString& period);

    QString selectedPeriod() const { return m_selectedPeriod; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<LeaderboardResult>& result() const { return m_result; }
    QString searchQuery() const { return m_searchQuery; }
    bool isSearching() const { return m_isSearching; }
    bool isCompact() const { return m_compact; }
    // The users the page lists (the search applied).
    QList<LeaderboardUser> shownUsers() const;

    // Fetches the chosen period; silent keeps the page as it is meanwhile.
    QCoro::Task<void> loadLeaderboard(bool silent = false);
    void selectPeriod(const QString& period);
    void setSearching(bool on);
    void setSearchText(const QString& text);
    void resetTimePeriod();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    QWidget* buildAppBar();
    QWidget* buildControlsBar();
    QWidget* buildPodium(const QList<LeaderboardUser>& top);
    QWidget* buildPillar(const QColor& color, int place, const LeaderboardUser& user, bool isFirst);
    QWidget* buildRankTile(const LeaderboardUser& user);
    QWidget* buildStandingBar(const LeaderboardUser& user);
    QWidget* buildEmptyState();

    std::function<void()> m_onBack;
    QString m_selectedPeriod = QStringLiteral("THIS_WEEK");
    bool m_isLoading = true;
    std::optional<LeaderboardResult> m_result;
    QString m_searchQuery;
    bool m_isSearching = false;
    bool m_compact = false;

    QVBoxLayout* m_column = nullptr;
    QWidget* m_appBar = nullptr;
    QWidget* m_controls = nullptr;
    QLineEdit* m_search = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_standing = nullptr;
    ui::PullToRefresh* m_pull = nullptr;
};
