// The brand logo: the branding's address for the look in force, or the
// built-in logo when there is none, while it loads and when it fails.
#include "ui/app_colors.h"
#include "core/branding_service.h"
#include "shell/brand_logo_image.h"
#include "support/api_fixture.h"
#include "support/sandbox.h"

#include <QBuffer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using testsupport::Reply;

// Takes one logo widget through a run of branding changes and checks which picture it shows after
// each. Small one-colour PNGs served by the API fixture let a single pixel tell which address was
// loaded. The brand() helper pushes a light and a dark address into the shared BrandingService,
// and the widget, built once at the start, has to follow. The steps depend on their order: a held
// reply shows the loading state, a loaded light logo comes before the refused addresses, and the
// failing loads come last.
QByteArray png(QColor color) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class BrandLogo : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    void brand(const QString& light, const QString& dark) {
        BrandingService::instance().updateFromSyncPull(
            {{"logoLightUrl", light.toStdString()}, {"logoDarkUrl", dark.toStdString()}});
    }
    QString url(const char* path) const { return api.baseUrl() + QString::fromLatin1(path); }
};

TEST_F(BrandLogo, PicksTheAddressForTheLookAndFallsBackToTheBuiltInLogo) {
    api.on("GET", "/light.png", Reply::text(png(Qt::white), 200, "image/png"));
    const Reply darkPng = Reply::text(png(Qt::black), 200, "image/png");
    api.on("GET", "/dark.png", darkPng);
    // The first request for the dark image is held open, so the built-in logo can be checked while
    // the load is still under way.
    api.once("GET", "/dark.png", Reply::held());
    api.on("GET", "/broken.png", Reply::text("not an image", 200, "image/png"));
    QWidget dark;
    // The look is set on the parent, so the logo has to take it from there and not from the
    // application's own brightness.
    AppColors::setBrightnessOverride(&dark, true);
    BrandLogoImage logo(&dark);
    EXPECT_TRUE(logo.isBuiltIn());
    EXPECT_FALSE(logo.image().isNull());  // the built-in logo
    EXPECT_EQ(logo.image(), BrandLogoImage::builtInLogo());

    // A dark address for the dark look; the built-in logo until it arrives.
    brand(url("/light.png"), url("/dark.png"));
    EXPECT_EQ(logo.address(), url("/dark.png"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/dark.png") == 1; }));
    EXPECT_TRUE(logo.isBuiltIn());
    ASSERT_TRUE(api.release("GET", "/dark.png", darkPng));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !logo.isBuiltIn(); }));
    EXPECT_EQ(logo.image().pixelColor(1, 1), QColor(Qt::black));

    // No dark address: the light one.
    brand(url("/light.png"), "");
    EXPECT_EQ(logo.address(), url("/light.png"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !logo.isBuiltIn(); }));
    EXPECT_EQ(logo.image().pixelColor(1, 1), QColor(Qt::white));

    // Other schemes, paths without one, empty addresses and failed loads.
    for (const QString& address : {QStringLiteral("file:///etc/passwd"), QStringLiteral("/uploads/logo.png"), QString()}) {
        // The light logo is on show when the loop starts, so the built-in one must come back at
        // once; nothing is waited for here.
        brand(address, "");
        EXPECT_TRUE(logo.isBuiltIn()) << address.toStdString();
        EXPECT_TRUE(logo.address().isEmpty());
    }
    brand(url("/broken.png"), "");
    // The logo is already the built-in one, so checking it straight away would prove nothing. The
    // request has to go out and its reply be handled first.
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("GET", "/broken.png") == 1; }));
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    EXPECT_TRUE(logo.isBuiltIn());
    brand(url("/missing.png"), "");
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("GET", "/missing.png") == 1; }));
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    EXPECT_TRUE(logo.isBuiltIn());
}

}  // namespace
