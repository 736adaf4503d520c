/*
 * Checks the snack bar queue, the shimmer band drawn over a child widget, and the shadows of boxes
 * and cards. The snack bar tests send bars through the navigator's messenger and mostly step the
 * queue by hand, so that they need not wait for real durations. The shimmer tests ask for frames
 * at chosen sweep positions and compare their pixels. The box tests count how many shadow images
 * get built and read the painted result. Motion is a switch shared by the whole program: tests
 * that turn it off must turn it on again before they end.
 */
#include "ui/app_colors.h"
#include "kit_fixture.h"
#include "ui/box_painter.h"
#include "ui/mounted.h"
#include "ui/shimmer_effect.h"
#include "ui/snack_bar.h"
#include "ui/surface.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

using SnackBars = KitTest;

TEST_F(SnackBars, OneAtATimeInOrderEachForItsDuration) {
    auto* messenger = navigator->messenger();
    ui::showSnackBar(home, ui::SnackBar::success("Session log deleted ✓"));
    ui::showSnackBar(home, ui::SnackBar::failure("Could not add exam.").withDuration(3000));
    ui::showSnackBar(home, ui::SnackBar::savedForLater("Saved offline").withDuration(2000));

    ASSERT_NE(messenger->currentBar(), nullptr);
    EXPECT_EQ(messenger->currentBar()->text, "Session log deleted ✓");
    // The count leaves out the bar on show: three were sent, one is up, two wait.
    EXPECT_EQ(messenger->waiting(), 2);
    EXPECT_EQ(navigator->findChildren<QWidget*>("snackBar").size(), 1);
    EXPECT_TRUE(messenger->timer().isActive());
    // The success bar was given no duration, so 4000 is what it gets by default; the two after it
    // carry their own.
    EXPECT_EQ(messenger->timer().interval(), 4000);

    messenger->expireCurrent();  // as the timer fires
    EXPECT_EQ(messenger->currentBar()->text, "Could not add exam.");
    EXPECT_EQ(messenger->timer().interval(), 3000);
    messenger->expireCurrent();
    EXPECT_EQ(messenger->currentBar()->kind, ui::SnackBar::Kind::SavedForLater);
    EXPECT_EQ(messenger->timer().interval(), 2000);
    messenger->expireCurrent();
    EXPECT_EQ(messenger->currentBar(), nullptr);
    // The messenger has already let go of the last bar, but its widget may live on until pending
    // events are handled, so leftovers are looked for only after settling.
    testsupport::settle();
    EXPECT_TRUE(navigator->findChildren<QWidget*>("snackBar").isEmpty());
}

TEST_F(SnackBars, TheTimerEndsTheBarAndGoneViewsShowNothing) {
    ui::showSnackBar(home, ui::SnackBar::plain("short").withDuration(30));
    // Here the real timer runs for 30 ms. The bar has to be gone before the next part, whose last
    // check takes any current bar as a sign that the dismissed page still showed one.
    EXPECT_TRUE(testsupport::waitUntil([&] { return navigator->messenger()->currentBar() == nullptr; }));

    auto* page = new QLabel("page");
    auto* route = navigator->pushPage(page);
    route->dismiss();  // the page has gone while it awaited
    ui::showSnackBar(page, ui::SnackBar::success("late"));
    EXPECT_EQ(navigator->messenger()->currentBar(), nullptr);
}

TEST_F(SnackBars, ResultColoursAreThoseOfTheConventions) {
    struct Case {
        ui::SnackBar bar;
        QRgb fill;
    };
    const Case cases[] = {{ui::SnackBar::success("ok"), 0xFF10B981},
                          {ui::SnackBar::failure("no"), 0xFFEF4444},
                          {ui::SnackBar::savedForLater("later"), 0xFFF59E0B}};
    for (const Case& c : cases) {
        ui::showSnackBar(home, c.bar);
        QWidget* view = navigator->messenger()->current();
        ASSERT_NE(view, nullptr);
        // The sample is taken near the left edge at half height, and only red, green and blue are
        // compared, so alpha plays no part.
        const QImage shot = view->grab().toImage();
        EXPECT_EQ(shot.pixelColor(30, shot.height() / 2).rgb(), QColor::fromRgba(c.fill).rgb()) << c.bar.text.toStdString();
        // Without clearing, the next case would queue behind this bar and current() would still
        // give the old view.
        navigator->messenger()->clear();
        testsupport::settle();
    }
}

