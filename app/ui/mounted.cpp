/*
 * Records a widget's disposal in a dynamic property, which lets waiting coroutines end before the
 * widget is actually deleted.
 */
#include "ui/mounted.h"

#include "base/log.h"

#include <QVariant>

namespace ui {

namespace {
constexpr const char* kDisposed = "veloraneDisposed";
}

bool isMounted(const QWidget* widget) {
    if (!widget) return false;
    // Only the disposed widget carries the mark, so its children find it by walking up.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(kDisposed).toBool()) return false;
    }
    return true;
}

void markDisposed(QWidget* widget) {
    if (widget) widget->setProperty(kDisposed, true);
}

void dispose(QWidget* widget) {
    if (!widget) return;
    markDisposed(widget);
    widget->hide();
    widget->deleteLater();
}

namespace detail {

// `view` is held by value because destroying `target` also destroys the awaiter it was copied
// from.
Relay relay(std::coroutine_handle<> target, QPointer<const QWidget> view) {
    if (isMounted(view.data())) target.resume();
    else target.destroy();
    co_return;
}

void logEscaped() { vlog::debug(QStringLiteral("View task"), vlog::describeCurrent()); }

}  // namespace detail

}  // namespace ui
