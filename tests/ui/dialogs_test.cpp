// Built dialogs and sheets: what they yield, the keyboard, the destructive
// look, and actions that stack when the window is narrow.
#include "kit_fixture.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/text_field.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

using Dialogs = KitTest;

// The object name is the prefix for the parts of the dialog: the tests find "logoutDialogTitle",
// "logoutDialogRoute" and, from the action id "logout", "logoutDialogActionLogout". Changing the
// name or an id here breaks those lookups.
ui::DialogBuilder logoutQuestion() {
    return ui::DialogBuilder("Log out?")
        .body("Are you sure you want to log out of Velorane on this device?")
        .action("cancel", "Cancel", ui::DialogAction::Style::Text)
        .action("logout", "Log out", ui::DialogAction::Style::Destructive)
        .objectName("logoutDialog");
}

// Opens the same question once per way of closing it. The Cancel button counts as an answer and
// yields its id, while Escape and a click outside yield no value, so callers can tell the two
// apart.
TEST_F(Dialogs, ABuiltDialogYieldsTheChosenActionOrNothing) {
    enum class Close { Action, Cancel, Enter, Escape, Barrier };
    const std::pair<Close, std::optional<QString>> cases[] = {
        {Close::Action, "logout"}, {Close::Cancel, "cancel"}, {Close::Enter, "logout"},
        {Close::Escape, std::nullopt}, {Close::Barrier, std::nullopt}};
    for (const auto& [how, expected] : cases) {
        // The route is on top as soon as show() returns; the task is what later delivers the
        // answer. It is therefore kept and run only after the dialog has been closed.
        auto task = logoutQuestion().show(home);
        auto* route = qobject_cast<ui::DialogRoute*>(navigator->topRoute());
        ASSERT_NE(route, nullptr);
        EXPECT_EQ(route->objectName(), "logoutDialogRoute");
        EXPECT_EQ(route->findChild<QLabel*>("logoutDialogTitle")->text(), "Log out?");
        EXPECT_EQ(route->findChild<QLabel*>("logoutDialogBody")->text(),
                  "Are you sure you want to log out of Velorane on this device?");
        auto* logout = route->findChild<ui::Button*>("logoutDialogActionLogout");
        ASSERT_NE(logout, nullptr);
        EXPECT_EQ(logout->variant(), ui::Button::Variant::Destructive);
        switch (how) {
        case Close::Action: logout->click(); break;
        case Close::Cancel: route->findChild<QAbstractButton*>("logoutDialogActionCancel")->click(); break;
        // The key goes to the route, not to a button, so it takes the dialog's main action:
        // "logout", though "cancel" was added first.
        case Close::Enter: QTest::keyClick(route, Qt::Key_Return); break;
        case Close::Escape: QTest::keyClick(route, Qt::Key_Escape); break;
        // The point (4, 4) lies in the corner of the route, outside the centred box, so the click
        // lands on the barrier.
        case Close::Barrier: QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(4, 4)); break;
        }
        // The number in a failure message is the position in Close, from 0 for Action to 4 for
        // Barrier.
        EXPECT_EQ(testsupport::run(std::move(task)), expected) << int(how);
        // The next round reads topRoute(), so a route left behind here would be mistaken for the
        // new one.
        EXPECT_TRUE(navigator->routes().isEmpty());
    }
}

TEST_F(Dialogs, ButtonsTakeEnterAndSpaceWhenFocused) {
    auto task = logoutQuestion().show(home);
    // Qt gives keyboard focus only within the active window, so the window is activated before
    // setFocus().
    QApplication::setActiveWindow(navigator);
    auto* cancel = navigator->findChild<QAbstractButton*>("logoutDialogActionCancel");
    cancel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cancel, Qt::Key_Enter);  // the focused button, not the default one
    EXPECT_EQ(testsupport::run(std::move(task)), std::optional<QString>("cancel"));

    auto again = logoutQuestion().show(home);
    auto* logout = navigator->findChild<QAbstractButton*>("logoutDialogActionLogout");
    logout->setFocus(Qt::TabFocusReason);
    // Space presses the focused button, as Enter did above. Here that is the other action, so the
    // two keys are checked with different answers.
    QTest::keyClick(logout, Qt::Key_Space);
    EXPECT_EQ(testsupport::run(std::move(again)), std::optional<QString>("logout"));
}

