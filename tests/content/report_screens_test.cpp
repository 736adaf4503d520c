// The support reports on screen: the report sheet (its checks in order, a
// screenshot within its size, filing), the list of the student's reports and
// a report's conversation, polled while the team keeps it open.
#include "content/views/my_reports_screen.h"
#include "content/views/report_detail_screen.h"
#include "content/views/report_modal.h"
#include "content_fixture.h"
#include "core/image_picker.h"
#include "ui/buttons.h"
#include "ui/cover_image.h"
#include "ui/text_field.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <algorithm>

using contenttest::ContentScreenTest;
using testsupport::Reply;
using testsupport::waitUntil;

namespace {

// A picker that hands out prepared bytes.
class ScriptedPicker final : public ImagePicker {
public:
    // Registers itself as the current picker and clears that on destruction, so no pointer to a
    // dead picker stays behind. As a member of the fixture, one is in place for each test.
    ScriptedPicker() { ImagePicker::setCurrent(this); }
    ~ScriptedPicker() override { ImagePicker::setCurrent(nullptr); }
    QByteArray next;
    bool supports(ImageSource source) const override { return source == ImageSource::Gallery; }
    // The size and quality arguments are ignored and `next` is handed over as it stands, so a test
    // can give the sheet bytes over its limit or bytes that are no image.
    QCoro::Task<std::optional<PickedImage>> pickImage(const QObject*, ImageSource, int, int, int) override {
        co_return PickedImage{QStringLiteral("my screen.jpg"), next};
    }
};

// A real encoded image, because the sheet's thumbnail has to decode it; its 64 by 40 size is
// checked there.
QByteArray jpeg() {
    QImage image(64, 40, QImage::Format_RGB32);
    image.fill(QColor(56, 189, 248));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// `chat` is the conversation's state, which is separate from the report's own status: both an open
// and a closed conversation are tested with IN_PROGRESS.
Json report(const char* id, const char* chat = "NONE") {
    return {{"id", id},          {"userId", "u1"},     {"type", "BUG"},
            {"title", "Timer resets"}, {"description", "The timer resets when I switch tabs."},
            {"status", "IN_PROGRESS"}, {"createdAt", "2026-01-06T09:30:00Z"}, {"conversationStatus", chat}};
}

// The author's id doubles as the name. "u1" lands on the "mine" side and "team" on the other. All
// messages share one time, so their order comes from the array.
Json message(const char* id, const char* author, const char* body) {
    return {{"id", id}, {"body", body}, {"createdAt", "2026-01-06T10:00:00Z"}, {"author", {{"id", author}, {"name", author}}}};
}

class ReportScreens : public ContentScreenTest {
protected:
    // A home must be open first, since the sheet is shown over it. The task is kept in the fixture
    // instead of being dropped on return, while the test goes on working with the sheet. The
    // result is null if the sheet never appears, so callers check it.
    ReportModal* openSheet(const QString& type) {
        sheetTask.emplace(ReportModal::show(navigator->home(), type));
        EXPECT_TRUE(waitUntil([&] { return inRoute<ReportModal>() != nullptr; }));
        return inRoute<ReportModal>();
    }
    // Sets the text untrimmed, so that the trimming done on submit is part of what is tested.
    void fill(ReportModal* sheet, const QString& title, const QString& description) {
        sheet->titleField()->setText(title);
        sheet->descriptionField()->setText(description);
    }
    std::optional<QCoro::Task<void>> sheetTask;
    ScriptedPicker picker;
};

}  // namespace

TEST_F(ReportScreens, TheSheetChecksTitleThenDescriptionThenFilesTheReport) {
    open(new QWidget);
    api.on("POST", "/reports", Reply::json({{"id", "r9"}, {"status", "OPEN"}}, 201));
    ReportModal* sheet = openSheet("BUG");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->submitButton()->text(), "Submit Bug Report");
    struct Case {
        // Lengths count after trimming. "  ab  " is 6 characters raw but 2 trimmed, and its
        // description is too short as well, yet only the title's error shows. "abc" just passes
        // with 3, then "too short" fails with 9 although it is 13 raw.
        QString title, description, error;
    } cases[] = {
        {"  ab  ", "short", "Please enter a title of at least 3 characters"},
        {"abc", "  too short  ", "Please describe the issue in at least 10 characters"},
    };
    for (const Case& c : cases) {
        fill(sheet, c.title, c.description);
        sheet->submitButton()->click();
        testsupport::settle();
        EXPECT_EQ(sheet->errorMessage(), std::optional(c.error));
    }
    // Neither refused submit may have reached the server.
    EXPECT_EQ(api.count("POST", "/reports"), 0);

