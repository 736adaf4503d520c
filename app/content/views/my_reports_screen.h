#pragma once
// The student's bug reports and suggestions (a page of its own, pushed by
// the profile and by the report sheet): the cached list at once, then the
// server's; a card opens the report's detail and conversation, the plus
// button the report sheet.

#include "content/domain/report_records.h"
#include "ui/mounted.h"

#include <QList>
#include <QWidget>
#include <optional>

class QStackedWidget;
class QVBoxLayout;
namespace ui {
class Label;
class ScreenScaffold;
}  // namespace ui

class MyReportsScreen : public QWidget {
    Q_OBJECT
public:
    explicit MyReportsScreen(QWidget* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    const std::optional<QList<ReportItem>>& reports() const { return m_reports; }
    // Which view the body shows: "skeleton", "empty", "list" or "error".
    QString shownView() const;

    // Reloads the list (the skeleton shows unless `silent`).
    QCoro::Task<void> loadReports(bool silent = false);
    // The report sheet for a new bug report; the list reloads after a submission.
    void openNewReportModal();
    // Pushes the detail of `report`; the list reloads when it closes.
    void openReport(const ReportItem& report);

    ui::ScreenScaffold* scaffold() const { return m_scaffold; }
    QWidget* listView() const { return m_list; }
    ui::Label* errorLabel() const { return m_errorText; }

Q_SIGNALS:
    void loaded();

private:
    ui::ViewTask startLoad(bool silent);
    ui::ViewTask pushDetail(ReportItem report);
    void render();
    QWidget* reportCard(const ReportItem& report);

    std::optional<QList<ReportItem>> m_reports;
    bool m_isLoading = true;
    std::optional<QString> m_errorMessage;

    ui::ScreenScaffold* m_scaffold = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_cards = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_error = nullptr;
    ui::Label* m_errorText = nullptr;
};
