#include "support/devapi_process.h"

#include "support/build_paths.h"
#include "base/singleton.h"
#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "core/sync_service.h"
#include "support/sandbox.h"
#include "support/wait.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <csignal>
#include <sys/prctl.h>

namespace testsupport {

DevApiProcess::DevApiProcess(bool autoStart) {
    m_process.setProgram(programPath());
    // Standard output carries the port line and standard error the console; merged, console text
    // could be taken for the port.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // The stand-in must not outlive a test that crashed.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    if (autoStart) start();
}

// Ends the child before m_data goes and removes the folder it works in.
DevApiProcess::~DevApiProcess() { stop(); }

QString DevApiProcess::programPath() { return QString::fromLocal8Bit(buildpaths::devapiProgram); }

// While the program runs, extraArgs is ignored and the call succeeds.
bool DevApiProcess::start(const QStringList& extraArgs) {
    if (isRunning()) return true;
    // A restart keeps the port, so clients keep their base URL.
    m_process.setArguments(QStringList{QStringLiteral("--port"), QString::number(m_port), QStringLiteral("--data"),
                                       m_data.path()} +
                           extraArgs);
    m_process.start(QIODevice::ReadOnly);
    // Generous: a loaded machine can take long to start a process; the wait
    // ends as soon as the port line is in.
    if (!m_process.waitForStarted(30'000)) return false;
    QDeadlineTimer deadline(60'000);
    // Ends on a whole line, an exited program or the deadline; with nothing to read, toUInt()
    // fails below.
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running && !deadline.hasExpired())
        m_process.waitForReadyRead(100);
    bool ok = false;
    const uint port = QString::fromLatin1(m_process.readLine()).trimmed().toUInt(&ok);
    // After a start on 40123, a line with 40124 fails, as clients hold the old address. 70000
    // fails too: the cast below would cut it to 4464.
    if (!ok || port == 0 || port > 65535 || (m_port != 0 && port != m_port)) {
        stop();
        return false;
    }
    m_port = static_cast<quint16>(port);
    return true;
}

void DevApiProcess::setEnvironmentVariable(const QString& name, const QString& value) {
    QProcessEnvironment env = m_process.processEnvironment();
    // A environment set on QProcess replaces the inherited one, so the first variable goes into a
    // copy of this process's.
    if (env.isEmpty()) env = QProcessEnvironment::systemEnvironment();
    env.insert(name, value);
    m_process.setProcessEnvironment(env);
}

void DevApiProcess::stop() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.terminate();
    if (!m_process.waitForFinished(10'000)) {
        m_process.kill();
        m_process.waitForFinished(5'000);
    }
    console();
}

QString DevApiProcess::origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

QString DevApiProcess::baseUrl() const { return origin() + QStringLiteral("/api/app/v1"); }

QString DevApiProcess::console() {
    // Reading drains the pipe's buffer, so the text is appended to keep earlier output for later
    // calls.
    m_console += QString::fromUtf8(m_process.readAllStandardError());
    return m_console;
}

QString DevApiProcess::lastCodeFor(const QString& target) {
    // Escaped because a phone's plus sign or an address's dot has a meaning in a pattern.
    const QRegularExpression line(QStringLiteral("code for %1: (\\d{6})").arg(QRegularExpression::escape(target)));
    // Each match overwrites the one before: after 111111 and then 222222 the result is 222222.
    QString code;
    auto it = line.globalMatch(console());
    while (it.hasNext()) code = it.next().captured(1);
    return code;
}

QString restartAndReplay(DevApiProcess& server) {
    Singletons::resetAll();
    LocalStorageService::instance().init();
    // Set before the session and sync start, so a request they make already aims at the port kept
    // from the last start.
    useStandIn(server);
    AuthService::instance().restoreCachedSession();
    SyncService::instance().init();
    if (!server.start()) return QStringLiteral("the stand-in did not start");
    useStandIn(server);
    if (!run(ConnectivityService::instance().probe())) return QStringLiteral("the stand-in was not reached");
    // An idle service with actions left, or an empty outbox during a pass, keeps the wait going.
    const bool replayed = waitUntil(
        [] { return SyncService::instance().isIdle() && LocalStorageService::instance().getOutbox().empty(); },
        kStandInReplyMs);
    return replayed ? QString() : QStringLiteral("the outbox was not replayed");
}

void useStandIn(const DevApiProcess& server) {
    ApiClient::instance().setBaseUrlForTesting(server.baseUrl());
    ApiClient::instance().setTimeoutMs(kStandInReplyMs);
}

QCoro::Task<std::optional<HttpReply>> exchange(QNetworkRequest request, QByteArray verb, QByteArray payload) {
    std::optional<HttpReply> reply;
    try {
        reply = co_await Http::send(request, verb, payload, kStandInReplyMs);
    } catch (const TransportException&) {
        reply.reset();
    }
    co_return reply;
}

}  // namespace testsupport
