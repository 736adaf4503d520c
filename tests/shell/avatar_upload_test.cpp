// The profile photo: shrinking a picked image, reading the upload reply, the
// three-step upload from the profile page, a photo that waits for the server
// and is not replaced by a reload meanwhile, a refused change undone, and the
// removal with its outbox fallback; end to end against the REST stand-in.
#include "account_fixture.h"
#include "core/api_client.h"
#include "core/connectivity_service.h"
#include "core/http.h"
#include "platform/image_picker.h"
#include "account/domain/avatar_upload.h"
#include "account/views/profile_photo_sheet.h"
#include "account/views/profile_screen.h"
#include "support/devapi_process.h"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Bytes that cannot be read leave a null image, whose size matches none of the expected ones, so
// the size checks fail without a check of their own.
QImage decoded(const QByteArray& bytes) {
    QImage image;
    image.loadFromData(bytes);
    return image;
}

// A picker that hands out a prepared result.
class ScriptedPicker : public ImagePicker {
public:
    // Empty stands for a cancelled picker. The bytes are copied out, so the same photo can be
    // picked again.
    std::optional<QByteArray> next;
    // Takes precedence over `next`: when it is set, the pick throws.
    QString failure;
    bool camera = false;
    int calls = 0;
    int lastMax = 0, lastQuality = 0;
    bool supports(ImageSource source) const override { return source == ImageSource::Gallery || camera; }
    // Keeps the limits it was asked for, so a test can check them, but does not shrink anything.
    // As this is a coroutine, the exception travels in the task and reaches whoever awaits it.
    QCoro::Task<std::optional<PickedImage>> pickImage(const QObject*, ImageSource, int maxWidth, int, int quality) override {
        ++calls;
        lastMax = maxWidth;
        lastQuality = quality;
        if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
        if (!next) co_return std::nullopt;
        co_return PickedImage{QStringLiteral("photo.jpg"), *next};
    }
};

// The larger side decides the scale and the proportions stay: 1200 x 800 halves to 600 x 400, and
// 300 x 900 becomes 200 x 600. 120 x 90 already fits and is not enlarged.
TEST(ImagePickerShrink, FitsTheLargestSideAndEncodesJpeg) {
    QImage big(1200, 800, QImage::Format_ARGB32);
    big.fill(QColor(20, 120, 200, 128));
    const QImage out = decoded(DesktopImagePicker::shrinkToJpeg(encoded(big, "PNG"), 600, 600, 80));
    EXPECT_EQ(out.size(), QSize(600, 400));
    QBuffer buffer;
    buffer.setData(DesktopImagePicker::shrinkToJpeg(encoded(big, "PNG"), 600, 600, 80));
    // The reader tells the format from the data itself, so this shows that a PNG really came out
    // as JPEG.
    EXPECT_EQ(QImageReader(&buffer).format(), "jpeg");

    QImage tall(300, 900, QImage::Format_RGB32);
    tall.fill(Qt::red);
    EXPECT_EQ(decoded(DesktopImagePicker::shrinkToJpeg(encoded(tall, "PNG"), 600, 600, 80)).size(), QSize(200, 600));
    QImage small(120, 90, QImage::Format_RGB32);
    small.fill(Qt::green);
    EXPECT_EQ(decoded(DesktopImagePicker::shrinkToJpeg(encoded(small, "BMP"), 600, 600, 80)).size(), QSize(120, 90));
    EXPECT_THROW(DesktopImagePicker::shrinkToJpeg("not an image", 600, 600, 80), std::runtime_error);
}

// Works through references, so the picker and both variables must outlive the task. `done` is set
// after `out`, so whoever waits for it finds the result in place. It stays false if the pick
// throws.
QCoro::Task<void> pickInto(DesktopImagePicker& picker, std::optional<PickedImage>& out, bool& done) {
    out = co_await picker.pickImage(nullptr, ImageSource::Gallery, 300, 300, 80);
    done = true;
}

