#pragma once
// One mock test's report card: the score card with its band, the retest
// banner, the sections, the mistake diagnostics and the question grid with
// its outcome filter. Shows the record it is given at once and the stored
// (or server's) one when the load ends.

#include "mocks/domain/mock_records.h"
#include "ui/mounted.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
namespace ui {
class Chip;
class ScreenScaffold;
}  // namespace ui

namespace mocks {

class MockAnalysisScreen : public QWidget {
    Q_OBJECT
public:
    MockAnalysisScreen(const QString& mockId, std::optional<MockTest> mock, QWidget* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    const std::optional<MockTest>& mock() const { return m_mock; }
    const QString& selectedFilter() const { return m_selectedFilter; }
    void selectFilter(const QString& value);
    QCoro::Task<void> loadAnalysis();
    // Pushes the retest drill.
    void openRetest();

    ui::ScreenScaffold* scaffold() const { return m_scaffold; }
    // The grid's cells, in order ("Q1" …), and where each square lies in the
    // grid (named "mockGridCells").
    QStringList cellTexts() const;
    QList<QRect> cellRects() const;
    QList<ui::Chip*> filterChips() const { return m_chips; }

Q_SIGNALS:
    void loaded();

private:
    ui::ViewTask startLoad();
    void refreshViews();
    void refreshGrid();
    QWidget* buildScoreCard(const MockTest& mock);
    QWidget* buildRetestBanner();
    QWidget* buildSections(const MockTest& mock);
    QWidget* buildDiagnostics();
    QWidget* buildGrid();

    QString m_mockId;
    bool m_isLoading = true;
    std::optional<MockTest> m_mock;
    QString m_selectedFilter = QStringLiteral("ALL");

    ui::ScreenScaffold* m_scaffold = nullptr;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_grid = nullptr;  // the question grid
    class QLabel* m_shownCount = nullptr;
    QList<ui::Chip*> m_chips;
};

}  // namespace mocks