TEST_F(Dialogs, ActionsStackWhenTheyDoNotFitSideBySide) {
    // The builder is kept in a variable because it is shown twice, first in a wide window and then
    // in a narrow one.
    auto dialog = ui::DialogBuilder("Leave the mock test?")
                      .body("Your answers so far are kept; the timer keeps running.")
                      .icon("warning")
                      .centered()
                      .maxWidth(560)
                      .action("stay", "Continue the Test", ui::DialogAction::Style::Secondary)
                      .action("leave", "Leave and Review Later", ui::DialogAction::Style::Primary)
                      .objectName("leaveDialog");
    navigator->resize(1280, 720);
    auto wide = dialog.show(home);
    testsupport::settle();
    auto* bar = navigator->findChild<ui::ActionBar*>();
    ASSERT_NE(bar, nullptr);
    // isStacked() answers for a given width, so it is asked about the width the bar really got
    // after settling.
    EXPECT_FALSE(bar->isStacked(bar->width()));
    auto* stay = navigator->findChild<QAbstractButton*>("leaveDialogActionStay");
    auto* leave = navigator->findChild<QAbstractButton*>("leaveDialogActionLeave");
    EXPECT_EQ(stay->y(), leave->y());
    EXPECT_EQ(stay->width(), leave->width());  // a centred question shares the width
    // Popping the route from outside chooses no action, so the task ends without a value, as with
    // Escape.
    navigator->pop();
    EXPECT_EQ(testsupport::run(std::move(wide)), std::nullopt);
    testsupport::settle();

    // Resized before the second show(), so the dialog is laid out narrow from the start.
    navigator->resize(370, 720);
    auto narrow = dialog.show(home);
    testsupport::settle();
    auto* route = qobject_cast<ui::DialogRoute*>(navigator->topRoute());
    // The lookups now start at the new route instead of the navigator, so they cannot return a bar
    // or button of the wide dialog.
    bar = route->findChild<ui::ActionBar*>();
    stay = route->findChild<QAbstractButton*>("leaveDialogActionStay");
    leave = route->findChild<QAbstractButton*>("leaveDialogActionLeave");
    EXPECT_TRUE(bar->isStacked(bar->width()));
    // "leave" was added second but is the primary action, so stacking reverses the order in which
    // the two were given.
    EXPECT_LT(leave->y(), stay->y());  // the main action on top
    EXPECT_EQ(leave->width(), bar->width());
    EXPECT_LE(route->boxRect().right(), 370);
    // A button narrower than its size hint would clip its label; stacking must leave room for both
    // texts in full.
    for (QAbstractButton* b : {stay, leave}) EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    leave->click();
    EXPECT_EQ(testsupport::run(std::move(narrow)), std::optional<QString>("leave"));
}

TEST_F(Dialogs, ABuiltSheetYieldsTheChosenOptionOrAction) {
    auto sheet = ui::SheetBuilder("Profile Photo")
                     .subtitle("Choose how to set your picture")
                     .option("camera", "photo_camera", "Take a Photo")
                     .option("gallery", "photo_library", "Choose from Gallery", "JPEG or PNG")
                     .option("remove", "delete", "Remove Photo", {}, true)
                     .objectName("photoSheet");
    auto first = sheet.show(home);
    auto* route = qobject_cast<ui::SheetRoute*>(navigator->topRoute());
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->objectName(), "photoSheetRoute");
    EXPECT_EQ(route->findChild<QLabel*>("photoSheetTitle")->text(), "Profile Photo");
    // Choosing an option closes the sheet and yields the option's id, not its label.
    route->findChild<QAbstractButton*>("photoSheetOptionGallery")->click();
    EXPECT_EQ(testsupport::run(std::move(first)), std::optional<QString>("gallery"));

    auto second = sheet.show(home);
    QApplication::setActiveWindow(navigator);
    auto* remove = navigator->findChild<QAbstractButton*>("photoSheetOptionRemove");
    remove->setFocus(Qt::TabFocusReason);
    QTest::keyClick(remove, Qt::Key_Return);
    EXPECT_EQ(testsupport::run(std::move(second)), std::optional<QString>("remove"));

    // Without an object name the parts fall back to the prefix "sheet", hence "sheetActionDiscard"
    // below. Actions yield their id just as options do.
    auto withActions = ui::SheetBuilder("Discard changes?")
                           .action("keep", "Keep Editing", ui::DialogAction::Style::Secondary)
                           .action("discard", "Discard", ui::DialogAction::Style::Destructive)
                           .show(home);
    navigator->findChild<QAbstractButton*>("sheetActionDiscard")->click();
    EXPECT_EQ(testsupport::run(std::move(withActions)), std::optional<QString>("discard"));

    auto dismissed = sheet.show(home);
    QTest::keyClick(navigator->topRoute(), Qt::Key_Escape);
    EXPECT_EQ(testsupport::run(std::move(dismissed)), std::nullopt);
}

