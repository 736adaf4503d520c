/*
 * Builds the shared header, empties layouts, flashes a skeleton and deals cards into columns.
 * CardColumns keeps one outer box with two inner columns for its whole life; place() refills them,
 * and relies on clearLayout() to remove what the last arrangement left behind.
 */
#include "planner/views/planner_page.h"

#include "ui/app_colors.h"
#include "ui/icon.h"
#include "ui/mounted.h"
#include "ui/skeletons.h"

#include <QBoxLayout>
#include <QTimer>
#include <qcoro/qcorosignal.h>

namespace plannerpage {

// The header is made without a parent, so the caller must put it in a layout or parent it.
PageHeader pageHeader(const QString& icon, QRgb accent) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* tile = new ui::IconDisc(icon, 44, 22);
    tile->setColors(AppColors::withOpacity(accent, 0.15), QColor::fromRgba(accent));
    row->addWidget(tile);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    row->addLayout(titles, 1);
    return {header, row, titles};
}

void clearLayout(QLayout* layout) {
    // Taking item 0 until none is left avoids index shifts. Deleting a widget's item does not
    // delete the widget, so the widget is disposed of separately.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) ui::dispose(w);
        if (QLayout* inner = item->layout()) {
            // The inner layout is emptied before it is deleted, or its widgets would stay behind
            // on the page. The continue keeps the same object from being deleted a second time
            // below.
            clearLayout(inner);
            delete inner;  // a layout is its own item
            continue;
        }
        delete item;
    }
}

QCoro::Task<void> flashSkeleton(QWidget* view, SkeletonLoader* loader, bool* loading) {
    const ui::ViewGuard alive(view);
    *loading = true;
    loader->setLoading(true);
    QTimer pause;
    pause.setSingleShot(true);
    pause.start(600);
    co_await qCoro(&pause, &QTimer::timeout);
    // `loading` and `loader` may die with the view during the pause, so neither is touched until
    // the guard has been asked.
    if (!alive) co_return;
    *loading = false;
    loader->setLoading(false);
}

CardColumns::CardColumns(int columnGap, int cardGap, int narrowGap, QWidget* parent)
    : QWidget(parent), m_columnGap(columnGap), m_cardGap(cardGap), m_narrowGap(narrowGap) {
    m_row = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_left = new QVBoxLayout;
    m_right = new QVBoxLayout;
    m_row->addLayout(m_left);
    m_row->addLayout(m_right);
}

void CardColumns::place(bool wide, const QList<QWidget*>& left, const QList<QWidget*>& right,
                        const QList<QWidget*>& narrow) {
    // Taken out first, so that clearing the columns keeps them.
    const QList<QWidget*> all = left + right + narrow;
    // Losing its parent also takes a widget out of its layout. What clearLayout() then finds is
    // mostly the stretches of a former wide arrangement, which would otherwise pile up with each
    // call.
    for (QWidget* w : all) w->setParent(nullptr);
    clearLayout(m_left);
    clearLayout(m_right);
    m_row->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // In one column the right half is empty, and a gap here would show as blank space under the
    // cards.
    m_row->setSpacing(wide ? m_columnGap : 0);
    m_left->setSpacing(wide ? m_cardGap : m_narrowGap);
    m_right->setSpacing(m_cardGap);
    const QList<QWidget*>& first = wide ? left : narrow;
    for (QWidget* w : first) m_left->addWidget(w);
    if (wide) {
        for (QWidget* w : right) m_right->addWidget(w);
        m_left->addStretch();
        m_right->addStretch();
    }
    m_row->setStretch(0, wide ? 6 : 1);
    m_row->setStretch(1, wide ? 5 : 0);
    for (QWidget* w : all) {
        const bool placed = wide ? (left.contains(w) || right.contains(w)) : narrow.contains(w);
        // A card left out still needs an owner: without one it would be a separate top-level
        // widget that nothing deletes. setParent() also hides a widget, so the placed ones must be
        // shown again.
        if (!placed) w->setParent(this);
        w->setVisible(placed);
    }
}

}  // namespace plannerpage
