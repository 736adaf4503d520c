// The sideways strip lets the surface under it show through and scrolls
// only sideways.
#include "ui/side_scroller.h"

#include <QApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

TEST(SideScroller, ShowsTheSurfaceUnderItAndScrollsOnlySideways) {
    QWidget card;
    card.resize(200, 60);
    QPalette pal = card.palette();
    pal.setColor(QPalette::Window, QColor(255, 0, 0));
    card.setPalette(pal);
    card.setAutoFillBackground(true);

    auto* content = new QWidget;
    content->setMinimumSize(600, 40);
    QPalette own = content->palette();
    own.setColor(QPalette::Window, QColor(0, 0, 255));
    content->setPalette(own);
    auto* strip = new ui::SideScroller(content, &card);
    strip->setGeometry(0, 0, 200, 60);
    card.show();
    QApplication::processEvents();

    // The content is wider than the strip: it scrolls sideways, never up or down.
    EXPECT_GT(strip->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(strip->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // No fill of its own anywhere: the card's colour is under the content.
    const QImage shot = card.grab().toImage();
    EXPECT_EQ(shot.pixelColor(100, 20), QColor(255, 0, 0));
    // The bar keeps the application's style (a style sheet would replace it).
    EXPECT_EQ(strip->horizontalScrollBar()->style(), QApplication::style());
}
