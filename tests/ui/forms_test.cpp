// Forms: validation order and the first fault, the number field's reading
// of typed text, the toggles, slider and drop-down driven by the keyboard
// and the wheel.
#include "kit_fixture.h"
#include "options.h"
#include "ui/dropdown_field.h"
#include "ui/form.h"
#include "ui/layouts.h"
#include "ui/number_field.h"
#include "ui/slider.h"
#include "ui/text_area.h"
#include "ui/text_field.h"
#include "ui/toggles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace {

using Forms = KitTest;

// Qt gives focus only within the active window; elsewhere setFocus is merely remembered and
// focusWidget() does not report the widget. Tests therefore call this after the page is shown and
// before they send keys or check focus.
void focusWindow(QWidget* w) {
    QApplication::setActiveWindow(w->window());
    w->window()->activateWindow();
}

// Whether `w` lies wholly inside the visible part of the scroll area.
bool inView(QScrollArea* area, QWidget* w) {
    // Scrolling moves the content under the viewport, so the mapped position already includes the
    // scroll offset. The area must be an ancestor of `w`. A widget clipped by a single row counts
    // as out of view.
    const QRect inViewport(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
    return area->viewport()->rect().contains(inViewport);
}

// `dy` is in eighths of a degree: 120 is 15 degrees, one notch of a common wheel, and a negative
// value turns it towards the user. sendEvent delivers at once, so the caller can check the result
// on its next line.
void wheel(QWidget* w, int dy) {
    QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

TEST_F(Forms, ValidationRunsInFieldOrderShowsEveryMessageAndFocusesTheFirstFault) {
    auto* page = new ui::PageColumn(560);
    auto* email = new ui::TextField(testopts::text("Email", "you@example.com"));
    email->setObjectName("email");
    auto* name = new ui::TextField(testopts::text("Full Name"));
    auto* hours = new ui::NumberField(testopts::number("Daily goal (hours)", 1, 16));
    auto* exam = new ui::DropdownField(testopts::dropdown("Target Exam"));
    exam->setItems({"Select", "SSC CGL", "UPSC CSE"});
    auto* level = new ui::RadioGroup({.label = "Level", .items = {"Beginner", "Advanced"}});
    auto* terms = new ui::Checkbox("I agree to Velorane Terms of Service and Privacy Policy.");
    auto* hidden = new ui::TextField(testopts::text("Referral"));
    for (QWidget* w : std::initializer_list<QWidget*>{email, name, hours, exam, level, terms, hidden}) {
        page->addWidget(w);
        page->addSpacing(12);
    }
    // An explicit hide() before the page is shown lasts: showing the parent later does not bring
    // the field back.
    hidden->hide();
    navigator->setHome(page);
    testsupport::settle();
    focusWindow(page);

    QStringList order;
    auto* form = new ui::Form(page);
    form->add(email, [&] {
        order << "email";
        return email->text().contains('@') ? QString() : QString("Enter a valid email");
    });
    form->add(name, [&] {
        order << "name";
        return QString();
    });
    // The field starts at the low end of its range, 1, so this rule fails until the value is
    // raised to 2 or more.
    form->add(hours, [&] {
        order << "hours";
        return hours->value() >= 2 ? QString() : QString("Aim for at least 2 hours");
    });
    form->add(exam, [&] {
        order << "exam";
        return exam->currentText() == "Select" ? QString("Choose your exam") : QString();
    });
    // A new group has nothing chosen, which reads as a negative index.
    form->add(level, [&] {
        order << "level";
        return level->currentIndex() < 0 ? QString("Choose a level") : QString();
    });
    form->add(terms, [&] {
        order << "terms";
        return terms->isChecked() ? QString() : QString("Please accept the terms");
    });
    // This rule fails whenever it runs, so the passing validate() at the end also shows that a
    // hidden field does not count towards the result.
    form->add(hidden, [&] {
        order << "hidden";
        return QString("never shown");
    });

    EXPECT_FALSE(form->validate());
    // The email fails first, yet the rules after it still run: validation does not stop at the
    // first fault.
    EXPECT_EQ(order, QStringList({"email", "name", "hours", "exam", "level", "terms"}));  // the hidden one is left out
    // There is one entry for each added field, in the order of adding. The valid name and the
    // hidden field give empty strings, so seven fields give seven entries and positions stay
    // aligned.
    EXPECT_EQ(form->messages(), QStringList({"Enter a valid email", "", "Aim for at least 2 hours", "Choose your exam",
                                             "Choose a level", "Please accept the terms", ""}));
    EXPECT_EQ(email->error(), "Enter a valid email");
    // The message label takes its name from the field's object name, "email" plus "Error", so the
    // name has to be set for this lookup.
    EXPECT_TRUE(email->findChild<QLabel*>("emailError")->isVisible());
    EXPECT_EQ(terms->error(), "Please accept the terms");
    EXPECT_EQ(form->firstInvalid(), email);
    // Focus lands on the inner editor, where typing goes, not on the field that wraps it.
    EXPECT_EQ(QApplication::focusWidget(), email->editor());

    // Once checked, a field checks itself as it changes.
    email->setText("asha@example.com");
    // No validate() call comes between the change and this check; the new text alone reruns the
    // rule.
    EXPECT_TRUE(email->error().isEmpty());
    hours->setValue(3);
    EXPECT_TRUE(hours->error().isEmpty());
    exam->setCurrentText("UPSC CSE");
    level->setCurrentIndex(1);
    EXPECT_TRUE(level->error().isEmpty());
    // The email, hours, exam and level are now in order, so the first fault moves on to the terms
    // box.
    EXPECT_FALSE(form->validate());
    EXPECT_EQ(form->firstInvalid(), terms);
    EXPECT_EQ(QApplication::focusWidget(), terms);

    terms->setChecked(true);
    EXPECT_TRUE(terms->error().isEmpty());
    EXPECT_TRUE(form->validate());
    EXPECT_EQ(form->firstInvalid(), nullptr);
}

TEST_F(Forms, TheFirstFaultScrollsIntoViewWithItsMessage) {
    // A low window makes nine controls overflow it, so that the last one starts out of sight.
    navigator->resize(370, 420);
    auto* page = new ui::PageColumn(560);
    QList<ui::TextField*> fields;
    for (int i = 0; i < 8; ++i) {
        fields << new ui::TextField(testopts::text(QString("Field %1").arg(i)));
        page->addWidget(fields.last());
        page->addSpacing(16);
    }
    auto* terms = new ui::Checkbox("I agree to the terms");
    page->addWidget(terms);
    navigator->setHome(page);
    focusWindow(page);
    // The page is laid out: taller than the window, the box below the fold.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->verticalScrollBar()->maximum() > 0; }));
    ASSERT_FALSE(inView(page, terms));

    ui::Form form;
    // These fields always pass, which leaves the box at the very bottom as the first fault.
    for (auto* f : fields) form.add(f, [] { return QString(); });
    form.add(terms, [terms] { return terms->isChecked() ? QString() : QString("Please accept the terms to continue"); });
    EXPECT_FALSE(form.validate());
    EXPECT_EQ(QApplication::focusWidget(), terms);
    EXPECT_TRUE(inView(page, terms));  // the box and the message under it

    // A fault above the view scrolls back up.
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    // Without this precondition the check below could pass although nothing had scrolled.
    ASSERT_FALSE(inView(page, fields[0]));
    // A second form over the same field has its own rule for it: the first form accepts fields[0],
    // this one refuses it.
    ui::Form top;
    top.add(fields[0], [] { return QString("Required"); });
    EXPECT_FALSE(top.validate());
    EXPECT_TRUE(inView(page, fields[0]));
    EXPECT_EQ(QApplication::focusWidget(), fields[0]->editor());
}

// The reader is a plain function of text, range and decimals, so it needs no window or fixture.
TEST(NumberReading, TypedTextReadsAsANumberOfTheRange) {
    using S = ui::NumberReading::Status;
    struct Case {
        const char* text;
        double min, max;
        int decimals;
        S status;
        double value;
    };
    // Clamped rows expect the nearer end of the range, while Empty and Invalid rows expect 0 as
    // the value. Rounding goes by the decimals: 0.125 with two becomes 0.13, and -2.5 with none
    // becomes -3. In the row with the ends swapped, 100 is still accepted as within 0 to 100.
    const Case cases[] = {
        {"42", 0, 100, 0, S::Ok, 42},
        {" 8 ", 0, 100, 0, S::Ok, 8},
        {"+7", 0, 100, 0, S::Ok, 7},
        {"150", 0, 100, 0, S::Clamped, 100},
        {"-5", 0, 100, 0, S::Clamped, 0},
        {"99999999999999999999999999", 1, 180, 0, S::Clamped, 180},
        {"2.5", 0, 10, 0, S::Ok, 3},        // half away from zero
        {"-2.5", -10, 10, 0, S::Ok, -3},
        {"0.125", 0, 1, 2, S::Ok, 0.13},
        {"12,5", 0, 100, 1, S::Ok, 12.5},   // a comma before the fraction
        {".5", 0, 1, 1, S::Ok, 0.5},
        {"5.", 0, 10, 0, S::Ok, 5},
        {"100", 100, 0, 0, S::Ok, 100},     // ends in the wrong order
        {"-0", -5, 5, 0, S::Ok, 0},
        {"", 0, 10, 0, S::Empty, 0},
        {"   ", 0, 10, 0, S::Empty, 0},
        {"abc", 0, 10, 0, S::Invalid, 0},
        {"1e3", 0, 5000, 0, S::Invalid, 0},
        {"1.2.3", 0, 10, 1, S::Invalid, 0},
        {"--1", -10, 10, 0, S::Invalid, 0},
        {"0x10", 0, 100, 0, S::Invalid, 0},
        {"١٢", 0, 100, 0, S::Invalid, 0},
    };
    for (const Case& c : cases) {
        // The last row holds Arabic-Indic digits, so the text has to be decoded as UTF-8 to reach
        // the reader intact.
        const ui::NumberReading r = ui::readNumber(QString::fromUtf8(c.text), c.min, c.max, c.decimals);
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
        // Negative zero compares equal to zero, so the check above cannot tell them apart. The
        // sign bit can, and the "-0" row needs it.
        EXPECT_FALSE(std::signbit(r.value) && r.value == 0) << c.text;
    }
}

TEST_F(Forms, NumberFieldClampsStepsAndKeepsInvalidTextWithAMessage) {
    // The last argument is the step: one Down key takes 180 to 175.
    auto* field = new ui::NumberField(testopts::number("Days", 1, 180, 5));
    field->setObjectName("days");
    navigator->setHome(field);
    testsupport::settle();
    focusWindow(field);
    EXPECT_EQ(field->value(), 1);  // 0 lies outside the range
    QSignalSpy changed(field, &ui::NumberField::valueChanged);

    QLineEdit* input = field->lineEdit();
    EXPECT_EQ(input->objectName(), "daysInput");
    // This writes straight into the line edit, past the field's own setter, and commit() then
    // reads the text as a finished entry. A clamped number still counts as success, and the text
    // is rewritten to match the value.
    input->setText("500");
    EXPECT_TRUE(field->commit());
    EXPECT_EQ(field->value(), 180);
    EXPECT_EQ(input->text(), "180");
    // At the top of the range there is nothing left to add, so the button is disabled.
    EXPECT_FALSE(field->findChild<QAbstractButton*>("daysPlus")->isEnabled());

    // Text that is no number: kept as typed, a message, the value unchanged.
    input->setText("-");
    EXPECT_FALSE(field->commit());
    EXPECT_EQ(input->text(), "-");
    EXPECT_EQ(field->value(), 180);
    EXPECT_EQ(field->error(), "Enter a number from 1 to 180");
    EXPECT_EQ(field->validationError(), "Enter a number from 1 to 180");
    EXPECT_TRUE(field->findChild<QLabel*>("daysError")->isVisible());

    // The keyboard steps from the last good value and clears the message.
    input->setFocus();
    QTest::keyClick(input, Qt::Key_Down);
    EXPECT_EQ(field->value(), 175);
    EXPECT_TRUE(field->error().isEmpty());
    // Page Down moves ten steps at once: 175 - 10 * 5 = 125.
    QTest::keyClick(input, Qt::Key_PageDown);
    EXPECT_EQ(field->value(), 125);
    // Twenty-four presses lead from 125 to 5 and the next is held at 1, so thirty run well past
    // the end.
    for (int i = 0; i < 30; ++i) QTest::keyClick(input, Qt::Key_Down);
    EXPECT_EQ(field->value(), 1);  // stops at the end
    EXPECT_FALSE(field->findChild<QAbstractButton*>("daysMinus")->isEnabled());
    field->findChild<QAbstractButton*>("daysPlus")->click();
    // Steps count from the current value, not from multiples of five: 1 + 5 = 6.
    EXPECT_EQ(field->value(), 6);

    // Typing and leaving with Enter reads the text; letters cannot be typed.
    input->selectAll();
    // With everything selected, the first key replaces the 6. The "x" is refused and the "2" lands
    // right after the "4".
    QTest::keyClicks(input, "4x2");
    EXPECT_EQ(input->text(), "42");
    QTest::keyClick(input, Qt::Key_Return);
    // A typed value is not snapped to a step: 42 stays although steps of 5 from 1 would give 41 or
    // 46.
    EXPECT_EQ(field->value(), 42);
    // This is only a lower bound; the run of Down keys alone changes the value 25 times.
    EXPECT_GE(changed.count(), 5);

    // The wheel steps only while the field has focus.
    input->clearFocus();
    wheel(input, 120);
    EXPECT_EQ(field->value(), 42);
    input->setFocus();
    wheel(input, 120);
    EXPECT_EQ(field->value(), 47);
}

TEST_F(Forms, TogglesAndRadioGroupsWorkFromTheKeyboard) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    auto* check = new ui::Checkbox("Repeat till");
    auto* sw = new ui::Switch("Daily reminder");
    auto* radios = new ui::RadioGroup({.label = "Priority", .items = {"High", "Medium", "Low"}});
    radios->setObjectName("priority");
    // The Tab checks below expect focus to travel in this order.
    col->addWidget(check);
    col->addWidget(sw);
    col->addWidget(radios);
    navigator->setHome(box);
    testsupport::settle();
    focusWindow(box);

    check->setFocus(Qt::TabFocusReason);
    QTest::keyClick(check, Qt::Key_Space);
    EXPECT_TRUE(check->isChecked());
    // Qt's own check box toggles on Space but by default not on Return, so the kit has to handle
    // Return itself.
    QTest::keyClick(check, Qt::Key_Return);
    EXPECT_FALSE(check->isChecked());

    QTest::keyClick(check, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), sw);
    // Key_Enter is the keypad key, with a code of its own, so it is tested apart from Key_Return.
    QTest::keyClick(sw, Qt::Key_Enter);
    EXPECT_TRUE(sw->isChecked());

    // Tab enters the group once; arrows move the choice round its options.
    QTest::keyClick(sw, Qt::Key_Tab);
    // With nothing chosen yet, the first option is the group's Tab stop.
    EXPECT_EQ(QApplication::focusWidget(), radios->button(0));
    QTest::keyClick(radios->button(0), Qt::Key_Space);
    EXPECT_EQ(radios->currentIndex(), 0);
    QTest::keyClick(radios->button(0), Qt::Key_Down);
    EXPECT_EQ(radios->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), radios->button(1));
    QTest::keyClick(radios->button(1), Qt::Key_Up);
    // Up from the first of three options wraps to the last, index 2. Each key goes to the button
    // that holds the focus at that moment, as the focus moves with the choice.
    QTest::keyClick(radios->button(0), Qt::Key_Up);
    EXPECT_EQ(radios->currentIndex(), 2);
    EXPECT_EQ(radios->currentText(), "Low");
    // Clicking the chosen option keeps it chosen.
    radios->button(2)->click();
    EXPECT_TRUE(radios->button(2)->isChecked());
    EXPECT_EQ(radios->currentIndex(), 2);
    // Only the chosen option is a Tab stop.
    EXPECT_EQ(radios->button(2)->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(radios->button(0)->focusPolicy(), Qt::NoFocus);
    // Option names join the group's object name, "Option" and an index counted from zero.
    EXPECT_EQ(radios->findChild<QAbstractButton*>("priorityOption1"), radios->button(1));
}