// Finds the dialog among the top-level windows. The visibility check passes over one that has been
// closed but not yet deleted.
QFileDialog* openFileDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    }
    return nullptr;
}

// The file dialog as the student uses it: the chosen file comes back shrunk
// under its own name; a cancelled dialog gives nothing.
TEST(ImagePickerDialog, TheChosenFileComesBackAndACancelGivesNothing) {
    QTemporaryDir dir;
    QImage wide(900, 300, QImage::Format_RGB32);
    wide.fill(Qt::darkMagenta);
    const QString path = dir.filePath(QStringLiteral("my shot.png"));
    ASSERT_TRUE(wide.save(path));
    DesktopImagePicker picker;
    // The file is selected in both rounds, so the second shows that a cancel drops even a chosen
    // file.
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        std::optional<PickedImage> picked;
        bool done = false;
        // The task is kept in a variable while the dialog is up; the test goes on and operates the
        // dialog in the meantime.
        QCoro::Task<void> task = pickInto(picker, picked, done);
        ASSERT_TRUE(waitUntil([] { return openFileDialog() != nullptr; }));
        QFileDialog* dialog = openFileDialog();
        dialog->selectFile(path);
        if (accept) {
            // accept() is protected in QFileDialog and public in QDialog. It is virtual, so the
            // call through the base still runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();  // as its Open button does
        } else {
            dialog->reject();
        }
        ASSERT_TRUE(waitUntil([&] { return done; }));
        ASSERT_EQ(picked.has_value(), accept);
        if (accept) {
            EXPECT_EQ(picked->name, QStringLiteral("my shot.png"));
            // 900 x 300 has to fit the 300 x 300 that pickInto() asks for, so both sides are
            // divided by three.
            EXPECT_EQ(decoded(picked->bytes).size(), QSize(300, 100));
        }
    }
}

