#pragma once
// The root view: the look of the theme mode in force, the connectivity strip
// over the application's root navigator (shell::attachRootNavigator) whose home is the
// root flow, under the application's title and locale. The outbox's notices
// (a record the server refused) show as snack bars over whatever is shown.

#include <QWidget>

namespace ui {
class RootNavigator;
}
class AppRootFlow;
class ConnectivityBanner;

class KelvaraApp : public QWidget {
    Q_OBJECT
public:
    explicit KelvaraApp(QWidget* parent = nullptr);

    ui::RootNavigator* navigator() const { return m_navigator; }
    AppRootFlow* rootFlow() const;
    ConnectivityBanner* banner() const { return m_banner; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSyncNotices();
    ui::RootNavigator* m_navigator;
    ConnectivityBanner* m_banner;
};
