/*
 * Opens dialogs, sheets and pages on a root navigator, closes them the way a user or the program
 * would, and checks what the waiting caller gets back. A helper that shows a route returns a task;
 * a test starts it, reaches the new route while the task is suspended, closes that route, and then
 * runs the task to its end for the answer. The order matters, since running the task first would
 * wait for a route that nobody closes. The tests work on the fixture's `navigator` and `home`, so
 * a route left open would still be on top for the next step.
 */
#include "kit_fixture.h"
#include "ui/confirm_delete_dialog.h"
#include "ui/dialogs.h"
#include "ui/mounted.h"

#include <QAbstractButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

using Navigator = KitTest;

// The label is taken by value so that the coroutine owns it while suspended; the callers'
// temporaries are gone by then. The task starts running at the call, so the dialog is already open
// when this returns.
QCoro::Task<bool> askDelete(const QWidget* ctx, QString label) {
    co_return co_await showConfirmDeleteDialog(ctx, label, "It will be gone for good.");
}

// Null when no route is open or the top one is not a dialog.
ui::DialogRoute* openConfirm(ui::RootNavigator* nav) {
    return qobject_cast<ui::DialogRoute*>(nav->topRoute());
}

TEST_F(Navigator, ConfirmDeleteAnswersTrueOnlyForDelete) {
    enum class Close { Delete, Cancel, Barrier, Escape, NavigatorCloses };
    const std::pair<Close, bool> cases[] = {{Close::Delete, true},   {Close::Cancel, false}, {Close::Barrier, false},
                                            {Close::Escape, false},  {Close::NavigatorCloses, false}};
    // One navigator serves the cases in turn, so each must leave the stack empty for the next.
    for (const auto& [how, expected] : cases) {
        auto task = askDelete(home, "Note \"Kinematics\"");
        auto* route = openConfirm(navigator);
        ASSERT_NE(route, nullptr);
        EXPECT_EQ(route->objectName(), "confirmDeleteRoute");
        auto* title = route->findChild<QLabel*>("confirmDeleteTitle");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "Delete Note \"Kinematics\"?");
        EXPECT_LE(route->boxRect().width(), 380);
        switch (how) {
        case Close::Delete: route->findChild<QAbstractButton*>("confirmDeleteButton")->click(); break;
        case Close::Cancel: route->findChild<QAbstractButton*>("confirmDeleteCancel")->click(); break;
        // A point near the corner, clear of the box, lands on the barrier.
        case Close::Barrier: QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5)); break;
        case Close::Escape: QTest::keyClick(route, Qt::Key_Escape); break;
        case Close::NavigatorCloses: navigator->popUntilFirst(); break;
        }
        // Checked before the task is run to its end: closing takes the route off the stack without
        // waiting for the caller to go on.
        EXPECT_TRUE(navigator->routes().isEmpty());
        EXPECT_EQ(testsupport::run(std::move(task)), expected) << int(how);
    }
}

TEST_F(Navigator, ConfirmDeleteLayoutHoldsLongAndEmptyLabels) {
    auto task = askDelete(home, "");
    auto* route = openConfirm(navigator);
    EXPECT_EQ(route->findChild<QLabel*>("confirmDeleteTitle")->text(), "Delete ?");
    navigator->pop();
    EXPECT_FALSE(testsupport::run(std::move(task)));

    // A long label wraps inside the 380-wide box, which stays 20 from narrow edges.
    navigator->resize(320, 600);
    auto long_ = askDelete(home, QString("Note \"%1\"").arg(QString("very long title ").repeated(12)));
    route = openConfirm(navigator);
    testsupport::settle();
    // 320 less 20 on either side leaves 280, well under the 380 limit.
    EXPECT_EQ(route->boxRect().width(), 280);
    EXPECT_GE(route->boxRect().top(), 24);
    auto* title = route->findChild<QLabel*>("confirmDeleteTitle");
    // The repeated part alone is 16 * 12 = 192 characters, so the title has to take more than two
    // lines of its font.
    EXPECT_GT(title->height(), 2 * title->fontMetrics().height());
    navigator->pop();
    EXPECT_FALSE(testsupport::run(std::move(long_)));
}

TEST_F(Navigator, DialogOptionsDecideWhatDismissesIt) {
    ui::DialogOptions options;
    options.barrierDismissible = false;  // like the session-complete modal
    // The two ways out are separate settings: a barrier that ignores clicks leaves Escape working.
    auto* route = navigator->showDialog(new QLabel("modal"), options);
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(route->isActive());
    QTest::keyClick(route, Qt::Key_Escape);
    EXPECT_FALSE(route->isActive());

    // `options` still has the barrier closed from above, so this dialog ends only through code,
    // here by complete().
    options.escapeDismisses = false;  // a forced prompt
    route = navigator->showDialog(new QLabel("forced"), options);
    QTest::keyClick(route, Qt::Key_Escape);
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(route->isActive());
    route->complete(QStringLiteral("done"));
    EXPECT_EQ(route->result().value()->toString(), "done");
}

