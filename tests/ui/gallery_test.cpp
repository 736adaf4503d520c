// Renders the kit in the light and the dark look to PNG files for a look by
// eye (VELORANE_GALLERY_DIR, else <build>/gallery), and checks that both
// looks differ where the palette says they should.
#include "ui/app_colors.h"
#include "kit_fixture.h"
#include "ui/buttons.h"
#include "ui/confirm_delete_dialog.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/shimmer_effect.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/surface.h"
#include "ui/text_field.h"

#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QWidget* skeletonBlocks() {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    for (int width : {160, 240, 110}) {
        auto* line = new QWidget;
        line->setFixedSize(width, 12);
        // A plain QWidget does not paint its palette's window colour by itself; without this the
        // bars would be invisible.
        line->setAutoFillBackground(true);
        QPalette pal;
        pal.setColor(QPalette::Window, Qt::gray);
        line->setPalette(pal);
        col->addWidget(line);
    }
    return w;
}

// Builds a new page at each call, so that its widgets are made under the look set just before. It
// returns the page without a parent, to be handed to the navigator.
QWidget* buildGallery() {
    auto* page = new ui::PageColumn(560);
    auto* title = new ui::Label("Velorane kit", 26, 800, AppColors::Role::TextPrimary);
    page->addWidget(title);
    page->addSpacing(4);
    auto* sub = new ui::Label("Cards, buttons, fields and chips from one palette.", 13, 400, AppColors::Role::TextSecondary);
    page->addWidget(sub);
    page->addSpacing(16);

    auto* card = new ui::Card;
    auto* c = card->column(16, 10);
    auto* head = new QHBoxLayout;
    auto* disc = new ui::IconDisc("timer", 44, 24);
    // The disc is a faint tint of the accent, at 18 percent opacity, behind a glyph in the full
    // accent.
    disc->setColors(AppColors::withOpacity(AppColors::accent, 0.18), QColor::fromRgba(AppColors::accent));
    head->addWidget(disc);
    auto* texts = new QVBoxLayout;
    texts->addWidget(new ui::Label("Today's Summary", 15, 700, AppColors::Role::TextPrimary));
    auto* detail = new ui::Label("2h 15m of a 4h goal • 3 sessions", 12.5, 500, AppColors::Role::TextSecondary);
    texts->addWidget(detail);
    // The stretch gives the texts the rest of the row, so the disc keeps its place at the left.
    head->addLayout(texts, 1);
    c->addLayout(head);
    auto* tabs = new ui::SegmentedTabs({"Pomodoro", "Stopwatch", "Timed"});
    tabs->setObjectName("galleryTabs");
    c->addWidget(tabs);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    auto* all = new ui::Chip("All (12)");
    // One chip is checked so that the picture shows both states side by side.
    all->setChecked(true);
    chips->addWidget(all);
    chips->addWidget(new ui::Chip("Physics (4)"));
    auto* exam = new ui::Chip("SSC CGL");
    exam->setIconName("star");
    exam->setClosable(true);
    chips->addWidget(exam);
    chips->addStretch();
    c->addLayout(chips);
    page->addWidget(card);
    page->addSpacing(14);

    auto* form = new ui::Card;
    auto* f = form->column(16, 12);
    auto* email = new ui::TextField({.label = "Email", .hint = "you@example.com", .password = false, .prefixIcon = "mail", .lines = 1});
    f->addWidget(email);
    auto* pw = new ui::TextField({.label = "Password", .hint = "Enter your password", .password = true, .prefixIcon = "lock", .lines = 1});
    pw->setText("secret");
    // The message is set by hand, with no form behind it, to show a field in its error state.
    pw->setError("Password must be at least 8 characters");
    f->addWidget(pw);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* primary = new ui::Button("Sign In to Velorane");
    primary->setIconName("login");
    buttons->addWidget(primary, 1);
    buttons->addWidget(new ui::Button("Cancel", ui::Button::Variant::Secondary));
    buttons->addWidget(new ui::Button("Forgot password?", ui::Button::Variant::Text));
    f->addLayout(buttons);
    auto* icons = new QHBoxLayout;
    // An unknown icon name draws nothing, so a misspelt one here would leave a gap in the picture.
    for (const char* name : {"home", "notifications", "delete_forever", "check_circle", "bolt", "menu_book"}) {
        auto* b = new ui::IconButton(name, 22);
        b->setRole(AppColors::Role::TextPrimary);
        icons->addWidget(b);
    }
    icons->addWidget(new ui::Spinner(22));
    icons->addStretch();
    f->addLayout(icons);
    page->addWidget(form);
    page->addSpacing(14);
    page->addWidget(new ui::ShimmerEffect(skeletonBlocks(), 1400));
    page->addStretch();
    return page;
}

class Gallery : public KitTest {};

TEST_F(Gallery, RendersTheKitInBothLooks) {
    ui::Theme::install();
    QString dir = qEnvironmentVariable("VELORANE_GALLERY_DIR");
    if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath() + "/../gallery";
    // mkpath also creates missing parent folders and succeeds if the folder already exists.
    QDir().mkpath(dir);
    QImage shots[2];
    for (bool dark : {false, true}) {
        // brightness() gives access to shared state, so it has to be set before the page is built
        // and drawn.
        AppTheme::brightness() = dark ? Brightness::Dark : Brightness::Light;
        navigator->resize(640, 900);
        navigator->setHome(buildGallery());
        testsupport::settle();
        // The dialog's task stays pending while the test goes on, so the open dialog can be
        // photographed; its answer is collected at the end of the loop.
        auto task = showConfirmDeleteDialog(navigator->home(), "Note \"Kinematics formulas\"",
                                            "This note and its drawings will be removed from this device and your account.");
        // The snack bar is shown over the same page so that one picture holds both.
        ui::showSnackBar(navigator->home(), ui::SnackBar::success("Profile updated successfully! ✨").withIcon("check_circle"));
        testsupport::settle();
        const QString name = dir + (dark ? "/kit-dark" : "/kit-light");
        navigator->grab().save(name + "-dialog.png");
        // This closes the dialog without an answer, and the messenger is cleared next, so the
        // second picture shows the page alone.
        navigator->popUntilFirst();
        navigator->messenger()->clear();
        testsupport::settle();
        // The flag serves as the index: 0 is the light look, 1 the dark one.
        shots[dark] = navigator->grab().toImage();
        shots[dark].save(name + ".png");
        // A dialog closed without an answer counts as not confirmed, so the task yields false.
        EXPECT_FALSE(testsupport::run(std::move(task)));
    }
    // The page background follows the palette.
    EXPECT_EQ(shots[0].pixelColor(2, shots[0].height() - 3).rgb(), QColor::fromRgba(0xFFF1F5F9).rgb());
    // The sampled point lies near the bottom left corner, outside the cards. rgb() sets alpha to
    // opaque on both sides, so only the colours are compared.
    EXPECT_EQ(shots[1].pixelColor(2, shots[1].height() - 3).rgb(), QColor::fromRgba(0xFF0A0D14).rgb());
}

}  // namespace
