// The stand-in's limits, probed over plain sockets with what no well-behaved
// client sends: forged framing, bodies over the limit, connections that say
// nothing or stop halfway, more connections than it serves, and numbers no
// field can hold. The real program runs as a child process.
#include "base/json.h"
#include "support/devapi_process.h"
#include "support/sandbox.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>

using testsupport::DevApiProcess;

namespace {

constexpr int kWaitMs = 30'000;  // far above anything the server takes
const QByteArray kPrefix = "/api/app/v1";

struct RawResponse {
    int status = 0;
    QByteArray body;
    Json json() const { return json::parse(body).value_or(Json()); }
};

// The complete responses at the start of `bytes`, in order.
std::vector<RawResponse> parseResponses(const QByteArray& bytes) {
    std::vector<RawResponse> out;
    qsizetype at = 0;
    while (true) {
        const qsizetype end = bytes.indexOf("\r\n\r\n", at);
        if (end < 0 || !bytes.mid(at, 9).startsWith("HTTP/1.1 ")) break;
        const QByteArray head = bytes.mid(at, end - at);
        qsizetype length = 0;
        for (const QByteArray& line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        }
        if (bytes.size() < end + 4 + length) break;
        out.push_back({head.mid(9, 3).toInt(), bytes.mid(end + 4, length)});
        at = end + 4 + length;
    }
    return out;
}

// One connection spoken to byte by byte.
class RawConnection {
public:
    explicit RawConnection(quint16 port) {
        QObject::connect(&m_socket, &QIODevice::readyRead, [this] {
            if (!m_holding) m_received += m_socket.readAll();
        });
        // Connected is remembered, not polled: a server that answers and
        // closes at once can take the socket through it and out again
        // within one pass of events.
        QObject::connect(&m_socket, &QAbstractSocket::connected, [this] { m_connected = true; });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        testsupport::waitUntil([this] { return m_connected || closed(); }, kWaitMs);
    }

    // Whether the connection was made (it may have been closed since).
    bool connected() const { return m_connected; }
    void send(const QByteArray& bytes) {
        m_socket.write(bytes);
        m_socket.flush();
    }
    // Sends `bytes` in pieces of `piece` bytes, each written once the one
    // before has gone out.
    void sendInPieces(const QByteArray& bytes, qsizetype piece) {
        for (qsizetype at = 0; at < bytes.size() && !closed(); at += piece) {
            send(bytes.mid(at, piece));
            testsupport::waitUntil([this] { return m_socket.bytesToWrite() == 0 || closed(); }, kWaitMs);
        }
    }
    bool closed() const { return m_socket.state() == QAbstractSocket::UnconnectedState; }
    // Reads nothing from now on (beyond a kilobyte the socket takes in), so
    // that the answers pile up at the server, until readAgain().
    void holdReading() {
        m_holding = true;
        m_socket.setReadBufferSize(1024);
    }
    void readAgain() {
        m_holding = false;
        m_socket.setReadBufferSize(0);
        m_received += m_socket.readAll();
    }
    void close() { m_socket.abort(); }
    // Ends the sending side and waits for the server to close the
    // connection too: then it no longer counts it.
    bool closeGracefully() {
        if (!closed()) ::shutdown(static_cast<int>(m_socket.socketDescriptor()), SHUT_WR);
        return waitUntilClosed();
    }

    std::vector<RawResponse> responses() const { return parseResponses(m_received); }
    const QByteArray& received() const { return m_received; }

