// The virtualised list: which rows are in view and bound to slots as it
// scrolls and as its model changes (recycled slots must never show another
// row's content), the keyboard, the row actions (inline, swipe, menu), and
// the standard row's geometry.
#include "kit_fixture.h"
#include "ui/list_row.h"
#include "ui/virtual_list.h"

#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

using Model = ui::ItemListModel<int>;

// Rows 20 high with 4 between; a row's prepared content is its value, and
// painting records what each row showed.
class CountingDelegate : public ui::ListDelegate {
public:
    explicit CountingDelegate(const Model& model) : m_model(model) {}
    int rowHeight(const QAbstractItemModel&, int, int) const override { return 20; }
    int spacing() const override { return 4; }
    void prepare(ui::ListSlot& slot, const QAbstractItemModel&, int) const override {
        slot.prepared = m_model.at(slot.row);
    }
    void paint(QPainter& p, const QRect& rect, const ui::ListSlot& slot, const QAbstractItemModel&,
               const ui::ListRowState&, const QWidget*) const override {
        painted.append({slot.row, std::any_cast<int>(slot.prepared)});
        p.fillRect(rect, Qt::gray);
    }
    QList<ui::ListAction> actions(const QAbstractItemModel&, int) const override {
        return {{"archive", "Archive", "archive", false}, {"delete", "Delete", "delete_outline", true}};
    }
    QRect actionRect(const QAbstractItemModel&, int, const QRect& rect, const QString& id) const override {
        return id == "delete" ? QRect(rect.right() - 20, rect.top(), 20, rect.height()) : QRect();
    }
    mutable QList<std::pair<int, int>> painted;

private:
    const Model& m_model;
};

QList<int> range(int from, int to) {
    QList<int> out;
    for (int i = from; i <= to; ++i) out << i;
    return out;
}

class VirtualListTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        QList<int> values;
        for (int i = 0; i < 10000; ++i) values << i * 10;
        model.setItems(values);
        view = new ui::VirtualListView;
        view->list()->setDelegate(&delegate);
        view->list()->setModel(&model);
        view->resize(300, 100);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        list = view->list();
    }
    void TearDown() override {
        delete view;
        KitTest::TearDown();
    }
    // Paints the list and checks each painted row shows its own value.
    void expectPaintedRowsMatchTheModel() {
        delegate.painted.clear();
        list->grab();
        ASSERT_FALSE(delegate.painted.isEmpty());
        for (const auto& [row, value] : delegate.painted) EXPECT_EQ(value, model.at(row)) << "row " << row;
    }
    void scrollTo(int value) {
        view->verticalScrollBar()->setValue(value);
        QCoreApplication::processEvents();
    }
    Model model;
    CountingDelegate delegate{model};
    ui::VirtualListView* view = nullptr;
    ui::VirtualList* list = nullptr;
};

TEST_F(VirtualListTest, OnlyTheRowsInViewAreBoundAsItScrolls) {
    ASSERT_EQ(list->height(), 100);
    EXPECT_EQ(list->contentHeight(), 10000 * 24 - 4);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 10000 * 24 - 4 - 100);
    struct Case {
        int offset;
        int first, last;
    };
    // Row i spans [24 i, 24 i + 20); the view spans [offset, offset + 100).
    const Case cases[] = {
        {0, 0, 4},         // row 4 starts at 96
        {20, 1, 4},        // row 0's last pixel is 19; row 5 starts at 120
        {21, 1, 5},        // row 5 starts at 120 < 121
        {24, 1, 5},
        {2400, 100, 104},
        {10000 * 24 - 104, 9995, 9999},
    };
    for (const Case& c : cases) {
        scrollTo(c.offset);
        ASSERT_EQ(list->viewOffset(), c.offset);
        const auto [first, last] = list->visibleRange();
        EXPECT_EQ(first, c.first) << "offset " << c.offset;
        EXPECT_EQ(last, c.last) << "offset " << c.offset;
        list->grab();
        EXPECT_EQ(list->boundRows(), range(first, last)) << "offset " << c.offset;
        expectPaintedRowsMatchTheModel();
    }
}

