/*
 * Keeps a stack of overlay widgets above a home widget, animates them in and out, and hands each
 * one's result to whoever waits for it. push() adopts a route, lays it out, moves the focus and
 * runs the transition forward, with every value change reaching applyProgress(). Closing a pushed
 * route goes through closeRoute(), which takes it off the stack, calls finish() and runs the
 * transition backwards before the widget is deleted. The result lives in a shared state apart from
 * the widget, so a coroutine can still read it after that.
 */
#include "ui/root_navigator.h"

#include "ui/app_colors.h"
#include "ui/box_painter.h"
#include "ui/mounted.h"
#include "ui/snack_bar.h"
#include "ui/surface.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace ui {

// ---------------------------------------------------------------------------
// Route

Route::Route(Kind kind, QWidget* content) : m_transition(0, this), m_kind(kind), m_content(content) {
    // The route itself must be able to hold the focus, so that Escape arrives here when nothing in
    // the content takes the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    connect(&m_transition, &AnimationController::valueChanged, this, [this](qreal t) { applyProgress(t); });
    if (content) content->installEventFilter(this);
}

// A route deleted without being closed still completes, as a dismissal, so a coroutine waiting on
// it is not left suspended.
Route::~Route() {
    if (!m_state->done) finish(std::nullopt);
}

RootNavigator* Route::navigator() const { return qobject_cast<RootNavigator*>(parentWidget()); }

// Goes through the navigator so that the stack, the focus and the closing animation follow. A
// route that has no navigator as its parent only records its result.
void Route::complete(const QVariant& value) {
    if (auto* nav = navigator()) nav->closeRoute(this, value);
    else finish(value);
}

void Route::dismiss() {
    if (auto* nav = navigator()) nav->closeRoute(this, std::nullopt);
    else finish(std::nullopt);
}

void Route::maybeDismiss() {
    if (m_active && escapeDismisses()) dismiss();
}

Route* Route::of(const QWidget* widget) {
    for (QWidget* w = const_cast<QWidget*>(widget); w; w = w->parentWidget()) {
        if (auto* r = qobject_cast<Route*>(w)) return r;
    }
    return nullptr;
}

// Completes the route at most once; later calls return at the done flag. The state is filled in
// before closed is emitted, and nothing touches the route after the emit, because a connected slot
// may delete it.
void Route::finish(std::optional<QVariant> value) {
    if (m_state->done) return;
    m_active = false;
    m_state->done = true;
    m_state->value = value;
    if (auto waiter = m_state->waiter) {
        // The handle is cleared before the resume is queued, so it cannot be resumed twice. The
        // timer's context is qApp rather than this route, so the coroutine resumes even if the
        // route has been deleted by then.
        m_state->waiter = {};
        // Resumed from the event loop, never inside the click that closed the route.
        QTimer::singleShot(0, qApp, [waiter] { waiter.resume(); });
    }
    // An invalid QVariant can be a real result, so the second argument is what tells complete()
    // with no argument from a dismissal.
    Q_EMIT closed(value.value_or(QVariant()), value.has_value());
}

void Route::applyProgress(qreal) { update(); }

void Route::setContentOpacity(QWidget* target, qreal opacity) {
    if (!target) return;
    // At full opacity the effect is removed, not set to 1, because a graphics effect makes Qt
    // render the whole widget tree through an offscreen pixmap. setGraphicsEffect() deletes the
    // old effect.
    if (opacity >= 1.0) {
        if (target->graphicsEffect()) target->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(target->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(target);
        target->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

void Route::resizeEvent(QResizeEvent*) { layoutContent(); }

void Route::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        maybeDismiss();
        // Accepted even when the route refuses to close, so that Escape does not travel on to the
        // parent widgets.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// QWidget's default passes Tab from a child up through its parents, so it arrives here for
// everything inside the route. The walk skips chain entries outside the route and stops after a
// full circle or 2000 steps. It returns true even when no target is found; false would report the
// key as unhandled.
bool Route::focusNextPrevChild(bool next) {
    // Keyboard focus stays inside the route.
    QWidget* start = focusWidget() && isAncestorOf(focusWidget()) ? focusWidget() : this;
    QWidget* w = start;
    for (int guard = 0; guard < 2000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start) break;
        if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

// A layout request from the content means its wanted height may have changed. The flag folds a
// burst of requests into one relayout on the next event loop turn, and the event itself is still
// delivered to the content.
bool Route::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::LayoutRequest && !m_relayoutQueued) {
        m_relayoutQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_relayoutQueued = false;
            layoutContent();
        });
    }
    return QWidget::eventFilter(watched, event);
}

