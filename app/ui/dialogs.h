#pragma once
// Showing a dialog or a sheet and awaiting its answer. The one pattern of
// the application: a coroutine that yields the route's value, or nullopt
// when the route closed without one (barrier, Escape, drag down, or the
// navigator closing everything).
//
//   const ui::ViewGuard alive(this);
//   std::optional<QString> name = co_await ui::showDialog<QString>(this, new AddSubjectForm, opts);
//   if (!alive || !name) co_return;
//
// Inside the content: ui::Route::of(this)->complete(QVariant(value)) or ->dismiss().
// With no root navigator at all the helpers yield nullopt at once.

#include "ui/root_navigator.h"

#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ui {

template <typename T>
std::optional<T> routeValue(const std::optional<QVariant>& v) {
    if (!v || !v->isValid()) return std::nullopt;
    if constexpr (std::is_same_v<T, QVariant>) {
        return *v;
    } else {
        if (v->metaType() == QMetaType::fromType<T>()) return v->value<T>();
        QVariant converted = *v;
        if (!converted.convert(QMetaType::fromType<T>())) return std::nullopt;
        return converted.value<T>();
    }
}

template <typename T>
QCoro::Task<std::optional<T>> awaitRoute(Route* route) {
    if (!route) co_return std::nullopt;
    RouteResult result = route->result();
    const std::optional<QVariant> value = co_await result;
    co_return routeValue<T>(value);
}

template <typename T = QVariant>
QCoro::Task<std::optional<T>> showDialog(const QWidget* context, QWidget* content, DialogOptions options = {}) {
    RootNavigator* navigator = RootNavigator::of(context);
    if (!navigator) {
        delete content;
        co_return std::nullopt;
    }
    Route* route = navigator->showDialog(content, std::move(options));
    co_return co_await awaitRoute<T>(route);
}

template <typename T = QVariant>
QCoro::Task<std::optional<T>> showSheet(const QWidget* context, QWidget* content, SheetOptions options = {}) {
    RootNavigator* navigator = RootNavigator::of(context);
    if (!navigator) {
        delete content;
        co_return std::nullopt;
    }
    Route* route = navigator->showSheet(content, std::move(options));
    co_return co_await awaitRoute<T>(route);
}

template <typename T = QVariant>
QCoro::Task<std::optional<T>> pushPage(const QWidget* context, QWidget* page) {
    RootNavigator* navigator = RootNavigator::of(context);
    if (!navigator) {
        delete page;
        co_return std::nullopt;
    }
    Route* route = navigator->pushPage(page);
    co_return co_await awaitRoute<T>(route);
}

}  // namespace ui