TEST_F(Forms, TheFocusRingShowsOnlyFromTheKeyboard) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    auto* check = new ui::Checkbox("Remember me");
    col->addWidget(check);
    col->addStretch(1);
    navigator->setHome(box);
    testsupport::settle();
    focusWindow(check);
    // This is the reference look, taken before any focus. The exact image comparisons below work
    // because animations are off.
    const QImage plain = check->grab().toImage();
    check->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(check->hasFocus());
    EXPECT_EQ(check->grab().toImage(), plain);
    // Setting focus on a widget that already has it sends no new focus event, so the Tab reason
    // would go unnoticed without this.
    check->clearFocus();
    check->setFocus(Qt::TabFocusReason);
    EXPECT_NE(check->grab().toImage(), plain);
    // A click takes the ring away again.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(12, check->height() / 2));
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(check->hasFocus());
    // The click also ticked the box. That is undone here, and the pointer is moved off next, so
    // that a ring would be the only difference left from the reference image.
    check->setChecked(false);
    QTest::mouseMove(box, QPoint(box->width() / 2, box->height() - 5));  // the pointer leaves it
    testsupport::settle();
    EXPECT_EQ(check->grab().toImage(), plain);
}

TEST_F(Forms, FocusMovedOnFromAHiddenControlShowsNoRing) {
    // A rebuilt list or a rearranged page hides the control that had the
    // focus; Qt moves the focus on "as by Tab" though no key was pressed.
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    auto* first = new ui::Checkbox("First");
    auto* second = new ui::Checkbox("Second");
    col->addWidget(first);
    col->addWidget(second);
    col->addStretch(1);
    navigator->setHome(box);
    testsupport::settle();
    focusWindow(second);
    const QImage plain = second->grab().toImage();
    // A mouse click gives the first box its focus, so no key has been pressed when the focus moves
    // on.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(12, first->height() / 2));
    ASSERT_TRUE(first->hasFocus());
    first->hide();
    testsupport::settle();
    ASSERT_TRUE(second->hasFocus()) << "Qt moved the focus on";
    EXPECT_EQ(second->grab().toImage(), plain) << "without a ring: no key was pressed";
    // Tab itself still shows it.
    second->clearFocus();
    // The focus was cleared just before, as this call would do nothing on a box that still held
    // it.
    second->setFocus(Qt::TabFocusReason);
    EXPECT_NE(second->grab().toImage(), plain);
}

