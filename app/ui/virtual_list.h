#pragma once
// A list of any length that lays out and paints only the rows in view. Use it
// for every list of records (sessions, notes, results): rows come from a
// model, a ListDelegate measures and paints them (ListRowDelegate paints the
// kit's standard row, see list_row.h), and the list handles hover, the
// keyboard, row actions and swiping.
//
// The list is a window onto its rows. Inside a page that scrolls as a whole
// the page moves the window (setViewOffset) and places it; on its own,
// VirtualListView puts it in a scroll area.
//
// Rows in view are bound to slots taken from a small pool; a row that leaves
// the view gives its slot back for the next row that enters, so the work
// done per row (elided texts, wrapped paragraphs: ListDelegate::prepare) is
// done once while the row stays in view, and memory follows the view, not the
// length of the list.
//
// Keyboard: Up/Down, Home/End and Page Up/Down move the current row; Enter or
// Space activates it; Delete runs its destructive action; the Menu key or
// Shift+F10 opens its actions. With the pointer: drag a row to the left to
// reveal its actions, or right-click it.
//
//   auto* list = new ui::VirtualList(parent);
//   list->setDelegate(&m_delegate);
//   list->setModel(&m_model);
//   connect(list, &ui::VirtualList::actionTriggered, this, [this](int row, const QString& id) { ... });

#include "ui/focus_ring.h"

#include <QAbstractScrollArea>
#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <any>
#include <vector>

class QMenu;

namespace ui {

// Something a row offers besides activation: shown as an inline button when
// the delegate places one, behind the row when it is swiped, and in its
// context menu.
struct ListAction {
    QString id;
    QString label;
    QString icon;
    bool destructive = false;
};

// A row bound to view. The delegate keeps what it works out for the row in
// `prepared`; it stays while the row is in view and its data unchanged.
struct ListSlot {
    int row = -1;
    std::any prepared;
};

struct ListRowState {
    bool hovered = false;
    bool current = false;
    // Current and reached by the keyboard: the delegate draws a focus ring.
    bool focusRing = false;
    bool pressed = false;
    // The inline action under the pointer, if any.
    QString hoveredAction;
};

class ListDelegate {
public:
    virtual ~ListDelegate() = default;
    // Height of row `row` at `width`, without the spacing between rows.
    virtual int rowHeight(const QAbstractItemModel& model, int row, int width) const = 0;
    // Space between two rows.
    virtual int spacing() const { return 0; }
    // How far a row's painting may reach beyond its rectangle (shadows).
    virtual int overhang() const { return 0; }
    // Called when a row is bound to a slot or its data changed.
    virtual void prepare(ListSlot& slot, const QAbstractItemModel& model, int width) const {
        Q_UNUSED(slot);
        Q_UNUSED(model);
        Q_UNUSED(width);
    }
    // Paints the row in `rect` (the list's painter is in content coordinates).
    virtual void paint(QPainter& p, const QRect& rect, const ListSlot& slot, const QAbstractItemModel& model,
                       const ListRowState& state, const QWidget* context) const = 0;
    virtual QList<ListAction> actions(const QAbstractItemModel& model, int row) const {
        Q_UNUSED(model);
        Q_UNUSED(row);
        return {};
    }
    // Where action `id` has a button inside the row at `rect`; null if none.
    virtual QRect actionRect(const QAbstractItemModel& model, int row, const QRect& rect, const QString& id) const {
        Q_UNUSED(model);
        Q_UNUSED(row);
        Q_UNUSED(rect);
        Q_UNUSED(id);
        return {};
    }
};

// A list model over a QList of values, for lists that hold their rows.
// Changes go through it so that the list follows them row by row.
template <typename T>
class ItemListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }
    QVariant data(const QModelIndex&, int) const override { return {}; }

    const QList<T>& items() const { return m_items; }
    const T& at(int row) const { return m_items.at(row); }
    void setItems(QList<T> items) {
        beginResetModel();
        m_items = std::move(items);
        endResetModel();
    }
    void insert(int row, T item) {
        beginInsertRows({}, row, row);
        m_items.insert(row, std::move(item));
        endInsertRows();
    }
    void removeAt(int row) {
        if (row < 0 || row >= m_items.size()) return;
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
    }
    void replace(int row, T item) {
        if (row < 0 || row >= m_items.size()) return;
        m_items[row] = std::move(item);
        Q_EMIT dataChanged(index(row), index(row));
    }