    bool waitForResponses(size_t n, int timeoutMs = kWaitMs) {
        return testsupport::waitUntil([&] { return responses().size() >= n || closed(); }, timeoutMs) &&
               responses().size() >= n;
    }
    bool waitUntilClosed(int timeoutMs = kWaitMs) {
        return testsupport::waitUntil([this] { return closed(); }, timeoutMs);
    }
    bool waitFor(const QByteArray& text, int timeoutMs = kWaitMs) {
        return testsupport::waitUntil([&] { return m_received.contains(text) || closed(); }, timeoutMs) &&
               m_received.contains(text);
    }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
    bool m_connected = false;
    bool m_holding = false;
};

QByteArray request(const QByteArray& verb, const QByteArray& path, const QByteArray& body = {},
                   const QByteArray& token = {}) {
    QByteArray out = verb + ' ' + kPrefix + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!token.isEmpty()) out += "Authorization: Bearer " + token + "\r\n";
    if (!body.isEmpty() || verb != "GET")
        out += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    return out + "\r\n" + body;
}

// One request on a connection of its own; the status (0: no answer) and body.
RawResponse exchange(quint16 port, const QByteArray& bytes) {
    RawConnection c(port);
    if (!c.connected()) return {};
    c.send(bytes);
    if (!c.waitForResponses(1)) return {};
    c.closeGracefully();
    return c.responses().front();
}

QByteArray signUp(quint16 port, const QByteArray& email) {
    const Json body{{"name", "Asha Rao"}, {"email", email.toStdString()}, {"phone", ""}, {"password", "Secret!234"}};
    const RawResponse r = exchange(port, request("POST", "/auth/register", QByteArray::fromStdString(body.dump())));
    EXPECT_EQ(r.status, 201) << r.body.toStdString();
    return json::str(r.json(), {"accessToken"}).toUtf8();
}

// A GET /health whose header section, up to the blank line that ends it,
// is `size` bytes long (the blank line not included).
QByteArray headOf(qsizetype size) {
    QByteArray head = "GET " + kPrefix + "/health HTTP/1.1\r\nX-Pad: ";
    return head + QByteArray(size - head.size(), 'a');
}

// How long the server is given to read a part of a request on its own.
constexpr int kApartMs = 500;

// A JSON object of about `size` bytes whose members are separated by blank
// lines (CRLFCRLF, valid white space in JSON), each member looking like a
// request of its own.
QByteArray paddedTodo(const QByteArray& title, qsizetype size) {
    QByteArray out = R"({"title":")" + title + R"(")";
    int i = 0;
    while (out.size() < size) {
        out += ",\r\n\r\n\"p" + QByteArray::number(i++) + "\":\"GET /api/app/v1/health HTTP/1.1 " +
               QByteArray(qMin<qsizetype>(4000, size - out.size()) + 1, 'x') + '"';
    }
    return out + "}\r\n\r\n";
}

// ---------------------------------------------------------------------------

class StandInFraming : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        api = std::make_unique<DevApiProcess>();
        ASSERT_TRUE(api->isRunning());
        token = signUp(api->port(), "framing@example.com");
    }
    static void TearDownTestSuite() { api.reset(); }

    static int todoCount() {
        const RawResponse r = exchange(api->port(), request("GET", "/todos", {}, token));
        EXPECT_EQ(r.status, 200);
        return r.json().is_array() ? static_cast<int>(r.json().size()) : -1;
    }

    static std::unique_ptr<DevApiProcess> api;
    static QByteArray token;
};

std::unique_ptr<DevApiProcess> StandInFraming::api;
QByteArray StandInFraming::token;

