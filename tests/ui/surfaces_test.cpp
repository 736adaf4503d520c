// The surfaces: cards with a header, stat tiles, section titles, the divider,
// the chip's variants, the badge's kinds and the progress bar.
#include "kit_fixture.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/divider.h"
#include "ui/fonts.h"
#include "ui/label.h"
#include "ui/progress_bar.h"
#include "ui/sheet_widgets.h"
#include "ui/stat_tile.h"
#include "ui/style.h"
#include "ui/surface.h"
#include "ui/text_styles.h"
#include "ui/titled_card.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Surfaces = KitTest;

// Each entry pairs a name for failure messages with a maker. A maker returns a new widget without
// a parent on each call, so one sample can be built several times in different looks; the caller
// has to give it a parent or delete it.
std::vector<Sample> samples() {
    return {
        {"titledCard", [] {
             auto* c = new ui::TitledCard("Cloud Sync and Backup of Every Study Session", "cloud_done");
             c->setTrailing(new ui::Button("Sync now", ui::Button::Variant::Text));
             c->body()->addWidget(new ui::Label("All changes are saved.", ui::TextStyles::Body));
             return c;
         }},
        {"statTile", [] {
             auto* t = new ui::StatTile("Total Duration", "schedule", QColor::fromRgba(AppColors::success));
             t->setValue("12h 45m");
             t->setTrend("+12%", ui::StatTile::Trend::Up);
             return t;
         }},
        {"sectionTitle", [] {
             auto* s = new ui::SectionTitle("Preferences", true);
             s->setTrailing(new ui::Button("See all", ui::Button::Variant::Text));
             return s;
         }},
        {"divider", [] {
             auto* w = new QWidget;
             auto* col = new QVBoxLayout(w);
             col->addWidget(new ui::Divider);
             return w;
         }},
        {"chips", [] {
             auto* w = new QWidget;
             auto* row = new QHBoxLayout(w);
             auto* filter = new ui::Chip("Physics (12)");
             filter->setChecked(true);
             auto* choice = new ui::Chip("25m", ui::Chip::Variant::Choice);
             choice->setChecked(true);
             auto* input = new ui::Chip("SSC CGL", ui::Chip::Variant::Input);
             for (QWidget* c : {static_cast<QWidget*>(filter), static_cast<QWidget*>(choice), static_cast<QWidget*>(input)})
                 row->addWidget(c);
             return w;
         }},
        {"messageBubbles", [] {
             auto* w = new QWidget;
             auto* col = new QVBoxLayout(w);
             // Both sides of a conversation are drawn, the other person's bubble first and the
             // user's own below it.
             for (const bool own : {false, true}) {
                 ui::Card* bubble = ui::messageBubble(own, 14, 3);
                 bubble->column(12)->addWidget(new ui::Label(own ? "Every time." : "Does it happen every time?",
                                                             ui::TextStyles::Body));
                 col->addWidget(bubble);
             }
             return w;
         }},
        {"badges", [] {
             auto* w = new QWidget;
             auto* row = new QHBoxLayout(w);
             row->addWidget(ui::Badge::count(120));
             row->addWidget(ui::Badge::dot(QColor::fromRgba(AppColors::success)));
             row->addWidget(ui::Badge::label("BETA", QColor::fromRgba(AppColors::warning)));
             auto* tinted = ui::Badge::label("ADMIN", QColor::fromRgba(AppColors::accent));
             tinted->setTinted(true);
             row->addWidget(tinted);
             return w;
         }},
        {"progress", [] {
             auto* b = new ui::ProgressBar;
             b->setValue(0.4);
             return b;
         }},
    };
}

