// velorane-devapi: a local stand-in of Velorane's REST service.
//
//   velorane-devapi [--port N] [--data DIR] [--reset] [--max-connections N]
//                   [--header-timeout-ms MS] [--idle-timeout-ms MS]
//
// Listens on 127.0.0.1 only. The first line on stdout is the port it listens
// on (useful with --port 0, which picks a free one); everything else, the
// one-time codes included, goes to stderr, the stand-in's console. SIGTERM or
// SIGINT stops it cleanly.
#include "database.h"
#include "request_limits.h"
#include "security.h"
#include "server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr quint16 kDefaultPort = 8787;
constexpr qint64 kMaxBodyBytes = 1024 * 1024;
constexpr qint64 kNoteBodyBytes = 32LL * 1024 * 1024;
// A scorecard screenshot and the fields and framing of its form.
constexpr qint64 kScreenshotFormBytes = DevApiServer::kScreenshotBytes + 64 * 1024;
const char* const kDatabaseFile = "devapi.sqlite3";
// Descriptors kept free of connections: the database, the console, the
// listening socket and connections being turned away.
constexpr int kReservedDescriptors = 48;
constexpr int kMaxStreamPingMs = 20'000;

int g_signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

int fail(const QString& message) {
    DevApiServer::console(QStringLiteral("velorane-devapi: ") + message);
    return 1;
}

// A whole number option within [min, max], or nullopt.
std::optional<int> intOption(const QCommandLineParser& parser, const QCommandLineOption& option, int min, int max) {
    bool ok = false;
    const qlonglong value = parser.value(option).toLongLong(&ok);
    if (!ok || value < min || value > max) return std::nullopt;
    return static_cast<int>(value);
}

// The connection cap, lowered when the descriptor limit would be reached
// first: out of descriptors, nobody could connect at all.
int connectionCap(int wanted) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
    const auto fits = static_cast<long long>(limit.rlim_cur) - kReservedDescriptors;
    if (fits >= wanted) return wanted;
    const int cap = static_cast<int>(qMax<long long>(fits, 4));
    DevApiServer::console(
        QStringLiteral("[devapi] at most %1 connections at once (descriptor limit %2)").arg(cap).arg(limit.rlim_cur));
    return cap;
}

}  // namespace