TEST_F(StandInFraming, EachRequestIsFramedByItsRealHeaderSectionAndLength) {
    const QByteArray big = paddedTodo("smuggled", 3 * 1024 * 1024);
    const QByteArray small = R"({"title":"smuggled"})";
    const QByteArray auth = "Authorization: Bearer " + token + "\r\n";
    const QByteArray post = "POST " + kPrefix + "/todos HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth +
                            "Content-Type: application/json\r\n";
    const QByteArray health = request("GET", "/health");
    const QByteArray bodyWithARequestInside = R"({"title":"kept",)"
                                              "\r\n\r\n"
                                              R"("note":"GET /api/app/v1/no-such-thing HTTP/1.1"})"
                                              "\r\n\r\n";

    struct Step {
        QByteArray bytes;
        size_t responsesBefore = 0;  // answers to wait for before sending
        qsizetype piece = 0;         // write in pieces of this size (0: at once)
        // Sent once the server has had time to read what came before on its
        // own (or has answered it): the bytes arrive in two reads.
        bool apart = false;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<int> statuses;  // the answers, in order
        bool closed;                // the server ends the connection
        int todosAdded;
    };
    const std::vector<Case> cases = {
        {"a folded line hides the real length",
         {{post + "Content-Length: " + QByteArray::number(big.size()) + "\r\nX-Pad: a\r\n Content-Length: 0\r\n\r\n" +
           big}},
         {400}, true, 0},
        {"a folded line in a small request",
         {{post + "Content-Length: " + QByteArray::number(small.size()) + "\r\nX-Pad: a\r\n Content-Length: 0\r\n\r\n" +
           small}},
         {400}, true, 0},
        {"header lines end in a bare LF",
         {{QByteArray(post + "Content-Length: " + QByteArray::number(big.size()) + "\r\n\r\n").replace("\r\n", "\n") +
           big}},
         {400}, true, 0},
        {"one header line ends in a bare LF",
         {{post + "X-Pad: a\nContent-Length: " + QByteArray::number(small.size()) + "\r\n\r\n" + small}},
         {400}, true, 0},
        {"a bare CR in a header line",
         {{post + "X-Pad: a\rb\r\nContent-Length: " + QByteArray::number(small.size()) + "\r\n\r\n" + small}},
         {400}, true, 0},
        {"a blank line inside the body, then the next request",
         {{post + "Content-Length: " + QByteArray::number(bodyWithARequestInside.size()) + "\r\n\r\n" +
           bodyWithARequestInside + health}},
         {201, 200}, false, 1},
        {"a body over the limit with its real length",
         {{post + "Content-Length: " + QByteArray::number(big.size()) + "\r\n\r\n" + big}},
         {413}, true, 0},
        {"a body over the limit sent before any answer, in pieces",
         {{post + "Content-Length: " + QByteArray::number(big.size()) + "\r\n\r\n" + big, 0, 64 * 1024}},
         {413}, true, 0},
        {"two Content-Length headers that disagree",
         {{post + "Content-Length: " + QByteArray::number(small.size()) +
           "\r\nContent-Length: " + QByteArray::number(big.size()) + "\r\n\r\n" + big}},
         {400}, true, 0},
        {"a Content-Length with a sign", {{post + "Content-Length: +20\r\n\r\n" + small}}, {400}, true, 0},
        {"a Content-Length list", {{post + "Content-Length: 20, 20\r\n\r\n" + small}}, {400}, true, 0},
        {"a Content-Length beyond any number",
         {{post + "Content-Length: 99999999999999999999999999\r\n\r\n" + small}}, {413}, true, 0},
        {"a chunked body",
         {{post + "Transfer-Encoding: chunked\r\n\r\n14\r\n" + small + "\r\n0\r\n\r\n"}}, {411}, true, 0},
        {"chunked and a Content-Length",
         {{post + "Content-Length: 20\r\nTransfer-Encoding: chunked\r\n\r\n14\r\n" + small + "\r\n0\r\n\r\n"}},
         {411}, true, 0},
        {"white space before a header's colon",
         {{post + "Content-Length : " + QByteArray::number(small.size()) + "\r\n\r\n" + small}}, {400}, true, 0},
        {"a header section over 64 KiB",
         {{"GET " + kPrefix + "/health HTTP/1.1\r\nX-Pad: " + QByteArray(70 * 1024, 'a') + "\r\n\r\n"}},
         {431}, true, 0},
        {"a header section of exactly 64 KiB", {{headOf(64 * 1024) + "\r\n\r\n"}}, {200}, false, 0},
        {"a header section of exactly 64 KiB, its blank line sent apart",
         {{headOf(64 * 1024) + "\r\n"}, {"\r\n", 0, 0, true}}, {200}, false, 0},
        {"a header section one byte over 64 KiB", {{headOf(64 * 1024 + 1) + "\r\n\r\n"}}, {431}, true, 0},
        {"a header section one byte over 64 KiB, its blank line sent apart",
         {{headOf(64 * 1024 + 1) + "\r\n"}, {"\r\n", 0, 0, true}}, {431}, true, 0},
        {"a request line that is not HTTP/1.x", {{"GET " + kPrefix + "/health HTTP/2.0\r\n\r\n"}}, {400}, true, 0},
        {"three requests in one write",
         {{health + request("POST", "/todos", R"({"title":"pipelined"})", token) + health}},
         {200, 201, 200}, false, 1},
        {"more requests in one write than are served at once", {{health.repeated(33)}}, {429}, true, 0},
        {"a body over the limit after an answered request",
         {{health}, {post + "Content-Length: " + QByteArray::number(big.size()) + "\r\n\r\n" + big, 1}},
         {200, 413}, true, 0},
        {"a body of 900 KB split over many reads, then the next request",
         {{request("POST", "/todos", paddedTodo("split", 900 * 1000), token) + health, 0, 1000}},
         {201, 200}, false, 1},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = todoCount();
        RawConnection conn(api->port());
        ASSERT_TRUE(conn.connected());
        for (const Step& step : c.steps) {
            if (step.responsesBefore > 0) {
                ASSERT_TRUE(conn.waitForResponses(step.responsesBefore));
            }
            if (step.apart) conn.waitForResponses(1, kApartMs);
            if (step.piece > 0) {
                conn.sendInPieces(step.bytes, step.piece);
            } else {
                conn.send(step.bytes);
            }
        }
        EXPECT_TRUE(conn.waitForResponses(c.statuses.size())) << conn.received().left(300).toStdString();
        if (c.closed) {
            EXPECT_TRUE(conn.waitUntilClosed());
        }
        std::vector<int> statuses;
        for (const RawResponse& r : conn.responses()) statuses.push_back(r.status);
        EXPECT_EQ(statuses, c.statuses);
        // A refusal says why.
        if (!conn.responses().empty() && conn.responses().back().status >= 400) {
            EXPECT_FALSE(json::str(conn.responses().back().json(), {"message"}).isEmpty());
        }
        conn.close();
        EXPECT_EQ(todoCount() - before, c.todosAdded);
    }
    // Nothing that was refused was stored on the side, and the stored to-dos
    // are whole.
    const RawResponse list = exchange(api->port(), request("GET", "/todos", {}, token));
    for (const Json& todo : list.json()) EXPECT_NE(todo.value("title", ""), "smuggled");
}

