/*
 * Shows the rows of an item model through a delegate and keeps prepared content just for those in
 * view. Heights measured at the current width are summed into tops, which turn a y position into a
 * row by binary search, and a small pool of slots holds the prepared rows and is reused on
 * scrolling. The list widget is as large as the viewport; VirtualListView passes the scroll bar's
 * value in as m_offset, which is added to pointer positions and taken off when painting. Model
 * changes adjust heights, slots and row indices and finish in contentChanged(), whose signal makes
 * the view renew its scroll range.
 */
#include "ui/virtual_list.h"

#include "ui/app_colors.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/style.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

namespace ui {

namespace {
// Width of one action in the swipe strip, so a row with two actions opens by 168.
constexpr int kSwipeActionWidth = 84;
// Pixels the pointer must travel sideways before a press becomes a swipe; less than that still
// counts as a click.
constexpr int kDragThreshold = 8;
}  // namespace

VirtualList::VirtualList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("virtualList"));
    // Without tracking, move events arrive only while a button is held and rows would get no hover
    // state.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    onThemeChange(this, [this] { update(); });
}

VirtualList::~VirtualList() = default;

// Heights and prepared content come from the delegate, so a new one starts from nothing. The
// delegate is called on layout, painting and input and has to stay alive while it is set.
void VirtualList::setDelegate(const ListDelegate* delegate) {
    m_delegate = delegate;
    onReset();
}

void VirtualList::setModel(QAbstractItemModel* model) {
    // Drops just the connections made by connectModel(), so the old model can live on without its
    // changes reaching this list. A null model is allowed and leaves the list empty.
    for (const auto& c : m_modelConnections) disconnect(c);
    m_modelConnections.clear();
    m_model = model;
    connectModel();
    onReset();
}

void VirtualList::connectModel() {
    if (!m_model) return;
    auto* m = m_model.data();
    m_modelConnections << connect(m, &QAbstractItemModel::rowsInserted, this,
                                  [this](const QModelIndex& parent, int first, int last) {
                                      // Rows under a valid parent are children in a tree model.
                                      // The list shows the top level only, so their numbers must
                                      // not shift its rows.
                                      if (!parent.isValid()) onRowsInserted(first, last);
                                  });
    m_modelConnections << connect(m, &QAbstractItemModel::rowsRemoved, this,
                                  [this](const QModelIndex& parent, int first, int last) {
                                      if (!parent.isValid()) onRowsRemoved(first, last);
                                  });
    // These three signals do not go through the row arithmetic used for inserts and removals, so
    // the layout and the slots are rebuilt from scratch.
    m_modelConnections << connect(m, &QAbstractItemModel::modelReset, this, [this] { onReset(); });
    m_modelConnections << connect(m, &QAbstractItemModel::layoutChanged, this, [this] { onReset(); });
    m_modelConnections << connect(m, &QAbstractItemModel::rowsMoved, this, [this] { onReset(); });
    m_modelConnections << connect(m, &QAbstractItemModel::dataChanged, this,
                                  [this](const QModelIndex& tl, const QModelIndex& br) {
                                      onDataChanged(tl.row(), br.row());
                                  });
    // Drops the heights and prepared slots that were taken from the model that is gone.
    m_modelConnections << connect(m, &QObject::destroyed, this, [this] { onReset(); });
}

// Zero unless both model and delegate are set. Code that has checked a row against this count, or
// loops up to it, may therefore use both without a further test.
int VirtualList::rowCount() const {
    return m_model && m_delegate ? m_model->rowCount() : 0;
}

// ---- Layout ---------------------------------------------------------------

void VirtualList::relayoutAll() const {
    m_laidOutWidth = width();
    const int n = rowCount();
    m_heights.assign(size_t(n), 0);
    // Negative heights count as 0. With a spacing of zero or more the tops then never descend,
    // which the binary searches in rowAt() and visibleRange() depend on.
    for (int i = 0; i < n; ++i) m_heights[size_t(i)] = std::max(0, m_delegate->rowHeight(*m_model, i, m_laidOutWidth));
    recomputeTops();
}

