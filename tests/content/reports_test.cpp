// Support reports: the records' lenient reading and round trip, the list's
// cache and its fallbacks, filing a report (its body, its placeholder when
// it cannot be sent), the screenshot upload, and the loadable screenshot
// address.
#include "content/domain/content_error.h"
#include "content/domain/reports_service.h"
#include "content_fixture.h"
#include "core/api_client.h"
#include "core/http.h"

using contenttest::ContentServiceTest;
using contenttest::parsed;
using testsupport::Reply;
using testsupport::run;

namespace {

// Fixture for the tests that go through the service: the base class supplies the scripted server,
// the captured log and the clock. The plain TEST cases below call record and rule functions only,
// so they do without it.
class Reports : public ContentServiceTest {
protected:
    ReportsService& reports() { return ReportsService::instance(); }
    // Keeps the cached order, so one comparison checks both which reports are stored and which
    // comes first.
    QStringList cachedIds() {
        QStringList out;
        for (const ReportItem& r : reports().getCachedReports()) out << r.id;
        return out;
    }
    // The failure's text form an upload ends with; empty when it worked.
    QString uploadFailure(const QByteArray& bytes = QByteArray(100, 'j')) {
        // Turns either outcome into text, so a test can compare a success and a failure in the
        // same way. The returned address is dropped; a caller that needs it calls the service
        // directly.
        try {
            run(reports().uploadReportImage(bytes, "report_1_shot.jpg"));
            return {};
        } catch (const std::exception& e) {
            return content::errorText(e);
        }
    }
    QString base() const { return api.baseUrl(); }
};

}  // namespace

TEST(ReportRecords, ReadLenientlyAndRoundTrip) {
    // Nearly every field here has an awkward form: a numeric id, lower-case type and status, a
    // user that is text, an empty image address, a message that is a number and a count given as
    // text. None of them may make the reading fail.
    const ReportItem r = ReportItem::fromJson(parsed(R"({"id": 12, "type": "suggestion", "status": "in_progress",
        "title": "Dark mode", "eta": "2026-02-01T00:00:00Z", "conversationStatus": "open",
        "assignedTo": {"id": "t1"}, "user": "not an object", "imageUrl": "",
        "messages": [{"id": "m1", "body": "Hi", "author": {"id": "t1", "name": "Dev"}}, 7, {"id": "m2"}],
        "_count": {"messages": "3"}})"));
    EXPECT_EQ(r.id, "12");
    EXPECT_EQ(r.type, "SUGGESTION");
    EXPECT_FALSE(r.isBug());
    EXPECT_EQ(r.status, "IN_PROGRESS");
    EXPECT_TRUE(r.isConversationOpen());
    // An assignee with an id but no name reads as "Anonymous", while a message without an author
    // gets "User" below. The two fallbacks differ.
    EXPECT_EQ(r.assignedTo->name, "Anonymous");
    EXPECT_FALSE(r.user.has_value());
    EXPECT_FALSE(r.hasImage());
    // The element 7 is no object and is dropped, so three elements give two messages. The
    // assertion must stop the test here, because messages[1] is read next.
    ASSERT_EQ(r.messages.size(), 2);
    EXPECT_EQ(r.messages[1].author.name, "User");
    EXPECT_EQ(r.messages[1].author.id, "");
    EXPECT_TRUE(r.messages[1].isDeleted()) << "no body";
    // The server's count wins over the length of the list: "3" is read as 3 although only two
    // messages came along.
    EXPECT_EQ(r.messageCount, 3);
    // Comparing the JSON of both records covers whatever toJson() writes. The count is checked
    // again on its own: if it were lost on the way, the second reading would count the two
    // messages and give 2.
    const ReportItem again = ReportItem::fromJson(r.toJson());
    EXPECT_EQ(again.toJson(), r.toJson());
    EXPECT_EQ(again.messageCount, 3);

    // Here the count is no number, so the length of the list is used. Both empty objects still
    // count as messages, which gives 2.
    const ReportItem bare = ReportItem::fromJson(parsed(R"({"messages": [{}, {}], "_count": {"messages": "many"}})"));
    EXPECT_EQ(bare.type, "BUG");
    EXPECT_EQ(bare.status, "OPEN");
    EXPECT_EQ(bare.conversationStatus, "NONE");
    EXPECT_EQ(bare.messageCount, 2);
    EXPECT_EQ(ReportItem::fromJson(parsed(R"({"_count": {"messages": 4}})")).messageCount, 4);
}

