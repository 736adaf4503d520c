#include "support/wait.h"

#include "core/http.h"
#include "core/sync_service.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QThreadPool>
#include <QTimer>

namespace testsupport {

namespace {

// How often a wait looks again at a condition no event has changed.
constexpr int kPollTickMs = 5;

bool isEventStream(const QNetworkReply* reply) {
    return reply->request().rawHeader("Accept") == "text/event-stream";
}

QList<QNetworkReply*> unfinishedReplies(bool withEventStreams) {
    QList<QNetworkReply*> out;
    for (QNetworkReply* r : Http::manager().findChildren<QNetworkReply*>()) {
        if (r->isFinished()) continue;
        if (!withEventStreams && isEventStream(r)) continue;
        out << r;
    }
    return out;
}

// Whether anything the app started is still under way.
bool busy() {
    for (const QNetworkReply* r : unfinishedReplies(true)) {
        if (!isEventStream(r)) return true;
        if (!r->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return true;
    }
    if (SyncService::exists() && !SyncService::instance().isIdle()) return true;
    return QThreadPool::globalInstance()->activeThreadCount() > 0;
}

}  // namespace

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    if (condition()) return true;
    // Sleeps until something happens instead of spinning a core, which a
    // loaded machine needs for the servers and programs the test waits on.
    // The tick wakes the loop for conditions that change without an event
    // here (work on another thread, a child process's output).
    QTimer tick;
    tick.start(kPollTickMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void settle() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool waitForReplies(int timeoutMs) {
    return waitUntil([] { return unfinishedReplies(/*withEventStreams=*/false).isEmpty(); }, timeoutMs);
}

int openReplies() { return static_cast<int>(unfinishedReplies(true).size()); }

bool waitForIdle(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    int quietPasses = 0;
    while (quietPasses < 2) {
        settle();
        if (!busy()) {
            ++quietPasses;
            continue;
        }
        quietPasses = 0;
        if (!waitUntil([] { return !busy(); }, static_cast<int>(std::max<qint64>(0, deadline.remainingTime())))) {
            return false;
        }
    }
    return true;
}

}  // namespace testsupport
