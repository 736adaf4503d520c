#include "ui/side_scroller.h"

#include <QScrollBar>

namespace ui {

SideScroller::SideScroller(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The card under the strip shows through: no fill of the area, its
    // viewport, the content or the bar. (A style sheet would also style the scroll
    // bar and lose the kit's look.)
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->setAutoFillBackground(false);
    if (QWidget* holder = horizontalScrollBar()->parentWidget(); holder && holder != this)
        holder->setAutoFillBackground(false);
    setWidget(content);
    content->setAutoFillBackground(false);  // setWidget() turns it on
}

}  // namespace ui
