#pragma once
// The root navigator: the main view (home) with a stack of routes over it:
// pages, modal dialogs and modal bottom sheets, plus the snack-bar messenger
// on top. Routes are overlay widgets inside the navigator, never nested
// event loops, so a test drives them like any other widget.
//
// Results: every route completes once, with a value (complete) or without
// one (dismiss: barrier tap, Escape, a drag down, or the navigator closing
// it). Screens await it:
//
//   auto* route = ui::RootNavigator::of(this)->showDialog(content, options);
//   const std::optional<QVariant> answer = co_await route->result();
//   if (!alive) co_return;                      // ViewGuard, ui/mounted.h
//
// or use the typed helpers ui::showDialog<T>/ui::showSheet<T> (ui/dialogs.h).
// Widgets inside a route close it with ui::Route::of(this)->complete(value).
// A route takes the keyboard focus when it opens; content with a focus
// proxy hands it to the proxy.
// Callers that do not await connect to Route::closed instead.

#include "ui/app_theme.h"
#include "ui/animation.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

class QScrollArea;

namespace ui {

class RootNavigator;
class SnackBarMessenger;

namespace detail {
struct RouteState {
    bool done = false;
    std::optional<QVariant> value;
    std::coroutine_handle<> waiter;
};
}  // namespace detail

// Awaitable result of a route; stays valid after the route is gone.
class RouteResult {
public:
    explicit RouteResult(std::shared_ptr<detail::RouteState> state) : m_state(std::move(state)) {}
    bool await_ready() const noexcept { return m_state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { m_state->waiter = h; }
    std::optional<QVariant> await_resume() const { return m_state->value; }
    bool isDone() const { return m_state->done; }
    std::optional<QVariant> value() const { return m_state->value; }

private:
    std::shared_ptr<detail::RouteState> m_state;
};

class Route : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Page, Dialog, Sheet, Menu };
    ~Route() override;

    Kind kind() const { return m_kind; }
    QWidget* content() const { return m_content; }
    RootNavigator* navigator() const;
    // In the stack (false once it starts closing).
    bool isActive() const { return m_active; }
    RouteResult result() const { return RouteResult(m_state); }

    // Closes the route with `value`, or without a value.
    void complete(const QVariant& value = QVariant());
    void dismiss();
    // The back action (Escape): closes it without a value when the route allows it.
    void maybeDismiss();

    // The route that holds `widget`, or nullptr.
    static Route* of(const QWidget* widget);

Q_SIGNALS:
    // Once, when the route closes; `hasValue` is false for a dismissal.
    void closed(const QVariant& value, bool hasValue);

protected:
    Route(Kind kind, QWidget* content);
    virtual void layoutContent() = 0;
    virtual void applyProgress(qreal t);
    virtual bool escapeDismisses() const = 0;
    virtual int transitionMs() const = 0;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Fades the content while the route comes and goes.
    void setContentOpacity(QWidget* target, qreal opacity);
    qreal progress() const { return m_transition.value(); }
    AnimationController m_transition;
    // Content inside a frameless transparent scroll area (for tall content).
    QScrollArea* wrapInScrollArea(QWidget* parent);
    int contentHeightFor(int width) const;

private:
    friend class RootNavigator;
    void finish(std::optional<QVariant> value);

    Kind m_kind;
    QPointer<QWidget> m_content;
    std::shared_ptr<detail::RouteState> m_state = std::make_shared<detail::RouteState>();
    bool m_active = false;
    bool m_relayoutQueued = false;
    QPointer<QWidget> m_focusBefore;
};

struct DialogOptions {
    int maxWidth = 560;
    QColor barrierColor = QColor(0, 0, 0, 138);  // black at 54 %
    bool barrierDismissible = true;              // a tap outside closes it
    bool escapeDismisses = true;                 // Escape (the back action) closes it
    // Space kept between the box and the navigator's edges.
    QMargins insetPadding{20, 24, 20, 24};
    // The box; by default the card look of the brightness in force.
    std::function<BoxDecoration(const QWidget*)> decoration;
    // Space inside the box around the content.
    QMargins padding{0, 0, 0, 0};
    QString objectName = QStringLiteral("dialogRoute");
};