TEST_F(Surfaces, EachDrawsFitsThreeHundredSeventyAndFollowsATheme) {
    ui::Theme::install();
    // Returns a picture of the sample in the look named by dark. With switchAfter the widget is
    // first built in the opposite look and then switched: dark = false starts in Dark and turns to
    // Light before the grab. Either way the picture shows the same look at the end, so the two can
    // be compared.
    auto shoot = [&](const Sample& s, bool dark, bool switchAfter) {
        AppTheme::brightness() = (dark != switchAfter) ? Brightness::Dark : Brightness::Light;
        QWidget* w = s.make();
        w->setParent(navigator->home());
        // The width is fixed first and the height follows from it. Samples whose text wraps get
        // the height they need at 370; the others use their size hint.
        w->setFixedSize(370, w->hasHeightForWidth() ? w->heightForWidth(370) : w->sizeHint().height());
        w->show();
        testsupport::settle();
        if (switchAfter) AppTheme::brightness() = dark ? Brightness::Dark : Brightness::Light;
        testsupport::settle();
        EXPECT_LE(w->minimumSizeHint().width(), 370) << s.name;
        // The sample's own minimum width does not reveal a child that sticks out, so the right
        // edge of each visible descendant is mapped into the sample's coordinates and checked too.
        // Hidden ones are skipped, as they draw nothing.
        for (QWidget* child : w->findChildren<QWidget*>()) {
            if (!child->isVisibleTo(w)) continue;
            EXPECT_LE(child->mapTo(w, QPoint(child->width(), 0)).x(), 370) << s.name;
        }
        const QImage shot = w->grab().toImage();
        // Removed at once, so the next sample does not share the home page with this one.
        delete w;
        return shot;
    };
    for (const Sample& s : samples()) {
        for (bool dark : {false, true}) {
            const QImage built = shoot(s, dark, false);
            EXPECT_GE(distinctColours(built), 2) << s.name << (dark ? " dark" : " light");  // not blank
            // The two pictures must match pixel for pixel. A widget that reads its colours only in
            // its constructor would look right when built in this look, but would keep the
            // opposite colours here.
            EXPECT_TRUE(shoot(s, dark, true) == built) << s.name << ": a theme switch leaves colours of the old look";
        }
    }
    // The brightness is shared by the whole program, so it is set to Light again for the tests
    // that come after.
    AppTheme::brightness() = Brightness::Light;
}

// The other side's bubble stands out from the page in both looks: its edge
// is not the page's colour.
TEST_F(Surfaces, AMessageBubbleStandsOutFromThePageInBothLooks) {
    ui::Theme::install();
    // Adds up the differences of the three channels, from 0 for equal colours to 765 for black
    // against white. A difference of 8 in each channel gives 24, the least that is accepted below.
    const auto apart = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    for (const bool dark : {false, true}) {
        AppTheme::brightness() = dark ? Brightness::Dark : Brightness::Light;
        // The bubble has no parent here, so the pointer owns it and frees it at the end of each
        // pass.
        std::unique_ptr<ui::Card> bubble(ui::messageBubble(false, 14, 3));
        const BoxDecoration d = bubble->decoration();
        // What meets the page is the border when there is one, and otherwise the fill itself.
        const QColor edge = d.borderWidth > 0 ? d.borderColor : d.color;
        EXPECT_GE(apart(edge, AppColors::getBg(bubble.get())), 24) << (dark ? "dark" : "light");
    }
    AppTheme::brightness() = Brightness::Light;
}