int main(int argc, char** argv) {
    ::umask(077);  // everything this program writes is for its owner only
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velorane-devapi"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A local stand-in of Velorane's REST service for development and end-to-end tests.\n"
        "Serves /api/app/v1 on 127.0.0.1. The first line on stdout is the port."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0 picks a free one; default %1).").arg(kDefaultPort),
        QStringLiteral("port"), QString::number(kDefaultPort));
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QStringLiteral("Folder of the stand-in's data (default: <user data>/Velorane/devapi)."),
        QStringLiteral("dir"));
    const QCommandLineOption resetOption(QStringLiteral("reset"),
                                         QStringLiteral("Delete all stored data before starting."));
    const ConnectionLimits defaults;
    const QCommandLineOption maxConnectionsOption(
        QStringLiteral("max-connections"),
        QStringLiteral("Connections served at once; more are answered 503 (default %1).").arg(defaults.maxConnections),
        QStringLiteral("n"), QString::number(defaults.maxConnections));
    const QCommandLineOption headerTimeoutOption(
        QStringLiteral("header-timeout-ms"),
        QStringLiteral("Time for a request's headers to arrive (default %1).").arg(defaults.headerTimeoutMs),
        QStringLiteral("ms"), QString::number(defaults.headerTimeoutMs));
    const QCommandLineOption idleTimeoutOption(
        QStringLiteral("idle-timeout-ms"),
        QStringLiteral("Time a connection may stay silent (default %1).").arg(defaults.idleTimeoutMs),
        QStringLiteral("ms"), QString::number(defaults.idleTimeoutMs));
    parser.addOptions(
        {portOption, dataOption, resetOption, maxConnectionsOption, headerTimeoutOption, idleTimeoutOption});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) return fail(QStringLiteral("--port needs a number from 0 to 65535."));
    const auto maxConnections = intOption(parser, maxConnectionsOption, 1, 100'000);
    if (!maxConnections) return fail(QStringLiteral("--max-connections needs a number from 1 to 100000."));
    const auto headerTimeout = intOption(parser, headerTimeoutOption, 100, 3'600'000);
    if (!headerTimeout) return fail(QStringLiteral("--header-timeout-ms needs a number from 100 to 3600000."));
    const auto idleTimeout = intOption(parser, idleTimeoutOption, 100, 3'600'000);
    if (!idleTimeout) return fail(QStringLiteral("--idle-timeout-ms needs a number from 100 to 3600000."));

    if (!security::init()) return fail(QStringLiteral("libsodium could not be initialised."));

    QString dataDir = parser.value(dataOption);
    if (dataDir.isEmpty()) {
        dataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                  QStringLiteral("/Velorane/devapi");
    }
    dataDir = QDir::cleanPath(QDir(dataDir).absolutePath());
    const bool existed = QDir(dataDir).exists();
    if (!QDir().mkpath(dataDir)) return fail(QStringLiteral("cannot create the data folder %1.").arg(dataDir));
    // The default folder is the stand-in's own; a folder given with --data is
    // only tightened when this run created it.
    if (!existed || !parser.isSet(dataOption))
        QFile::setPermissions(dataDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString dbPath = dataDir + QLatin1Char('/') + QLatin1String(kDatabaseFile);
    if (parser.isSet(resetOption)) {
        // Only the stand-in's own files, never anything else in the folder.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            const QString file = dbPath + QLatin1String(suffix);
            if (QFile::exists(file) && !QFile::remove(file))
                return fail(QStringLiteral("cannot delete %1.").arg(file));
        }
        DevApiServer::console(QStringLiteral("[devapi] stored data deleted (--reset)"));
    }

    Database db;
    try {
        db.open(dbPath);
    } catch (const DbError& error) {
        return fail(QStringLiteral("cannot open %1: %2").arg(dbPath, QString::fromUtf8(error.what())));
    }
    QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);

    ConnectionLimits limits;
    limits.maxBodyBytes = kMaxBodyBytes;
    // A note carries its photos inline.
    const QByteArray notes = QByteArray(DevApiServer::kPrefix) + "/notes";
    // An upload's bytes (a report's screenshot is up to 10 MiB).
    const QByteArray uploads = QByteArray(DevApiServer::kPrefix) + "/uploads/put/*";
    limits.routeBodyLimits = {{"POST", notes, kNoteBodyBytes},
                              {"PATCH", notes + "/*", kNoteBodyBytes},
                              {"POST", QByteArray(DevApiServer::kPrefix) + "/mocks/analyze-image", kScreenshotFormBytes},
                              {"PUT", uploads, DevApiServer::kScreenshotBytes}};
    limits.maxConnections = connectionCap(*maxConnections);
    limits.headerTimeoutMs = *headerTimeout;
    limits.idleTimeoutMs = *idleTimeout;
    ServerOptions options;
    // Streams are written to well within the idle time, so an open stream is
    // never taken for an idle connection.
    options.streamPingMs = qMin(kMaxStreamPingMs, qMax(limits.idleTimeoutMs / 3, 30));

    DevApiServer server(db, options);
    auto* tcp = new LimitedTcpServer(limits);
    if (!tcp->listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
        const QString error = tcp->errorString();
        delete tcp;
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(error));
    }
    server.bind(tcp);  // the HTTP server owns it from here
    const quint16 actualPort = tcp->serverPort();

    std::printf("%u\n", static_cast<unsigned>(actualPort));
    std::fflush(stdout);
    DevApiServer::console(QStringLiteral("[devapi] Velorane dev API on http://127.0.0.1:%1%2 (data: %3)")
                              .arg(actualPort)
                              .arg(QLatin1String(DevApiServer::kPrefix), dataDir));
    DevApiServer::console(QStringLiteral(
        "[devapi] development only: POST %1/dev/notifications and POST %1/dev/popups (loopback, no sign-in)")
                              .arg(QLatin1String(DevApiServer::kPrefix)));

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
            char byte;
            [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &byte, 1);
            DevApiServer::console(QStringLiteral("[devapi] stopping"));
            QCoreApplication::quit();
        });
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
    }

    const int code = app.exec();
    db.close();
    return code;
}