// A sheet of a fixed height keeps it while a wrapped line in it changes
// length (typing into a search that re-words its hint).
TEST_F(Navigator, AFixedHeightSheetDoesNotJumpAsItsTextWraps) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* line = new QLabel("short");
    line->setWordWrap(true);
    column->addWidget(line);
    content->setFixedHeight(300);
    ui::SheetOptions options = ui::SheetOptions::scrollControlled();
    auto* sheet = navigator->showSheet(content, options);
    testsupport::settle();
    const int height = sheet->panel()->height();
    // The width flips between 800 and 801 because a resize to the size already held would lay
    // nothing out. The empty text is there to catch a panel that shrinks, the long ones a panel
    // that grows.
    for (const QString& text : {QString("a much longer line ").repeated(40), QString(), QString("x ").repeated(300)}) {
        line->setText(text);
        // A new width lays the sheet out again for its content.
        navigator->resize(navigator->width() % 2 ? 800 : 801, 600);
        testsupport::settle();
        EXPECT_EQ(sheet->panel()->height(), height) << text.size();
    }
}

TEST_F(Navigator, SheetsSlideUpAndCloseByScrimOrDragUnlessLocked) {
    auto* content = new QLabel("sheet body");
    content->setMinimumHeight(200);
    auto* sheet = navigator->showSheet(content);
    // QRect::bottom() is top + height - 1, so a panel flush with the lower edge ends at height() -
    // 1.
    EXPECT_EQ(sheet->panel()->geometry().bottom(), navigator->height() - 1);
    EXPECT_EQ(sheet->panel()->height(), 200);
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(sheet->isActive());

    auto* tall = new QLabel("tall");
    tall->setMinimumHeight(2000);
    sheet = navigator->showSheet(tall);
    // Content of 2000 is held to nine sixteenths of the window height: 337.5, cut to 337.
    EXPECT_EQ(sheet->panel()->height(), int(600 * 9.0 / 16.0));  // scrolls inside
    auto* panel = sheet->panel();
    // Held near the panel's top edge and drawn 295 down, most of its height, which is far enough
    // to close it.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(100, 5));
    QTest::mouseMove(panel, QPoint(100, 300));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(100, 300));
    EXPECT_FALSE(sheet->isActive());

    ui::SheetOptions locked;
    locked.dismissible = false;
    sheet = navigator->showSheet(new QLabel("locked"), locked);
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet->isActive());
}

TEST_F(Navigator, TypedResultsAndTheStillShownGuard) {
    // Made before the call so that Route::of() can find the route by its content.
    auto* form = new QLabel("form");
    auto task = ui::showDialog<QString>(home, form);
    ui::Route::of(form)->complete(QStringLiteral("History"));
    EXPECT_EQ(testsupport::run(std::move(task)), std::optional<QString>("History"));

    // A value of the wrong type reads as none.
    auto* other = new QLabel("other");
    auto typed = ui::showDialog<int>(home, other);
    ui::Route::of(other)->complete(QStringLiteral("not a number"));
    EXPECT_EQ(testsupport::run(std::move(typed)), std::nullopt);

    // Content of a closed route is no longer shown, before it is deleted.
    auto* page = new QLabel("page");
    auto* route = navigator->pushPage(page);
    const ui::ViewGuard alive(page);
    EXPECT_TRUE(alive);
    route->dismiss();
    EXPECT_FALSE(alive);
    // The guard must still answer after pending deletions have run, when the page itself may be
    // gone.
    testsupport::settle();
    EXPECT_FALSE(alive);
}

TEST_F(Navigator, KeyboardFocusStaysInsideTheTopRoute) {
    auto* form = new QWidget;
    auto* a = new QPushButton("a", form);
    auto* b = new QPushButton("b", form);
    a->move(0, 0);
    b->move(0, 40);
    form->setMinimumSize(100, 80);
    auto* route = navigator->showDialog(form);
    // focusWidget() is null while no window is active, so the keys below would have no target.
    QApplication::setActiveWindow(navigator);
    a->setFocus();
    // Five Tabs are more than the two buttons, so focus has to come round instead of leaving the
    // dialog.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(route->isAncestorOf(QApplication::focusWidget()));
    }
}

TEST_F(Navigator, WithoutAnyNavigatorHelpersAnswerNone) {
    // `loose` has no navigator above it and the application's one is taken away. The helpers must
    // then end with the answer of a cancelled route rather than wait for one that never opens.
    ui::RootNavigator::setApplicationNavigator(nullptr);
    QWidget loose;
    EXPECT_FALSE(testsupport::run(showConfirmDeleteDialog(&loose, "Goal", "msg")));
    EXPECT_EQ(testsupport::run(ui::showSheet<int>(&loose, new QLabel("x"))), std::nullopt);
}

}  // namespace