// The gap stands between rows and not after the last one. Heights of 40, 60 and 40 with a gap of 8
// give tops of 0, 48 and 116 and a content height of 156.
void VirtualList::recomputeTops() const {
    const int gap = m_delegate ? m_delegate->spacing() : 0;
    m_tops.resize(m_heights.size());
    int y = 0;
    for (size_t i = 0; i < m_heights.size(); ++i) {
        m_tops[i] = y;
        y += m_heights[i] + gap;
    }
    m_contentHeight = m_heights.empty() ? 0 : y - gap;
}

void VirtualList::ensureLayout() const {
    // Notices a changed width or row count, nothing else. A row that changes height in place has
    // to come through onDataChanged() or a reset, which sets the laid out width to -1 to force a
    // new measurement.
    if (m_laidOutWidth != width() || int(m_heights.size()) != rowCount()) relayoutAll();
}

int VirtualList::contentHeight() const {
    ensureLayout();
    return m_contentHeight;
}

int VirtualList::contentHeight(int w) const {
    if (w != width()) {
        // Measured at another width without disturbing the layout in force
        // (a page sizes the list before placing it), once per width and content.
        if (w == m_measuredWidth) return m_measuredHeight;
        const int gap = m_delegate ? m_delegate->spacing() : 0;
        const int n = rowCount();
        int y = 0;
        for (int i = 0; i < n; ++i) y += std::max(0, m_delegate->rowHeight(*m_model, i, w)) + gap;
        // Only the latest width is remembered. contentChanged() forgets it by setting -1, so a
        // change to the rows leads to a new measurement.
        m_measuredWidth = w;
        m_measuredHeight = n ? y - gap : 0;
        return m_measuredHeight;
    }
    return contentHeight();
}

void VirtualList::setViewOffset(int offset) {
    // Only the lower end is limited here; the upper one is left to the scroll bar's range. An
    // offset past the content shows no rows, as visibleRange() then finds none.
    offset = std::max(0, offset);
    if (offset == m_offset) return;
    m_offset = offset;
    bindVisible();
    update();
}

// In content coordinates, as if the list were not scrolled: take off m_offset to get a position in
// the widget. A row out of range gives a null rectangle.
QRect VirtualList::rowRect(int row) const {
    ensureLayout();
    if (row < 0 || row >= int(m_heights.size())) return {};
    return QRect(0, m_tops[size_t(row)], width(), m_heights[size_t(row)]);
}

QRect VirtualList::actionRect(int row, const QString& id) const {
    const QRect r = rowRect(row);
    if (r.isNull()) return {};
    return m_delegate->actionRect(*m_model, row, r, id);
}

// Takes a y in content coordinates. The search finds the first top beyond y, and the row before it
// is the candidate. With tops 0, 48 and 116 and heights 40, 60 and 40, y = 100 is in row 1, which
// ends at 108, while y = 110 falls in the gap and gives -1.
int VirtualList::rowAt(int y) const {
    ensureLayout();
    auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    if (it == m_tops.cbegin()) return -1;
    --it;
    const int index = int(it - m_tops.cbegin());
    return y < *it + m_heights[size_t(index)] ? index : -1;
}

// First and last row that show at least partly, both inclusive, or -1 twice. With tops 0, 48 and
// 116, heights 40, 60 and 40, an offset of 50 and a view 60 high, the answer is row 1 alone: row 0
// ends at 40 and row 2 starts at 116, beyond 110.
std::pair<int, int> VirtualList::visibleRange() const {
    ensureLayout();
    if (m_heights.empty() || height() <= 0) return {-1, -1};
    const int top = m_offset;
    const int bottom = m_offset + height();  // exclusive
    // First row whose bottom is below the view's top.
    int first = -1;
    {
        int lo = 0, hi = int(m_heights.size());
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (m_tops[size_t(mid)] + m_heights[size_t(mid)] <= top) lo = mid + 1;
            else hi = mid;
        }
        first = lo;
    }
    // The view may lie past the last row or entirely inside a gap between two rows.
    if (first >= int(m_heights.size()) || m_tops[size_t(first)] >= bottom) return {-1, -1};
    auto it = std::lower_bound(m_tops.cbegin(), m_tops.cend(), bottom);
    const int last = int(it - m_tops.cbegin()) - 1;
    return {first, std::max(first, last)};
}

// ---- Slots ----------------------------------------------------------------

