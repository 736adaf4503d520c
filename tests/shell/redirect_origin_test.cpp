// Credentials never leave the API's origin: through the app's own network
// manager, a redirect is followed only to the same scheme, host and port.
// Every kind of request that carries a secret (the refresh token, the typed
// password, the bearer token, the photo being uploaded) is redirected to a
// second loopback server, which must see no connection at all; the request
// fails as a network error, never as the server's refusal.
#include "core/api_client.h"
#include "core/connectivity_service.h"
#include "core/http.h"
#include "core/local_storage_service.h"
#include "core/service_fixture.h"
#include "account/domain/avatar_upload.h"
#include "ui/network_image.h"

#include <QBuffer>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>

using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

// A server on another port of 127.0.0.1 that only counts what reaches it.
class Witness : public QObject {
public:
    Witness() {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { received += socket->readAll(); });
            }
        });
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    QTcpServer server;
    int connections = 0;
    QByteArray received;
};

QByteArray smallPng() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class RedirectTest : public coretest::ServiceTest {
protected:
    ApiClient& client() { return ApiClient::instance(); }
    // A redirect answer pointing at `location`.
    static Reply redirect(int status, const QString& location) {
        return Reply::empty(status).withHeader("Location", location.toUtf8());
    }
    QString elsewhere(const QString& path) const { return witness.origin() + QStringLiteral("/api/app/v1") + path; }
    // Nothing at all reached the other origin, after the network layer had
    // every chance to deliver it.
    void expectWitnessUntouched() {
        ASSERT_TRUE(testsupport::waitForIdle());
        EXPECT_EQ(witness.connections, 0);
        EXPECT_TRUE(witness.received.isEmpty()) << witness.received.toStdString();
    }
    // Runs an API call that must fail as a network error.
    void expectNetworkError(QCoro::Task<Json>&& task) {
        try {
            run(std::move(task));
            ADD_FAILURE() << "the redirected request succeeded";
        } catch (const TransportException& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("another origin")) << e.what();
        } catch (const ApiException& e) {
            ADD_FAILURE() << "reported as the server's refusal: " << e.what();
        }
    }

    Witness witness;
};

}  // namespace

TEST_F(RedirectTest, ApiRequestsWithABearerTokenOrAPasswordAreNeverRedirectedAway) {
    struct Case {
        QByteArray method;
        int status;
    };
    const Case cases[] = {{"GET", 301}, {"GET", 302}, {"GET", 303}, {"GET", 307}, {"GET", 308},
                          {"POST", 307}, {"POST", 308}, {"PATCH", 307}, {"PUT", 308}, {"DELETE", 307}};
    client().setTokens("secret-access", QString("secret-refresh"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method.toStdString() + " " + std::to_string(c.status));
        ConnectivityService::instance().reportReachable();
        api.on(c.method, "/things", redirect(c.status, elsewhere("/things")));
        const Json body{{"title", "Revise polity"}};
        if (c.method == "GET") expectNetworkError(client().get("/things"));
        else if (c.method == "POST") expectNetworkError(client().post("/things", body));
        else if (c.method == "PATCH") expectNetworkError(client().patch("/things", body));
        else if (c.method == "PUT") expectNetworkError(client().put("/things", body));
        else expectNetworkError(client().del("/things"));
        EXPECT_FALSE(ConnectivityService::instance().online()) << "a network error, as for a dropped connection";
        expectWitnessUntouched();
    }
    EXPECT_EQ(api.requests("GET", "/things").value(0).header("Authorization"), "Bearer secret-access");

    // The typed password on sign-in.
    api.on("POST", "/auth/login", redirect(307, elsewhere("/auth/login")));
    expectNetworkError(client().post("/auth/login", Json{{"email", "a@b.c"}, {"password", "hunter2-typed"}}));
    expectWitnessUntouched();
    EXPECT_FALSE(log.contains("hunter2-typed"));
}