// However narrow, a tile's label is never cut: each line fits, and the lines
// together are the whole label; a figure that would not fit shrinks.
TEST(StatTileFit, TextWrapsOrShrinksInsteadOfBeingCut) {
    struct Case {
        const char* value;
        const char* label;
        qreal width;
        int maxLines;
    };
    const Case cases[] = {
        {"12", "Sessions", 200, 1},
        {"12h 45m", "Total Duration", 60, 2},   // four tiles in a row at 370
        {"12h 45m", "Total Duration", 160, 1},
        {"1,234h 59m", "Avg / Session", 48, 2},
        {"98%", "Avg Accuracy", 40, 3},
        {"0", "Supercalifragilistic", 30, 8},   // one word wider than the tile
        {"", "", 50, 0},
    };
    // Each case is measured again with the sizes that the fit returned, so its answer is checked
    // against real font metrics and not against fixed numbers.
    for (const Case& c : cases) {
        const ui::StatTileFit fit = ui::fitStatTile(c.value, c.label, c.width);
        const QFontMetricsF labelFm(ui::font(fit.labelPx, 600));
        for (const QString& line : fit.labelLines) EXPECT_LE(labelFm.horizontalAdvance(line), c.width + 0.01) << c.label << " at " << c.width;
        // Spaces are taken out of both sides before comparing. "Total" and "Duration" on two lines
        // join to the same text as the one-line label, and a word split in the middle passes as
        // well, but a lost letter or an added ellipsis does not.
        EXPECT_EQ(fit.labelLines.join(QString()).remove(' '), QString(c.label).remove(' ')) << c.label;
        // The empty label has a limit of 0, so it must give no lines at all and not one blank
        // line.
        EXPECT_LE(fit.labelLines.size(), c.maxLines) << c.label << " at " << c.width;
        EXPECT_GE(fit.labelPx, 8);
        const qreal valueW = QFontMetricsF(ui::font(fit.valuePx, 800)).horizontalAdvance(c.value);
        // The figure shrinks to fit only down to a size of 11. At that size or below it may be
        // wider than the tile, so its width is checked only above it.
        if (fit.valuePx > 11) {
            EXPECT_LE(valueW, c.width + 0.5) << c.value << " at " << c.width;
        }
    }
    // Room enough: the label keeps its size on one line.
    const ui::StatTileFit roomy = ui::fitStatTile("3", "Sessions", 300);
    EXPECT_EQ(roomy.labelLines, QStringList{"Sessions"});
    EXPECT_EQ(roomy.labelPx, 12);
}

TEST_F(Surfaces, AStatTileGrowsForItsWrappedLabel) {
    auto* tile = new ui::StatTile("Total Duration", "schedule", Qt::green, navigator->home());
    tile->setValue("12h 45m");
    EXPECT_GT(tile->heightForWidth(80), tile->heightForWidth(300));
    // The tile is given just the height it asked for at a width of 80, and at that width its label
    // must break into two lines.
    tile->setFixedSize(80, tile->heightForWidth(80));
    EXPECT_EQ(tile->fit().labelLines.size(), 2);
}