TEST(ReportRules, LabelsColoursSidesAndNames) {
    EXPECT_EQ(reports::statusLabel("IN_PROGRESS"), "IN PROGRESS");
    EXPECT_EQ(reports::statusColor("on_hold"), ColorRole::Slate);
    EXPECT_EQ(reports::statusColor("RESOLVED"), ColorRole::Success);
    // The same record is changed step by step. A fresh one has no conversation and so no label; an
    // open one shows its count only once that is above zero; a closed one says so even though the
    // count is still 3.
    ReportItem r;
    EXPECT_EQ(reports::chatLabel(r), "");
    r.conversationStatus = "OPEN";
    EXPECT_EQ(reports::chatLabel(r), "Chat open");
    r.messageCount = 3;
    EXPECT_EQ(reports::chatLabel(r), "Chat (3)");
    r.conversationStatus = "CLOSED";
    EXPECT_EQ(reports::chatLabel(r), "Chat closed");

    // A message is the user's own when its author matches the signed-in id, or the stored user id
    // while the signed-in id is empty. An empty author never matches: in the fourth and fifth rows
    // a bare comparison of "" with "" would claim an authorless message.
    struct Side {
        QString author;
        QString signedIn;
        std::optional<QString> userId;
        bool own;
    } sides[] = {
        {"u1", "u1", std::nullopt, true},  {"u1", "", "u1", true},  {"t1", "u1", "u1", false},
        {"", "", std::nullopt, false},     {"", "", "", false},     {"", "u1", "u1", false},
    };
    for (const Side& s : sides) {
        ReportMessage m;
        m.author.id = s.author;
        EXPECT_EQ(reports::isOwnMessage(m, s.signedIn, s.userId), s.own) << s.author.toStdString();
    }
    // Each UTF-16 unit outside the accepted set becomes one underscore. After "shot" come a space,
    // the accented letter and an emoji of two units, hence four underscores before ".jpg".
    EXPECT_EQ(reports::uploadName(42, "My shot é😀.jpg"), "report_42_My_shot____.jpg");

    // Lengths count after trimming: "  ab  " is six characters but only two remain, and "
    // 123456789 " leaves nine. The first row breaks both length rules and reports the title, so
    // the title is checked first. An empty message means the form may be sent.
    struct Form {
        QString title;
        QString description;
        bool uploading;
        QString message;
    } forms[] = {
        {"  ab  ", "short", false, "Please enter a title of at least 3 characters"},
        {"abc", " 123456789 ", false, "Please describe the issue in at least 10 characters"},
        {"abc", "1234567890", true, "Please wait for the screenshot to finish uploading"},
        {"abc", "1234567890", false, ""},
    };
    for (const Form& f : forms) EXPECT_EQ(reports::validationMessage(f.title, f.description, f.uploading), f.message);
}

