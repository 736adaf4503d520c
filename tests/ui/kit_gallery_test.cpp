// Every panel of the kit gallery rendered once offscreen, 370 pixels wide: it
// draws something, nothing of it reaches past its width, and every icon-only
// button in it says what it does.
#include "gallery_pages.h"
#include "support/sandbox.h"
#include "ui/animation.h"
#include "ui/buttons.h"
#include "ui/style.h"

#include <QAbstractScrollArea>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Whether `w` sits inside a scroll area below `root` (which clips it).
bool scrolled(QWidget* w, QWidget* root) {
    for (QWidget* up = w->parentWidget(); up && up != root; up = up->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea*>(up)) return true;
    }
    return false;
}

// Children that stick out past the right edge of `root`.
QStringList overflowing(QWidget* root) {
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->isWindow() || scrolled(w, root)) continue;
        const QRect inRoot(w->mapTo(root, QPoint(0, 0)), w->size());
        if (inRoot.right() >= root->width() + 1)
            out << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    }
    return out;
}

// The share of pixels that differ from the page background.
double inkShare(const QImage& image, QRgb background) {
    qint64 ink = 0, all = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            ++all;
            if (image.pixel(x, y) != background) ++ink;
        }
    }
    return all ? double(ink) / double(all) : 0;
}

class KitGallery : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Motion::setEnabled(false);
        ui::Theme::install();
    }
    void TearDown() override {
        AppTheme::brightness() = Brightness::Light;
        ui::Motion::setEnabled(true);
    }
    testsupport::AppSandbox sandbox;
};

TEST_F(KitGallery, EveryPanelDrawsAndFitsANarrowWindow) {
    const QList<gallery::Component> components = gallery::components();
    ASSERT_GE(components.size(), 20);
    for (const gallery::Component& c : components) {
        SCOPED_TRACE(c.name.toStdString());
        const gallery::Rendered shot = gallery::render(c, 370, false, 2.0);
        EXPECT_EQ(shot.image.width(), 740);
        EXPECT_GT(shot.image.height(), 48 * 2);
        EXPECT_GT(inkShare(shot.image, AppColors::getBg(shot.frame).rgb()), 0.01) << "blank";
        EXPECT_LE(shot.component->width(), 370 - 32);
        const QStringList out = overflowing(shot.frame);
        EXPECT_TRUE(out.isEmpty()) << out.join(", ").toStdString();
        for (auto* b : shot.frame->findChildren<ui::IconButton*>())
            EXPECT_FALSE(b->toolTip().isEmpty()) << b->iconName().toStdString();
        delete shot.frame;
        testsupport::settle();
    }
}

}  // namespace