TEST_F(Dialogs, AGuardKeepsTheDialogOpenUntilItsFormIsValid) {
    ui::TextField::Options o;
    o.hint = "e.g. Urgent, Revision, Math...";
    auto* field = new ui::TextField(o);
    auto* form = new ui::Form(field);
    // The validator returns the message to show, and an empty string means valid. The text is
    // trimmed first, so blanks alone count as empty.
    form->add(field, [field] { return field->text().trimmed().isEmpty() ? QString("Enter a label") : QString(); });
    // The guard receives the id of the chosen action and lets the dialog close only when it
    // returns true. "cancel" passes before validate() is reached, so an invalid field cannot trap
    // the user in the dialog.
    auto task = ui::DialogBuilder("Add Custom Priority")
                    .content(field)
                    .action("cancel", "Cancel", ui::DialogAction::Style::Text)
                    .action("add", "Add Priority")
                    .guard([form](const QString& id) { return id == "cancel" || form->validate(); })
                    .show(home);
    QApplication::setActiveWindow(navigator);
    auto* add = navigator->findChild<QAbstractButton*>("dialogActionAdd");
    add->click();
    EXPECT_TRUE(navigator->topRoute()->isActive());  // kept open, the message shown
    EXPECT_EQ(field->error(), "Enter a label");
    // Failed validation also moves the focus to the field at fault, which depends on the window
    // being active.
    EXPECT_EQ(QApplication::focusWidget(), field->editor());
    // Enter in the field chooses the main action through the same guard.
    QTest::keyClicks(field->lineEdit(), "  ");
    // Two blanks are typed but trim to nothing, so the guard refuses again and the dialog stays.
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(navigator->topRoute()->isActive());
    QTest::keyClicks(field->lineEdit(), "Urgent");
    // Typing clears the message at once, without waiting for the next validation. The field now
    // holds "  Urgent", which trims to a valid label, so the next Return closes the dialog.
    EXPECT_TRUE(field->error().isEmpty());
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(testsupport::run(std::move(task)), std::optional<QString>("add"));
}

TEST_F(Dialogs, AButtonOfItsOwnSitsAtTheRightOfTheTitleLine) {
    auto* bin = new QPushButton("bin");
    bin->setObjectName("bin");
    // The route is looked up at the click, because the button is not inside any dialog yet when
    // the signal is connected. Completing the route with a string yields "delete" although no
    // action has that id.
    QObject::connect(bin, &QPushButton::clicked, bin, [bin] { ui::Route::of(bin)->complete(QVariant(QStringLiteral("delete"))); });
    auto task = ui::DialogBuilder("Edit Task").titleTrailing(bin).action("save", "Save Changes").show(home);
    testsupport::settle();
    auto* title = navigator->topRoute()->findChild<QWidget*>("dialogTitle");
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(navigator->topRoute()->isAncestorOf(bin));
    // The title and the button may have different parents, so both boxes are mapped to the
    // navigator before they are compared.
    const QRect titleBox(title->mapTo(navigator, QPoint()), title->size());
    const QRect binBox(bin->mapTo(navigator, QPoint()), bin->size());
    EXPECT_GE(binBox.left(), titleBox.right()) << "right of the title";
    // The two vertical ranges have to overlap, but need not line up: a title from 20 to 43 and a
    // button from 16 to 47 share a line.
    EXPECT_TRUE(binBox.top() < titleBox.bottom() && binBox.bottom() > titleBox.top()) << "on its line";
    bin->click();
    EXPECT_EQ(testsupport::run(std::move(task)), std::optional<QString>("delete"));

    // From here on no application navigator is set and `loose` is not inside one, so show() has
    // nowhere to put a dialog. It comes last because the steps above need the navigator.
    ui::RootNavigator::setApplicationNavigator(nullptr);
    QWidget loose;
    // QPointer turns null when its object is destroyed, which makes the freeing visible. The
    // builder took over the button, so it must be deleted even though no dialog appeared.
    QPointer<QPushButton> orphan = new QPushButton("orphan");
    EXPECT_EQ(testsupport::run(ui::DialogBuilder("x").titleTrailing(orphan).show(&loose)), std::nullopt);
    EXPECT_TRUE(orphan.isNull()) << "freed without a navigator";
}

TEST_F(Dialogs, OwnContentSitsInsideAndIsFreedWithoutANavigator) {
    auto* extra = new QLabel("extra content");
    extra->setObjectName("extra");
    auto task = ui::DialogBuilder("Add Custom Priority").content(extra).action("add", "Add Priority").show(home);
    // The content is moved under the route, so it belongs to the dialog from then on and the test
    // does not delete it.
    EXPECT_TRUE(navigator->topRoute()->isAncestorOf(extra));
    navigator->pop();
    EXPECT_EQ(testsupport::run(std::move(task)), std::nullopt);

    ui::RootNavigator::setApplicationNavigator(nullptr);
    QWidget loose;
    QPointer<QLabel> orphan = new QLabel("orphan");
    EXPECT_EQ(testsupport::run(ui::DialogBuilder("x").content(orphan).show(&loose)), std::nullopt);
    EXPECT_TRUE(orphan.isNull());
    // Sheets follow the same ownership rule as dialogs: content handed over is deleted when the
    // sheet cannot be shown, and the task ends without a value.
    QPointer<QLabel> sheetOrphan = new QLabel("orphan");
    EXPECT_EQ(testsupport::run(ui::SheetBuilder("x").content(sheetOrphan).show(&loose)), std::nullopt);
    EXPECT_TRUE(sheetOrphan.isNull());
}

}  // namespace