TEST_F(VirtualListTest, ScrollingThroughTenThousandRowsRecyclesAHandfulOfSlots) {
    const int preparedAtStart = list->preparedCount();
    const int slotsAtStart = list->slotCount();
    EXPECT_LE(slotsAtStart, 8) << "the rows in view and two spare";
    // Row by row: each step binds exactly the one row that came into view.
    for (int step = 1; step <= 50; ++step) scrollTo(step * 24);
    EXPECT_EQ(list->preparedCount() - preparedAtStart, 50);
    // Page by page to the end.
    for (int value = 0; value <= view->verticalScrollBar()->maximum(); value += 97) scrollTo(value);
    scrollTo(view->verticalScrollBar()->maximum());
    EXPECT_LE(list->slotCount(), 8) << "slots follow the view, not the list";
    EXPECT_EQ(list->boundRows().last(), 9999);
    expectPaintedRowsMatchTheModel();
}

TEST_F(VirtualListTest, InsertsRemovesAndResetsKeepSlotsOnTheirRows) {
    list->grab();
    ASSERT_EQ(list->boundRows(), range(0, 4));
    int prepared = list->preparedCount();

    // Inserted at the top: the new row is prepared, the others keep their
    // prepared content under their new numbers.
    model.insert(0, -1);
    EXPECT_EQ(list->boundRows(), range(0, 4));
    EXPECT_EQ(list->preparedCount() - prepared, 1);
    EXPECT_EQ(list->contentHeight(), 10001 * 24 - 4);
    expectPaintedRowsMatchTheModel();

    // A row removed in view: the rows after it move up, one new row enters.
    prepared = list->preparedCount();
    model.removeAt(2);
    EXPECT_EQ(list->boundRows(), range(0, 4));
    EXPECT_EQ(list->preparedCount() - prepared, 1);
    expectPaintedRowsMatchTheModel();

    // Changes above the view while scrolled: the same offset shows other rows,
    // and each shows its own content.
    scrollTo(2400);
    model.removeAt(0);
    model.removeAt(0);
    model.insert(5, 7);
    EXPECT_EQ(list->boundRows(), range(100, 104));
    expectPaintedRowsMatchTheModel();

    // A changed row in view is prepared again.
    prepared = list->preparedCount();
    model.replace(101, 123456);
    EXPECT_EQ(list->preparedCount() - prepared, 1);
    expectPaintedRowsMatchTheModel();

    // A reset to fewer rows than the offset reaches: the view comes back.
    model.setItems({1, 2, 3});
    QCoreApplication::processEvents();
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(list->boundRows(), range(0, 2));
    EXPECT_LE(list->slotCount(), 8);
    expectPaintedRowsMatchTheModel();

    model.setItems({});
    EXPECT_TRUE(list->boundRows().isEmpty());
    EXPECT_EQ(list->visibleRange(), std::make_pair(-1, -1));
    EXPECT_EQ(list->contentHeight(), 0);
    EXPECT_EQ(list->currentRow(), -1);
}

TEST_F(VirtualListTest, TheKeyboardMovesTheCurrentRowAndKeepsItInView) {
    QSignalSpy activated(list, &ui::VirtualList::activated);
    QSignalSpy actions(list, &ui::VirtualList::actionTriggered);
    QApplication::setActiveWindow(view);
    view->activateWindow();
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentRow(), 0) << "tabbing in marks the first row in view";
    auto inView = [&](int row) {
        const QRect r = list->rowRect(row);
        return r.top() >= list->viewOffset() && r.bottom() < list->viewOffset() + list->height();
    };
    struct Step {
        Qt::Key key;
        int current;
    };
    const Step steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1},   {Qt::Key_PageDown, 5},
                          {Qt::Key_End, 9999}, {Qt::Key_Down, 9999}, {Qt::Key_PageUp, 9995}, {Qt::Key_Home, 0},
                          {Qt::Key_Up, 0}};
    for (const Step& s : steps) {
        QTest::keyClick(list, s.key);
        EXPECT_EQ(list->currentRow(), s.current) << QTest::toString(s.key);
        EXPECT_TRUE(inView(s.current)) << "after " << s.current;
    }
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(activated.size(), 2);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 1);

    // Delete runs the destructive action; the Menu key offers every action.
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.at(0).at(0).toInt(), 1);
    EXPECT_EQ(actions.at(0).at(1).toString(), "delete");
    QTest::keyClick(list, Qt::Key_Menu);
    auto* menu = list->findChild<QMenu*>("listActionsMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), "Archive");
    menu->actions().at(0)->trigger();
    menu->close();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(1).at(1).toString(), "archive");

    // The current row follows a removal above it.
    model.removeAt(0);
    EXPECT_EQ(list->currentRow(), 0);
}