    fill(sheet, "  Timer resets  ", "It resets when I switch tabs.");
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    shot("report-sheet");
    sheet->submitButton()->click();
    // The sheet leaves the navigator once the report is filed, so by then the POST has been
    // recorded and back() has something to return.
    ASSERT_TRUE(waitUntil([&] { return topRoute() == nullptr; }));
    const Json body = api.requests("POST", "/reports").back().json();
    EXPECT_EQ(body["type"], "BUG");
    EXPECT_EQ(body["title"], "Timer resets");
    // With no screenshot the key is left out altogether, not sent as null.
    EXPECT_FALSE(body.contains("imageUrl"));
    EXPECT_TRUE(snackShown("Bug reported! Thank you for helping us improve."));
}

TEST_F(ReportScreens, AScreenshotIsUploadedWithinTenMebibytesAndFiledWithTheReport) {
    open(new QWidget);
    // The upload takes three calls: presign gives a target and a key, PUT stores the bytes there,
    // confirm ends it. The target points back at the same test server so the stored body can be
    // compared.
    api.on("POST", "/uploads/presign",
           Reply::json({{"uploadUrl", json::ss(api.baseUrl() + "/storage/put")}, {"key", "reports/abc.jpg"}}));
    api.on("PUT", "/storage/put", Reply::empty(200));
    api.on("POST", "/uploads/confirm", Reply::json({{"ok", true}}));
    api.on("POST", "/reports", Reply::json({{"id", "r9"}}, 201));
    ReportModal* sheet = openSheet("SUGGESTION");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->submitButton()->text(), "Submit Suggestion");

    // The limit is 10 * 1024 * 1024 = 10,485,760 bytes, so this is one byte over. It must be
    // refused before a presign is asked for.
    picker.next = QByteArray(10'485'761, 'x');
    testsupport::run(sheet->pickImage(ImageSource::Gallery));
    EXPECT_TRUE(snackShown("Image size must be under 10 MB"));
    EXPECT_FALSE(sheet->hasImage());
    EXPECT_EQ(api.count("POST", "/uploads/presign"), 0);

    picker.next = jpeg();
    testsupport::run(sheet->pickImage(ImageSource::Gallery));
    ASSERT_TRUE(waitUntil([&] { return !sheet->isUploading(); }));
    ASSERT_TRUE(sheet->uploadedImageUrl().has_value());
    // The address is built from the presigned key, with its slash encoded as %2F, not from the PUT
    // target.
    EXPECT_TRUE(sheet->uploadedImageUrl()->endsWith("/uploads/file?key=reports%2Fabc.jpg"));
    EXPECT_EQ(api.requests("PUT", "/storage/put").back().body, picker.next);
    const auto* thumbnail = sheet->findChild<ui::CoverImage*>("reportThumbnail");
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->image().size(), QSize(64, 40));
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    shot("report-sheet-screenshot");

    // Copied before submitting, because the sheet is closed by the time the filed body is
    // compared.
    const QString uploaded = *sheet->uploadedImageUrl();
    fill(sheet, "Dark charts", "Charts could follow the dark look.");
    sheet->submitButton()->click();
    ASSERT_TRUE(waitUntil([&] { return topRoute() == nullptr; }));
    const Json body = api.requests("POST", "/reports").back().json();
    EXPECT_EQ(body["type"], "SUGGESTION");
    EXPECT_EQ(json::qs(body["imageUrl"]), uploaded);
}

