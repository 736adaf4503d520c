/*
 * Checks font loading, WOFF conversion and icon drawing against real font files and real pixels.
 * The first test compares the load report with what Qt's font matching then returns. The second
 * cuts up a good file from the font folder and passes the pieces to the converter, then to the
 * folder registration. The last counts painted pixels, as an unknown icon name shows itself only
 * by leaving the image blank.
 */
#include "ui/fonts.h"
#include "ui/icon.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Fonts, OutfitLoadsAsOneFamilyWithSixWeights) {
    const auto& report = ui::Fonts::load();
    ASSERT_EQ(report.loadedFiles.size(), 6) << report.problems.join(", ").toStdString();
    EXPECT_EQ(report.textFamily, "Outfit");
    const QStringList styles = QFontDatabase::styles("Outfit");
    for (const char* style : {"Light", "Regular", "Medium", "SemiBold", "Bold", "ExtraBold"})
        EXPECT_TRUE(styles.contains(style)) << style << " in " << styles.join(",").toStdString();
    // Each weight resolves to its own face, not a synthesised one.
    for (int w : {300, 400, 500, 600, 700, 800}) {
        // QFontInfo describes the font that was matched, not the one asked for, so a missing
        // weight shows up as another number.
        const QFontInfo info(ui::font(14, w));
        EXPECT_EQ(info.family(), "Outfit");
        EXPECT_EQ(info.weight(), w);
    }
    EXPECT_EQ(QFontInfo(ui::font(26, 800)).styleName(), "ExtraBold");
}

TEST(Fonts, MalformedFontFilesAreReportedAndSkipped) {
    EXPECT_TRUE(ui::Fonts::woffToSfnt(QByteArray("wOFF")).isEmpty());
    // The first input has the right signature and nothing after it; this one is longer than the
    // 44-byte WOFF header but has the wrong signature.
    EXPECT_TRUE(ui::Fonts::woffToSfnt(QByteArray(60, 'x')).isEmpty());
    QFile good(ui::Fonts::outfitDirectory() + "/outfit-latin-400-normal.woff");
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray woff = good.readAll();
    EXPECT_FALSE(ui::Fonts::woffToSfnt(woff).isEmpty());
    EXPECT_TRUE(ui::Fonts::woffToSfnt(woff.left(woff.size() / 2)).isEmpty());  // cut short

    QTemporaryDir dir;
    QFile bad(dir.filePath("broken.woff"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(woff.left(300));
    bad.close();
    QStringList problems;
    EXPECT_TRUE(ui::Fonts::registerOutfit(dir.path(), &problems).isEmpty());
    EXPECT_EQ(problems, QStringList{"broken.woff"});
    // A missing folder registers nothing and does not fail.
    EXPECT_TRUE(ui::Fonts::registerOutfit(dir.filePath("none")).isEmpty());
}

TEST(Fonts, IconsAreDrawnByNameAndUnknownNamesDrawNothing) {
    ASSERT_FALSE(ui::Fonts::iconFamily().isEmpty());
    EXPECT_TRUE(ui::Icon::isKnown("delete_forever"));
    EXPECT_TRUE(ui::Icon::isKnown("check_circle"));
    EXPECT_FALSE(ui::Icon::isKnown("no_such_icon_name"));

    auto inked = [](const QString& name) {
        QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, which would otherwise be counted as ink.
        img.fill(Qt::transparent);
        QPainter p(&img);
        ui::Icon::paint(p, QRectF(0, 0, 32, 32), name, 28, QColor(0xEF, 0x44, 0x44));
        p.end();
        int count = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) count += qAlpha(img.pixel(x, y)) > 128;
        return count;
    };
    EXPECT_GT(inked("delete_forever"), 60);
    EXPECT_EQ(inked("no_such_icon_name"), 0);

    ui::Icon icon("delete_forever", 28);
    icon.setColor(QColor(0xEF, 0x44, 0x44));
    icon.resize(icon.sizeHint());
    EXPECT_EQ(icon.sizeHint(), QSize(28, 28));
    // On a scaled screen the grab is larger than 28 by 28, so the loops take their bounds from the
    // image.
    const QImage shot = icon.grab().toImage();
    bool red = false;
    for (int y = 0; y < shot.height() && !red; ++y)
        for (int x = 0; x < shot.width() && !red; ++x) red = QColor(shot.pixel(x, y)).red() > 200 && qAlpha(shot.pixel(x, y)) > 200;
    EXPECT_TRUE(red);
}