TEST_F(VirtualListTest, SwipingARowRevealsItsActions) {
    QSignalSpy actions(list, &ui::VirtualList::actionTriggered);
    const int reveal = list->swipeRevealWidth(1);
    ASSERT_GT(reveal, 0);
    const int y = list->rowRect(1).center().y();
    const int right = list->width() - 5;
    // A short drag springs back.
    QTest::mousePress(list, Qt::LeftButton, {}, QPoint(250, y));
    QTest::mouseMove(list, QPoint(250 - reveal / 4, y));
    EXPECT_LT(list->swipeOffset(1), 0);
    QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(250 - reveal / 4, y));
    EXPECT_EQ(list->swipeOffset(1), 0);
    EXPECT_TRUE(actions.isEmpty());

    // Past half the strip it stays open; a click on an action runs it.
    QTest::mousePress(list, Qt::LeftButton, {}, QPoint(right, y));
    QTest::mouseMove(list, QPoint(right - 10, y));
    QTest::mouseMove(list, QPoint(right - reveal, y));
    QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(right - reveal, y));
    EXPECT_EQ(list->swipeOffset(1), -reveal);
    EXPECT_TRUE(actions.isEmpty()) << "a swipe alone runs nothing";
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(right, y));  // the last action: Delete
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.at(0).at(1).toString(), "delete");
    EXPECT_EQ(list->swipeOffset(1), 0);

    // Without a swipe, the inline button of the row runs its action.
    QTest::mouseClick(list, Qt::LeftButton, {}, list->actionRect(2, "delete").center());
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(1).at(0).toInt(), 2);
}

TEST(ListRowGeometry, PartsStayInsideTheRowAndTextNeverGetsANegativeWidth) {
    const ui::ListAction remove{"delete", "Remove", "close", true};
    struct Case {
        const char* name;
        ui::ListRow row;
        qreal width;
    };
    ui::ListRow dot;
    dot.leadingColor = Qt::red;
    dot.title = "Mathematics";
    dot.subtitle = "Pomodoro • 09:50 AM";
    dot.trailing = "25m 0s";
    dot.actions = {remove};
    ui::ListRow glyph;
    glyph.leadingGlyph = "🍅";
    glyph.title = "Title only";
    ui::ListRow bare;
    bare.title = "Bare";
    bare.actions = {remove, remove};
    const Case cases[] = {{"dot wide", dot, 600}, {"dot narrow", dot, 60}, {"glyph", glyph, 370}, {"bare", bare, 370}};
    for (const Case& c : cases) {
        const QRectF rect(0, 100, c.width, 52);
        const auto g = ui::listRowGeometry(c.row, rect, 40);
        EXPECT_GE(g.title.width(), 0) << c.name;
        EXPECT_GE(g.title.left(), rect.left()) << c.name;
        EXPECT_GE(g.title.top(), rect.top()) << c.name;
        EXPECT_LE(g.title.bottom(), rect.bottom()) << c.name;
        EXPECT_EQ(g.actions.size(), c.row.actions.size()) << c.name;
        if (!c.row.actions.isEmpty()) {
            EXPECT_DOUBLE_EQ(g.actions.last().right(), rect.right()) << c.name;
        }
        if (c.row.subtitle.isEmpty()) {
            EXPECT_TRUE(g.subtitle.isNull()) << c.name;
            EXPECT_DOUBLE_EQ(g.title.center().y(), rect.center().y()) << c.name;
        } else {
            EXPECT_GE(g.subtitle.top(), g.title.bottom()) << c.name;
        }
        if (!c.row.trailing.isEmpty()) {
            EXPECT_LE(g.trailing.right(), g.actions.first().left()) << c.name;
            if (c.width >= 300) {
                EXPECT_LE(g.title.right(), g.trailing.left()) << c.name;
            }
        }
    }
}

}  // namespace