TEST_F(Reports, TheListReplacesTheCacheOnlyWithAnswersThatHoldReports) {
    ContentStore::saveMyReports(parsed(R"([{"id": "c1"}])"));
    // The rows build on each other, since the cache carries over from one to the next. The three
    // answers that must leave "c1" in place come first: a wrapped list, an empty list and a server
    // error. The last row replaces it and skips the element that is no object.
    struct Case {
        Reply reply;
        QStringList ids;
    } cases[] = {
        {Reply::json(parsed(R"({"data": [{"id": "x"}]})")), {"c1"}},
        {Reply::json(Json::array()), {"c1"}},
        {Reply::json({{"message", "down"}}, 500), {"c1"}},
        {Reply::json(parsed(R"([{"id": "s1"}, 3, {"id": "s2"}])")), {"s1", "s2"}},
    };
    for (Case& c : cases) {
        api.once("GET", "/reports/mine", c.reply);
        QStringList ids;
        for (const ReportItem& r : run(reports().getMyReports())) ids << r.id;
        EXPECT_EQ(ids, c.ids);
        // The returned list and the stored one are checked separately: a fallback must hand out
        // the cache and also leave it as it was.
        EXPECT_EQ(cachedIds(), c.ids);
    }
    EXPECT_TRUE(log.has("[ReportsService getMyReports offline fallback]: "));
}

TEST_F(Reports, IdsAreOneEscapedPathSegment) {
    api.on("GET", "/reports/*", Reply::json({{"id", "r/1"}}));
    api.on("GET", "/reports/*/messages", Reply::json(Json::array({{{"id", "m1"}}, 5})));
    // The id holds characters that would otherwise change the request: the slashes would add path
    // segments, "?" would begin a query and "#" a fragment. Escaped, they stay in one segment,
    // which the recorded path below shows. The id in the result comes from the reply body.
    EXPECT_EQ(run(reports().getReportDetail("../users/me?x=1#y")).id, "r/1");
    EXPECT_EQ(api.requests().back().path, "/api/app/v1/reports/..%2Fusers%2Fme%3Fx%3D1%23y");
    EXPECT_EQ(run(reports().getReportMessages("r1")).size(), 1);

    // A one-time reply is used before the standing reply for the same route, so only this request
    // gets the list.
    api.once("GET", "/reports/*", Reply::json(Json::array()));
    try {
        run(reports().getReportDetail("r1"));
        // Without this line a call that returned normally would skip the catch block and the test
        // would pass.
        ADD_FAILURE() << "a list is no report";
    } catch (const content::ContentError& e) {
        EXPECT_EQ(content::errorText(e), "Exception: Failed to load report");
    }
    // The message is sent, trimmed to "hi", before the reply is found to be no object. The
    // exception therefore does not mean that nothing reached the server.
    api.on("POST", "/reports/*/messages", Reply::json(Json::array()));
    EXPECT_THROW(run(reports().sendReportMessage("r1", " hi ")), content::ContentError);
    EXPECT_EQ(api.requests("POST", "/reports/r1/messages").back().json(), Json({{"body", "hi"}}));
    api.once("GET", "/reports/*", Reply::json({{"message", "Report not found."}}, 404));
    try {
        run(reports().getReportDetail("rep_local_1"));
    } catch (const ApiException& e) {
        // Stripping the prefix leaves an API refusal with its own name and status.
        EXPECT_EQ(content::withoutExceptionPrefix(content::errorText(e)), "ApiException (404): Report not found.");
    }
}

TEST_F(Reports, FilingSendsTheTrimmedReportAndCachesItFirst) {
    // An older report in the cache shows that filing puts the new one in front and does not
    // replace the list.
    ContentStore::saveMyReports(parsed(R"([{"id": "old"}])"));
    api.on("POST", "/reports", Reply::json({{"id", "r9"}, {"status", "open"}}, 201));
    const Json reply = run(reports().submitReport("suggestion", "  Dark mode ", " Please add it. ", "   "));
    EXPECT_EQ(reply["id"], "r9");
    // The whole body is compared, so this also proves that a blank image address is left out and
    // not sent as an empty string.
    EXPECT_EQ(api.requests("POST", "/reports").back().json(),
              parsed(R"({"type": "SUGGESTION", "title": "Dark mode", "description": "Please add it.",
                         "pageUrl": "Mobile App"})"));
    EXPECT_EQ(cachedIds(), QStringList({"r9", "old"}));
    EXPECT_EQ(reports().getCachedReports()[0].status, "OPEN");

    // A success without an id still counts as filed. The caller gets a fixed message, and the
    // cached report gets an id made from the clock. The unknown type "other" is sent as "BUG".
    api.on("POST", "/reports", Reply::json(Json::object(), 201));
    EXPECT_EQ(run(reports().submitReport("other", "Crash", "It crashes on start", " https://x/y.jpg ")),
              Json({{"message", "Report submitted successfully"}}));
    EXPECT_EQ(api.requests("POST", "/reports").back().json()["type"], "BUG");
    EXPECT_EQ(api.requests("POST", "/reports").back().json()["imageUrl"], "https://x/y.jpg");
    EXPECT_EQ(cachedIds().first(), QStringLiteral("rep_%1").arg(clock.clock.nowMs()));
}

