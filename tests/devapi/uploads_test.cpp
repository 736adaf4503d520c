// The stand-in's uploads: a student asks for a one-time upload address, puts
// the picture there without a token, and reads the file back; the address
// checks the type and size it was given for and works once; nobody else
// reads the file.
#include "core/http.h"
#include "base/json.h"
#include "standin_call.h"
#include "support/devapi_process.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using standintest::Answer;
using testsupport::DevApiProcess;

namespace {

class DevApiUploads : public ::testing::Test {
protected:
    DevApiProcess api;

    // Takes a whole URL because presign hands back an absolute address. An empty type or token
    // leaves its header out, which is how the PUTs go without a token and the GETs without a
    // content type.
    Answer call(const QByteArray& verb, const QString& url, const QByteArray& body, const QByteArray& type,
                const QString& token = {}) {
        QNetworkRequest request{QUrl(url)};
        if (!type.isEmpty()) request.setRawHeader("Content-Type", type);
        if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        return testsupport::run(standintest::sendRequest(request, verb, body));
    }
    Answer json(const QByteArray& verb, const QString& path, const Json& body, const QString& token) {
        return call(verb, api.baseUrl() + path, QByteArray::fromStdString(body.dump()), "application/json", token);
    }
    QString signUp(const QString& email) {
        const Answer a = json("POST", "/auth/register",
                              {{"name", "Asha Rao"}, {"email", email.toStdString()}, {"phone", ""},
                               {"password", "Secret!234"}, {"role", "STUDENT"}},
                              {});
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(a.status, 201);
        return json::str(a.body, {"accessToken"});
    }
};

TEST_F(DevApiUploads, OneTimeAddressesTypedAndSizedAndFilesOnlyForTheirStudent) {
    const QString asha = signUp("asha@example.com");
    const QString ravi = signUp("ravi@example.com");
    // The length has to equal the "size" in good, 1200. The bytes are no real JPEG; the test
    // relies only on their count and the declared type.
    const QByteArray picture(1200, 'x');
    const Json good = {{"purpose", "avatar"}, {"filename", "avatar_1.jpg"}, {"contentType", "image/jpeg"}, {"size", 1200}};

    // Each refused request starts again from good, so exactly one field is wrong and the 422 can
    // be traced to it.
    Json bad = good;
    bad["purpose"] = "document";
    EXPECT_EQ(json("POST", "/uploads/presign", bad, asha).status, 422);
    bad = good;
    bad["contentType"] = "text/html";
    EXPECT_EQ(json("POST", "/uploads/presign", bad, asha).status, 422);
    bad = good;
    bad["size"] = 5'000'000;
    EXPECT_EQ(json("POST", "/uploads/presign", bad, asha).status, 422);
    EXPECT_EQ(json("POST", "/uploads/presign", good, {}).status, 401);

    const Answer presign = json("POST", "/uploads/presign", good, asha);
    ASSERT_EQ(presign.status, 200);
    const QString uploadUrl = json::str(presign.body, {"uploadUrl"});
    const QString key = json::str(presign.body, {"key"});
    EXPECT_TRUE(uploadUrl.startsWith(api.origin() + "/api/app/v1/uploads/put/")) << uploadUrl.toStdString();
    EXPECT_TRUE(key.startsWith("avatars/")) << key.toStdString();

    // Both refused PUTs come before the good one on purpose of order: the 200 that follows shows
    // that a wrong type or a short body (10 bytes instead of 1200) doesn't use the address up.
    EXPECT_EQ(call("PUT", uploadUrl, picture, "image/png").status, 415);
    EXPECT_EQ(call("PUT", uploadUrl, picture.left(10), "image/jpeg").status, 400);
    EXPECT_EQ(call("PUT", uploadUrl, picture, "image/jpeg").status, 200);
    EXPECT_EQ(call("PUT", uploadUrl, picture, "image/jpeg").status, 403);  // used
    EXPECT_EQ(call("PUT", api.baseUrl() + "/uploads/put/made-up", picture, "image/jpeg").status, 403);

    // The key holds a slash, so it is percent-encoded for the query: "avatars/" becomes
    // "avatars%2F".
    const QString file = api.baseUrl() + "/uploads/file?key=" + QString::fromLatin1(QUrl::toPercentEncoding(key));
    const Answer mine = call("GET", file, {}, {}, asha);
    EXPECT_EQ(mine.status, 200);
    EXPECT_EQ(mine.text, picture);
    EXPECT_EQ(mine.contentType, "image/jpeg");
    // Ravi's token is valid, yet he gets the 404 of an absent file; 401 is kept for a request with
    // no token.
    EXPECT_EQ(call("GET", file, {}, {}, ravi).status, 404);
    EXPECT_EQ(call("GET", file, {}, {}).status, 401);
    // The upload address never reaches the console.
    EXPECT_FALSE(api.console().contains(uploadUrl.section('/', -1)));

    const Answer patched = json("PATCH", "/user/profile", {{"avatar", file.toStdString()}}, asha);
    ASSERT_EQ(patched.status, 200);
    EXPECT_EQ(json::str(patched.body["user"], {"avatar"}), file);
}

}  // namespace