TEST_F(ReportScreens, TheListOpensAReportWhoseOpenConversationIsPolled) {
    api.on("GET", "/reports/mine", Reply::json(Json::array({report("r1", "OPEN"), report("r2")})));
    auto* list = open(new MyReportsScreen);
    ASSERT_TRUE(waitUntil([&] { return !list->isLoading() && list->reports().has_value(); }));
    ASSERT_EQ(list->reports()->size(), 2);
    EXPECT_EQ(list->shownView(), "list");
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    shot("my-reports");

    api.on("GET", "/reports/r1", Reply::json(report("r1", "OPEN")));
    api.on("GET", "/reports/r1/messages",
           Reply::json(Json::array({message("m1", "u1", "Still happening"), message("m2", "team", "Looking into it")})));
    // Starts from a report already in hand, while the tests below pass std::nullopt and leave the
    // screen to fetch it.
    auto* detail = new ReportDetailScreen("r1", ReportItem::fromJson(report("r1", "OPEN")));
    navigator->setHome(detail);
    ASSERT_TRUE(waitUntil([&] { return !detail->isLoading() && detail->messages().size() == 2; }));
    EXPECT_EQ(detail->bubbleSides(), QStringList({"mine", "team"}));
    EXPECT_TRUE(detail->replyBar()->isVisible());
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    shot("report-detail-open");

    // The team answers; the poll shows it.
    api.on("GET", "/reports/r1/messages",
           Reply::json(Json::array({message("m1", "u1", "Still happening"), message("m2", "team", "Looking into it"),
                                    message("m3", "team", "Fixed in the next update")})));
    QSignalSpy polled(detail, &ReportDetailScreen::polled);
    Q_EMIT detail->pollTimer()->timeout();
    // The first load gave two messages and the longer reply was set after it, so a third can only
    // come from a later fetch.
    ASSERT_TRUE(waitUntil([&] { return detail->messages().size() == 3; }));

    // A reply is sent and shown on the student's side.
    api.on("POST", "/reports/r1/messages", Reply::json(message("m4", "u1", "Thanks!")));
    detail->replyField()->setText("  Thanks!  ");
    testsupport::run(detail->sendMessage());
    EXPECT_EQ(api.requests("POST", "/reports/r1/messages").back().json()["body"], "Thanks!");
    // GET still answers with three messages, so the fourth comes from sending and not from a
    // reload.
    ASSERT_TRUE(waitUntil([&] { return detail->messages().size() == 4; }));
    EXPECT_EQ(detail->bubbleSides().last(), "mine");
    EXPECT_EQ(detail->replyField()->text(), "");
}

TEST_F(ReportScreens, AClosedConversationIsNotPolled) {
    api.on("GET", "/reports/r2", Reply::json(report("r2", "CLOSED")));
    api.on("GET", "/reports/r2/messages", Reply::json(Json::array({message("m1", "team", "Done")})));
    auto* detail = open(new ReportDetailScreen("r2", std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return !detail->isLoading(); }));
    // Loading fetches the messages too, so the count is taken after it. Going idle before
    // comparing gives a request started by the timer time to show up.
    const int asked = api.count("GET", "/reports/r2/messages");
    Q_EMIT detail->pollTimer()->timeout();
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_EQ(api.count("GET", "/reports/r2/messages"), asked);
    EXPECT_FALSE(detail->replyBar()->isVisible());
}