TEST(Shimmer, StopsAreClampedToTheBox) {
    using S = ui::ShimmerEffect;
    // The three stops are the band's start, centre and end, with 0.3 on either side of the centre.
    // At 0.5 that gives 0.2 and 0.8; at 0.0 the start would be -0.3 and at 1.0 the end would be
    // 1.3, so these are held to 0 and 1.
    EXPECT_EQ(S::stops(0.0), (std::array<qreal, 3>{0, 0, 0.3}));
    EXPECT_EQ(S::stops(1.0), (std::array<qreal, 3>{0.7, 1, 1}));
    const auto mid = S::stops(0.5);
    EXPECT_NEAR(mid[0], 0.2, 1e-9);
    EXPECT_NEAR(mid[2], 0.8, 1e-9);
    EXPECT_EQ(S::baseColor(true).rgba(), 0xFF131826u);
    EXPECT_EQ(S::baseColor(false).rgba(), 0xFFE2E8F0u);
    EXPECT_NEAR(S::highlightColor(true).alphaF(), 0.85, 0.01);
}

// A block at the left and nothing elsewhere.
class Block : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {200, 40}; }
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Only the left 60 of the 200 columns are painted, so x = 30 samples the block and x = 150
        // the untouched part.
        p.fillRect(QRect(0, 0, 60, 40), QColor(255, 0, 0));
    }
};

TEST(Shimmer, PaintsOnlyWhereTheChildPaintedAndTheBandMoves) {
    ui::Motion::setEnabled(false);
    ui::ShimmerEffect shimmer(new Block, 1400);
    AppColors::setBrightnessOverride(&shimmer, true);
    shimmer.resize(200, 40);
    // A frame is made for the position passed in, so the two images depend on 0.0 and 0.15 and not
    // on elapsed time.
    const QImage start = shimmer.frame(0.0);
    const QImage later = shimmer.frame(0.15);
    const qreal dpr = start.devicePixelRatio();
    // Takes widget coordinates and scales them to image pixels: at a device pixel ratio of 2, x =
    // 150 reads column 300.
    auto px = [dpr](const QImage& img, int x, int y) { return img.pixelColor(int(x * dpr), int(y * dpr)); };
    // Outside the block: transparent.
    EXPECT_EQ(px(start, 150, 20).alpha(), 0);
    // Inside: recoloured (no red left), opaque, and changing as the band moves.
    EXPECT_EQ(px(start, 30, 20).alpha(), 255);
    // The child painted pure red, 255. A value under 60 shows that its colour was replaced and
    // that only its coverage decides where the band appears.
    EXPECT_LT(px(start, 30, 20).red(), 60);
    EXPECT_NE(px(start, 30, 20), px(later, 30, 20));
    // A fully transparent child shows nothing.
    ui::ShimmerEffect empty(new QWidget, 1400);
    empty.resize(100, 30);
    const QImage none = empty.frame(0.5);
    // Every seventh pixel along the middle row is sampled, from the left edge on.
    for (int x = 0; x < none.width(); x += 7) EXPECT_EQ(none.pixelColor(x, none.height() / 2).alpha(), 0);
    ui::Motion::setEnabled(true);
}

// A solid child over the whole box: every pixel shows the band.
class Fill : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

