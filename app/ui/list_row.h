#pragma once
// The kit's standard list row: leading mark, title, subtitle, a trailing pill
// and inline action buttons, painted. Use it for simple record lists in a
// VirtualList (virtual_list.h); a list whose rows are richer (cards with
// chips and paragraphs) writes its own ListDelegate.
//
//   ui::ListRowDelegate delegate([this](int row) { return rowOf(m_model.at(row)); });
//   list->setDelegate(&delegate);

#include "ui/virtual_list.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <functional>

namespace ui {

struct ListRow {
    // Leading: an icon name or a glyph (emoji) in a tile, else a dot of
    // `leadingColor`, else nothing.
    QString leadingIcon;
    QString leadingGlyph;
    QColor leadingColor;
    QString title;
    QString subtitle;
    // A pill at the right in `trailingColor` (the text colour when invalid).
    QString trailing;
    QColor trailingColor;
    // Inline buttons at the far right, in order; also what a swipe reveals.
    QList<ListAction> actions;
};

// Where a ListRow's parts go in `rect`; pure, so tests can check it.
struct ListRowGeometry {
    QRectF leading;
    QRectF title;
    QRectF subtitle;
    QRectF trailing;
    QList<QRectF> actions;
};
ListRowGeometry listRowGeometry(const ListRow& row, const QRectF& rect, qreal trailingWidth);

class ListRowDelegate : public ListDelegate {
public:
    using RowAt = std::function<ListRow(int row)>;
    explicit ListRowDelegate(RowAt rowAt, int height = 52, int spacing = 8);

    static constexpr int kActionSize = 28;

    int rowHeight(const QAbstractItemModel& model, int row, int width) const override;
    int spacing() const override { return m_spacing; }
    void prepare(ListSlot& slot, const QAbstractItemModel& model, int width) const override;
    void paint(QPainter& p, const QRect& rect, const ListSlot& slot, const QAbstractItemModel& model,
               const ListRowState& state, const QWidget* context) const override;
    QList<ListAction> actions(const QAbstractItemModel& model, int row) const override;
    QRect actionRect(const QAbstractItemModel& model, int row, const QRect& rect, const QString& id) const override;

    // The row as the delegate sees it (tests read texts through this).
    ListRow row(int index) const { return m_rowAt(index); }

private:
    RowAt m_rowAt;
    int m_height;
    int m_spacing;
};

}  // namespace ui