TEST_F(Reports, AReportThatCannotBeSentIsCachedAsAPlaceholderAndTheFailureRaised) {
    api.stop();
    // Both effects matter: the exception tells the caller that nothing was sent, while the
    // placeholder keeps what the user typed.
    EXPECT_THROW(run(reports().submitReport("BUG", "Crash", "It crashes on start")), TransportException);
    const auto cached = reports().getCachedReports();
    ASSERT_EQ(cached.size(), 1);
    // The "rep_local_" prefix sets an unsent report apart from one the server accepted without
    // giving an id, which gets "rep_" alone.
    EXPECT_EQ(cached[0].id, QStringLiteral("rep_local_%1").arg(clock.clock.nowMs()));
    EXPECT_EQ(cached[0].status, "OPEN");
    EXPECT_EQ(cached[0].title, "Crash");
    // The next list that holds reports replaces the placeholder.
    api.start();
    api.once("GET", "/reports/mine", Reply::json(parsed(R"([{"id": "s1"}])")));
    run(reports().getMyReports());
    EXPECT_EQ(cachedIds(), QStringList({"s1"}));
}

TEST_F(Reports, AScreenshotIsPutToTheAddressTheServerGives) {
    // The storage address points back at the loopback fixture.
    const QString put = api.origin() + "/storage/put/abc";
    api.on("PUT", "/storage/put/abc", Reply::empty(200));
    api.on("POST", "/uploads/confirm", Reply::json({{"ok", true}}));
    // The upload address is accepted as "uploadUrl" or "url", at the top level or inside "data". A
    // file address in the reply is returned as it is; otherwise one is built from the key, so
    // "reports/k 1.jpg" ends as "reports%2Fk%201.jpg". An upload address that is not a web address
    // is treated like a missing one.
    struct Case {
        Json presign;
        QString result;  // the URL, or the failure's text
    } cases[] = {
        {{{"uploadUrl", put.toStdString()}, {"key", "reports/k 1.jpg"}},
         base() + "/uploads/file?key=reports%2Fk%201.jpg"},
        {{{"data", {{"uploadUrl", put.toStdString()}, {"key", "k2"}}}}, base() + "/uploads/file?key=k2"},
        {{{"url", put.toStdString()}, {"publicUrl", "https://cdn/x.jpg"}}, "https://cdn/x.jpg"},
        {{{"url", put.toStdString()}, {"data", {{"fileUrl", "https://cdn/y.jpg"}}}}, "https://cdn/y.jpg"},
        {{{"url", put.toStdString()}}, "Exception: Uploaded image key was not returned by server"},
        {{{"key", "k"}}, "Exception: Could not obtain upload URL from server"},
        {{{"uploadUrl", "file:///etc/passwd"}, {"key", "k"}}, "Exception: Could not obtain upload URL from server"},
        {Json::array(), "Exception: Invalid server response for image upload"},
    };
    for (const Case& c : cases) {
        api.once("POST", "/uploads/presign", Reply::json(c.presign));
        // One column holds both kinds of result. A row that expects a failure still fails if the
        // call returns, because the address differs from the failure's text.
        try {
            EXPECT_EQ(run(reports().uploadReportImage(QByteArray(100, 'j'), "report_1_a.jpg")), c.result);
        } catch (const std::exception& e) {
            EXPECT_EQ(content::errorText(e), c.result);
        }
    }
    const auto presign = api.requests("POST", "/uploads/presign").front().json();
    EXPECT_EQ(presign, parsed(R"({"purpose": "bug_report_image", "filename": "report_1_a.jpg",
                                  "contentType": "image/jpeg", "size": 100})"));
    const auto puts = api.requests("PUT", "/storage/put/abc");
    ASSERT_FALSE(puts.isEmpty());
    EXPECT_EQ(puts.front().body, QByteArray(100, 'j'));
    EXPECT_EQ(puts.front().header("Content-Type"), "image/jpeg");
    EXPECT_FALSE(puts.front().hasHeader("Authorization")) << "no token goes to storage";
    // The confirmation carries the key as the server gave it; only the address built from it is
    // escaped.
    EXPECT_EQ(api.requests("POST", "/uploads/confirm").front().json(), Json({{"key", "reports/k 1.jpg"}}));

    // A refused PUT fails with its status; a failed confirmation still gives the file.
    api.on("POST", "/uploads/presign", Reply::json({{"uploadUrl", put.toStdString()}, {"key", "k3"}}));
    api.once("PUT", "/storage/put/abc", Reply::empty(403));
    EXPECT_EQ(uploadFailure(), "Exception: Failed to upload image data to storage (403)");
    // By now the bytes are stored, so a refused confirmation is only logged and the upload still
    // succeeds, shown by the empty text.
    api.once("POST", "/uploads/confirm", Reply::json({{"message", "nope"}}, 500));
    EXPECT_EQ(uploadFailure(), "");
    EXPECT_TRUE(log.has("[ReportsService] Upload confirm non-fatal: "));
}