TEST_F(RedirectTest, ARedirectedRefreshSendsNoTokenAwayAndKeepsTheSession) {
    signIn("u1");
    ApiClient::instance().setTokens("expired-access", QString("stored-refresh"));
    api.on("GET", "/me", Reply::json({{"message", "Token expired"}}, 401));
    api.on("POST", "/auth/refresh", redirect(307, elsewhere("/auth/refresh")));
    try {
        run(client().get("/me"));
        ADD_FAILURE() << "expected the first refusal";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.statusCode, 401);  // the server's own answer to GET /me
    }
    expectWitnessUntouched();
    EXPECT_EQ(api.count("POST", "/auth/refresh"), 1);
    EXPECT_EQ(api.requests("POST", "/auth/refresh").value(0).json(), (Json{{"refreshToken", "stored-refresh"}}));
    // The failed refresh was a network failure: the session stays.
    EXPECT_TRUE(AuthService::instance().isAuthenticated.value());
    EXPECT_EQ(client().refreshToken(), QString("stored-refresh"));
    EXPECT_FALSE(log.contains("stored-refresh"));
}

TEST_F(RedirectTest, PicturesWithTheTokenAndThePhotoUploadStayWithTheirOrigin) {
    signIn("u1");
    ApiClient::instance().setTokens("secret-access");

    // The shared picture loader, asked for the token on the API's origin.
    const QString picture = api.baseUrl() + "/uploads/file?key=me.png";
    api.on("GET", "/uploads/file", redirect(302, elsewhere("/me.png")));
    NetworkImages::instance().request(picture, /*withToken=*/true);
    ASSERT_TRUE(waitUntil([&] { return NetworkImages::instance().failed(picture); }));
    EXPECT_TRUE(NetworkImages::instance().image(picture).isNull());
    EXPECT_EQ(api.requests("GET", "/uploads/file").value(0).header("Authorization"), "Bearer secret-access");
    expectWitnessUntouched();

    // The photo's PUT to its upload address.
    api.on("POST", "/uploads/presign",
           Reply::json({{"uploadUrl", (api.baseUrl() + "/put-here").toStdString()}, {"key", "avatars/u1.jpg"}}));
    api.on("PUT", "/put-here", redirect(307, elsewhere("/put-here")));
    auto& avatars = AvatarUploadService::instance();
    avatars.stagePhoto(smallPng(), QString());
    const auto result = run(avatars.uploadPhoto());
    EXPECT_EQ(result.outcome, AvatarUploadService::Outcome::SavedForLater) << "kept to send again, not refused";
    EXPECT_EQ(api.count("PUT", "/put-here"), 1);
    EXPECT_EQ(api.count("PATCH", "/user/profile"), 0);
    ASSERT_TRUE(avatars.pending());
    EXPECT_TRUE(avatars.pending()->fileUrl.isEmpty());
    expectWitnessUntouched();
}

TEST_F(RedirectTest, ARedirectWithinTheOriginIsStillFollowed) {
    client().setTokens("secret-access");
    api.on("GET", "/old", redirect(302, api.baseUrl() + "/new"));
    api.on("GET", "/new", Reply::json({{"moved", true}}));
    EXPECT_EQ(run(client().get("/old")), (Json{{"moved", true}}));
    // A relative address.
    api.on("GET", "/older", redirect(307, "/api/app/v1/new?from=older"));
    EXPECT_EQ(run(client().get("/older")), (Json{{"moved", true}}));
    const auto arrived = api.requests("GET", "/new");
    ASSERT_EQ(arrived.size(), 2);
    for (const auto& r : arrived) EXPECT_EQ(r.header("Authorization"), "Bearer secret-access");
    EXPECT_EQ(arrived[1].query, "from=older");
    EXPECT_TRUE(ConnectivityService::instance().online());
    EXPECT_EQ(witness.connections, 0);
}