TEST(BadgeCount, TextAndVisibility) {
    // Zero and negative counts give no text, 99 is the last number shown as it is, and from 100 on
    // the text stays "99+".
    const std::pair<int, QString> cases[] = {{-3, ""}, {0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {12000, "99+"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(ui::Badge::countText(value), text) << value;
    QWidget host;
    auto* b = ui::Badge::count(0, &host);
    host.show();
    // The host is already on screen, so the badge is hidden by its count of 0 and not by its
    // parent. Setting a count of 4 brings it back without a call to show().
    EXPECT_FALSE(b->isVisible());
    b->setCount(4);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->text(), "4");
}

TEST(BadgeLabel, ThePulseStaysInItsBoundsAndTheInkReads) {
    QWidget host;
    auto* beta = ui::Badge::label("BETA", QColor::fromRgba(AppColors::warning), &host);
    EXPECT_FALSE(beta->isPulsing());
    EXPECT_EQ(beta->scaleValue(), 1.0);
    // Taken before the pulse starts, because turning it on makes the widget itself wider.
    const QSize still = beta->size();
    beta->setPulsing(true);
    EXPECT_GT(beta->width(), still.width()) << "room for the swell and the glow";
    // The controller is set by hand to both ends of the pulse, so no time has to pass. The scale
    // swings by 0.06 around 1, from 0.94 to 1.06, while the glow goes from 0.2 to 0.7.
    beta->controller()->setValue(0);
    EXPECT_DOUBLE_EQ(beta->scaleValue(), 0.94);
    EXPECT_DOUBLE_EQ(beta->glowValue(), 0.2);
    beta->controller()->setValue(1);
    EXPECT_DOUBLE_EQ(beta->scaleValue(), 1.06);
    EXPECT_DOUBLE_EQ(beta->glowValue(), 0.7);
    // Dark text on amber and sky blue; white on red.
    EXPECT_NE(beta->inkColor(), QColor(Qt::white));
    beta->setColor(QColor::fromRgba(AppColors::accent));
    EXPECT_NE(beta->inkColor(), QColor(Qt::white));
    beta->setColor(QColor::fromRgba(0xFFB91C1C));
    EXPECT_EQ(beta->inkColor(), QColor(Qt::white));
}

TEST(BadgeTinted, AsWideAsItsWholeTextWhateverTheText) {
    QWidget host;
    auto* badge = ui::Badge::tinted(QString(), QColor::fromRgba(AppColors::accent), &host);
    EXPECT_TRUE(badge->isTinted());
    // Built from the badge's own size and weight constants, so the text is measured in the font
    // the badge is meant to use. Text width plus padding on both sides is then the least width
    // allowed.
    const QFontMetricsF fm(ui::font(ui::Badge::kTintTextPx, ui::Badge::kTintWeight));
    int previous = 0;
    // The texts are ordered from narrow to wide and set on one and the same badge. A width left
    // over from the text before would fail the check against previous.
    for (const char* text : {"M", "March 2026", "Total: 5h 20m", "3h 20m \u2022 This Month", "128h 59m \u2022 This Week"}) {
        badge->setText(QString::fromUtf8(text));
        EXPECT_EQ(badge->text(), QString::fromUtf8(text));
        EXPECT_GE(badge->width(), fm.horizontalAdvance(badge->text()) + 2 * ui::Badge::kTintPadH) << text;
        EXPECT_GE(badge->height(), fm.height()) << text;
        EXPECT_EQ(badge->minimumSizeHint(), badge->size()) << "a layout never squeezes it: " << text;
        EXPECT_GT(badge->width(), previous) << text;
        previous = badge->width();
    }
    host.show();
    QImage shot(badge->size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    badge->render(&shot);
    // The transparent ground and a plain fill would already make two colours, so a third is needed
    // to show that more than the fill was drawn.
    EXPECT_GT(distinctColours(shot), 2) << "fill and text are drawn";
}

TEST(GradientButtonInk, DarkOnBrightFillsWhiteOnDeepOnes) {
    struct Case {
        QRgb from, to;
        bool white;
    };
    // Both ends of the gradient count. Orange is the far end in the second and third rows, yet the
    // ink is dark when it starts from amber and white when it starts from red.
    const Case cases[] = {
        {AppColors::accent, AppColors::accent, false},    // sky blue: "Sync Data Now"
        {AppColors::warning, AppColors::orange, false},   // amber
        {AppColors::danger, AppColors::orange, true},     // red to orange
        {AppColors::blue, 0xFF1D4ED8, true},              // deep blue
        {0xFF10B981, 0xFF059669, true},                   // green to deep green
        {0xFFB91C1C, 0xFFB91C1C, true},
    };
    ui::GradientButton button("Save");
    for (const Case& c : cases) {
        button.setColors(QColor::fromRgba(c.from), QColor::fromRgba(c.to));
        EXPECT_EQ(button.inkColor() == QColor(Qt::white), c.white) << std::hex << c.from << " " << c.to;
    }
}

TEST(ProgressBarFraction, HeldToItsRange) {
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    const qreal inf = std::numeric_limits<qreal>::infinity();
    struct Case {
        qreal done, total, expected;
    };
    // A total of zero or less gives 0, so there is no division by zero. 9 of 4 would be 2.25 and
    // is held to 1, and -1 of 4 is held to 0. Input that is not finite gives 0 too, even an
    // infinite done value, which is not taken as full.
    const Case cases[] = {{0, 0, 0}, {5, 0, 0}, {5, -2, 0}, {1, 4, 0.25}, {9, 4, 1}, {-1, 4, 0}, {nan, 4, 0}, {1, nan, 0}, {inf, 4, 0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ui::ProgressBar::fraction(c.done, c.total), c.expected) << c.done << "/" << c.total;
    ui::ProgressBar bar;
    // Comparisons with NaN are false, so a plain clamp could let it through; the setter has to
    // turn it into 0 as well.
    bar.setValue(nan);
    EXPECT_EQ(bar.value(), 0);
    bar.setValue(1.7);
    EXPECT_EQ(bar.value(), 1);
    // The value was held to 1 just before, so the fill covers the whole 200 and no more.
    EXPECT_DOUBLE_EQ(bar.fillWidth(200), 200);
}

TEST_F(Surfaces, ChipVariantsKeysAndLongPress) {
    auto* filter = new ui::Chip("All", navigator->home());
    filter->setChecked(true);
    EXPECT_NE(filter->textColor(), QColor(Qt::white)) << "white does not read on the sky-blue fill";
    // The same checked chip gets a deep fill, and its text colour has to follow the new accent.
    filter->setAccent(QColor::fromRgba(0xFF7C3AED));
    EXPECT_EQ(filter->textColor(), QColor(Qt::white));

    auto* input = new ui::Chip("SSC CGL", ui::Chip::Variant::Input, navigator->home());
    EXPECT_FALSE(input->isCheckable());
    // The spy has to be connected before the key is sent, as it records only signals emitted from
    // then on. Delete on the focused chip acts as its close button.
    QSignalSpy closed(input, &ui::Chip::closeClicked);
    input->show();
    input->setFocus(Qt::TabFocusReason);
    QTest::keyClick(input, Qt::Key_Delete);
    EXPECT_EQ(closed.size(), 1);

    auto* subject = new ui::Chip("Physics", ui::Chip::Variant::Choice, navigator->home());
    subject->setLongPressEnabled(true);
    subject->resize(subject->sizeHint());
    subject->show();
    QSignalSpy clicked(subject, &QAbstractButton::clicked);
    QSignalSpy held(subject, &ui::Chip::longPressed);
    QTest::mousePress(subject, Qt::LeftButton);
    // Nothing releases the button yet; the wait runs the event loop until the hold is noticed or
    // the time budget ends. If it never is, the test stops here, since the checks after it would
    // mean nothing.
    ASSERT_TRUE(held.wait(testsupport::kEventBudgetMs));
    QTest::mouseRelease(subject, Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 0) << "a long press is not also a tap";
    // An ordinary click straight after the hold must work as usual: it gives one clicked signal,
    // checks the chip and adds no second long press.
    QTest::mouseClick(subject, Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_TRUE(subject->isChecked());
    EXPECT_EQ(held.size(), 1);
}

}  // namespace

// The bar has to be visible and centred both when the layout aligns it and when it may fill the
// column.
TEST(SheetHandle, ShowsCentredInAColumnAndAcrossIt) {
    // Centred (as most sheets place it) and without an alignment.
    for (const Qt::Alignment align : {Qt::Alignment(Qt::AlignHCenter), Qt::Alignment()}) {
        QWidget sheet;
        sheet.resize(360, 200);
        auto* col = new QVBoxLayout(&sheet);
        QWidget* handle = ui::sheetHandle();
        col->addWidget(handle, 0, align);
        col->addStretch();
        sheet.show();
        // Runs the layout at once, so the geometry read below is final without waiting for events.
        col->activate();
        EXPECT_GE(handle->width(), 40) << int(align);
        // The sheet is 360 wide, so its centre is x = 179. A handle 40 wide would lie from 160 to
        // 199, which has the same centre.
        EXPECT_EQ(handle->geometry().center().x(), sheet.rect().center().x()) << int(align);
        QImage shot(handle->size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::white);
        handle->render(&shot);
        // The image starts out plain white, which counts as one colour, so a second one can only
        // come from the handle.
        EXPECT_GT(distinctColours(shot), 1) << "the bar is drawn";
    }
}
