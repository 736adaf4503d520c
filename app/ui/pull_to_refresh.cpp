/*
 * Runs a refresh coroutine when the wheel is pulled far enough at the top of a scroll area or when
 * the refresh key is pressed. eventFilter adds up the wheel travel and calls refresh, the shortcut
 * calls it directly, and m_refreshing keeps runs from overlapping. The badge with the spinner is
 * shown for as long as the callback runs.
 */
#include "ui/pull_to_refresh.h"

#include "ui/app_colors.h"
#include "base/log.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace ui {

namespace {

// A round card under the spinner.
class SpinnerBadge : public QWidget {
public:
    explicit SpinnerBadge(QWidget* parent) : QWidget(parent) {
        // Lets clicks and wheel turns reach the page beneath the badge.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        BoxDecoration d;
        d.color = AppColors::getCardSurface(this);
        d.borderColor = AppColors::getCardBorder(this);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(20);
        ui::paintBoxBody(p, QRectF(rect()), d);
    }
};

}  // namespace

PullToRefresh::PullToRefresh(QAbstractScrollArea* area, std::function<QCoro::Task<void>()> onRefresh)
    : QObject(area), m_area(area), m_onRefresh(std::move(onRefresh)) {
    m_badge = new SpinnerBadge(area);
    m_badge->setObjectName(QStringLiteral("pullToRefreshIndicator"));
    auto* layout = new QVBoxLayout(m_badge);
    layout->setContentsMargins(9, 9, 9, 9);
    m_spinner = new ui::Spinner(22, m_badge);
    layout->addWidget(m_spinner);
    m_badge->hide();
    // Wheel events are watched on the viewport, resizes on the area itself.
    area->viewport()->installEventFilter(this);
    area->installEventFilter(this);
    // Placed on the area's parent where there is one, so the key also works while focus is in a
    // widget beside the area.
    m_shortcut = new QShortcut(QKeySequence::Refresh, area->parentWidget() ? area->parentWidget() : area);
    m_shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_shortcut, &QShortcut::activated, this, [this] { refresh(); });
}

void PullToRefresh::setShortcutEnabled(bool enabled) {
    if (m_shortcut) m_shortcut->setEnabled(enabled);
}

QWidget* PullToRefresh::indicator() const { return m_badge; }

// The badge is in no layout of the area, so it is centred by hand again after each resize and
// before each showing.
void PullToRefresh::place() {
    if (!m_area) return;
    m_badge->move((m_area->width() - m_badge->width()) / 2, 12);
    m_badge->raise();
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
    if (m_area && watched == m_area && event->type() == QEvent::Resize) place();
    if (m_area && watched == m_area->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int dy = wheel->angleDelta().y();
        const QScrollBar* bar = m_area->verticalScrollBar();
        // With 120 to a notch, three upward notches reach kPullDistance. Any other wheel event, or
        // one away from the top, starts the count again.
        if (dy > 0 && bar->value() <= bar->minimum()) {
            m_pulled += dy;
            if (m_pulled >= kPullDistance) {
                m_pulled = 0;
                refresh();
            }
        } else {
            m_pulled = 0;
        }
    }
    return QObject::eventFilter(watched, event);
}

QCoro::Task<void> PullToRefresh::refresh() {
    // The flag is set before the first co_await, so a second call during a run returns here at
    // once.
    if (m_refreshing || !m_onRefresh) co_return;
    // The page may be destroyed while the refresh is awaited; after that no member may be touched,
    // hence the check on resuming.
    QPointer<PullToRefresh> self(this);
    m_refreshing = true;
    place();
    m_badge->show();
    // An exception that escaped would skip the lines below, leaving the spinner up and
    // m_refreshing set, which would block later refreshes.
    try {
        co_await m_onRefresh();
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Pull To Refresh Error"), e);
    }
    if (!self) co_return;
    m_refreshing = false;
    m_badge->hide();
}

}  // namespace ui
