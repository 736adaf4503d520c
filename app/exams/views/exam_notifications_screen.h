#pragma once
// Official exam alerts (a slot of the main navigation): notices of
// recruitment exams by category, each with its kind, body, date, vacancies
// and a link to its official page. Shows the stored notices at once and
// refreshes them from the server; with neither, four built-in notices.

#include "exams/domain/exam_alert_item.h"
#include "ui/mounted.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
namespace ui {
class Chip;
class ScreenScaffold;
}  // namespace ui

class ExamNotificationsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ExamNotificationsScreen(std::function<void()> onBack, QWidget* parent = nullptr);

    const QList<ExamAlertItem>& alerts() const { return m_alerts; }
    bool isLoading() const { return m_loading; }
    QString category() const { return m_category; }
    ui::ScreenScaffold* scaffold() const { return m_scaffold; }

    // Reloads from the server; `silent` leaves the loading state alone.
    QCoro::Task<void> loadAlerts(bool silent);
    void selectCategory(const QString& category);
    // Opens a notice's address in the browser when it is a web address;
    // otherwise tells the student it could not be opened.
    void openAlertUrl(const QString& url);

Q_SIGNALS:
    void alertsShown();

private:
    ui::ViewTask startLoad(bool silent);
    void populateDefaultAlerts();
    void showAlerts();
    QWidget* buildAlertCard(const ExamAlertItem& item);

    std::function<void()> m_onBack;
    QList<ExamAlertItem> m_alerts;
    bool m_loading = true;
    QString m_category = QString::fromLatin1(notices::kAll);

    ui::ScreenScaffold* m_scaffold = nullptr;
    QList<ui::Chip*> m_chips;
    QVBoxLayout* m_list = nullptr;
};
