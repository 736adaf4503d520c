/*
 * Works out the one status line to show from three live values (online, syncing and the pending
 * count) and puts it above the wrapped child. The constructor connects the change signals of all
 * three to refreshStrip, which asks resolve for the wanted data, compares it with what is shown
 * and replaces the strip when its message differs. Strip and child share one vertical layout, so
 * the child moves down when a strip appears.
 */
#include "shell/connectivity_banner.h"

#include "core/connectivity_service.h"
#include "core/sync_service.h"
#include "shell/shell_palette.h"
#include "ui/buttons.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One coloured line: a spinner or an icon, then the message. Mouse input
// passes through it.
class Strip : public QWidget {
public:
    explicit Strip(const ConnectivityBanner::BannerData& data, QWidget* parent = nullptr) : QWidget(parent), m_color(data.color) {
        setObjectName(QStringLiteral("connectivityStrip"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 7, 14, 7);
        row->setSpacing(8);
        // This stretch and the one after the message share the spare width, which centres the icon
        // and the text.
        row->addStretch(1);
        if (data.showSpinner) {
            auto* spinner = new ui::Spinner(13);
            spinner->setColor(AppColors::getOnColor());
            spinner->setStrokeWidth(2);
            spinner->setObjectName(QStringLiteral("connectivityStripSpinner"));
            row->addWidget(spinner, 0, Qt::AlignVCenter);
        } else {
            auto* icon = new ui::Icon(data.icon, 15);
            icon->setColor(AppColors::getOnColor());
            icon->setObjectName(QStringLiteral("connectivityStripIcon"));
            row->addWidget(icon, 0, Qt::AlignVCenter);
        }
        auto* text = new ui::Label(data.message);
        text->setObjectName(QStringLiteral("connectivityStripText"));
        text->setTextStyle(ui::TextStyles::Caption, 600);
        text->setColor(AppColors::getOnColor());
        text->setElide(Qt::ElideRight);
        row->addWidget(text, 0, Qt::AlignVCenter);
        row->addStretch(1);
        // The fixed height keeps the strip at its size hint and leaves the rest of the banner to
        // the child.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromRgba(m_color));
    }

private:
    QRgb m_color;
};

}  // namespace

// The first match wins: offline with 3 changes pending still gives the offline message, and a sync
// in progress hides the count. Otherwise 1 gives "1 change waiting to sync" and 3 gives "3 changes
// waiting to sync", while zero or less gives no strip.
std::optional<ConnectivityBanner::BannerData> ConnectivityBanner::resolve(bool online, bool syncing, int pending) {
    if (!online)
        return BannerData{QStringLiteral("Offline — your changes are saved on this device"), shellui::kBannerOffline,
                          QStringLiteral("cloud_off"), false};
    if (syncing) return BannerData{QStringLiteral("Syncing your changes…"), AppColors::blueDeep, QStringLiteral("sync"), true};
    if (pending < 1) return std::nullopt;
    const QString message = QStringLiteral("%1 change%2 waiting to sync").arg(pending).arg(pending == 1 ? "" : "s");
    return BannerData{message, shellui::kBannerPending, QStringLiteral("schedule"), false};
}

ConnectivityBanner::ConnectivityBanner(QWidget* child, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("connectivityBanner"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setChild(child);
    auto& sync = SyncService::instance();
    connect(&ConnectivityService::instance().isOnline, &ValueNotifierBase::changed, this, &ConnectivityBanner::refreshStrip);
    connect(&sync.isSyncing, &ValueNotifierBase::changed, this, &ConnectivityBanner::refreshStrip);
    connect(&sync.pendingCount, &ValueNotifierBase::changed, this, &ConnectivityBanner::refreshStrip);
    // The signals report only later changes, so the state at start-up is read here.
    refreshStrip();
}

// Passing the current child again keeps it alive. A different one replaces it, and the old one is
// deleted from the event loop, not during this call.
void ConnectivityBanner::setChild(QWidget* child) {
    if (m_child && m_child != child) {
        m_layout->removeWidget(m_child);
        m_child->deleteLater();
    }
    m_child = child ? child : new QWidget;
    m_layout->addWidget(m_child, 1);
    m_child->show();
}

void ConnectivityBanner::refreshStrip() {
    const auto& sync = SyncService::instance();
    const auto next = resolve(ConnectivityService::instance().online(), sync.isSyncing.value(), sync.pendingCount.value());
    if (next == m_current && (bool(m_strip) == bool(next))) return;
    // The message is the strip's identity: a new message is a new strip.
    if (m_strip && (!next || !m_current || next->message != m_current->message)) {
        m_layout->removeWidget(m_strip);
        // Deleted at once, not later: the QPointer must be null by the time the check below
        // decides whether to create the new strip.
        delete m_strip.data();
    }
    m_current = next;
    if (next && !m_strip) {
        m_strip = new Strip(*next, this);
        m_layout->insertWidget(0, m_strip);
        m_strip->show();
    }
}