TEST(Shimmer, AFrameRepaintsOnlyWhereTheBandWasAndIs) {
    // Between two sweep positions the frames differ only inside the two
    // bands, so repainting those is enough; a tick repaints no more.
    ui::Motion::setEnabled(false);
    ui::ShimmerEffect shimmer(new Fill, 1400);
    AppColors::setBrightnessOverride(&shimmer, false);
    for (const QSize size : {QSize(1280, 720), QSize(370, 800)}) {
        shimmer.resize(size);
        // The last pair covers the jump from the end of one sweep to the start of the next, where
        // the old and the new band lie far apart and both need repainting.
        for (const auto& [a, b] : {std::pair{0.1, 0.12}, std::pair{0.5, 0.52}, std::pair{0.98, 0.0}}) {
            const QImage first = shimmer.frame(a);
            const QImage second = shimmer.frame(b);
            const QRect band = shimmer.bandRect(a).united(shimmer.bandRect(b));
            // Only the wide box is held to this: its band must be narrower than the box, or
            // repainting the band would save nothing.
            if (size.width() > size.height()) {
                EXPECT_LT(shimmer.bandRect(a).width(), size.width()) << "at " << a;
            }
            const qreal dpr = first.devicePixelRatio();
            int changed = 0;
            // Sampling every ninth row and third column keeps the cost down: 1280 by 720 gives 80
            // rows of 427 points for each pair. The loop runs in widget coordinates because the
            // band rectangles are in them too.
            for (int y = 0; y < size.height(); y += 9) {
                for (int x = 0; x < size.width(); x += 3) {
                    const QPoint p(int(x * dpr), int(y * dpr));
                    if (first.pixel(p) == second.pixel(p)) continue;
                    ++changed;
                    EXPECT_TRUE(band.contains(x, y)) << x << "," << y << " changed outside the bands " << a << "→" << b;
                }
            }
            // Two identical frames would pass the loop above without a single check, so some
            // change is required as well.
            EXPECT_GT(changed, 0) << "the band moved " << a << "→" << b;
        }
    }
    ui::Motion::setEnabled(true);
}

TEST(Boxes, ShadowsAreBlurredOncePerShapeAndReusedAtEverySize) {
    BoxDecoration d = AppTheme::cardDecoration(true);
    QImage canvas(900, 900, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    ui::paintBox(p, QRectF(520, 40, 300, 200), d);
    // The count is read after the first box, so that box may build what it needs. The 20 that
    // follow run from 200 by 200 up to 390 by 428 and must add nothing.
    const int built = ui::shadowImagesBuilt();
    for (int i = 0; i < 20; ++i) ui::paintBox(p, QRectF(40, 300 + i * 3, 200 + i * 10, 200 + i * 12), d);
    EXPECT_EQ(ui::shadowImagesBuilt(), built);  // nine slices of the same images
    // Cards of one height share their images whatever their widths.
    ui::paintBox(p, QRectF(40, 40, 300, 80), d);
    // Read again after one box 80 high, since that height may need images of its own. From there
    // only the width changes, from 200 to 353.
    const int rows = ui::shadowImagesBuilt();
    for (int i = 0; i < 10; ++i) ui::paintBox(p, QRectF(40, 40, 200 + i * 17, 80), d);
    EXPECT_EQ(ui::shadowImagesBuilt(), rows);
    // Painting has to be finished before the canvas is read. The samples belong to the first box,
    // which spans x 520 to 820 and y 40 to 240: x = 670 is its middle, and the boxes painted later
    // end well to the left of it.
    p.end();
    // The shadow falls below the card and fades out.
    EXPECT_LT(canvas.pixelColor(670, 240 + 6).lightness(), 250);
    EXPECT_EQ(canvas.pixelColor(670, 240 + 60).lightness(), 255);
    EXPECT_EQ(canvas.pixelColor(670, 140).rgb(), QColor::fromRgba(0xFF131826).rgb());
}

TEST(Boxes, CardShadowsArePaintedByTheirHostUnderTheCard) {
    ui::Motion::setEnabled(false);
    QWidget page;
    page.setAutoFillBackground(true);
    QPalette pal;
    pal.setColor(QPalette::Window, Qt::white);
    page.setPalette(pal);
    page.resize(300, 300);
    auto* box = new QVBoxLayout(&page);
    box->setContentsMargins(40, 40, 40, 40);
    auto* card = new ui::Card;
    // The override is set on the page and the card sits inside it, so both are drawn in the light
    // look whatever the theme is.
    AppColors::setBrightnessOverride(&page, false);
    card->setFixedHeight(120);
    box->addWidget(card);
    box->addStretch();
    page.show();
    testsupport::settle();
    // A widget cannot paint outside its own rectangle, and the shadow falls outside the card's, so
    // the host has to sit on the page around it.
    EXPECT_EQ(ui::ShadowHost::forCard(card)->widget(), &page);
    const QImage shot = page.grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    // Below the card, outside its rectangle: the soft shadow.
    const QColor under = shot.pixelColor(int(150 * dpr), int((card->geometry().bottom() + 6) * dpr));
    // The page is white, 255. Anything darker is shadow, and staying above 200 keeps it a faint
    // one.
    EXPECT_LT(under.lightness(), 255);
    EXPECT_GT(under.lightness(), 200);
    ui::Motion::setEnabled(true);
}

}  // namespace
