// Every form control and picker drawn once offscreen, in both looks, 370
// pixels wide: it draws something, and nothing of it reaches past the width.
#include "kit_fixture.h"
#include "options.h"
#include "ui/color_picker_row.h"
#include "ui/date_picker.h"
#include "ui/dialogs.h"
#include "ui/dropdown_field.h"
#include "ui/label.h"
#include "ui/month_grid.h"
#include "ui/number_field.h"
#include "ui/slider.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "ui/time_picker.h"
#include "ui/toggles.h"

#include <functional>
#include <vector>

namespace {

using ControlsRender = KitTest;

// Children that stick out past the right edge of `root` (or of their parent).
QStringList overflowing(QWidget* root, int width) {
    // Walks the whole widget tree below `root`, grandchildren included, and returns a name for
    // each offender, so a failed check can say which child is too wide. An empty list means that
    // everything fits.
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // A hidden child may keep a geometry that was never laid out, so it must not count.
        // isVisibleTo() asks whether the child would show along with `root`, which works even
        // while `root` itself is not on screen.
        if (!w->isVisibleTo(root)) continue;
        const QRect inRoot(w->mapTo(root, QPoint(0, 0)), w->size());
        // QRect::right() is left + width - 1, so at width 370 the last column inside is 369. The
        // test starts at 371: a child at x 0 that is 371 wide ends at 370 and passes as one pixel
        // of rounding, one that is 372 wide is listed. Unnamed children are listed by class name.
        if (inRoot.right() >= width + 1) out << (w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName());
    }
    return out;
}

// The table holds factories, not widgets. The tests build a sample more than once and under
// different looks, so a factory must return a fresh widget without a parent, and the caller has to
// place or delete it.
std::vector<Sample> allSamples() {
    return {
        {"checkbox", [] {
             auto* c = new ui::Checkbox("I agree to Velorane Terms of Service and Privacy Policy, and to receive reminders.");
             c->setChecked(true);
             c->setError("Please accept the terms to continue");
             return c;
         }},
        {"switch", [] {
             auto* s = new ui::Switch("Daily study reminder at the time of your first session");
             s->setChecked(true);
             return s;
         }},
        {"radio", [] {
             auto* r = new ui::RadioGroup({.label = "Priority", .items = {"High", "Medium", "Low — whenever there is time"}});
             r->setCurrentIndex(1);
             return r;
         }},
        {"slider", [] {
             auto* s = new ui::Slider;
             s->setRange(1, 180);
             s->setValue(30);
             return s;
         }},
        {"textArea", [] {
             auto* t = new ui::TextArea(testopts::area("Describe the bug", "What happened, and what did you expect?", 4, 500));
             t->setText("The timer stopped when the window was minimised.");
             return t;
         }},
        {"numberField", [] {
             auto* n = new ui::NumberField(testopts::number("Days until the exam", 1, 180, 1, "event"));
             n->setValue(30);
             n->setError("Enter a number from 1 to 180");
             return n;
         }},
        {"dropdown", [] {
             auto* d = new ui::DropdownField(testopts::dropdown("Target Competitive Exam", "school"));
             d->setItems({"Staff Selection Commission Combined Graduate Level Examination 2026"});
             d->setError("Choose your exam");
             return d;
         }},
        {"monthGrid", [] {
             auto* g = new ui::MonthGrid;
             g->setMonth(2026, 3);
             g->setCellAspect(0.8);
             g->setMarks([](const QDate& d) {
                 ui::DayMark m;
                 // Days 3, 6, 9 up to 30 get the fill, caption and badge; the rest return a
                 // default mark. One grid thus draws both kinds of cell.
                 if (d.day() % 3 == 0) {
                     m.fill = AppColors::withOpacity(0xFF10B981, 0.35);
                     m.caption = "2h 5m";
                     m.badge = QString::fromUtf8("★");
                 }
                 return m;
             });
             return g;
         }},
        {"datePicker", [] {
             return new ui::DatePicker(testopts::dates(QDate(2026, 3, 14), QDate(2024, 1, 1), QDate(2030, 1, 1),
                                                        "Select end date to repeat task daily until"));
         }},
        {"timePicker", [] { return new ui::TimePicker(testopts::time(QTime(21, 5))); }},
        {"colourRow", [] {
             // QColor built from a plain number ignores the alpha byte, so these six-digit values
             // come out opaque.
             auto* r = new ui::ColorPickerRow({QColor(0x38BDF8), QColor(0x8B5CF6), QColor(0x10B981), QColor(0xF59E0B),
                                               QColor(0xEF4444), QColor(0xEC4899), QColor(0x06B6D4), QColor(0xF97316)});
             r->setCurrentIndex(2);
             return r;
         }},
        {"dialog", [] {
             // The content is built straight from the builder's setup, without showing a route, so
             // it can be laid out and grabbed like the other controls.
             return new ui::DialogContent(ui::DialogBuilder("Delete Task?")
                                              .body("Are you sure you want to delete \"Revise Modern History notes\"? This action "
                                                    "cannot be undone.")
                                              .icon("delete_forever")
                                              .destructive()
                                              .centered()
                                              .action("cancel", "Cancel", ui::DialogAction::Style::Secondary)
                                              .action("delete", "Delete", ui::DialogAction::Style::Destructive)
                                              .setup());
         }},
        {"sheet", [] {
             return new ui::SheetContent(ui::SheetBuilder("Profile Photo")
                                             .option("camera", "photo_camera", "Take a Photo with the Camera of This Device")
                                             .option("remove", "delete", "Remove Photo", "Your initials show instead", true)
                                             .setup());
         }},
    };
}