class DialogRoute : public Route {
    Q_OBJECT
public:
    DialogRoute(QWidget* content, DialogOptions options);
    const DialogOptions& options() const { return m_options; }
    QRect boxRect() const { return m_box; }

protected:
    void layoutContent() override;
    void applyProgress(qreal t) override;
    bool escapeDismisses() const override { return m_options.escapeDismisses; }
    int transitionMs() const override { return 150; }
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    BoxDecoration decoration() const;
    DialogOptions m_options;
    QScrollArea* m_scroll;
    QRect m_box;
};

struct SheetOptions {
    bool dismissible = true;  // a tap on the scrim, Escape, a drag down
    bool enableDrag = true;
    // Largest height as a share of the navigator's; a scroll-controlled
    // sheet may take the full height.
    qreal maxHeightFactor = 9.0 / 16.0;
    int maxWidth = 640;
    qreal topRadius = 24;
    QColor scrimColor = QColor(0, 0, 0, 138);
    // Background; by default the card surface of the brightness in force.
    std::function<QColor(const QWidget*)> background;
    QString objectName = QStringLiteral("sheetRoute");

    static SheetOptions scrollControlled() {
        SheetOptions o;
        o.maxHeightFactor = 1.0;
        return o;
    }
};

class SheetRoute : public Route {
    Q_OBJECT
public:
    SheetRoute(QWidget* content, SheetOptions options);
    const SheetOptions& options() const { return m_options; }
    QWidget* panel() const { return m_panel; }

protected:
    void layoutContent() override;
    void applyProgress(qreal t) override;
    bool escapeDismisses() const override { return m_options.dismissible; }
    int transitionMs() const override { return 250; }
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    friend class SheetPanel;
    void dragBy(qreal dy);
    void dragEnd(qreal velocity);
    SheetOptions m_options;
    QWidget* m_panel;
    QScrollArea* m_scroll;
    int m_panelHeight = 0;
    qreal m_drag = 0;
};

class PageRoute : public Route {
    Q_OBJECT
public:
    explicit PageRoute(QWidget* page);

protected:
    void layoutContent() override;
    void applyProgress(qreal t) override;
    bool escapeDismisses() const override { return false; }
    int transitionMs() const override { return 300; }
    void paintEvent(QPaintEvent* event) override;
};

class RootNavigator : public QWidget {
    Q_OBJECT
public:
    explicit RootNavigator(QWidget* parent = nullptr);
    ~RootNavigator() override;

    // The main view under every route (owned).
    void setHome(QWidget* home);
    QWidget* home() const { return m_home; }

    // Takes `route` over and shows it on top.
    Route* push(Route* route);
    DialogRoute* showDialog(QWidget* content, DialogOptions options = {});
    SheetRoute* showSheet(QWidget* content, SheetOptions options = {});
    PageRoute* pushPage(QWidget* page);

    // Closes the top route without a value; false when there is none.
    bool pop();
    // Closes `route` (and only it).
    void closeRoute(Route* route, std::optional<QVariant> value);
    // Closes every route above the home.
    void popUntilFirst();

    QList<Route*> routes() const;
    Route* topRoute() const;
    bool canPop() const { return !routes().isEmpty(); }

    SnackBarMessenger* messenger() const { return m_messenger; }

    // The navigator that holds `context`; else the application's root
    // navigator; else nullptr.
    static RootNavigator* of(const QWidget* context);

    // The application's root navigator (the root view sets it; nullptr once
    // it is gone).
    static void setApplicationNavigator(RootNavigator* navigator);
    static RootNavigator* applicationNavigator();

Q_SIGNALS:
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_home;
    QList<QPointer<Route>> m_routes;
    SnackBarMessenger* m_messenger;
};

}  // namespace ui
