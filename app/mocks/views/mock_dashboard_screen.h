#pragma once
// The mock dashboard (a slot of the main navigation): the predicted band,
// the ways into error analysis and weak topics, three figures, the mistake
// patterns and the recent tests; its floating button logs a new test and
// the dashboard loads again when one was saved.

#include "mocks/domain/mock_dashboard.h"
#include "ui/mounted.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
namespace ui {
class Button;
class IconButton;
class ScreenScaffold;
class StatTile;
}  // namespace ui

namespace mocks {

class MockDashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit MockDashboardScreen(std::function<void()> onBack = {}, QWidget* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const MockDashboardData& data() const { return m_data; }

    // Loads the figures; completes when the load has ended either way.
    QCoro::Task<void> loadDashboard();
    // Pushes the entry page and reloads when it closes with a saved test.
    QCoro::Task<void> openEntry();
    void openErrorAnalysis();
    void openWeakTopics();
    void openMock(const MockTest& mock);

    ui::ScreenScaffold* scaffold() const { return m_scaffold; }
    ui::Button* fab() const { return m_fab; }
    QList<ui::StatTile*> figureTiles() const { return m_tiles; }

Q_SIGNALS:
    // A load has been applied (or has failed) on screen.
    void loaded();

private:
    ui::ViewTask startLoad();
    ui::ViewTask startEntry();
    void refreshViews();
    QWidget* buildBandCard(const QString& examLabel);
    QWidget* buildQuickActions();
    QWidget* buildFigures();
    QWidget* buildMistakes();
    QWidget* buildRecent();

    std::function<void()> m_onBack;
    bool m_isLoading = true;
    std::optional<QString> m_errorMessage;
    MockDashboardData m_data;

    ui::ScreenScaffold* m_scaffold = nullptr;
    QVBoxLayout* m_body = nullptr;
    ui::Button* m_fab = nullptr;
    QList<ui::StatTile*> m_tiles;
};

}  // namespace mocks