QScrollArea* Route::wrapInScrollArea(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("routeScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    if (m_content) {
        // setWidget() reparents the content, so from here on the scroll area owns it.
        scroll->setWidget(m_content);
        m_content->setAutoFillBackground(false);  // setWidget() turned it on
    }
    return scroll;
}

int Route::contentHeightFor(int width) const {
    if (!m_content) return 0;
    // Content of a fixed height keeps it, whatever its layout would take
    // for the width (a wrapped line changing as the student types).
    if (m_content->minimumHeight() > 0 && m_content->minimumHeight() == m_content->maximumHeight()) {
        return m_content->minimumHeight();
    }
    int h = m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
    // heightForWidth() may answer -1 for "no preference"; the size hint then stands in.
    if (h < 0) h = m_content->sizeHint().height();
    return std::max(h, m_content->minimumSizeHint().height());
}

// ---------------------------------------------------------------------------
// DialogRoute

DialogRoute::DialogRoute(QWidget* content, DialogOptions options)
    : Route(Kind::Dialog, content), m_options(std::move(options)) {
    setObjectName(m_options.objectName);
    m_scroll = wrapInScrollArea(this);
}

BoxDecoration DialogRoute::decoration() const {
    return m_options.decoration ? m_options.decoration(this) : AppTheme::cardDecoration(this);
}

// Centres the box in the area left by the insets and shrinks it to fit; taller content scrolls.
// With the default options, a 400 x 800 navigator leaves 360 x 752, so content wanting a height of
// 300 gets a box 360 wide at x = 20, y = 24 + (752 - 300) / 2 = 250.
void DialogRoute::layoutContent() {
    const QRect avail = rect().marginsRemoved(m_options.insetPadding);
    const QMargins& pad = m_options.padding;
    const int w = std::max(0, std::min(m_options.maxWidth, avail.width()));
    const int innerW = std::max(0, w - pad.left() - pad.right());
    const int wanted = contentHeightFor(innerW) + pad.top() + pad.bottom();
    const int h = std::max(0, std::min(wanted, avail.height()));
    m_box = QRect(avail.left() + (avail.width() - w) / 2, avail.top() + (avail.height() - h) / 2, w, h);
    m_scroll->setGeometry(m_box.marginsRemoved(pad));
    update();
}

void DialogRoute::applyProgress(qreal t) {
    // The box is painted by the route and the content is a child widget, so each is faded
    // separately. Both use the same curve, which keeps them in step.
    setContentOpacity(m_scroll, transform(Curve::EaseOut, t));
    update();
}

void DialogRoute::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const qreal t = transform(Curve::EaseOut, progress());
    QColor barrier = m_options.barrierColor;
    barrier.setAlphaF(barrier.alphaF() * t);
    p.fillRect(rect(), barrier);
    if (m_box.isEmpty()) return;
    p.setOpacity(t);
    paintBox(p, QRectF(m_box), decoration());
}

void DialogRoute::mousePressEvent(QMouseEvent* event) {
    // Accepted wherever it lands, so a press does not pass through the dialog to the navigator.
    // The isActive() test ignores presses while the dialog is already closing.
    event->accept();
    if (!m_box.contains(event->position().toPoint()) && m_options.barrierDismissible && isActive()) dismiss();
}