TEST_F(StandInFraming, AClientThatAsksWithoutReadingIsCutOff) {
    const QByteArray reader = signUp(api->port(), "reader@example.com");
    ASSERT_EQ(exchange(api->port(), request("POST", "/todos", paddedTodo("large", 900 * 1000), reader)).status, 201);

    // Reads nothing, so the answers (900 KB each) pile up at the server while
    // more requests come, a batch at a time: each batch is sent once the
    // server has answered the one before, or has cut the connection off.
    const auto answered = [] { return api->console().count("GET /todos -> 200"); };
    const auto cutOff = [] { return api->console().contains("[devapi] connection cut off: "); };
    RawConnection conn(api->port());
    ASSERT_TRUE(conn.connected());
    conn.holdReading();
    const QByteArray list = request("GET", "/todos", {}, reader);
    constexpr int kBatch = 16;
    constexpr int kBatches = 8;
    int sent = 0;
    for (; sent < kBatches && !cutOff(); ++sent) {
        const qsizetype before = answered();
        conn.send(list.repeated(kBatch));
        ASSERT_TRUE(testsupport::waitUntil([&] { return answered() >= before + kBatch || cutOff(); }, kWaitMs));
    }
    conn.readAgain();
    ASSERT_TRUE(conn.waitUntilClosed());
    // Cut off before everything was asked, and with a few answers out at most.
    EXPECT_LT(sent, kBatches);
    EXPECT_LT(conn.responses().size(), 2u * kBatch);
    EXPECT_EQ(exchange(api->port(), request("GET", "/health")).status, 200);
}

