#include "ui/mounted.h"

#include <QVariant>

namespace ui {

namespace {
constexpr const char* kDisposed = "veloraneDisposed";
}

bool isMounted(const QWidget* widget) {
    if (!widget) return false;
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

}  // namespace ui