// ---------------------------------------------------------------------------
// SheetRoute

class SheetPanel : public QWidget {
public:
    explicit SheetPanel(SheetRoute* route) : QWidget(route), m_route(route) {
        setObjectName(QStringLiteral("sheetPanel"));
        ShadowHost::install(this, /*paintsItself=*/true);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        const SheetOptions& o = m_route->options();
        BoxDecoration d;
        d.color = o.background ? o.background(this) : AppColors::getCardSurface(this);
        d.radius = CornerRadii::top(o.topRadius);
        paintBoxBody(p, QRectF(rect()).adjusted(0, 0, 0, o.topRadius), d);
        ShadowHost::of(this)->paintShadows(p, event->region());
    }
    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        if (!dragAllowed() || e->button() != Qt::LeftButton) return;
        m_dragging = true;
        // Global coordinates are needed because the panel moves with the drag, which would shift
        // positions measured relative to it.
        m_lastY = e->globalPosition().y();
        m_clock.start();
        m_velocity = 0;
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!m_dragging) return;
        const qreal y = e->globalPosition().y();
        // At least 1 ms, so that two moves within the same millisecond do not divide by zero. The
        // speed is in pixels per second, positive downwards: 12 px in 16 ms gives 750.
        const qreal dt = std::max<qint64>(1, m_clock.restart());
        m_velocity = (y - m_lastY) * 1000.0 / dt;
        m_route->dragBy(y - m_lastY);
        m_lastY = y;
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (!m_dragging) return;
        m_dragging = false;
        m_route->dragEnd(m_velocity);
    }

private:
    bool dragAllowed() const { return m_route->options().dismissible && m_route->options().enableDrag; }
    SheetRoute* m_route;
    bool m_dragging = false;
    qreal m_lastY = 0;
    qreal m_velocity = 0;
    QElapsedTimer m_clock;
};

SheetRoute::SheetRoute(QWidget* content, SheetOptions options)
    : Route(Kind::Sheet, content), m_options(std::move(options)) {
    setObjectName(m_options.objectName);
    m_panel = new SheetPanel(this);
    m_scroll = wrapInScrollArea(m_panel);
}

// The panel keeps its full height and slides, so the content is not laid out at changing heights
// during the animation. In an 800 px high navigator the default factor 9/16 allows 450 px: content
// wanting 600 scrolls inside 450, with the panel's top at 800 when hidden and at 350 when fully
// open. A drag of 50 px moves that to 400.
void SheetRoute::layoutContent() {
    const int w = std::max(0, std::min(m_options.maxWidth, width()));
    const int maxH = int(height() * std::clamp<qreal>(m_options.maxHeightFactor, 0.1, 1.0));
    m_panelHeight = std::min(contentHeightFor(w), maxH);
    const qreal shown = transform(Curve::EaseOutCubic, progress());
    const int y = int(std::round(height() - m_panelHeight * shown + m_drag));
    m_panel->setGeometry((width() - w) / 2, y, w, m_panelHeight);
    m_scroll->setGeometry(m_panel->rect());
    update();
}

void SheetRoute::applyProgress(qreal) { layoutContent(); }

void SheetRoute::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor scrim = m_options.scrimColor;
    // The scrim lightens as the sheet is pulled down: dragged by half its height, it has half its
    // strength. A panel without height would divide by zero, so it counts as fully visible.
    const qreal visible = m_panelHeight > 0 ? std::clamp<qreal>(1.0 - m_drag / m_panelHeight, 0, 1) : 1.0;
    scrim.setAlphaF(scrim.alphaF() * progress() * visible);
    p.fillRect(rect(), scrim);
}

void SheetRoute::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (!m_panel->geometry().contains(event->position().toPoint()) && m_options.dismissible && isActive()) dismiss();
}

