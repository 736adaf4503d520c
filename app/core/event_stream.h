#pragma once
// How the notification stream's connection is opened. The app installs the
// network transport at start-up; while none is installed the stream stays
// closed and never reconnects (tests that exercise the stream install one
// for their own scope).

class QNetworkReply;
class QNetworkRequest;

class EventStreamTransport {
public:
    virtual ~EventStreamTransport() = default;
    // Sends `request` and gives the reply that streams the events.
    virtual QNetworkReply* open(const QNetworkRequest& request) = 0;

    // The installed transport, or nullptr.
    static EventStreamTransport* installed();
    // Installs `transport` (not owned); nullptr: none.
    static void install(EventStreamTransport* transport);
};

// Over the application's network manager (Http::manager()).
class NetworkEventStream final : public EventStreamTransport {
public:
    QNetworkReply* open(const QNetworkRequest& request) override;
};