TEST_F(ReportScreens, AFailedReplyComesBackIntoTheFieldUnlessAnotherWasStarted) {
    api.on("GET", "/reports/r1", Reply::json(report("r1", "OPEN")));
    api.on("GET", "/reports/r1/messages", Reply::json(Json::array({message("m1", "team", "Can you retry?")})));
    // The held reply keeps the POST unanswered, which leaves time to look at the sending state and
    // type into the field.
    api.on("POST", "/reports/r1/messages", Reply::held());
    auto* detail = open(new ReportDetailScreen("r1", std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return !detail->isLoading() && detail->messages().size() == 1; }));
    struct Case {
        QString typedMeanwhile, fieldAfter;
    } cases[] = {
        {"", "Still broken"},             // the field is empty again: the reply comes back
        {"Another one", "Another one"},  // the student started another: it stays
    };
    for (const Case& c : cases) {
        // Cleared each round, as is the messenger at the end, so the first failure's snack cannot
        // satisfy the second round.
        shownSnacks.clear();
        detail->replyField()->setText("  Still broken  ");
        // Made before the send so the signal cannot be missed, and anew each round so its count
        // starts at 0.
        QSignalSpy sent(detail, &ReportDetailScreen::sent);
        // Not passed to run(), which would wait for a reply that is released only further down.
        auto send = detail->sendMessage();
        ASSERT_TRUE(waitUntil([&] { return api.heldCount("POST", "/reports/r1/messages") == 1; }));
        EXPECT_TRUE(detail->isSending());
        EXPECT_EQ(detail->replyField()->text(), "");
        detail->replyField()->setText(c.typedMeanwhile);
        ASSERT_TRUE(api.release("POST", "/reports/r1/messages", Reply::json({{"error", "Server down"}}, 500)));
        // The signal comes even though the server answered 500, so here it marks the end of the
        // attempt, not its success.
        ASSERT_TRUE(waitUntil([&] { return sent.count() == 1; }));
        EXPECT_FALSE(detail->isSending());
        // What comes back is the trimmed text, and only if the field is still empty.
        EXPECT_EQ(detail->replyField()->text(), c.fieldAfter) << c.typedMeanwhile.toStdString();
        EXPECT_EQ(detail->messages().size(), 1);
        EXPECT_TRUE(waitUntil([&] {
            return std::any_of(shownSnacks.begin(), shownSnacks.end(),
                               [](const QString& s) { return s.startsWith("Failed to send message: "); });
        })) << shownSnacks.join(" | ").toStdString();
        navigator->messenger()->clear();
    }
    EXPECT_EQ(api.requests("POST", "/reports/r1/messages").back().json()["body"], "Still broken");
}

// Wide, the report and its conversation stand in the top bar's column; a
// message keeps its share of the window when the window is resized.
TEST_F(ReportScreens, TheDetailStandsInTheBarsColumnAndItsMessagesFollowTheWindow) {
    api.on("GET", "/reports/r1", Reply::json(report("r1", "OPEN")));
    api.on("GET", "/reports/r1/messages",
           Reply::json(Json::array({message("m1", "team", "Does this happen every time the laptop sleeps, or only "
                                                          "after a long sleep? A screen recording would help.")})));
    // Opened narrow and widened afterwards, so the widths checked below must follow the resize and
    // not just the first layout.
    navigator->resize(370, 800);
    auto* detail = open(new ReportDetailScreen("r1", std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return !detail->isLoading() && detail->messages().size() == 1; }));
    navigator->resize(1280, 720);
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    // Left and right edges in the navigator's coordinates, so widgets with different parents can
    // be compared.
    const auto span = [this](const QWidget* w) {
        const QPoint left = w->mapTo(navigator, QPoint(0, 0));
        return std::pair{left.x(), left.x() + w->width()};
    };
    const auto [cardLeft, cardRight] = span(detail->findChild<QWidget*>("reportDetailCard"));
    const auto [barLeft, barRight] = span(detail->replyBar());
    EXPECT_LE(cardRight - cardLeft, 720);
    // The edges of a centred card add up to the window's width: 296 and 984 give 1280. A tolerance
    // of 24 on the sum allows the centre to be 12 off.
    EXPECT_NEAR(cardLeft + cardRight, navigator->width(), 24);  // centred (a scroll bar aside)
    // The bar reaches 16 beyond the card on each side, give or take 12.
    EXPECT_NEAR(barLeft, cardLeft - 16, 12);  // the reply bar under the same column
    EXPECT_NEAR(barRight, cardRight + 16, 12);
    const QWidget* column = detail->findChild<QWidget*>("reportMessageColumn");
    ASSERT_NE(column, nullptr);
    // The share is of the window, not of the 720 column: 1280 * 0.78 is 998 after truncation. A
    // value left from the narrow window would be 288.
    EXPECT_EQ(column->maximumWidth(), int(navigator->width() * 0.78));
}