void SheetRoute::dragBy(qreal dy) {
    if (!isActive()) return;
    // Limited at zero, so the sheet cannot be pulled above its resting place.
    m_drag = std::max<qreal>(0, m_drag + dy);
    layoutContent();
}

void SheetRoute::dragEnd(qreal velocity) {
    if (!isActive()) return;
    // Either test is enough. A 400 px panel closes when dragged more than 200 px, or after a
    // shorter drag whose last measured speed exceeds 700 px per second. An upward flick has a
    // negative velocity and never passes the second test.
    if (m_panelHeight > 0 && (m_drag > m_panelHeight * 0.5 || velocity > 700)) {
        // Continue the slide out from where the drag left the sheet.
        const qreal shown = std::clamp<qreal>(1.0 - m_drag / m_panelHeight, 0, 1);
        m_drag = 0;
        m_transition.setValue(shown);
        dismiss();
        return;
    }
    m_drag = 0;
    layoutContent();
}

// ---------------------------------------------------------------------------
// PageRoute

PageRoute::PageRoute(QWidget* page) : Route(Kind::Page, page) {
    setObjectName(QStringLiteral("pageRoute"));
    if (page) page->setParent(this);
    ShadowHost::install(this, /*paintsItself=*/true);
}

void PageRoute::layoutContent() {
    if (!content()) return;
    const qreal t = transform(Curve::FastOutSlowIn, progress());
    // The page rises by 8 % of the height while it fades in: in an 800 px high navigator it starts
    // 64 px low.
    content()->setGeometry(rect().translated(0, int(std::round((1.0 - t) * height() * 0.08))));
}

void PageRoute::applyProgress(qreal t) {
    setContentOpacity(content(), transform(Curve::EaseIn, t));
    layoutContent();
    update();
}

void PageRoute::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setOpacity(transform(Curve::EaseIn, progress()));
    p.fillRect(rect(), AppColors::getBg(this));
    ShadowHost::of(this)->paintShadows(p, event->region());
}

// ---------------------------------------------------------------------------
// RootNavigator

RootNavigator::RootNavigator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rootNavigator"));
    ShadowHost::install(this, /*paintsItself=*/true);
    m_messenger = new SnackBarMessenger(this);
}

// finish() is called directly, since no closing animation can run any more. The route widgets are
// deleted later as children, and their destructors then find the result already set.
RootNavigator::~RootNavigator() {
    // Awaiting callers learn that their routes closed without a value.
    for (const auto& r : std::as_const(m_routes)) {
        if (r) r->finish(std::nullopt);
    }
}

void RootNavigator::setHome(QWidget* home) {
    if (m_home == home) return;
    if (m_home) dispose(m_home);
    m_home = home;
    if (home) {
        home->setParent(this);
        home->setGeometry(rect());
        home->show();
        // Being the lowest child keeps a home set later beneath open routes and the snack bars.
        home->lower();
    }
}

Route* RootNavigator::push(Route* route) {
    if (!route) return nullptr;
    // Must be read before the new route takes the focus; closeRoute() gives the focus back to this
    // widget.
    route->m_focusBefore = QApplication::focusWidget();
    route->setParent(this);
    route->setGeometry(rect());
    route->m_active = true;
    route->m_transition.setDuration(route->transitionMs());
    m_routes.append(route);
    route->show();
    route->raise();
    // raise() has just put the route above everything, so the snack bars are lifted over it again.
    m_messenger->raiseView();
    // Qt holds back resize events for hidden widgets, so the layout is not left to them. Applying
    // progress 0 then sets the starting look before the animation's first step.
    route->layoutContent();
    route->applyProgress(0);
    // Content that names a focus proxy (a picker's grid) takes the keyboard
    // at once; Escape still reaches the route through its parents.
    QWidget* content = route->content();
    if (content && content->focusProxy()) content->setFocus(Qt::OtherFocusReason);
    else route->setFocus(Qt::OtherFocusReason);
    route->m_transition.forward();
    Q_EMIT routesChanged();
    return route;
}

