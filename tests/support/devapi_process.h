#pragma once
// The local stand-in of the REST service (build/velorane-devapi), run as a
// child process for end-to-end tests: a free loopback port, a temporary data
// folder that outlives restarts of the process, and its console captured.
//
//   testsupport::DevApiProcess api;      // started
//   sandbox.useApi(api.baseUrl());
//   api.stop(); … api.start();           // same data, new port
//
// The child is told to end when the test process dies.

#include "core/http.h"

#include <QNetworkRequest>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <qcoro/qcorotask.h>

namespace testsupport {

class DevApiProcess {
public:
    // Starts at once unless `autoStart` is false.
    explicit DevApiProcess(bool autoStart = true);
    ~DevApiProcess();

    // Starts the program with its data folder and `extraArgs` (for example
    // "--reset"); waits for the port line. The first start takes a free port,
    // a restart the same one again. False when it did not start.
    bool start(const QStringList& extraArgs = {});
    // Stops it with SIGTERM and waits for it to end.
    void stop();
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // Sets a variable of the program's environment (for example TZ) for the
    // next start; the rest of the environment is this process's.
    void setEnvironmentVariable(const QString& name, const QString& value);

    quint16 port() const { return m_port; }
    QString origin() const;   // http://127.0.0.1:<port>
    QString baseUrl() const;  // origin + /api/app/v1
    QString dataDir() const { return m_data.path(); }

    // Everything the program printed on its console (stderr) so far.
    QString console();
    // The last one-time code printed for `target` (an e-mail or a phone), or
    // an empty text.
    QString lastCodeFor(const QString& target);

    static QString programPath();

private:
    QTemporaryDir m_data;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_console;
};

// How long a test gives the stand-in for one reply. Generous: it hashes
// passwords with a memory-hard function, which takes seconds on a loaded
// machine; a test still goes on as soon as the reply is in.
inline constexpr int kStandInReplyMs = 60'000;

// Points the app's REST client at the stand-in, with kStandInReplyMs for
// each reply.
void useStandIn(const DevApiProcess& server);

// The app started again on the same store while `server` comes back: the
// services made anew, the cached session restored, the stand-in started and
// probed, then the outbox replayed until it is empty. Empty when all that came
// about, else the step that failed.
QString restartAndReplay(DevApiProcess& server);

// One request over the app's transport; nothing when no server answered
// within kStandInReplyMs. The transport's failure is caught inside the
// coroutine: an exception that left it would never end the nested event loop
// of testsupport::run.
QCoro::Task<std::optional<HttpReply>> exchange(QNetworkRequest request, QByteArray verb, QByteArray payload);

}  // namespace testsupport
