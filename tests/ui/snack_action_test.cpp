// The snack bar's action: pressed by pointer or keyboard it runs once, never
// after its context has gone, and the bar waits while the action has focus.
#include "kit_fixture.h"
#include "ui/buttons.h"
#include "ui/snack_bar.h"

#include <QTest>

namespace {

// Each test gets a fresh fixture, so undone starts at 0 and counts how often the action ran within
// that one test.
class SnackAction : public KitTest {
protected:
    ui::SnackBarMessenger* messenger() { return navigator->messenger(); }
    // The context ties the action to an object's lifetime; the callback itself uses only the
    // fixture, which outlives the bar's use in each test.
    void show(const QObject* context) {
        messenger()->show(ui::SnackBar::plain("Note deleted").withAction("Undo", context, [this] { ++undone; }));
        testsupport::settle();
    }
    int undone = 0;
};

TEST_F(SnackAction, PointerOrKeyboardRunsTheActionOnceAndTheBarLeaves) {
    // Pass 0 clicks, pass 1 presses Space and pass 2 presses Return. The counter is not reset
    // between passes, so after pass 1 it must read 2; a key that ran the action twice would show
    // as 3.
    for (int way = 0; way < 3; ++way) {
        show(home);
        QAbstractButton* action = messenger()->actionButton();
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), "Undo");
        EXPECT_TRUE(action->isVisibleTo(navigator));
        EXPECT_TRUE(action->focusPolicy() & Qt::TabFocus);
        if (way == 0) {
            QTest::mouseClick(action, Qt::LeftButton);
        } else {
            action->setFocus(Qt::TabFocusReason);
            QTest::keyClick(action, way == 1 ? Qt::Key_Space : Qt::Key_Return);
        }
        EXPECT_EQ(undone, way + 1);
        EXPECT_EQ(messenger()->currentBar(), nullptr);
        EXPECT_FALSE(messenger()->triggerAction());  // gone: nothing runs twice
        testsupport::settle();
    }
    EXPECT_EQ(undone, 3);
}

TEST_F(SnackAction, TheActionIsReachedWithTabAndHoldsTheBarWhileFocused) {
    auto* field = new ui::Button("Save", ui::Button::Variant::Primary, home);
    field->show();
    show(home);
    QAbstractButton* action = messenger()->actionButton();
    ASSERT_NE(action, nullptr);
    // The pointer is not over the bar (a bar shown under it stays too).
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(messenger()->current(), &leave);
    // Tab from the page reaches the action.
    field->setFocus(Qt::TabFocusReason);
    bool reached = false;
    // At most 20 Tabs are sent, so a broken focus chain ends in a failed check and not in an
    // endless loop. Each key goes to whichever widget has focus by then.
    for (int i = 0; i < 20 && !reached; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : navigator, Qt::Key_Tab);
        reached = action->hasFocus();
    }
    EXPECT_TRUE(reached);
    // Focus alone stops the countdown here, as the pointer was sent away above. Giving focus back
    // to the field starts it again.
    EXPECT_FALSE(messenger()->timer().isActive()) << "the bar left under the keyboard";
    field->setFocus(Qt::TabFocusReason);
    testsupport::settle();
    EXPECT_TRUE(messenger()->timer().isActive());
}

TEST_F(SnackAction, NoActionOnceItsContextHasGoneAndNoneWithoutOne) {
    auto* owner = new QWidget(home);
    show(owner);
    // The context dies while its bar is still up. Triggering then returns true and closes the bar,
    // but the callback is skipped, so undone stays 0.
    delete owner;
    EXPECT_TRUE(messenger()->triggerAction());
    EXPECT_EQ(undone, 0);
    EXPECT_EQ(messenger()->currentBar(), nullptr);
    testsupport::settle();

    messenger()->show(ui::SnackBar::success("Saved"));
    testsupport::settle();
    EXPECT_EQ(messenger()->actionButton(), nullptr);
    // A bar with no action lets mouse events through to what lies beneath it.
    EXPECT_TRUE(messenger()->current()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(messenger()->triggerAction());
}

}  // namespace
