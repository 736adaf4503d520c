#include "shell/kelvara_app.h"

#include "core/sync_service.h"
#include "ui/app_colors.h"
#include "shell/app_root_flow.h"
#include "shell/connectivity_banner.h"
#include "shell/navigator_binding.h"
#include "ui/root_navigator.h"
#include "ui/snack_bar.h"
#include "ui/style.h"

#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

KelvaraApp::KelvaraApp(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rootView"));
    setWindowTitle(QStringLiteral("Velorane"));
    // English (United States) is the one locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The connectivity strip (offline, syncing, changes waiting) goes above the
    // navigator, over everything it shows.
    m_navigator = new ui::RootNavigator;
    m_navigator->setObjectName(QStringLiteral("rootNavigator"));
    shell::attachRootNavigator(m_navigator);
    m_navigator->setHome(new AppRootFlow);
    m_banner = new ConnectivityBanner(m_navigator, this);
    column->addWidget(m_banner, 1);
    ui::onThemeChange(this, [this] { update(); });
    // What the outbox could not save, told once each, whatever screen is up.
    connect(&SyncService::instance(), &SyncService::noticesWaiting, this, &KelvaraApp::showSyncNotices);
    showSyncNotices();
}

void KelvaraApp::showSyncNotices() {
    for (const QString& notice : SyncService::instance().takeNotices()) {
        m_navigator->messenger()->show(ui::SnackBar::failure(notice).withDuration(6000).withIcon(QStringLiteral("error_outline")));
    }
}

AppRootFlow* KelvaraApp::rootFlow() const { return qobject_cast<AppRootFlow*>(m_navigator->home()); }

void KelvaraApp::paintEvent(QPaintEvent*) {
    // The shell's colour of the look in force.
    QPainter p(this);
    p.fillRect(rect(), AppColors::getBg(this));
}
