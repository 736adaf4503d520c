/*
 * Emits tapped for a left click released inside the card, or for Space, Return or Enter while the
 * card has focus; Card handles other events.
 */
#include "ui/tap_card.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace ui {

TapCard::TapCard(QWidget* parent) : Card(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void TapCard::mouseReleaseEvent(QMouseEvent* event) {
    // A press that slides off the card before release emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT tapped();
        return;
    }
    Card::mouseReleaseEvent(event);
}

void TapCard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT tapped();
        return;
    }
    Card::keyPressEvent(event);
}

}  // namespace ui
