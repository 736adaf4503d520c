/*
 * Holds the installed transport's pointer, null until install(), so callers test installed()
 * before open(); the network version sends a plain GET.
 */
#include "core/event_stream.h"

#include "core/http.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
EventStreamTransport* g_transport = nullptr;
}

EventStreamTransport* EventStreamTransport::installed() { return g_transport; }

void EventStreamTransport::install(EventStreamTransport* transport) { g_transport = transport; }

QNetworkReply* NetworkEventStream::open(const QNetworkRequest& request) { return Http::manager().get(request); }
