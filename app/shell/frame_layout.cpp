#include "shell/frame_layout.h"

#include "core/screen_catalogue.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace shell {

WindowMetrics WindowMetrics::of(const QWidget* widget) {
    WindowMetrics m;
    if (!widget) return m;
    const QWidget* window = widget->window();
    m.width = window->width();
    m.height = window->height();
    m.availableWidth = widget->width();
    m.availableHeight = widget->height();
    return m;
}

bool isWideLayout(qreal shortestSide, qreal availableWidth, qreal availableHeight) {
    // Comparisons with NaN are false, so a size that is not a number fails.
    return shortestSide >= 600 && availableWidth >= 720 && availableHeight >= 500;
}

TopBarMetrics topBarMetrics(bool compact, bool landscape) {
    TopBarMetrics t;
    if (landscape) {
        t.paddingH = 16;
        t.paddingV = 5;
    } else if (compact) {
        t.paddingH = 12;
        t.paddingV = 8;
    }
    t.menuIcon = (landscape || compact) ? 22 : 24;
    t.logo = compact ? 25 : 28;
    t.title = compact ? 15.5 : 17;
    t.bell = compact ? 20 : 22;
    t.avatar = compact ? 28 : 30;
    t.avatarGap = compact ? 10 : 12;
    return t;
}

BottomBarMetrics bottomBarMetrics(bool compact, bool landscape) {
    if (landscape) return {54, 54, 38, 11, {70, 28}, 8, 17, 8.5, {5, 2}, 1, 44, 20};
    if (compact) return {66, 68, 40, 14, {90, 36}, 12, 18, 8.5, {7, 3}, 2, 48, 22};
    return {72, 74, 48, 17, {90, 36}, 12, 20, 10, {9, 4}, 2, 54, 25};
}

FrameLayout frameLayout(const WindowMetrics& w, int currentIndex) {
    FrameLayout f;
    f.shortestSide = std::min(w.width, w.height);
    if (std::isnan(w.width) || std::isnan(w.height)) f.shortestSide = std::nan("");
    f.wide = isWideLayout(f.shortestSide, w.availableWidth, w.availableHeight);
    f.landscape = isLandscape(w.width, w.height);
    f.compact = isCompact(w.width);
    if (f.wide) {
        // The wide layout always uses the larger top bar.
        f.topBar = topBarMetrics(false, false);
        f.railWidth = kRailWidth + w.leftInset;
        f.bodyMaxWidth = kBodyMaxWidth;
        return f;
    }
    f.topBar = topBarMetrics(f.compact, f.landscape);
    const BottomBarMetrics bar = bottomBarMetrics(f.compact, f.landscape);
    const bool keyboard = w.keyboardInset > 0;
    f.showBottomBar = !keyboard;
    f.barHeight = bar.barHeight + w.bottomInset;
    // The study coach keeps clear of the bottom bar.
    const bool chat = clampScreenIndex(currentIndex) == navigation::kAiCoach;
    f.bottomReserve = (chat && !keyboard) ? bar.reservedHeight + w.bottomInset : 0;
    f.bodyKeepsBottomInset = !chat;
    return f;
}

int clampScreenIndex(int index) { return std::clamp(index, 0, navigation::kScreenCount - 1); }

bool drawerIsCompact(qreal width, qreal height) { return isLandscape(width, height) || height < 560; }

qreal drawerWidth(qreal width, qreal height) {
    const qreal wanted = drawerIsCompact(width, height) ? 340 : 304;
    return std::max<qreal>(0, std::min(wanted, width - 56));
}

QPointF AboveNavFabLocation::offsetFor(const WindowMetrics& w, QSizeF frame, QSizeF fab, qreal rightInset, qreal gap) {
    const bool wide = isWideLayout(std::min(w.width, w.height), w.width, w.height);
    qreal bottom;
    if (w.keyboardInset > 0) {
        bottom = w.keyboardInset + 16;
    } else if (wide) {
        bottom = w.bottomInset + 16;
    } else {
        // The frame's reserved heights (68 and 74), not the bar's own (66 and 72).
        const qreal allowance = bottomBarMetrics(isCompact(w.width), isLandscape(w.width, w.height)).reservedHeight;
        bottom = allowance + w.bottomInset + gap;
    }
    return {frame.width() - fab.width() - 16 - rightInset, frame.height() - fab.height() - bottom};
}

QPointF AboveNavFabLocation::getOffset(QSizeF frame, QSizeF fab, qreal rightInset) const {
    WindowMetrics w = WindowMetrics::of(m_context);
    return offsetFor(w, frame, fab, rightInset, m_gap);
}

namespace {

class FabPlacer : public QObject {
public:
    FabPlacer(QWidget* fab, qreal gap) : QObject(fab), m_fab(fab), m_gap(gap) {
        if (QWidget* parent = fab->parentWidget()) parent->installEventFilter(this);
        place();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) place();
        return QObject::eventFilter(watched, event);
    }

private:
    void place() {
        if (!m_fab || !m_fab->parentWidget()) return;
        QWidget* parent = m_fab->parentWidget();
        const QPointF at = AboveNavFabLocation(parent, m_gap).getOffset(QSizeF(parent->size()), QSizeF(m_fab->sizeHint()));
        m_fab->setGeometry(QRect(at.toPoint(), m_fab->sizeHint()));
        m_fab->raise();
    }
    QPointer<QWidget> m_fab;
    qreal m_gap;
};

}  // namespace

void AboveNavFabLocation::attach(QWidget* fab, qreal gap) {
    if (fab) new FabPlacer(fab, gap);
}

}  // namespace shell