TEST(PresignReply, UploadAndFileAddresses) {
    const QString base = "https://api.example.org/api/app/v1";
    struct Case {
        const char* reply;
        std::optional<std::pair<QString, QString>> target;
    };
    // A "key" is turned into a file address below the base, encoded as a query value: "/" becomes
    // %2F, a space "+" and a plus sign %2B. Without a usable key the file address is taken from
    // the reply, and "url" then counts as the upload address or the file address depending on
    // whether "uploadUrl" is there. If either address is missing there is no target.
    const Case cases[] = {
        {R"({"uploadUrl":"https://s3/u","key":"avatars/u1/a.jpg"})",
         std::pair{QString("https://s3/u"), base + "/uploads/file?key=avatars%2Fu1%2Fa.jpg"}},
        {R"({"data":{"uploadUrl":"https://s3/d","key":"my photo+1.jpg"}})",
         std::pair{QString("https://s3/d"), base + "/uploads/file?key=my+photo%2B1.jpg"}},
        {R"({"url":"https://s3/x","publicUrl":"https://cdn/x.jpg"})",
         std::pair{QString("https://s3/x"), QString("https://cdn/x.jpg")}},
        {R"({"uploadUrl":"https://s3/y","url":"https://cdn/y.jpg","key":""})",
         std::pair{QString("https://s3/y"), QString("https://cdn/y.jpg")}},
        {R"({"uploadUrl":"https://s3/z"})", std::nullopt},
        {R"({"key":"k"})", std::nullopt},
        {R"(["https://s3/u"])", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const auto t = AvatarUploadService::readPresignReply(Json::parse(c.reply), base);
        ASSERT_EQ(t.has_value(), c.target.has_value());
        if (t) {
            EXPECT_EQ(t->uploadUrl, c.target->first);
            EXPECT_EQ(t->fileUrl, c.target->second);
        }
    }
}

// Signs in a student who already has a picture, opens the profile page and replaces the picker, so
// pick() runs the whole path from choice to upload without a dialog.
class AvatarTest : public accounttest::AccountTest {
protected:
    ScriptedPicker picker;
    QByteArray photo;
    ProfileScreen* screen = nullptr;

    void SetUp() override {
        AccountTest::SetUp();
        ImagePicker::setCurrent(&picker);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // Small enough to keep its size. The same bytes are the expected body of the upload and
        // the source of dataUrl().
        photo = DesktopImagePicker::toJpeg(image, 600, 600, 80);
        picker.next = photo;
        Json user = accounttest::userJson("u1");
        user["avatar"] = "https://cdn.example.org/old.jpg";
        api.on("GET", "/user/profile", Reply::json({{"user", user}}));
        api.on("GET", "/beta/me", Reply::json(Json::object()));
        api.on("GET", "/user/exam-presets", Reply::json(Json::object()));
        api.on("GET", "/old.jpg", Reply::text("x", 404));
        signIn("u1", user);
        screen = mount(new ProfileScreen);
        // The page loads by itself when mounted. Waiting for that and clearing the requests and
        // messages afterwards leaves each test with its own traffic to count.
        waitUntil([this] { return !screen->isLoading() && !screen->isLoadingPresets(); });
        drain();
        api.clearRequests();
        clearSnacks();
    }
    void TearDown() override {
        // The picker is a member of this fixture and registered by pointer, so it is withdrawn
        // before it is destroyed.
        ImagePicker::setCurrent(nullptr);
        AccountTest::TearDown();
    }
    // Presign answers with an upload address on the fixture itself.
    void serveUploads(int putStatus = 200) {
        // The key has slashes and a space in it, so fileUrl() can match only if the app encodes it
        // properly.
        api.on("POST", "/uploads/presign",
               Reply::json({{"data", {{"uploadUrl", (api.baseUrl() + "/put-here").toStdString()}, {"key", "avatars/u1/p 1.jpg"}}}}));
        api.on("PUT", "/put-here", Reply::empty(putStatus));
        api.on("PATCH", "/user/profile", Reply::json({{"user", accounttest::userJson("u1")}}));
    }
    QString fileUrl() const { return api.baseUrl() + "/uploads/file?key=avatars%2Fu1%2Fp+1.jpg"; }
    // The picture itself as an address, which is what the app shows as long as it relies on its
    // own copy.
    QString dataUrl() const { return AvatarUploadService::dataUrlOf(photo); }
    QString avatar() const { return AuthService::instance().currentUser.value()->avatarUrl; }
    // Returns once the pick and the upload attempt are both over, so the checks after it need no
    // waiting.
    void pick() { run(screen->pickAndUploadAvatar(ImageSource::Gallery)); }
};

TEST_F(AvatarTest, PickedPhotoShowsAtOnceAndUploadsInThreeSteps) {
    serveUploads();
    pick();
    EXPECT_EQ(picker.lastMax, 600);
    EXPECT_EQ(picker.lastQuality, 80);
    const auto presign = api.requests("POST", "/uploads/presign").last().json();
    EXPECT_EQ(presign["purpose"], "avatar");
    EXPECT_EQ(presign["contentType"], "image/jpeg");
    EXPECT_EQ(presign["size"], photo.size());
    EXPECT_TRUE(QString::fromStdString(presign["filename"].get<std::string>()).startsWith("avatar_"));
    const auto put = api.requests("PUT", "/put-here").last();
    // The bytes go up exactly as the picker gave them, without a second encoding and its loss.
    EXPECT_EQ(put.body, photo);
    EXPECT_EQ(put.header("Content-Type"), "image/jpeg");
    // The upload address comes from the reply and may lie on another host, so the session's token
    // must not go along.
    EXPECT_FALSE(put.hasHeader("Authorization"));
    EXPECT_EQ(api.requests("PATCH", "/user/profile").last().json(), (Json{{"avatar", fileUrl().toStdString()}}));

    // The server is told the file address, while this device keeps showing its own copy. The three
    // checks cover the user in memory, the stored picture and the stored profile, which have to
    // agree.
    EXPECT_EQ(avatar(), dataUrl());
    EXPECT_EQ(store().getCustomAvatarData(), dataUrl());
    EXPECT_EQ(UserProfile::fromJson(*store().getUserData()).avatarUrl, dataUrl());
    EXPECT_FALSE(AvatarUploadService::instance().pending());
    EXPECT_EQ(lastSnack()->text, "Profile picture updated & synced with server! ✨");
}

TEST_F(AvatarTest, APhotoThatCannotReachTheServerWaitsAndIsNotReplacedByAReload) {
    serveUploads(403);
    pick();
    // The profile is changed last, after the file is in place; otherwise it would point to a
    // picture that does not exist.
    EXPECT_EQ(api.count("PATCH", "/user/profile"), 0);  // a refused PUT points nothing at the file
    EXPECT_EQ(lastSnack()->text, "Saved on this device — will sync when you're back online.");
    EXPECT_EQ(lastSnack()->kind, ui::SnackBar::Kind::SavedForLater);
    ASSERT_TRUE(AvatarUploadService::instance().pending());
    EXPECT_TRUE(AvatarUploadService::instance().retryTimerActive());

    // The server still has the old picture; a reload keeps the new one.
    run(screen->loadProfileFromServer());
    drain();
    EXPECT_EQ(avatar(), dataUrl());
    EXPECT_EQ(store().getCustomAvatarData(), dataUrl());

    // Server down, then back: the photo goes up by itself.
    api.on("POST", "/uploads/presign", Reply::drop());
    run(AvatarUploadService::instance().retryPending());
    EXPECT_FALSE(ConnectivityService::instance().online());
    ASSERT_TRUE(AvatarUploadService::instance().pending());
    serveUploads(200);
    // No retry is called here: the news that the server can be reached has to start the upload on
    // its own.
    ConnectivityService::instance().reportReachable();
    ASSERT_TRUE(waitUntil([] { return !AvatarUploadService::instance().pending(); }));
    EXPECT_EQ(api.requests("PATCH", "/user/profile").last().json(), (Json{{"avatar", fileUrl().toStdString()}}));
    // With nothing left to send, the timer must not keep running.
    EXPECT_FALSE(AvatarUploadService::instance().retryTimerActive());
}

TEST_F(AvatarTest, AnUploadedPhotoOnlyNeedsItsProfileAddressOnTheRetry) {
    serveUploads();
    // Set after serveUploads(), so it replaces the good answer given there. The file goes up and
    // the last step alone fails.
    api.on("PATCH", "/user/profile", Reply::json({{"message", "busy"}}, 503));
    pick();
    EXPECT_EQ(lastSnack()->kind, ui::SnackBar::Kind::SavedForLater);
    const auto pending = AvatarUploadService::instance().pending();
    ASSERT_TRUE(pending);
    // The waiting entry remembers where the file already lies. The retry can therefore skip the
    // first two steps, and their counts stay at 1.
    EXPECT_EQ(pending->fileUrl, fileUrl());
    api.on("PATCH", "/user/profile", Reply::json({{"user", accounttest::userJson("u1")}}));
    const auto result = run(AvatarUploadService::instance().retryPending());
    EXPECT_EQ(result.outcome, AvatarUploadService::Outcome::Synced);
    EXPECT_EQ(api.count("POST", "/uploads/presign"), 1);
    EXPECT_EQ(api.count("PUT", "/put-here"), 1);
}

TEST_F(AvatarTest, ARefusedPhotoIsUndoneWithTheServersMessage) {
    // A 422 is a verdict on the picture itself, so sending it again would not help. The photo is
    // taken back and the old picture returns, in contrast to the 403, 503 and lost connection in
    // the tests before.
    api.on("POST", "/uploads/presign", Reply::json({{"message", "The picture must be between 1 byte and 900 KB."}}, 422));
    pick();
    EXPECT_EQ(lastSnack()->text, "The picture must be between 1 byte and 900 KB.");
    EXPECT_EQ(lastSnack()->kind, ui::SnackBar::Kind::Failure);
    EXPECT_EQ(avatar(), "https://cdn.example.org/old.jpg");
    EXPECT_FALSE(AvatarUploadService::instance().pending());
    EXPECT_NE(store().getCustomAvatarData(), dataUrl());
}

// A 401 is the session's matter, not a refusal of the photo: once the
// session's rule has run (here the refresh is refused and the session ends),
// the photo still waits on this device and a removal in the outbox.
TEST_F(AvatarTest, AnExpiredSessionNeitherUndoesAPhotoNorDropsARemoval) {
    api.on("POST", "/auth/refresh", Reply::json({{"message", "expired"}}, 401));
    api.on("POST", "/uploads/presign", Reply::json({{"message", "Session expired"}}, 401));
    pick();
    EXPECT_EQ(lastSnack()->text, "Saved on this device — will sync when you're back online.");
    const auto pending = AvatarUploadService::instance().pending();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->dataUrl, dataUrl());
    // The waiting photo is tied to its student, which matters because the session has ended and
    // someone else could sign in next.
    EXPECT_EQ(pending->ownerId, "u1");
    drain();

    // The expired session is over, so the removal needs a new one before it can meet a 401 of its
    // own.
    signIn("u1");
    AvatarUploadService::instance().stageRemoval("https://cdn.example.org/old.jpg");
    api.on("PATCH", "/user/profile", Reply::json({{"message", "Session expired"}}, 401));
    const auto removal = run(AvatarUploadService::instance().removePhoto("https://cdn.example.org/old.jpg"));
    EXPECT_EQ(removal.outcome, AvatarUploadService::Outcome::SavedForLater);
    drain();
    const auto action = queued(AvatarUploadService::kOutboxId);
    ASSERT_TRUE(action);
    // An explicit null is what removes the picture; the queued action has to keep it rather than
    // drop the field.
    EXPECT_EQ(*action->payload, (Json{{"avatar", nullptr}}));
}

TEST_F(AvatarTest, PickerCancelAndFailure) {
    // A cancel is not a failure: no message, no request and no change of the picture.
    picker.next = std::nullopt;
    pick();
    EXPECT_TRUE(snacks().empty());
    EXPECT_EQ(api.count("POST", "/uploads/presign"), 0);
    EXPECT_EQ(avatar(), "https://cdn.example.org/old.jpg");

    // The picker still has no photo to give, but the failure is looked at first, so this pick
    // throws instead of acting like a cancel.
    picker.failure = "the file is not a readable image";
    pick();
    EXPECT_EQ(lastSnack()->text, "Failed to pick image: the file is not a readable image");
    EXPECT_TRUE(log.contains("[Pick Image Error]: "));
    EXPECT_EQ(avatar(), "https://cdn.example.org/old.jpg");
}

TEST_F(AvatarTest, RemovalWaitsInTheOutboxWhenOfflineAndAReloadKeepsItRemoved) {
    api.on("PATCH", "/user/profile", Reply::drop());
    run(screen->removeAvatar());
    EXPECT_EQ(avatar(), "");
    // The stored copy has to go too, or it could put the picture back.
    EXPECT_FALSE(store().getCustomAvatarData());
    EXPECT_EQ(lastSnack()->text, "Saved on this device — will sync when you're back online.");
    drain();
    const auto action = queued(AvatarUploadService::kOutboxId);
    ASSERT_TRUE(action);
    EXPECT_EQ(*action->payload, (Json{{"avatar", nullptr}}));

    // The server still holds the old picture: a reload does not bring it back.
    run(screen->loadProfileFromServer());
    EXPECT_EQ(avatar(), "");

    // A new photo replaces the waiting removal.
    serveUploads();
    ConnectivityService::instance().reportReachable();
    drain();
    api.on("PATCH", "/user/profile", Reply::json({{"user", accounttest::userJson("u1")}}));
    pick();
    // A removal left in the queue would be sent later and wipe out the photo just chosen.
    EXPECT_FALSE(queued(AvatarUploadService::kOutboxId));
    EXPECT_EQ(avatar(), dataUrl());
}

TEST_F(AvatarTest, RemovalOnlineAndThePhotoSheet) {
    api.on("PATCH", "/user/profile", Reply::json({{"user", accounttest::userJson("u1")}}));
    screen->showAvatarOptionsModal();
    testsupport::settle();
    EXPECT_NE(find<QWidget>("profilePhotoGallery"), nullptr);
    // The scripted picker supports the gallery alone, and the sheet offers what the picker
    // supports.
    EXPECT_EQ(find<QWidget>("profilePhotoCamera"), nullptr);  // no camera here
    click("profilePhotoRemove");
    // The click returns before the removal is finished, so the request and then the message are
    // each waited for.
    ASSERT_TRUE(waitUntil([this] { return api.count("PATCH", "/user/profile") == 1; }));
    ASSERT_TRUE(waitUntil([this] { return lastSnack().has_value(); }));
    EXPECT_EQ(api.requests("PATCH", "/user/profile").last().json(), (Json{{"avatar", nullptr}}));
    EXPECT_EQ(lastSnack()->text, "Profile picture removed.");
    EXPECT_EQ(lastSnack()->durationMs, 4000);
    EXPECT_EQ(avatar(), "");
    drain();
    // A removal the server has accepted must leave nothing behind to be sent a second time.
    EXPECT_TRUE(outbox().empty());

    // Without a photo the sheet offers no removal.
    screen->showAvatarOptionsModal();
    testsupport::settle();
    EXPECT_NE(find<QWidget>("profilePhotoSheet"), nullptr);
    EXPECT_EQ(find<QWidget>("profilePhotoRemove"), nullptr);
}

TEST(AvatarEndToEnd, UploadsToTheStandInAndReadsTheFileBack) {
    // Declared before the server, so it is destroyed after it and the process stops while the
    // sandbox still exists.
    testsupport::AppSandbox sandbox;
    testsupport::DevApiProcess server;
    testsupport::useStandIn(server);
    auto& auth = AuthService::instance();
    ASSERT_TRUE(run(auth.registerUser("asha@example.org", "Asha Rao", "Secret!234", "+91 98765 43210", "", "CAT 2026")));
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    const QByteArray jpeg = DesktopImagePicker::toJpeg(image, 600, 600, 80);
    // Staging and uploading are separate steps: the photo is put in place on this device first,
    // and uploadPhoto() then sends what is waiting. The student is new, so there is no earlier
    // picture address to give.
    AvatarUploadService::instance().stagePhoto(jpeg, QString());
    const auto result = run(AvatarUploadService::instance().uploadPhoto());
    ASSERT_EQ(result.outcome, AvatarUploadService::Outcome::Synced) << result.message.toStdString();

    const Json profile = run(ApiClient::instance().get("/user/profile"));
    const QString address = json::str(profile["user"], {"avatar"});
    // The rest of the key is up to the server, so the check stops after the folder.
    EXPECT_TRUE(address.startsWith(server.baseUrl() + "/uploads/file?key=avatars%2F")) << address.toStdString();
    QNetworkRequest request{QUrl(address)};
    // Http::send() works below the API client, so the token is added by hand. The request further
    // down leaves it out and is turned away.
    request.setRawHeader("Authorization", "Bearer " + ApiClient::instance().accessToken()->toUtf8());
    const HttpReply file = run(Http::send(request, "GET", {}, testsupport::kStandInReplyMs));
    EXPECT_EQ(file.status, 200);
    // Equal bytes show that neither the upload nor the storage changed the picture.
    EXPECT_EQ(file.body, jpeg);
    EXPECT_EQ(file.header("Content-Type"), "image/jpeg");
    // Only its student reads it.
    QNetworkRequest anonymous{QUrl(address)};
    EXPECT_EQ(run(Http::send(anonymous, "GET", {}, testsupport::kStandInReplyMs)).status, 401);
    // Lets outstanding requests finish before the server and the sandbox are torn down.
    EXPECT_TRUE(testsupport::waitForIdle(testsupport::kStandInReplyMs));
}

}  // namespace