TEST_F(Reports, ScreenshotReferencesResolveToLoadableAddresses) {
    const QString file = base() + "/uploads/file?key=";
    // A reference with a "key" parameter is rebuilt on this server's address: the old host and the
    // other parameters go, and the key keeps its escaping. The name must match exactly, as a
    // search for "key=" would also hit "apikey=" and "monkey=". A path with a leading slash gets
    // the base address in front. Web and data addresses are loadable; blob, file, qrc and bare
    // relative ones are not.
    struct Case {
        std::optional<QString> reference;
        QString resolved;
        bool loadable;
    } cases[] = {
        {std::nullopt, "", false},
        {"   ", "", false},
        {"data:image/jpeg;base64,AAAA", "data:image/jpeg;base64,AAAA", true},
        {"blob:abc", "blob:abc", false},
        {"https://other.host/api/app/v1/uploads/file?key=reports%2Fa.jpg&x=1", file + "reports%2Fa.jpg", true},
        {" /uploads/file?key=b ", file + "b", true},
        {"https://cdn/pic.jpg?sig=1&key=c%2Fd", file + "c%2Fd", true},
        {"https://maps.example/tile.png?apikey=SECRET", "https://maps.example/tile.png?apikey=SECRET", true},
        {"https://x/y?monkey=1", "https://x/y?monkey=1", true},
        {"/static/shot.jpg", base() + "/static/shot.jpg", true},
        {"file:///etc/passwd", "file:///etc/passwd", false},
        {"qrc:/logo.png", "qrc:/logo.png", false},
        {"shots/a.jpg", "shots/a.jpg", false},
    };
    for (const Case& c : cases) {
        const QString resolved = ReportsService::resolveImageUrl(c.reference);
        EXPECT_EQ(resolved, c.resolved) << c.reference.value_or("(none)").toStdString();
        // Loadability is judged on the resolved address, so a server path such as
        // "/static/shot.jpg" counts as the full web address it has become.
        EXPECT_EQ(ReportsService::isLoadable(resolved), c.loadable) << resolved.toStdString();
    }
}