QList<int> VirtualList::boundRows() const {
    QList<int> rows;
    for (const SlotEntry& e : m_slots) {
        if (!e.free) rows << e.slot.row;
    }
    // Slots are reused in whatever order they come free, so the pool's order says nothing about
    // the rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Use the result at once: bindVisible() adds and removes entries, which can move the others.
VirtualList::SlotEntry* VirtualList::slotForRow(int row) {
    for (SlotEntry& e : m_slots) {
        if (!e.free && e.slot.row == row) return &e;
    }
    return nullptr;
}

// The entry stays in the pool for another row; what goes is its row number and its prepared
// content.
void VirtualList::releaseSlot(SlotEntry& entry) {
    entry.free = true;
    entry.slot.row = -1;
    entry.slot.prepared.reset();
}

void VirtualList::prepareSlot(SlotEntry& entry) {
    entry.slot.prepared.reset();
    m_delegate->prepare(entry.slot, *m_model, width());
    ++m_prepared;
}

// Makes the pool match the visible range. Rows that left are released first so that their slots
// can serve the rows coming in: moving from rows 3 to 7 to rows 5 to 9 frees two slots, which 8
// and 9 take over. Rows 5 to 7 keep their prepared content and are not prepared again.
void VirtualList::bindVisible() {
    ensureLayout();
    const auto [first, last] = visibleRange();
    for (SlotEntry& e : m_slots) {
        if (!e.free && (first < 0 || e.slot.row < first || e.slot.row > last)) releaseSlot(e);
    }
    if (first < 0) return;
    for (int row = first; row <= last; ++row) {
        if (slotForRow(row)) continue;
        auto freeIt = std::find_if(m_slots.begin(), m_slots.end(), [](const SlotEntry& e) { return e.free; });
        if (freeIt == m_slots.end()) {
            // Growing the pool can invalidate iterators, so the new entry is looked up again from
            // the end.
            m_slots.emplace_back();
            freeIt = m_slots.end() - 1;
        }
        freeIt->free = false;
        freeIt->slot.row = row;
        prepareSlot(*freeIt);
    }
    // The pool follows the view: after it shrank, spare slots go.
    int spare = 0;
    // The count rises for free entries only, so the first two free slots stay as a reserve and
    // further ones are erased. With five free, three go.
    std::erase_if(m_slots, [&spare](const SlotEntry& e) { return e.free && ++spare > 2; });
}

// Common end of the model handlers. Heights, slots and row numbers have to be adjusted before this
// is called, because it binds the visible rows from them.
void VirtualList::contentChanged() {
    m_measuredWidth = -1;
    // For an empty model this gives -1, meaning no current row. The correction is made without
    // currentRowChanged.
    if (m_current >= rowCount()) m_current = rowCount() - 1;
    if (m_hovered >= rowCount()) setHovered(-1, {});
    // A hidden list lays out and binds its rows when it is shown (or asked):
    // at its size then, not at one it may never be shown at.
    if (isVisible()) bindVisible();
    update();
    Q_EMIT contentHeightChanged();
}

void VirtualList::onRowsInserted(int first, int last) {
    if (!m_delegate || !m_model) return onReset();
    const int count = last - first + 1;
    // Only a layout that was up to date before the insertion can be patched, which shows when its
    // old count plus the new rows equals the model's count. Just the new rows are measured then.
    // Otherwise nothing is done here and ensureLayout() measures the whole list later.
    if (m_laidOutWidth == width() && int(m_heights.size()) + count == rowCount()) {
        std::vector<int> inserted;
        for (int i = first; i <= last; ++i) inserted.push_back(std::max(0, m_delegate->rowHeight(*m_model, i, width())));
        m_heights.insert(m_heights.begin() + first, inserted.begin(), inserted.end());
        recomputeTops();
    }
    // Bound rows keep their prepared content under their new numbers.
    for (SlotEntry& e : m_slots) {
        if (!e.free && e.slot.row >= first) e.slot.row += count;
    }
    // Moves with its item: after two rows are inserted at 2, current row 5 becomes 7 and row 1
    // stays. A value of -1 is below any first row and is left alone.
    if (m_current >= first) m_current += count;
    if (m_swipeRow >= first) m_swipeRow += count;
    // Another row may now lie under the pointer; the next mouse move finds out which.
    m_hovered = -1;
    contentChanged();
}

void VirtualList::onRowsRemoved(int first, int last) {
    if (!m_delegate || !m_model) return onReset();
    const int count = last - first + 1;
    // As with insertions, the patch needs a layout that matched the model before the change. The
    // test on last also keeps the erase inside the vector; if the patch is skipped, ensureLayout()
    // sees the difference and measures again.
    if (m_laidOutWidth == width() && int(m_heights.size()) - count == rowCount() && last < int(m_heights.size())) {
        m_heights.erase(m_heights.begin() + first, m_heights.begin() + last + 1);
        recomputeTops();
    }
    // Slots of removed rows go back to the pool, and those after them keep their content under
    // lower numbers: with rows 2 and 3 gone, row 5 becomes 3.
    for (SlotEntry& e : m_slots) {
        if (e.free) continue;
        if (e.slot.row >= first && e.slot.row <= last) releaseSlot(e);
        else if (e.slot.row > last) e.slot.row -= count;
    }
    if (m_swipeRow >= first && m_swipeRow <= last) closeSwipe();
    else if (m_swipeRow > last) m_swipeRow -= count;
    // A current row after the removed ones stays on its item. If it was removed itself, the row
    // that took its place follows, or the last one: removing rows 2 and 3 of four leaves row 1,
    // and removing the only row leaves -1.
    if (m_current > last) m_current -= count;
    else if (m_current >= first) m_current = std::min(first, rowCount() - 1);
    m_hovered = -1;
    contentChanged();
}

// Starts again when row numbers can no longer be carried over. The current row is kept by number
// and limited to the new count, so it may now stand for a different item.
void VirtualList::onReset() {
    for (SlotEntry& e : m_slots) releaseSlot(e);
    m_laidOutWidth = -1;
    m_heights.clear();
    m_tops.clear();
    m_swipeRow = -1;
    m_swipe = 0;
    m_hovered = -1;
    m_hoveredAction.clear();
    m_pressedRow = -1;
    if (m_current >= rowCount()) m_current = rowCount() - 1;
    contentChanged();
}

void VirtualList::onDataChanged(int first, int last) {
    if (!m_delegate || !m_model) return;
    // Measures the changed rows again in place, and recomputes the tops only if a height really
    // differs. An outdated layout is left alone, since ensureLayout() replaces it as a whole.
    if (m_laidOutWidth == width() && int(m_heights.size()) == rowCount()) {
        bool moved = false;
        for (int i = std::max(0, first); i <= last && i < int(m_heights.size()); ++i) {
            const int h = std::max(0, m_delegate->rowHeight(*m_model, i, width()));
            moved |= h != m_heights[size_t(i)];
            m_heights[size_t(i)] = h;
        }
        if (moved) recomputeTops();
    }
    for (SlotEntry& e : m_slots) {
        // Prepared content is built from the row's data, so bound rows in the range are prepared
        // again even when their height is unchanged.
        if (!e.free && e.slot.row >= first && e.slot.row <= last) prepareSlot(e);
    }
    contentChanged();
}

// ---- Painting -------------------------------------------------------------

void VirtualList::paintEvent(QPaintEvent* event) {
    if (!m_delegate || !m_model) return;
    // Changes made while the list was hidden did not bind anything, so the slots are brought up to
    // date before they are drawn.
    bindVisible();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // From here on the painter works in content coordinates, so rowRect() can be used as it is and
    // the exposed area is moved to match.
    p.translate(0, -m_offset);
    const QRect exposed = event->rect().translated(0, m_offset);
    const int reach = m_delegate->overhang();
    const bool ring = hasFocus() && m_ring.visible(this);
    for (const SlotEntry& e : m_slots) {
        if (e.free) continue;
        const int row = e.slot.row;
        const QRect rect = rowRect(row);
        // A delegate may paint beyond its row by the overhang. The wider test repaints a neighbour
        // whose own rectangle lies outside the exposed area but whose edge reaches into it.
        if (!rect.adjusted(-reach, -reach, reach, reach).intersects(exposed)) continue;
        ListRowState state;
        state.hovered = row == m_hovered;
        state.current = row == m_current;
        state.focusRing = ring && state.current;
        // The pressed look ends as soon as the press turns into a swipe.
        state.pressed = row == m_pressedRow && !m_dragging;
        if (state.hovered) state.hoveredAction = m_hoveredAction;
        const int shift = swipeOffset(row);
        if (shift != 0) {
            p.save();
            // The strip is painted at the row's resting place and the row then on top of it,
            // shifted left, so just the part it has uncovered shows.
            paintSwipeStrip(p, rect, row);
            p.translate(shift, 0);
            m_delegate->paint(p, rect, e.slot, *m_model, state, this);
            p.restore();
        } else {
            m_delegate->paint(p, rect, e.slot, *m_model, state, this);
        }
    }
}

// Zero for a row without actions, which keeps mouseMoveEvent() from starting a swipe on it.
int VirtualList::swipeRevealWidth(int row) const {
    if (!m_delegate || !m_model || row < 0 || row >= rowCount()) return 0;
    return int(m_delegate->actions(*m_model, row).size()) * kSwipeActionWidth;
}

QRect VirtualList::swipeActionRect(int row, int index) const {
    const QRect r = rowRect(row);
    const int n = int(m_delegate->actions(*m_model, row).size());
    // Buttons are lined up from the right edge; the + 1 is there because QRect::right() is the
    // last pixel inside. In a row 300 wide with two actions they start at 132 and 216. The
    // rectangle does not move with the swipe, so painting and hit testing can share it.
    return QRect(r.right() + 1 - (n - index) * kSwipeActionWidth, r.top(), kSwipeActionWidth, r.height());
}

void VirtualList::paintSwipeStrip(QPainter& p, const QRect& rect, int row) {
    const auto actions = m_delegate->actions(*m_model, row);
    // The rounded clip has to be undone before the row itself is painted, hence the save and
    // restore around the strip.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect), 12, 12);
    p.setClipPath(clip);
    for (int i = 0; i < actions.size(); ++i) {
        const ListAction& a = actions[i];
        const QRect r = swipeActionRect(row, i);
        const QColor fill = a.destructive ? AppColors::getDanger(this) : AppColors::getAccent(this);
        p.fillRect(r, fill);
        const QColor ink = AppColors::getOnPrimary(this);
        const QRect iconRect(r.center().x() - 11, r.center().y() - 18, 22, 22);
        if (!a.icon.isEmpty()) Icon::paint(p, QRectF(iconRect), a.icon, 20, ink);
        p.setPen(ink);
        p.setFont(ui::font(11, 700));
        p.drawText(QRect(r.left() + 4, r.center().y() + 6, r.width() - 8, 16), Qt::AlignCenter,
                   QFontMetrics(p.font()).elidedText(a.label, Qt::ElideRight, r.width() - 8));
    }
    p.restore();
}

void VirtualList::resizeEvent(QResizeEvent*) {
    // A hidden list is laid out in showEvent(), at the size it has by then.
    if (!isVisible()) return;
    ensureLayout();
    bindVisible();
}

void VirtualList::showEvent(QShowEvent*) {
    ensureLayout();
    bindVisible();
}

QSize VirtualList::sizeHint() const {
    return QSize(320, std::min(contentHeight(), 400));
}

// ---- Current row and actions ---------------------------------------------

void VirtualList::setCurrentRow(int row) {
    // The empty case is taken first because std::clamp must not get an upper bound of -1 below its
    // lower bound of 0. In a list with rows a negative number selects row 0, so this method cannot
    // clear the current row.
    row = rowCount() == 0 ? -1 : std::clamp(row, 0, rowCount() - 1);
    if (row == m_current) return;
    m_current = row;
    update();
    Q_EMIT currentRowChanged(row);
}

// Used for the keyboard. The request to scroll is sent even when the row stays the same, so
// pressing Down on the last row brings it back into view.
void VirtualList::moveCurrent(int row) {
    setCurrentRow(row);
    if (m_current >= 0) Q_EMIT ensureVisibleRequested(rowRect(m_current));
}

void VirtualList::triggerAction(int row, const QString& id) {
    if (row < 0 || row >= rowCount()) return;
    // The strip is closed before the signal goes out, so a handler that changes the model finds no
    // open swipe.
    closeSwipe();
    Q_EMIT actionTriggered(row, id);
}

void VirtualList::closeSwipe() {
    if (m_swipeRow < 0 && m_swipe == 0) return;
    m_swipeRow = -1;
    m_swipe = 0;
    update();
}

// Returns null for a bad row or one without actions. The menu is shown without waiting and deletes
// itself on closing, so callers must not hold on to the pointer.
QMenu* VirtualList::openActionsMenu(int row, const QPoint& globalPos) {
    if (!m_delegate || !m_model || row < 0 || row >= rowCount()) return nullptr;
    const auto actions = m_delegate->actions(*m_model, row);
    if (actions.isEmpty()) return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("listActionsMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const ListAction& a : actions) {
        QAction* action = menu->addAction(a.label);
        action->setObjectName(a.id);
        const QString id = a.id;
        // The row may move while the menu is open: act on the row's number now.
        connect(action, &QAction::triggered, this, [this, row, id] { triggerAction(row, id); });
    }
    menu->popup(globalPos);
    return menu;
}

void VirtualList::keyPressEvent(QKeyEvent* event) {
    const int n = rowCount();
    if (n == 0) return QWidget::keyPressEvent(event);
    // The rows in view less one, so that a page step keeps a row of context: with rows 3 to 10
    // showing it is 7. At least 1, so that the keys still move in a very low view.
    const int pageRows = [&] {
        const auto [first, last] = visibleRange();
        return std::max(1, first < 0 ? 1 : last - first);
    }();
    const int at = m_current < 0 ? -1 : m_current;
    // The targets need no upper limit, as setCurrentRow() clamps them: Down on the last row stays
    // there, and with no current row at + 1 is 0. The key use is noted before the move so that the
    // focus ring is ready to show.
    auto handled = [&](int row) {
        m_ring.keyboardUsed(this);
        moveCurrent(row);
        event->accept();
    };
    switch (event->key()) {
    case Qt::Key_Down:
        return handled(at + 1);
    case Qt::Key_Up:
        return handled(at < 0 ? 0 : at - 1);
    case Qt::Key_Home:
        return handled(0);
    case Qt::Key_End:
        return handled(n - 1);
    case Qt::Key_PageDown:
        return handled(at + pageRows);
    case Qt::Key_PageUp:
        return handled(std::max(0, at - pageRows));
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_current >= 0) {
            event->accept();
            Q_EMIT activated(m_current);
            return;
        }
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (m_current >= 0) {
            // Runs the first destructive action of the row and returns at once, since the handler
            // may have changed the model by then.
            for (const ListAction& a : m_delegate->actions(*m_model, m_current)) {
                if (a.destructive) {
                    event->accept();
                    triggerAction(m_current, a.id);
                    return;
                }
            }
        }
        break;
    case Qt::Key_Escape:
        if (m_swipeRow >= 0) {
            closeSwipe();
            event->accept();
            return;
        }
        break;
    case Qt::Key_F10:
        // Plain F10 is left to others; with Shift it opens the menu just as the Menu key does.
        if (!(event->modifiers() & Qt::ShiftModifier)) break;
        [[fallthrough]];
    case Qt::Key_Menu:
        if (m_current >= 0) {
            const QRect r = rowRect(m_current).translated(0, -m_offset);
            openActionsMenu(m_current, mapToGlobal(r.center()));
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    // Keys without a use here go to QWidget, which ignores them so that the parent can have them.
    QWidget::keyPressEvent(event);
}

// The mouse means the row under the pointer and makes it current; the keyboard means the current
// row and opens the menu at its centre. The event is accepted only if a menu opened, so a row
// without actions leaves it to the parent.
void VirtualList::contextMenuEvent(QContextMenuEvent* event) {
    int row = -1;
    if (event->reason() == QContextMenuEvent::Mouse) {
        row = rowAt(event->pos().y() + m_offset);
        if (row >= 0) setCurrentRow(row);
    } else {
        row = m_current;  // Shift+F10 or the Menu key
    }
    if (row < 0) return;
    QPoint at = event->globalPos();
    if (event->reason() != QContextMenuEvent::Mouse) at = mapToGlobal(rowRect(row).translated(0, -m_offset).center());
    if (openActionsMenu(row, at)) event->accept();
}

// ---- Pointer --------------------------------------------------------------

QString VirtualList::inlineActionAt(int row, const QPoint& contentPos) const {
    // A swiped row is painted out of place while actionRect() gives the resting position, so its
    // inline actions are not offered. A row found by rowAt() implies that model and delegate are
    // set.
    if (row < 0 || swipeOffset(row) != 0) return {};
    for (const ListAction& a : m_delegate->actions(*m_model, row)) {
        if (actionRect(row, a.id).contains(contentPos)) return a.id;
    }
    return {};
}

void VirtualList::setHovered(int row, const QString& action) {
    // Called on each mouse move, so an unchanged state must not cause a repaint.
    if (row == m_hovered && action == m_hoveredAction) return;
    m_hovered = row;
    m_hoveredAction = action;
    setCursor(action.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

void VirtualList::mousePressEvent(QMouseEvent* event) {
    m_ring.pointerPressed(this);
    if (event->button() != Qt::LeftButton || !m_delegate || !m_model) return QWidget::mousePressEvent(event);
    const QPoint pos = event->position().toPoint() + QPoint(0, m_offset);
    m_pressedRow = rowAt(pos.y());
    // Kept in widget coordinates, unlike pos, because the drag is measured between two pointer
    // positions.
    m_pressPos = event->position().toPoint();
    m_dragging = false;
    // A row that is already open starts from its present offset, so a new drag continues from
    // there and does not jump.
    m_swipeStart = swipeOffset(m_pressedRow);
    // A press elsewhere closes an open swipe.
    if (m_swipeRow >= 0 && m_pressedRow != m_swipeRow) closeSwipe();
    update();
}

void VirtualList::mouseMoveEvent(QMouseEvent* event) {
    if (!m_delegate || !m_model) return;
    const QPoint local = event->position().toPoint();
    if ((event->buttons() & Qt::LeftButton) && m_pressedRow >= 0) {
        const int dx = local.x() - m_pressPos.x();
        const int reveal = swipeRevealWidth(m_pressedRow);
        // The move has to be mostly sideways: 10 across and 4 down starts a swipe, 10 across and
        // 12 down does not. Once begun, the swipe goes on whatever the direction.
        if (!m_dragging && reveal > 0 && std::abs(dx) > kDragThreshold &&
            std::abs(dx) > std::abs(local.y() - m_pressPos.y())) {
            m_dragging = true;
        }
        if (m_dragging) {
            m_swipeRow = m_pressedRow;
            // The row moves only to the left, and no further than its strip is wide. With two
            // actions a drag of -200 from rest stops at -168, and one of +30 stays at 0.
            m_swipe = std::clamp(m_swipeStart + dx, -reveal, 0);
            update();
            return;
        }
    }
    const QPoint pos = local + QPoint(0, m_offset);
    const int row = rowAt(pos.y());
    setHovered(row, inlineActionAt(row, pos));
}

void VirtualList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_delegate || !m_model) return;
    // Cleared at once but kept in a local, because the click test below still needs it.
    const int pressed = m_pressedRow;
    m_pressedRow = -1;
    if (m_dragging) {
        m_dragging = false;
        // Past half the strip it stays open; otherwise it closes.
        const int reveal = swipeRevealWidth(m_swipeRow);
        // With two actions the strip is 168 wide: an offset of -84 or beyond snaps open to -168,
        // and -83 closes. The test for reveal covers a row whose actions vanished during the drag.
        if (m_swipe <= -reveal / 2 && reveal > 0) {
            m_swipe = -reveal;
        } else {
            closeSwipe();
        }
        update();
        return;
    }
    const QPoint pos = event->position().toPoint() + QPoint(0, m_offset);
    const int row = rowAt(pos.y());
    update();
    // A click needs press and release on the same row; a release in a gap or on another row does
    // nothing.
    if (row < 0 || row != pressed) return;
    // On an open row the click either runs the strip's action under it or closes the strip. It
    // does not activate the row.
    if (m_swipeRow == row && m_swipe != 0) {
        const auto actions = m_delegate->actions(*m_model, row);
        for (int i = 0; i < actions.size(); ++i) {
            if (swipeActionRect(row, i).contains(pos)) return triggerAction(row, actions[i].id);
        }
        closeSwipe();
        return;
    }
    // The row becomes current before its action or activation is announced, so handlers already
    // see it as current. An inline action takes the place of activated.
    setCurrentRow(row);
    const QString action = inlineActionAt(row, pos);
    if (!action.isEmpty()) return triggerAction(row, action);
    Q_EMIT activated(row);
}

void VirtualList::leaveEvent(QEvent*) {
    setHovered(-1, {});
}

void VirtualList::focusInEvent(QFocusEvent* event) {
    m_ring.focusIn(event);
    // A mouse click is left out because mouseReleaseEvent() chooses the row under the pointer
    // itself.
    if (m_current < 0 && rowCount() > 0 && event->reason() != Qt::MouseFocusReason) {
        // Tabbing in shows where the keyboard is, without scrolling the page.
        const auto [first, last] = visibleRange();
        Q_UNUSED(last);
        setCurrentRow(first >= 0 ? first : 0);
    }
    update();
    QWidget::focusInEvent(event);
}

void VirtualList::focusOutEvent(QFocusEvent* event) {
    // Repaints so that the focus ring goes away.
    update();
    QWidget::focusOutEvent(event);
}

bool VirtualList::event(QEvent* event) {
    // Tips belong to inline actions and show the action's label. Elsewhere an earlier tip is
    // hidden so that it does not linger over another row.
    if (event->type() == QEvent::ToolTip && m_delegate && m_model) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QPoint pos = help->pos() + QPoint(0, m_offset);
        const int row = rowAt(pos.y());
        const QString id = inlineActionAt(row, pos);
        if (!id.isEmpty()) {
            for (const ListAction& a : m_delegate->actions(*m_model, row)) {
                if (a.id == id) QToolTip::showText(help->globalPos(), a.label, this);
            }
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

// ---------------------------------------------------------------------------
// VirtualListView

VirtualListView::VirtualListView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_list = new VirtualList(viewport());
    // Focus given to the scroll area goes to the list, which handles the keys.
    setFocusProxy(m_list);
    verticalScrollBar()->setSingleStep(24);
    connect(m_list, &VirtualList::contentHeightChanged, this, [this] {
        syncScroll();
        // The size hint depends on the rows only in fit mode; otherwise the parent layout need not
        // be troubled.
        if (m_fitMaximum >= 0) updateGeometry();
    });
    connect(m_list, &VirtualList::ensureVisibleRequested, this, [this](const QRect& r) {
        QScrollBar* bar = verticalScrollBar();
        // Scrolls as little as needed. In a view 400 high at offset 0, a row from 380 to 439 moves
        // the bar to 40, which puts its last pixel on the bottom edge. Setting the bar's value
        // reaches the list through scrollContentsBy().
        if (r.top() < bar->value()) bar->setValue(r.top());
        else if (r.bottom() > bar->value() + viewport()->height()) bar->setValue(r.bottom() - viewport()->height() + 1);
    });
}

// A negative maximum turns fitting off, 0 fits the content without a limit, and a positive one
// caps the height.
void VirtualListView::setFitToContent(int maximum) {
    m_fitMaximum = maximum;
    updateGeometry();
}

QSize VirtualListView::sizeHint() const {
    if (m_fitMaximum < 0) return QAbstractScrollArea::sizeHint();
    const int w = std::max(1, viewport()->width());
    // Measured at the viewport's width, since the list itself may not have been given that width
    // yet.
    int h = m_list->contentHeight(w);
    if (m_fitMaximum > 0) h = std::min(h, m_fitMaximum);
    return QSize(QAbstractScrollArea::sizeHint().width(), std::max(1, h));
}

QSize VirtualListView::minimumSizeHint() const {
    // In fit mode the minimum height equals the hint, so a layout cannot squeeze the list below
    // its content or its cap.
    return m_fitMaximum < 0 ? QAbstractScrollArea::minimumSizeHint() : QSize(0, sizeHint().height());
}

// The order matters: the list gets its size first because the content height depends on its width,
// and the range comes next because it can pull the bar's value back. Content of 1000 in a view of
// 400 gives a maximum of 600. The offset is then passed on directly, as scrollContentsBy() runs
// only when the value changes.
void VirtualListView::syncScroll() {
    m_list->setGeometry(viewport()->rect());
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, m_list->contentHeight() - viewport()->height()));
    m_list->setViewOffset(bar->value());
}

void VirtualListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    syncScroll();
}

// The list widget stays where it is and draws from another offset. The bar's absolute value is
// used, so the deltas are not needed.
void VirtualListView::scrollContentsBy(int, int) {
    m_list->setViewOffset(verticalScrollBar()->value());
}

bool VirtualListView::viewportEvent(QEvent* event) {
    // The list paints itself; wheel events scroll the area as usual.
    if (event->type() == QEvent::Paint) return false;
    return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace ui