TEST_F(StandInFraming, NumbersNoFieldCanHoldAreRefusedWith400) {
    const RawResponse created = exchange(
        api->port(),
        request("POST", "/study-sessions", R"({"subject":"Maths","startedAt":"2026-01-05T09:00:00.000Z"})", token));
    ASSERT_EQ(created.status, 201);
    const QByteArray complete = "/study-sessions/" + json::str(created.json()["data"], {"id"}).toUtf8() + "/complete";
    const RawResponse popup = exchange(
        api->port(), request("POST", "/dev/popups", R"({"title":"Poll","pollQuestion":"Ready?","pollOptions":["Yes","No"]})"));
    ASSERT_EQ(popup.status, 201);
    const QByteArray popupPath = "/popups/" + json::str(popup.json()["popup"], {"id"}).toUtf8();

    struct Case {
        QByteArray path;
        QByteArray body;
        int status;
    };
    const std::vector<Case> cases = {
        {complete, R"({"duration":1e300,"mood":"GOOD"})", 400},
        {complete, R"({"duration":-1e300,"mood":"GOOD"})", 400},
        {complete, R"({"duration":18446744073709551615,"mood":"GOOD"})", 400},
        {complete, R"({"duration":9223372036854775807,"mood":"GOOD"})", 400},
        {complete, R"({"duration":9007199254740993,"mood":"GOOD"})", 400},
        {complete, R"({"duration":1500,"pomodoroCount":1e300,"mood":"GOOD"})", 400},
        {complete, R"({"duration":1500,"distractions":-1e19,"mood":"GOOD"})", 400},
        {popupPath + "/dismiss", R"({"snoozeDays":1e300})", 400},
        {popupPath + "/vote", R"({"optionIndex":-1e300})", 400},
        {popupPath + "/vote", R"({"optionIndex":18446744073709551615})", 400},
        {"/uploads/presign", R"({"purpose":"avatar","contentType":"image/png","size":1e300})", 400},
        // Honest mistakes stay field refusals.
        {complete, R"({"duration":1.5,"mood":"GOOD"})", 422},
        {complete, R"({"duration":90000,"mood":"GOOD"})", 422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + ' ' + c.body.toStdString());
        const QByteArray verb = c.path.endsWith("/complete") ? "PATCH" : "POST";
        const RawResponse r = exchange(api->port(), request(verb, c.path, c.body, token));
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(json::str(r.json(), {"message"}).isEmpty());
        if (r.status == 400) {
            EXPECT_FALSE(json::str(r.json()["errors"][0], {"field"}).isEmpty());
        }
    }
    // The announcement has no vote and is not snoozed.
    EXPECT_EQ(exchange(api->port(), request("GET", "/popups/pending", {}, token)).json()["popup"]["userVotedOption"],
              nullptr);
    // Nothing was stored by the refusals; an honest completion still works,
    // also written as 1e3.
    const QByteArray one = "/study-sessions/" + json::str(created.json()["data"], {"id"}).toUtf8();
    EXPECT_EQ(exchange(api->port(), request("GET", one, {}, token)).json()["data"]["status"], "ACTIVE");
    const RawResponse done = exchange(api->port(), request("PATCH", complete, R"({"duration":1e3,"mood":"GOOD"})", token));
    ASSERT_EQ(done.status, 200);
    EXPECT_EQ(done.json()["data"]["durationSeconds"], 1000);
}

// ---------------------------------------------------------------------------