TEST_F(Forms, SliderSnapsToStepsAndTakesTheWheelOnlyWithFocus) {
    auto* slider = new ui::Slider;
    slider->setRange(6, 60);
    slider->setStep(2);
    slider->setValue(22);
    navigator->setHome(slider);
    navigator->resize(370, 200);
    testsupport::settle();
    focusWindow(slider);
    ASSERT_GT(slider->width(), 100);

    // The value under a point, snapped to the steps from the minimum.
    EXPECT_EQ(slider->valueAt(-50), 6);
    // Points beyond either end give the minimum or the maximum, so a drag past the edge stays in
    // range.
    EXPECT_EQ(slider->valueAt(slider->width() + 50), 60);
    for (int x = 0; x < slider->width(); x += 7) EXPECT_EQ((slider->valueAt(x) - 6) % 2, 0) << x;

    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 2, slider->height() / 2));
    EXPECT_EQ(slider->value(), 60);
    slider->clearFocus();
    // The slider stands at its maximum, so only a downward turn can show whether the wheel was
    // ignored; an upward one would leave 60 either way.
    wheel(slider, -120);
    EXPECT_EQ(slider->value(), 60);
    slider->setFocus(Qt::TabFocusReason);
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(slider->value(), 58);
    QTest::keyClick(slider, Qt::Key_PageDown);
    // Page Down moves ten steps of 2: 58 - 20 = 38.
    EXPECT_EQ(slider->value(), 38);
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(slider->value(), 6);
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(slider->value(), 6);
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(slider->value(), 60);
}

