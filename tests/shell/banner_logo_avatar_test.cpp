// The status strip's states, the logo's source, the avatar's choice of
// picture, and who gets the session's token when a picture is fetched.
#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/branding_service.h"
#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "core/sync_service.h"
#include "shell/brand_logo.h"
#include "shell/connectivity_banner.h"
#include "shell/image_loader.h"
#include "ui/network_image.h"
#include "account/views/user_avatar_widget.h"
#include "shell_fixture.h"
#include "support/api_fixture.h"
#include "ui/label.h"

#include <QBuffer>
#include <QPushButton>
#include <QTest>

namespace {

using testsupport::Reply;

// Encodes an 8 x 8 picture of one colour as PNG, all in memory: the buffer writes straight into
// the returned array. Passing another colour gives a second picture that can be told apart from
// the red one.
QByteArray pngBytes(QColor color = Qt::red) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

UserAvatarWidget::Options sized(qreal size) {
    UserAvatarWidget::Options o;
    o.size = size;
    return o;
}

// Header, comma, then base64: the shape that chooseAvatarSource accepts both as a cached picture
// and as an address.
QString dataUrl(const QByteArray& bytes) { return "data:image/png;base64," + QString::fromLatin1(bytes.toBase64()); }

TEST(Banner, StateForOnlineOfflineSyncingPending) {
    // An empty message means that resolve() must return nothing; the row's colour and spinner are
    // then not compared.
    struct Case {
        bool online, syncing;
        int pending;
        std::optional<QString> message;
        QRgb color;
        bool spinner;
    };
    // The rows fix the precedence. Offline beats syncing (second row), syncing beats a waiting
    // count of 5 (third row), and a count shows only when neither applies. Zero and negative
    // counts give no strip, and 1 takes the singular wording.
    const Case cases[] = {
        {false, false, 5, QString("Offline — your changes are saved on this device"), 0xFFB45309, false},
        {false, true, 0, QString("Offline — your changes are saved on this device"), 0xFFB45309, false},
        {true, true, 5, QString("Syncing your changes…"), 0xFF1D4ED8, true},
        {true, false, 1, QString("1 change waiting to sync"), 0xFF7C3AED, false},
        {true, false, 2, QString("2 changes waiting to sync"), 0xFF7C3AED, false},
        {true, false, 0, std::nullopt, 0, false},
        {true, false, -1, std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        const auto data = ConnectivityBanner::resolve(c.online, c.syncing, c.pending);
        // Has to stop the test on a mismatch, because the lines below dereference both optionals.
        // When both are empty the row is finished.
        ASSERT_EQ(data.has_value(), c.message.has_value()) << c.pending;
        if (!data) continue;
        EXPECT_EQ(data->message, *c.message);
        EXPECT_EQ(data->color, c.color);
        EXPECT_EQ(data->showSpinner, c.spinner);
    }
}

using BannerView = ShellTest;

// Moves the two services through waiting, offline, syncing and idle, and calls settle() after each
// change before reading the banner. The pending count stays at 3 until the end, so each later
// state also has to win over waiting changes.
TEST_F(BannerView, FollowsTheServicesAndLetsTapsThrough) {
    auto* content = new QLabel("content");
    // The label fills whatever height the strip leaves, so its top edge tells whether a strip
    // takes up room.
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ConnectivityBanner banner(content);
    banner.resize(400, 300);
    banner.show();
    testsupport::settle();
    EXPECT_EQ(banner.strip(), nullptr);
    EXPECT_EQ(content->geometry().top(), 0);  // no strip: the content keeps the whole height

    SyncService::instance().pendingCount.setValue(3);
    testsupport::settle();
    ASSERT_NE(banner.strip(), nullptr);
    EXPECT_EQ(banner.strip()->findChild<ui::Label*>("connectivityStripText")->text(), "3 changes waiting to sync");
    EXPECT_GT(content->geometry().top(), 0);
    // QPointer turns null when the widget is destroyed. Comparing raw addresses would prove less,
    // since a new strip could be given the old one's address.
    QPointer<QWidget> pendingStrip = banner.strip();

    ConnectivityService::instance().reportUnreachable();
    testsupport::settle();
    ASSERT_NE(banner.strip(), nullptr);
    // A new message is a new strip.
    EXPECT_TRUE(pendingStrip.isNull());
    EXPECT_EQ(banner.current()->color, 0xFFB45309u);
    // The strip takes no taps.
    EXPECT_TRUE(banner.strip()->testAttribute(Qt::WA_TransparentForMouseEvents));

    ConnectivityService::instance().reportReachable();
    // Being reachable again is not enough for the spinner: resolve() asks for one only while
    // online and syncing.
    SyncService::instance().isSyncing.setValue(true);
    testsupport::settle();
    EXPECT_NE(banner.strip()->findChild<QWidget*>("connectivityStripSpinner"), nullptr);
    // Both values have to go back. With syncing off but the count still at 3, the strip for
    // waiting changes would return.
    SyncService::instance().isSyncing.setValue(false);
    SyncService::instance().pendingCount.setValue(0);
    testsupport::settle();
    EXPECT_EQ(banner.strip(), nullptr);
    EXPECT_EQ(content->geometry().top(), 0);
}

// http and https addresses come back unchanged, and the rest become an empty string. A path such
// as /uploads/logo.png has no scheme, so it is dropped as well and not resolved against some
// server.
TEST(Logo, OnlyWebAddressesAreLoaded) {
    EXPECT_EQ(DynamicBrandLogo::effectiveAddress("https://cdn.example/logo.png"), "https://cdn.example/logo.png");
    EXPECT_EQ(DynamicBrandLogo::effectiveAddress("http://cdn.example/logo.png"), "http://cdn.example/logo.png");
    EXPECT_EQ(DynamicBrandLogo::effectiveAddress(""), "");
    EXPECT_EQ(DynamicBrandLogo::effectiveAddress("/uploads/logo.png"), "");
    EXPECT_EQ(DynamicBrandLogo::effectiveAddress("ftp://cdn.example/logo.png"), "");
    EXPECT_EQ(DynamicBrandLogo::effectiveAddress("file:///etc/logo.png"), "");
}

using LogoView = ShellTest;

TEST_F(LogoView, BuiltInUntilTheDownloadArrivesAndWhenItFails) {
    testsupport::ApiFixture cdn(QStringLiteral(""));
    const Reply darkPng = Reply::text(pngBytes(Qt::blue), 200, "image/png");
    cdn.on("GET", "/dark.png", darkPng);
    // Keeps the first request for the dark logo open, so that the widget can be examined in the
    // middle of a download. The test answers it later through release().
    cdn.once("GET", "/dark.png", Reply::held());
    cdn.on("GET", "/light.png", Reply::text("", 500));
    DynamicBrandLogo logo(48, 48);
    logo.show();
    EXPECT_FALSE(logo.showsDownloadedLogo());
    EXPECT_TRUE(logo.logoUrl().isEmpty());
    // Taken before any branding address is set, as the reference for telling whether the drawn
    // logo has changed.
    const QImage builtIn = logo.grab().toImage();

    // Dark look with a dark logo: the built-in one until the slow download is in.
    BrandingService::instance().updateFromSyncPull(
        {{"logoDarkUrl", json::ss(cdn.baseUrl() + "/dark.png")}, {"logoLightUrl", json::ss(cdn.baseUrl() + "/light.png")}});
    // The address changes as soon as the branding does, while the picture follows only when the
    // download is in. That is why logoUrl() and showsDownloadedLogo() are checked separately.
    EXPECT_EQ(logo.logoUrl(), cdn.baseUrl() + "/dark.png");
    // Waits until the request has reached the server. The next check then sees the logo during the
    // download and not before it began, and release() has a held request to answer.
    ASSERT_TRUE(testsupport::waitUntil([&] { return cdn.heldCount("GET", "/dark.png") == 1; }));
    EXPECT_FALSE(logo.showsDownloadedLogo());
    ASSERT_TRUE(cdn.release("GET", "/dark.png", darkPng));
    EXPECT_TRUE(testsupport::waitUntil([&] { return logo.showsDownloadedLogo(); }));
    EXPECT_NE(logo.grab().toImage(), builtIn);
    // A request for a logo never carries the session's token.
    EXPECT_FALSE(cdn.requests("GET", "/dark.png").first().hasHeader("Authorization"));

    // The light look's logo fails to load: the built-in one stays.
    AppTheme::brightness().setValue(Brightness::Light);
    // No new branding is needed for this: both addresses came in one update, and the change of
    // look alone selects the other one.
    EXPECT_EQ(logo.logoUrl(), cdn.baseUrl() + "/light.png");
    // Waits for the recorded failure. Without it the check below could pass merely because the
    // answer had not come yet.
    EXPECT_TRUE(testsupport::waitUntil([&] { return NetworkImages::instance().failed(cdn.baseUrl() + "/light.png"); }));
    testsupport::settle();
    EXPECT_FALSE(logo.showsDownloadedLogo());

    // Only web addresses: a path falls back to the built-in logo.
    BrandingService::instance().updateFromSyncPull({{"logoLightUrl", "/uploads/logo.png"}});
    // The look is still light, so the replaced light address is the one in use.
    EXPECT_TRUE(logo.logoUrl().isEmpty());
    EXPECT_FALSE(logo.showsDownloadedLogo());
}

// A cached picture is considered first and the address only when there is none. A data URL gives
// Image, an http or https address gives Network, and anything else ends in Initials.
TEST(Avatar, ChoiceOfSource) {
    const QString good = dataUrl(pngBytes());
    using Kind = account::AvatarSource::Kind;
    struct Case {
        const char* name;
        QString cached, url;
        Kind kind;
        bool hasFallback;
    };
    // In the broken cache row "@@@" is not valid base64, so nothing can be decoded. The result is
    // Initials and not Network: a cache that is present but unreadable still keeps the address
    // from being tried.
    const Case cases[] = {
        {"cache wins over the address", good, "https://cdn.example/a.png", Kind::Image, false},
        {"data URL address", "", good, Kind::Image, false},
        {"web address", "", "https://cdn.example/a.png", Kind::Network, false},
        {"plain http", "", "http://cdn.example/a.png", Kind::Network, false},
        {"nothing", "", "", Kind::Initials, false},
        {"a path is never read from disk", "", "/home/student/.ssh/id_rsa", Kind::Initials, false},
        {"a relative path", "", "avatar.png", Kind::Initials, false},
        {"another scheme", "", "file:///etc/passwd", Kind::Initials, false},
        {"broken cache, web address: the cache still wins", "data:image/png;base64,@@@", "https://cdn.example/a.png",
         Kind::Initials, false},
        {"broken data URL address", "", "data:image/png;base64,%%%", Kind::Initials, false},
    };
    for (const Case& c : cases) {
        // Puts the row's name into a failure message, since the rows share the same expectations.
        SCOPED_TRACE(c.name);
        const auto s = account::chooseAvatarSource(c.cached, c.url);
        EXPECT_EQ(s.kind, c.kind);
        // No row expects fallback bytes, not even the first, where both a cached picture and a web
        // address are given.
        EXPECT_EQ(!s.fallbackBytes.isEmpty(), c.hasFallback);
    }
    EXPECT_EQ(account::decodeDataUrl(good).value(), pngBytes());
    EXPECT_EQ(account::decodeDataUrl(QString::fromLatin1(pngBytes().toBase64())).value(), pngBytes());  // no comma
    // A header with nothing after the comma counts as no picture, not as a picture of zero bytes.
    EXPECT_FALSE(account::decodeDataUrl("data:image/png;base64,").has_value());
}

// The token goes along only if scheme, host and port all match the API's and the connection is
// https or loopback. Paths are not compared: /uploads/file matches an API under /api/app/v1.
TEST(NetworkImagesRule, TokenOnlyForTheApiOrigin) {
    struct Case {
        QString url, api;
        bool token;
    };
    // In the second row the host differs only in case and 443 is the default port of https, so the
    // origin is the same; 8443 is another origin. The host has to match as a whole, so a longer
    // name that merely begins with the API's is refused. An address with a user name in it is
    // refused too, even on the right host.
    const Case cases[] = {
        {"https://api.example.com/uploads/file?key=a", "https://api.example.com/api/app/v1", true},
        {"https://API.example.com:443/x.png", "https://api.example.com/api/app/v1", true},
        {"https://cdn.example.com/x.png", "https://api.example.com/api/app/v1", false},
        {"https://api.example.com.evil.org/x.png", "https://api.example.com/api/app/v1", false},
        {"https://api.example.com:8443/x.png", "https://api.example.com/api/app/v1", false},
        {"http://api.example.com/x.png", "https://api.example.com/api/app/v1", false},  // never downgraded
        {"http://api.example.com/x.png", "http://api.example.com/api/app/v1", false},   // plain http off loopback
        {"http://127.0.0.1:5000/x.png", "http://127.0.0.1:5000/api/app/v1", true},      // the loopback test server
        {"http://127.0.0.1:5001/x.png", "http://127.0.0.1:5000/api/app/v1", false},
        {"http://localhost:5000/x.png", "http://127.0.0.1:5000/api/app/v1", false},     // another host name
        {"https://user@api.example.com/x.png", "https://api.example.com/api/app/v1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::mayCarryToken(QUrl(c.url), QUrl(c.api)), c.token) << c.url.toStdString();
}

class AvatarView : public ShellTest {
protected:
    // Sets the user through the call that a sync uses, so no login request is needed. The id stays
    // the same, so calling it again updates the same user. The two words of the name give the
    // initials RS.
    void signInWith(const QString& avatarUrl) {
        UserProfile p;
        p.id = "u1";
        p.name = "Riya Sharma";
        p.avatarUrl = avatarUrl;
        AuthService::instance().updateUserFromSync(p);
    }
};

// Fetches a picture from the API's server and then one from a second server, with the same token
// set, so that the origin is what decides about the header.
TEST_F(AvatarView, FetchesWithTheTokenOnlyFromTheApiOrigin) {
    testsupport::ApiFixture api;
    testsupport::ApiFixture other(QStringLiteral(""));
    sandbox.useApi(api.baseUrl());
    // Has to come before the fetches: with no token set, the second server would see no header
    // whatever the rule did.
    ApiClient::instance().setTokens("secret-access");
    api.on("GET", "/uploads/me.png", Reply::text(pngBytes(), 200, "image/png"));
    other.on("GET", "/me.png", Reply::text(pngBytes(Qt::blue), 200, "image/png"));

    for (const QString& url : {api.baseUrl() + "/uploads/me.png", other.baseUrl() + "/me.png"}) {
        // A cached picture wins over the address. The copy saved in the first round would make the
        // second avatar an Image and it would fetch nothing.
        LocalStorageService::instance().setCustomAvatarData(std::nullopt);
        signInWith(url);
        UserAvatarWidget avatar(sized(30));
        avatar.show();
        EXPECT_EQ(avatar.sourceKind(), account::AvatarSource::Kind::Network);
        // The avatar's own fetch arrived.
        EXPECT_TRUE(testsupport::waitUntil([&] { return !NetworkImages::instance().image(url).isNull(); })) << url.toStdString();
        // Also keeps the rounds apart: a copy that finished late could refill the cache after the
        // next round had cleared it.
        ASSERT_TRUE(testsupport::waitForIdle());  // the session's copy of the picture too
    }
    // Every fetch of the picture (the avatar's own and the session's cache
    // refresh) follows the rule.
    const auto own = api.requests("GET", "/uploads/me.png");
    // The loop below would pass on an empty list, so at least one request has to be there first.
    ASSERT_FALSE(own.isEmpty());
    for (const auto& r : own) EXPECT_EQ(r.header("Authorization"), "Bearer secret-access");
    const auto foreign = other.requests("GET", "/me.png");
    ASSERT_FALSE(foreign.isEmpty());
    for (const auto& r : foreign) EXPECT_FALSE(r.hasHeader("Authorization"));
}

TEST_F(AvatarView, PicturesThatFailShowTheInitials) {
    testsupport::ApiFixture api;
    sandbox.useApi(api.baseUrl());
    api.on("GET", "/broken.png", Reply::text("not a picture", 200, "image/png"));
    api.on("GET", "/missing.png", Reply::text("", 404));
    signInWith(api.baseUrl() + "/missing.png");
    {
        UserAvatarWidget avatar(sized(30));
        EXPECT_TRUE(testsupport::waitUntil([&] { return NetworkImages::instance().failed(api.baseUrl() + "/missing.png"); }));
        testsupport::settle();
        EXPECT_FALSE(avatar.showsPicture());
        EXPECT_EQ(avatar.initials(), "RS");
    }
    // A cached picture always wins; bytes that are not a picture show the initials.
    LocalStorageService::instance().setCustomAvatarData(QString("data:image/png;base64,") + QString::fromLatin1(QByteArray("junk").toBase64()));
    signInWith(api.baseUrl() + "/broken.png");
    UserAvatarWidget avatar(sized(30));
    // "junk" is valid base64 content, so the source is accepted as Image. Only reading the bytes
    // as a picture fails, which is why the kind is Image while no picture is shown.
    EXPECT_EQ(avatar.sourceKind(), account::AvatarSource::Kind::Image);
    EXPECT_FALSE(avatar.showsPicture());  // bytes that are not a picture: initials
    LocalStorageService::instance().setCustomAvatarData(dataUrl(pngBytes()));
    // Sends the unchanged profile again after the cache was replaced. The avatar now shows the
    // cached picture although the address is still the broken one.
    AuthService::instance().updateUserFromSync(AuthService::instance().currentUser.value().value());
    EXPECT_TRUE(avatar.showsPicture());
}

TEST_F(AvatarView, BadgesAndTheirTaps) {
    // The callbacks hold references to these counters, so they are declared before the avatar and
    // outlive it.
    int taps = 0, removes = 0;
    signInWith("");
    UserAvatarWidget::Options o;
    o.size = 64;
    o.fontSize = 22;
    o.onTap = [&] { ++taps; };
    o.onRemove = [&] { ++removes; };
    o.showEditBadge = true;
    o.showRemoveBadge = true;
    UserAvatarWidget avatar(o);
    avatar.show();
    testsupport::settle();
    // No picture: no remove badge.
    ASSERT_NE(avatar.removeBadge(), nullptr);
    EXPECT_FALSE(avatar.removeBadge()->isVisible());
    // With a badge shown the disc itself does nothing.
    QTest::mouseClick(&avatar, Qt::LeftButton, {}, avatar.rect().center());
    EXPECT_EQ(taps, 0);
    QTest::mouseClick(avatar.editBadge(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(avatar.editBadge()->width(), 22);  // above 40: the larger badge

    LocalStorageService::instance().setCustomAvatarData(dataUrl(pngBytes()));
    // The address is still empty; the cached picture alone is enough to bring up the remove badge.
    signInWith("");
    EXPECT_TRUE(avatar.removeBadge()->isVisible());
    QTest::mouseClick(avatar.removeBadge(), Qt::LeftButton);
    EXPECT_EQ(removes, 1);

    // 40 itself still gets the small badge: size 64 gives 22 and size 40 gives 16. The change
    // reaches the existing badge without a new avatar.
    o.size = 40;
    avatar.setOptions(o);
    EXPECT_EQ(avatar.editBadge()->width(), 16);
}

TEST_F(AvatarView, TheCometStartsAndStopsWithItsFlag) {
    UserAvatarWidget::Options o;
    o.size = 30;
    o.showCometRing = true;
    int taps = 0;
    o.onTap = [&] { ++taps; };
    UserAvatarWidget avatar(o);
    avatar.show();
    QPointer<ui::AnimationController> first = avatar.cometController();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(avatar.initials(), "A");  // nobody signed in
    // Without badges the disc takes the tap itself, unlike in the badge test above.
    QTest::mouseClick(&avatar, Qt::LeftButton, {}, avatar.rect().center());
    EXPECT_EQ(taps, 1);
    o.showCometRing = false;
    avatar.setOptions(o);
    EXPECT_EQ(avatar.cometController(), nullptr);
    // Switching the flag off destroys the controller instead of only stopping it, and does so
    // before setOptions() returns.
    EXPECT_TRUE(first.isNull());
    o.showCometRing = true;
    avatar.setOptions(o);
    ASSERT_NE(avatar.cometController(), nullptr);
    EXPECT_EQ(avatar.cometController()->value(), 0.0);  // a fresh comet starts at angle 0
    // The comet's head sits above and to the right of the centre.
    const QImage ring = UserAvatarWidget::cometImage(38, 1.0);
    const qreal r = 38 / 2.0 - 2;
    // Angles run clockwise from three o'clock because y grows downwards. With radius 17 around
    // (19, 19), 1.6 pi is 288 degrees and gives the pixel (24, 2); the point 0.35 radians further
    // on is (29, 5).
    const QPoint head(int(19 + r * std::cos(1.6 * M_PI)), int(19 + r * std::sin(1.6 * M_PI)));
    EXPECT_GT(qAlpha(ring.pixel(head)), 200);
    EXPECT_LT(head.y(), 19);
    EXPECT_GT(head.x(), 19);
    // Just past the head (clockwise) the tail has ended: transparent.
    const QPoint after(int(19 + r * std::cos(1.6 * M_PI + 0.35)), int(19 + r * std::sin(1.6 * M_PI + 0.35)));
    EXPECT_LT(qAlpha(ring.pixel(after)), 40);
}

}  // namespace
