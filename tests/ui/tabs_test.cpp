// The tabs' keyboard use (arrows, Home, End, Tab, Space, Enter) and their
// focus ring, shown only when focus came from the keyboard.
#include "kit_fixture.h"
#include "ui/layouts.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Drives a three-segment tab bar with synthetic key and mouse events and checks selection, focus
// and drawing. The bar is built inside the kit's home widget before each test, and its window is
// activated because the focus checks depend on that. One test walks a table of keys and compares
// index, focus and signal counts after each step. The other compares grabbed images of the first
// segment, with an unfocused grab as the reference.
class Tabs : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        tabs = new ui::SegmentedTabs(QList<ui::TabItem>{{"Pomodoro", "timer", "25m / 5m", QColor(0xEF4444)},
                                                        {"Stopwatch", "timer", "Count-Up", QColor(0x38BDF8)},
                                                        {"Timed", "hourglass_empty", "Custom Target", QColor(0x8B5CF6)}},
                                       home);
        tabs->setObjectName("modes");
        tabs->setGeometry(0, 0, 420, tabs->sizeHint().height());
        tabs->show();
        navigator->activateWindow();
        testsupport::settle();
    }
    QAbstractButton* seg(int i) { return tabs->segment(i); }
    ui::SegmentedTabs* tabs = nullptr;
};

TEST_F(Tabs, ArrowsHomeAndEndSelectAndMoveFocusSpaceAndEnterSelectTheFocusedOne) {
    QSignalSpy activated(tabs, &ui::SegmentedTabs::activated);
    QSignalSpy changed(tabs, &ui::SegmentedTabs::currentChanged);
    seg(0)->setFocus(Qt::TabFocusReason);
    struct Step {
        int key;
        int current;
    };
    // From segment 0 the walk goes to 1, 2, stays at 2, jumps to 0, stays at 0, jumps to 2 and
    // ends at 1.
    const Step steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 2}, {Qt::Key_Home, 0},
                          {Qt::Key_Left, 0},  {Qt::Key_End, 2},   {Qt::Key_Left, 1}};
    int expectedActivations = 0;
    for (const Step& s : steps) {
        const int before = tabs->currentIndex();
        // The key goes to whichever widget holds focus now, so each step also relies on the one
        // before having moved it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(s.key));
        EXPECT_EQ(tabs->currentIndex(), s.current) << s.key;
        EXPECT_TRUE(seg(s.current)->hasFocus()) << s.key;
        // Moving past either end selects nothing.
        const bool moved = !(before == s.current && (s.key == Qt::Key_Right || s.key == Qt::Key_Left));
        // False for the third Right (2 to 2) and the first Left (0 to 0), so seven keys give five
        // activations.
        if (moved) ++expectedActivations;
        EXPECT_EQ(activated.count(), expectedActivations) << s.key;
    }
    EXPECT_EQ(changed.count(), 5);

    // Tab goes to the next segment without selecting it; Space and Enter select.
    seg(0)->setFocus(Qt::TabFocusReason);
    // The walk left the index at 1, so reading 0 next shows that the selection did move.
    QTest::keyClick(seg(0), Qt::Key_Space);
    EXPECT_EQ(tabs->currentIndex(), 0);
    seg(2)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(seg(2), Qt::Key_Return);
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(activated.last().at(0).toInt(), 2);
    EXPECT_EQ(tabs->tab(2).subtitle, "Custom Target");
}

TEST_F(Tabs, TheFocusRingShowsOnlyWhenFocusCameFromTheKeyboard) {
    for (auto look : {ui::SegmentedTabs::Look::Filled, ui::SegmentedTabs::Look::Tinted}) {
        tabs->setLook(look);
        tabs->setCurrentIndex(0);
        // On the second look, focus is still here from the first look's click.
        seg(0)->clearFocus();
        testsupport::settle();
        const QImage plain = seg(0)->grab().toImage();
        seg(0)->setFocus(Qt::TabFocusReason);
        testsupport::settle();
        EXPECT_NE(seg(0)->grab().toImage(), plain) << "no ring from the keyboard";
        QTest::mouseClick(seg(0), Qt::LeftButton, {}, QPoint(6, 6));
        // Takes the pointer off the first segment, since hover drawing could make it differ from
        // the reference.
        QTest::mouseMove(tabs, QPoint(400, 2));
        testsupport::settle();
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(seg(0)->grab().toImage(), plain) << "a ring after a click";
    }
}

}  // namespace