private:
    QList<T> m_items;
};

class VirtualList : public QWidget {
    Q_OBJECT
public:
    explicit VirtualList(QWidget* parent = nullptr);
    ~VirtualList() override;

    // Neither is owned; both must outlive the list or be cleared first.
    void setDelegate(const ListDelegate* delegate);
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return m_model; }

    // Height of all rows at the list's width.
    int contentHeight() const;
    // Height of all rows at `width` (a page lays the list out before sizing it).
    int contentHeight(int width) const;
    // Where in the whole list this widget's top edge is.
    void setViewOffset(int offset);
    int viewOffset() const { return m_offset; }

    // Row `row` in content coordinates; null when out of range.
    QRect rowRect(int row) const;
    // Action `id`'s inline button of row `row`, in content coordinates.
    QRect actionRect(int row, const QString& id) const;
    // The row at content position y, or -1.
    int rowAt(int y) const;
    // First and last row that meet the view; {-1, -1} when none.
    std::pair<int, int> visibleRange() const;

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // Runs `id` of row `row` as if chosen.
    void triggerAction(int row, const QString& id);
    // The context menu of row `row` (what the Menu key and a right-click open).
    QMenu* openActionsMenu(int row, const QPoint& globalPos);

    // Rows bound to slots now, top to bottom, and how many slots exist.
    QList<int> boundRows() const;
    int slotCount() const { return int(m_slots.size()); }
    // How many times a row was prepared for a slot since the list was made.
    int preparedCount() const { return m_prepared; }

    // The swipe of row `row` in pixels (0 closed, negative: moved left).
    int swipeOffset(int row) const { return row == m_swipeRow ? m_swipe : 0; }
    // Width of the action strip a swipe reveals for `row`.
    int swipeRevealWidth(int row) const;
    void closeSwipe();

    QSize sizeHint() const override;

Q_SIGNALS:
    void actionTriggered(int row, const QString& id);
    void activated(int row);
    void currentRowChanged(int row);
    // Content-coordinate rectangle a host scroller should bring into view.
    void ensureVisibleRequested(const QRect& rect);
    // The content height changed; a host re-lays the page.
    void contentHeightChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct SlotEntry {
        ListSlot slot;
        bool free = true;
    };
    void connectModel();
    void relayoutAll() const;
    void recomputeTops() const;
    void ensureLayout() const;
    void bindVisible();
    void releaseSlot(SlotEntry& entry);
    void prepareSlot(SlotEntry& entry);
    SlotEntry* slotForRow(int row);
    int rowCount() const;
    QString inlineActionAt(int row, const QPoint& contentPos) const;
    void moveCurrent(int row);
    void setHovered(int row, const QString& action);
    void onRowsInserted(int first, int last);
    void onRowsRemoved(int first, int last);
    void onReset();
    void onDataChanged(int first, int last);
    void contentChanged();
    void paintSwipeStrip(QPainter& p, const QRect& rect, int row);
    QRect swipeActionRect(int row, int index) const;

    const ListDelegate* m_delegate = nullptr;
    QPointer<QAbstractItemModel> m_model;
    QList<QMetaObject::Connection> m_modelConnections;
    int m_offset = 0;
    mutable std::vector<int> m_heights;
    mutable std::vector<int> m_tops;
    mutable int m_laidOutWidth = -1;
    mutable int m_contentHeight = 0;
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
    std::vector<SlotEntry> m_slots;
    int m_prepared = 0;
    int m_current = -1;
    int m_hovered = -1;
    QString m_hoveredAction;
    int m_pressedRow = -1;
    QPoint m_pressPos;
    bool m_dragging = false;
    int m_swipeRow = -1;
    int m_swipe = 0;
    int m_swipeStart = 0;
    FocusRingState m_ring;
};

// A VirtualList on its own, in a scroll area of its own.
class VirtualListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit VirtualListView(QWidget* parent = nullptr);
    VirtualList* list() const { return m_list; }
    // Space kept between the rows and the frame (e.g. beside the scroll bar).
    using QAbstractScrollArea::setViewportMargins;
    // The view is as tall as its rows, up to `maximum` (0: no limit).
    void setFitToContent(int maximum);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    void syncScroll();
    VirtualList* m_list;
    int m_fitMaximum = -1;
};

}  // namespace ui