constexpr int kHeaderTimeoutMs = 1000;
constexpr int kRequestTimeoutMs = 2000;
constexpr int kIdleTimeoutMs = 1500;

class StandInTimeouts : public ::testing::Test {
protected:
    StandInTimeouts() : api(false) {}
    void SetUp() override {
        ASSERT_TRUE(api.start({"--header-timeout-ms", QString::number(kHeaderTimeoutMs), "--request-timeout-ms",
                               QString::number(kRequestTimeoutMs), "--idle-timeout-ms", QString::number(kIdleTimeoutMs),
                               "--max-connections", "4"}));
    }
    DevApiProcess api;
};

TEST_F(StandInTimeouts, AConnectionThatStopsIsClosedAfterItsTimeout) {
    struct Case {
        const char* what;
        QByteArray bytes;
        int atLeastMs;      // the earliest the server may close it
        int status;         // its answer (0: none)
    };
    const std::vector<Case> cases = {
        {"nothing sent", {}, kHeaderTimeoutMs, 0},
        {"half a header, then silence", "GET " + kPrefix + "/health HTTP/1.1\r\nHost: 127.0", kHeaderTimeoutMs, 408},
        {"a body that stops halfway", "POST " + kPrefix + "/auth/login HTTP/1.1\r\nContent-Length: 40\r\n\r\n{\"email\"",
         kRequestTimeoutMs, 408},
        {"idle after an answer (keep-alive)", request("GET", "/health"), kIdleTimeoutMs, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer elapsed;
        elapsed.start();
        RawConnection conn(api.port());
        ASSERT_TRUE(conn.connected());
        if (!c.bytes.isEmpty()) conn.send(c.bytes);
        ASSERT_TRUE(conn.waitUntilClosed());
        EXPECT_GE(elapsed.elapsed(), c.atLeastMs);
        if (c.status == 0) {
            EXPECT_TRUE(conn.received().isEmpty());
        } else {
            ASSERT_EQ(conn.responses().size(), 1u) << conn.received().toStdString();
            EXPECT_EQ(conn.responses().front().status, c.status);
        }
    }
}

TEST_F(StandInTimeouts, BytesTrickledInHoldNoConnection) {
    // A byte at a time, far apart but each well within the idle time: the
    // trickle would last 30 s; a request has 2 s, a connection between
    // requests 1.5 s.
    constexpr int kBytes = 200;
    constexpr int kGapMs = 150;
    struct Case {
        const char* what;
        QByteArray start;  // sent at once
        size_t answered;   // answers to `start` before the trickle
        QByteArray trickle;
        int status;        // the answer to the trickle (0: none)
    };
    const std::vector<Case> cases = {
        {"a body", "POST " + kPrefix + "/auth/login HTTP/1.1\r\nContent-Length: " + QByteArray::number(kBytes) + "\r\n\r\n",
         0, QByteArray(kBytes, ' '), 408},
        {"blank lines after an answered request", request("GET", "/health"), 1, QByteArray("\r\n").repeated(kBytes / 2),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection conn(api.port());
        ASSERT_TRUE(conn.connected());
        conn.send(c.start);
        if (c.answered > 0) {
            ASSERT_TRUE(conn.waitForResponses(c.answered));
        }
        qsizetype sent = 0;
        // The pace of the trickle, not a wait for the server: the next byte
        // goes once the gap has passed, unless the server closed meanwhile.
        for (; sent < c.trickle.size() && !conn.closed(); ++sent) {
            conn.send(c.trickle.mid(sent, 1));
            testsupport::waitUntil([&] { return conn.closed(); }, kGapMs);
        }
        EXPECT_TRUE(conn.waitUntilClosed());
        EXPECT_LT(sent, c.trickle.size()) << "the trickle held the connection to its end";
        ASSERT_EQ(conn.responses().size(), c.answered + (c.status ? 1 : 0)) << conn.received().toStdString();
        if (c.status) {
            EXPECT_EQ(conn.responses().back().status, c.status);
        }
    }
}

TEST_F(StandInTimeouts, AStreamTheServerWritesToIsNotIdle) {
    const QByteArray token = signUp(api.port(), "stream@example.com");
    RawConnection stream(api.port());
    ASSERT_TRUE(stream.connected());
    stream.send("GET " + kPrefix + "/notifications/stream HTTP/1.1\r\nAccept: text/event-stream\r\n"
                "Authorization: Bearer " + token + "\r\n\r\n");
    ASSERT_TRUE(stream.waitFor("event: hello"));
    // Pings come three to an idle period: nine of them span three periods.
    ASSERT_TRUE(testsupport::waitUntil([&] { return stream.received().count(": ping") >= 9 || stream.closed(); },
                                       kWaitMs));
    ASSERT_FALSE(stream.closed());

    const Json note{{"email", "stream@example.com"}, {"title", "Mock test tomorrow"}};
    EXPECT_EQ(exchange(api.port(), request("POST", "/dev/notifications", QByteArray::fromStdString(note.dump()))).status,
              201);
    EXPECT_TRUE(stream.waitFor("Mock test tomorrow"));
}

// Whether four connections at once are all served. The connections of
// earlier checks leave the server a moment after they close, so callers wait
// until this holds.
bool fourServedAtOnce(quint16 port) {
    std::vector<std::unique_ptr<RawConnection>> four;
    for (int i = 0; i < 4; ++i) {
        four.push_back(std::make_unique<RawConnection>(port));
        four.back()->send(request("GET", "/health"));
    }
    const bool served = std::all_of(four.begin(), four.end(), [](auto& c) {
        return c->waitForResponses(1) && c->responses().front().status == 200;
    });
    for (auto& c : four) c->closeGracefully();
    return served;
}

TEST(StandInConnectionCap, ConnectionsAboveTheCapAre503AndHealthAnswersOnceTheyGo) {
    DevApiProcess api(false);
    // The timeouts are far off, so that only the cap decides who is served
    // however slow the machine is.
    ASSERT_TRUE(api.start({"--max-connections", "4", "--header-timeout-ms", "600000", "--idle-timeout-ms", "600000"}));

    std::vector<std::unique_ptr<RawConnection>> silent;
    for (int i = 0; i < 4; ++i) {
        silent.push_back(std::make_unique<RawConnection>(api.port()));
        ASSERT_TRUE(silent.back()->connected());
    }
    std::vector<std::unique_ptr<RawConnection>> more;
    for (int i = 0; i < 8; ++i) {
        more.push_back(std::make_unique<RawConnection>(api.port()));
        more.back()->send(request("GET", "/health"));
    }
    for (auto& c : more) {
        ASSERT_TRUE(c->waitForResponses(1)) << c->received().toStdString();
        EXPECT_EQ(c->responses().front().status, 503);
        EXPECT_FALSE(json::str(c->responses().front().json(), {"message"}).isEmpty());
        EXPECT_TRUE(c->waitUntilClosed());
    }

    for (auto& c : silent) EXPECT_TRUE(c->closeGracefully());
    EXPECT_EQ(exchange(api.port(), request("GET", "/health")).status, 200);
    EXPECT_TRUE(testsupport::waitUntil([&] { return fourServedAtOnce(api.port()); }, kWaitMs));
}

TEST_F(StandInTimeouts, SilentConnectionsFillingTheCapAreClosedAndEveryoneIsServedAgain) {
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (int i = 0; i < 4; ++i) {
        silent.push_back(std::make_unique<RawConnection>(api.port()));
        ASSERT_TRUE(silent.back()->connected());
    }
    for (auto& c : silent) EXPECT_TRUE(c->waitUntilClosed());
    EXPECT_TRUE(testsupport::waitUntil([&] { return fourServedAtOnce(api.port()); }, kWaitMs));
}

}  // namespace