TEST_F(ControlsRender, EachControlDrawsAndFitsThreeHundredSeventyWide) {
    ui::Theme::install();
    const std::vector<Sample> samples = allSamples();
    for (bool dark : {false, true}) {
        // brightness() hands out a reference to shared state. It is set before make() so that
        // colours picked during construction already belong to this look.
        AppTheme::brightness() = dark ? Brightness::Dark : Brightness::Light;
        for (const Sample& s : samples) {
            QWidget* w = s.make();
            auto* frame = new QWidget;
            auto* col = new QVBoxLayout(frame);
            col->setContentsMargins(0, 0, 0, 0);
            col->addWidget(w);
            // The stretch takes the spare part of the 900 pixels; without it the layout could pull
            // the control taller and hide a height that is too small.
            col->addStretch(1);
            navigator->setHome(frame);
            navigator->resize(370, 900);
            testsupport::settle();
            const std::string name = std::string(s.name) + (dark ? " dark" : " light");
            // Checked apart from the actual width: a minimum above 370 means the control cannot
            // shrink to fit, whatever size it was given here.
            EXPECT_LE(w->minimumSizeHint().width(), 370) << name;
            EXPECT_LE(w->width(), 370) << name;
            EXPECT_GT(w->height(), 0) << name;
            EXPECT_TRUE(overflowing(w, w->width()).isEmpty()) << name << ": " << overflowing(w, w->width()).join(", ").toStdString();
            // Wrapped text needs more height as the width shrinks. If 64 is needed at this width,
            // 63 passes as rounding and 62 fails because the last line would be cut.
            if (w->hasHeightForWidth()) {
                EXPECT_GE(w->height(), w->heightForWidth(w->width()) - 1) << name;
            }
            const QImage shot = w->grab().toImage();
            // A background and a single ink colour would make two, so at least three distinct
            // colours are required.
            EXPECT_GT(distinctColours(shot), 2) << name;  // not blank
            navigator->setHome(nullptr);
            testsupport::settle();
        }
    }
    // The look outlives the test, so it goes back to light for whatever runs next.
    AppTheme::brightness() = Brightness::Light;
}

// A control built in the light look and switched to the dark one draws as
// one built in the dark look: nothing keeps a colour of the old look.
TEST_F(ControlsRender, EachControlRereadsThePaletteOnAThemeChange) {
    ui::Theme::install();
    // Both paths end in the dark look and differ only in the look during construction, so any
    // difference between the two images comes from a colour kept since then.
    auto shoot = [&](const Sample& s, bool switchAfterBuilding) {
        AppTheme::brightness() = switchAfterBuilding ? Brightness::Light : Brightness::Dark;
        QWidget* w = s.make();
        // Giving a widget a new parent hides it, hence the show() below.
        w->setParent(navigator->home());
        // The size is fixed at 370 by the control's own height, outside any layout. Images of
        // different sizes never compare equal, so both shots have to arrive at the same size.
        w->setFixedSize(370, w->hasHeightForWidth() ? w->heightForWidth(370) : w->sizeHint().height());
        w->show();
        // Settling while still light gives the control a chance to lay out and cache colours
        // before the switch, which is the state under test.
        testsupport::settle();
        if (switchAfterBuilding) AppTheme::brightness() = Brightness::Dark;
        testsupport::settle();
        const QImage shot = w->grab().toImage();
        delete w;
        return shot;
    };
    for (const Sample& s : allSamples()) {
        const QImage builtDark = shoot(s, false);
        const QImage switched = shoot(s, true);
        // QImage compares contents, so a single pixel left in an old colour fails the sample.
        EXPECT_TRUE(switched == builtDark) << s.name;
    }
    AppTheme::brightness() = Brightness::Light;
}

}  // namespace
