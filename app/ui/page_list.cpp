/*
 * Stands in a page at the full height of its rows while the real list covers only the slice in
 * view. attach finds the enclosing scroll area when the widget is shown. From then on scrolling,
 * and moves or resizes of the viewport or the widgets in between, lead to place, which works out
 * the slice and hands it to the list as geometry plus view offset.
 */
#include "ui/page_list.h"

#include "ui/virtual_list.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

namespace ui {

PageList::PageList(QWidget* parent) : QWidget(parent), m_list(new VirtualList(this)) {
    setObjectName(QStringLiteral("pageList"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Lets the layout ask heightForWidth, so the widget gets the height its rows need at the width
    // it is given.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(m_list, &VirtualList::contentHeightChanged, this, [this] {
        updateGeometry();
        place();
    });
    // A row reached by the keyboard comes into view in the page.
    connect(m_list, &VirtualList::ensureVisibleRequested, this, [this](const QRect& rect) {
        if (!m_area || !m_area->viewport()) return;
        QScrollBar* bar = m_area->verticalScrollBar();
        // The row is measured in the viewport's coordinates. In a view 400 high, a bottom at 450
        // scrolls by 450 - 400 + 1 = 51.
        const int top = mapTo(m_area->viewport(), QPoint(0, rect.top())).y();
        const int bottom = mapTo(m_area->viewport(), QPoint(0, rect.bottom())).y();
        const int view = m_area->viewport()->height();
        if (top < 0) bar->setValue(bar->value() + top);
        else if (bottom >= view) bar->setValue(bar->value() + bottom - view + 1);
    });
}

int PageList::heightForWidth(int width) const { return m_list->contentHeight(width); }

QSize PageList::sizeHint() const {
    const int w = width() > 0 ? width() : 300;
    return {w, heightForWidth(w)};
}

QSize PageList::minimumSizeHint() const { return {0, 0}; }

// Does nothing once an area is held. If none is found, no filter is installed and the next show
// searches again.
void PageList::attach() {
    if (m_area) return;
    // Every widget between this one and the page's viewport: when one of
    // them moves, so does this one in the view.
    QList<QWidget*> between;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        // The viewport must contain this widget; being a child of the scroll area in some other
        // place does not count.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && area->viewport()->isAncestorOf(this)) {
            m_area = area;
            area->viewport()->installEventFilter(this);
            for (QWidget* inner : between) inner->installEventFilter(this);
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &PageList::place);
            return;
        }
        between << w;
    }
}

void PageList::place() {
    int top = 0;
    int bottom = height();
    if (m_area && m_area->viewport() && m_area->viewport()->isAncestorOf(this)) {
        // y is where this widget's top lies in the view. With y = -300, a height of 1000 and a
        // viewport 400 high, the slice runs from 300 to 700. Without an area the slice is the
        // whole widget.
        const int y = mapTo(m_area->viewport(), QPoint(0, 0)).y();
        top = std::clamp(-y, 0, height());
        bottom = std::clamp(m_area->viewport()->height() - y, top, height());
    }
    // Scrolled out of view entirely, or without height.
    if (bottom <= top) {
        m_list->hide();
        return;
    }
    m_list->setGeometry(0, top, width(), bottom - top);
    m_list->setViewOffset(top);
    m_list->show();
}

void PageList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void PageList::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    place();
}

void PageList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    attach();
    place();
}

bool PageList::eventFilter(QObject* watched, QEvent* event) {
    if (m_area && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) place();
    return QWidget::eventFilter(watched, event);
}

}  // namespace ui