TEST_F(Forms, ADropDownTakesTheWheelOnlyWithFocus) {
    auto* exam = new ui::DropdownField(testopts::dropdown("Target Exam", "school"));
    exam->setItems({"SSC CGL", "UPSC CSE", "NEET UG"});
    navigator->setHome(exam);
    testsupport::settle();
    focusWindow(exam);
    QComboBox* combo = exam->comboBox();
    // StrongFocus takes Tab and clicks; Qt's WheelFocus would also let a turn of the wheel take
    // the focus.
    EXPECT_EQ(combo->focusPolicy(), Qt::StrongFocus);  // the wheel does not give it focus
    combo->clearFocus();
    ASSERT_FALSE(combo->hasFocus());

    // Built here rather than through wheel(), because the accepted flag has to be read after
    // delivery.
    QWheelEvent over(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &over);
    EXPECT_FALSE(over.isAccepted());  // left to the page around it
    EXPECT_EQ(combo->currentIndex(), 0);

    combo->setFocus();
    wheel(combo, -120);
    // Turning the wheel down moves to the next item in the list.
    EXPECT_EQ(combo->currentIndex(), 1);

    exam->setError("Choose your exam");
    EXPECT_EQ(exam->error(), "Choose your exam");
}

TEST_F(Forms, TextAreaCutsTextBeyondItsLimitAndCounts) {
    // The last argument is the limit, which the counter shows after the slash.
    auto* area = new ui::TextArea(testopts::area("Details", "What happened?", 4, 10));
    area->setObjectName("details");
    navigator->setHome(area);
    testsupport::settle();
    focusWindow(area);
    auto* count = area->findChild<QLabel*>("detailsCount");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), "0/10");
    area->textEdit()->setFocus();
    QTest::keyClicks(area->textEdit(), "Kinematics!!");
    // Twelve characters were typed; the first ten fill the limit and both exclamation marks are
    // dropped.
    EXPECT_EQ(area->text(), "Kinematics");
    EXPECT_EQ(count->text(), "10/10");
    // A paste in the middle loses only what is over the limit, never half an emoji.
    area->setText("abcdefgh");
    // textCursor() returns a copy, so moving it has no effect until it is set back on the editor.
    QTextCursor c = area->textEdit()->textCursor();
    c.setPosition(4);
    area->textEdit()->setTextCursor(c);
    // Each emoji takes two UTF-16 units, and the limit counts units. Eight letters and one emoji
    // make exactly 10, so the second emoji is cut while the "efgh" after the cursor stays.
    area->textEdit()->insertPlainText(QString::fromUtf8("😀😀"));
    EXPECT_EQ(area->text(), QString::fromUtf8("abcd😀efgh"));
    // Tab moves on instead of typing a tab.
    EXPECT_TRUE(area->textEdit()->tabChangesFocus());
}

}  // namespace