DialogRoute* RootNavigator::showDialog(QWidget* content, DialogOptions options) {
    // The cast is sound because push() returns the very pointer it was given.
    return static_cast<DialogRoute*>(push(new DialogRoute(content, std::move(options))));
}

SheetRoute* RootNavigator::showSheet(QWidget* content, SheetOptions options) {
    return static_cast<SheetRoute*>(push(new SheetRoute(content, std::move(options))));
}

PageRoute* RootNavigator::pushPage(QWidget* page) { return static_cast<PageRoute*>(push(new PageRoute(page))); }

bool RootNavigator::pop() {
    Route* top = topRoute();
    if (!top) return false;
    closeRoute(top, std::nullopt);
    return true;
}

void RootNavigator::closeRoute(Route* route, std::optional<QVariant> value) {
    const auto index = m_routes.indexOf(route);
    if (!route || index < 0) return;
    // Leaves the stack before finish() runs, so a slot on closed already sees the new top route,
    // and a second close of this route returns at the index test.
    m_routes.removeAt(index);
    markDisposed(route);
    // While it animates out, clicks fall through to what lies beneath.
    route->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QPointer<QWidget> focusBefore = route->m_focusBefore;
    // finish() emits closed synchronously and a slot may delete the route, so the animation is
    // started only if it still exists.
    QPointer<Route> guard(route);
    route->finish(std::move(value));
    if (guard) {
        connect(&route->m_transition, &AnimationController::dismissed, route, &QObject::deleteLater);
        route->m_transition.reverse();
    }
    // Focus goes back as it was, with its ring only if it had one.
    if (focusBefore && isMounted(focusBefore)) focusBefore->setFocus(Qt::PopupFocusReason);
    else if (Route* top = topRoute()) top->setFocus(Qt::PopupFocusReason);
    Q_EMIT routesChanged();
}

void RootNavigator::popUntilFirst() {
    while (Route* top = topRoute()) closeRoute(top, std::nullopt);
}

QList<Route*> RootNavigator::routes() const {
    QList<Route*> out;
    for (const auto& r : m_routes) {
        if (r) out.append(r.data());
    }
    return out;
}

Route* RootNavigator::topRoute() const {
    // Entries are weak pointers, so a route deleted without closeRoute() leaves a null one behind,
    // which is skipped.
    for (auto it = m_routes.crbegin(); it != m_routes.crend(); ++it) {
        if (*it) return it->data();
    }
    return nullptr;
}

RootNavigator* RootNavigator::of(const QWidget* context) {
    for (QWidget* w = const_cast<QWidget*>(context); w; w = w->parentWidget()) {
        if (auto* nav = qobject_cast<RootNavigator*>(w)) return nav;
    }
    return applicationNavigator();
}

namespace {
QPointer<RootNavigator>& applicationSlot() {
    // A weak pointer, so it reads as null by itself once the navigator is destroyed.
    static QPointer<RootNavigator> navigator;
    return navigator;
}
}  // namespace

void RootNavigator::setApplicationNavigator(RootNavigator* navigator) { applicationSlot() = navigator; }

RootNavigator* RootNavigator::applicationNavigator() { return applicationSlot().data(); }

void RootNavigator::resizeEvent(QResizeEvent*) {
    if (m_home) m_home->setGeometry(rect());
    for (const auto& r : std::as_const(m_routes)) {
        if (r) r->setGeometry(rect());
    }
    // Closing routes have left m_routes but remain children until their animation ends; this loop
    // keeps them at full size too.
    for (auto* r : findChildren<Route*>(Qt::FindDirectChildrenOnly)) r->setGeometry(rect());
    m_messenger->relayout();
}

void RootNavigator::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(rect(), AppColors::getBg(this));
    ShadowHost::of(this)->paintShadows(p, event->region());
}

}  // namespace ui
