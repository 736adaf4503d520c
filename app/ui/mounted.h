#pragma once
// Views that await, and what happens when they go meanwhile.
//
// A view's own coroutine that nobody awaits returns ui::ViewTask: every
// co_await in it is guarded, and when the view has gone (deleted or disposed)
// by the time the awaited step is done, the coroutine ends there quietly (its
// locals are destroyed, nothing after the co_await runs). No check after each
// step is needed:
//
//   ui::ViewTask NotificationModal::load() {
//       const auto list = co_await NotificationsService::instance().fetch();
//       setItems(list);   // only reached while the sheet is still shown
//   }
//
// A member coroutine guards its own view; a free one guards the widget it is
// given first. An exception that escapes it is logged.
//
// A coroutine that others await (a QCoro::Task) keeps a guard and checks it
// after every co_await before it touches its state or shows a snack bar:
//
//   QCoro::Task<> ProfileScreen::save() {
//       const ui::ViewGuard alive(this);
//       const Json reply = co_await ApiClient::instance().patch(path, body);
//       if (!alive) co_return;   // the screen went while the request ran
//       ...
//   }
//
// A view is shown from its creation until it is deleted or disposed
// (ui::dispose, which the navigator applies to every route it closes).

#include <QPointer>
#include <QWidget>
#include <coroutine>
#include <type_traits>
#include <utility>

namespace ui {

// True while `widget` exists and neither it nor an ancestor was disposed.
bool isMounted(const QWidget* widget);

// Marks `widget` as gone at once, hides it and deletes it later.
void dispose(QWidget* widget);
// Marks `widget` as gone without hiding it (a closing route that still fades out).
void markDisposed(QWidget* widget);

class ViewGuard {
public:
    explicit ViewGuard(const QWidget* widget) : m_widget(widget) {}
    bool shown() const { return isMounted(m_widget.data()); }
    explicit operator bool() const { return shown(); }

private:
    QPointer<const QWidget> m_widget;
};

namespace detail {

// Resumes `target` when the view is still shown, else destroys it; runs when
// the awaited step of a ViewTask is done.
struct Relay {
    struct promise_type {
        Relay get_return_object() noexcept { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
    std::coroutine_handle<promise_type> handle;
};
Relay relay(std::coroutine_handle<> target, QPointer<const QWidget> view);

template <typename A>
decltype(auto) awaiterOf(A&& awaitable) {
    if constexpr (requires { std::forward<A>(awaitable).operator co_await(); }) {
        return std::forward<A>(awaitable).operator co_await();
    } else if constexpr (requires { operator co_await(std::forward<A>(awaitable)); }) {
        return operator co_await(std::forward<A>(awaitable));
    } else {
        return std::forward<A>(awaitable);
    }
}

// The awaited step of a ViewTask, guarded by its view. `Inner` is a
// reference for an awaiter the coroutine holds, a value otherwise.
template <typename Inner>
class GuardedAwaiter {
public:
    GuardedAwaiter(Inner&& inner, const QPointer<const QWidget>& view)
        : m_inner(std::forward<Inner>(inner)), m_view(view) {}

    bool await_ready() noexcept { return false; }

    std::coroutine_handle<> await_suspend(std::coroutine_handle<> self) {
        if (m_inner.await_ready()) return afterStep(self);
        Relay next = relay(self, m_view);
        using Result = decltype(m_inner.await_suspend(next.handle));
        if constexpr (std::is_void_v<Result>) {
            m_inner.await_suspend(next.handle);
            return std::noop_coroutine();
        } else if constexpr (std::is_same_v<Result, bool>) {
            if (m_inner.await_suspend(next.handle)) return std::noop_coroutine();
            next.handle.destroy();  // it did not suspend after all
            return afterStep(self);
        } else {
            return m_inner.await_suspend(next.handle);
        }
    }

    decltype(auto) await_resume() { return m_inner.await_resume(); }

private:
    // The step is done at once: go on, or end when the view has gone.
    std::coroutine_handle<> afterStep(std::coroutine_handle<> self) {
        if (isMounted(m_view.data())) return self;
        self.destroy();  // nothing of this awaiter is touched afterwards
        return std::noop_coroutine();
    }

    Inner m_inner;
    QPointer<const QWidget> m_view;
};

void logEscaped();

}  // namespace detail

// A view's coroutine that ends quietly when its view goes (see above). It is
// started at the call and never awaited.
class ViewTask {
public:
    struct promise_type {
        template <typename View, typename... Args>
            requires std::is_base_of_v<QWidget, std::remove_cvref_t<View>>
        explicit promise_type(View& view, Args&...) : m_view(&view) {}
        template <typename View, typename... Args>
            requires std::is_base_of_v<QWidget, std::remove_cvref_t<View>>
        explicit promise_type(View* view, Args&...) : m_view(view) {}

        ViewTask get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { detail::logEscaped(); }

        template <typename A>
        auto await_transform(A&& awaitable) {
            using Awaiter = decltype(detail::awaiterOf(std::forward<A>(awaitable)));
            using Held = std::conditional_t<std::is_lvalue_reference_v<Awaiter>, Awaiter, std::remove_cvref_t<Awaiter>>;
            return detail::GuardedAwaiter<Held>(detail::awaiterOf(std::forward<A>(awaitable)), m_view);
        }

    private:
        QPointer<const QWidget> m_view;
    };
};

}  // namespace ui
