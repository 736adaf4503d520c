/*
 * Keeps the student's notification list and unread count current from three sources: the server's
 * replies, the local cache and a live event stream. Fetched lists pass through the overlay of
 * unsent changes before they are cached and published, so the student's own edits survive a
 * refresh. Edits go to the cache first and then to the server or the outbox. The stream runs as a
 * cycle of start, head, data and finish; failures and closures lead to scheduleReconnect(), which
 * clears the old reply before arming the timer. Handlers compare their reply with m_reply, because
 * a step may have dropped it.
 */
#include "core/notifications_service.h"

#include "core/api_client.h"
#include "core/http.h"
#include "core/local_storage_service.h"
#include "base/log.h"
#include "base/sse_parser.h"
#include "core/pending_overlay.h"
#include "core/sync_service.h"
#include "core/event_stream.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace {

const QString kSseTag = QStringLiteral("[Notifications SSE] ");

// The reply's error text without the request's address, whose query
// carries the access token.
QString streamErrorText(QNetworkReply* reply) {
    QString text = reply->errorString();
    const QUrl url = reply->url();
    const QString bare = url.toString(QUrl::RemoveQuery);
    // The error text may quote the address fully encoded or in its default spelling, so both are
    // replaced by the address without its query.
    text.replace(url.toString(QUrl::FullyEncoded), bare);
    text.replace(url.toString(), bare);
    return text;
}

// A change of the list for the server; one it cannot take now is queued
// under `customId` (a later change of the same kind replaces it).
ServerChange outboxChange(const QString& method, const QString& endpoint, const std::optional<QString>& customId,
                          const QString& failureTag) {
    ServerChange change;
    change.method = method;
    change.endpoint = endpoint;
    change.customId = customId;
    change.failureTag = failureTag;
    change.outboxErrorTag = QStringLiteral("Notifications outbox unavailable");
    return change;
}

// The queued read marks and deletions of the signed-in student, laid over
// every list the server sends until the outbox has sent them.
const PendingOverlay& queuedChanges() {
    // Built once, on first use. The patterns must match the methods and endpoints that markRead(),
    // markAllRead() and del() queue; if one changes alone, a fetched list would undo the student's
    // unsent change on screen.
    static const PendingOverlay overlay =
        PendingOverlay()
            .edits(QStringLiteral("PATCH"), QStringLiteral("/notifications/{id}/read"),
                   [](Json& record, const Json&) { record["isRead"] = true; })
            .editsAll(QStringLiteral("POST"), QStringLiteral("/notifications/mark-all-read"),
                      [](Json& record, const Json&) { record["isRead"] = true; })
            .deletes(QStringLiteral("DELETE"), QStringLiteral("/notifications/{id}"));
    return overlay;
}

bool signedIn() { return ApiClient::instance().isAuthenticated(); }

int unreadRecords(const Json& records) {
    int n = 0;
    for (const auto& r : records) {
        // A record without a readable isRead counts as unread; an element that is not an object is
        // not counted.
        if (r.is_object() && !json::strictBool(r, "isRead").value_or(false)) ++n;
    }
    return n;
}

}  // namespace

NotificationsService::NotificationsService() {
    connect(&m_reconnectTimer, &ClockTimer::timeout, this, [this] {
        // The token is read again when the timer fires, since the session may have changed during
        // the wait.
        const auto& token = ApiClient::instance().accessToken();
        if (token && !token->isEmpty()) startStream();
    });
}

// Stops the timer and cuts the reply's signals, so neither calls into a destroyed service. An
// unfinished reply then deletes itself.
NotificationsService::~NotificationsService() { stopStream(); }

// Streaming is off while no transport is installed. startStream() relies on this check before it
// uses the transport.
bool NotificationsService::streamDisabled() const { return EventStreamTransport::installed() == nullptr; }

QList<AppNotification> NotificationsService::readList(const Json& array) const {
    QList<AppNotification> out;
    // Anything but an array reads as an empty list, and elements that are not objects are skipped.
    if (!array.is_array()) return out;
    for (const auto& element : array) {
        if (!element.is_object()) continue;
        try {
            out.append(AppNotification::fromJson(element));
        } catch (const std::exception& e) {
            // One damaged cache entry must not hide the others.
            vlog::debug(QStringLiteral("Notifications cache entry unreadable"), e);
        }
    }
    return out;
}

void NotificationsService::publish(const QList<AppNotification>& list) { notifications = list; }

// A cache that cannot be read publishes an empty list. The unread count is left alone, so callers
// that need it to match must set it themselves.
QList<AppNotification> NotificationsService::getCached() {
    QList<AppNotification> list;
    try {
        list = readList(LocalStorageService::instance().getEntityList(QString::fromLatin1(kCacheKey)));
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Notifications cache unavailable"), e);
    }
    publish(list);
    return list;
}

QCoro::Task<QList<AppNotification>> NotificationsService::fetch() {
    // The service may be destroyed while the request is under way, so self is checked after the
    // wait before any member is touched.
    QPointer<NotificationsService> self(this);
    bool failed = false;
    QString failure;
    // Signed out there is nobody to ask for, and no list to show.
    if (!signedIn()) co_return {};
    try {
        Json query = Json::object();
        query["limit"] = std::string("30");
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/notifications"), std::move(query));
        if (!self) co_return {};
        const Json* items = json::member(reply, "items");
        if (reply.is_object() && items && items->is_array()) {
            Json server = Json::array();
            for (const auto& element : *items) {
                if (!element.is_object()) continue;
                // Reading and writing each record back brings it into the cache's own form. A
                // record that fromJson() rejects ends the whole attempt, and the cached list is
                // used instead.
                server.push_back(AppNotification::fromJson(element).toJson());
            }
            // Kept without the overlay: countWithQueued() compares this list with its overlaid
            // form, and would find no difference if the changes were already in it.
            m_serverCopy = server;
            // What the student changed here and the outbox has not sent yet
            // stays changed.
            const Json shown = queuedChanges().apply(server);
            const QList<AppNotification> list = readList(shown);
            // The overlaid list is what gets cached, so a later offline read shows the unsent
            // changes too.
            LocalStorageService::instance().saveEntityList(QString::fromLatin1(kCacheKey), shown);
            publish(list);
            unreadCount = AppNotification::unreadIn(list);
            co_return list;
        }
    } catch (...) {
        // The failure is only noted here; the fallback below first has to check that the service
        // still exists.
        failed = true;
        failure = vlog::describeCurrent();
    }
    // Reached after a failure and also after a reply without an items array. Only the former is
    // logged; both fall back to the cache.
    if (!self) co_return {};
    if (failed) vlog::debug(QStringLiteral("Notifications fetch offline fallback"), failure);
    const QList<AppNotification> cached = getCached();
    unreadCount = AppNotification::unreadIn(cached);
    co_return cached;
}

QCoro::Task<void> NotificationsService::refreshUnreadCount() {
    if (!signedIn()) co_return;  // the count is a signed-in student's
    QPointer<NotificationsService> self(this);
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/notifications/unread-count"));
        if (!self) co_return;
        if (reply.is_object()) {
            const Json* count = json::member(reply, "count");
            if (count) {
                if (!count->is_number()) throw json::TypeError("count is not a number");
                // A number that does not fit an int is refused, so it cannot wrap into a wrong
                // count. The count shown before then stays.
                const auto value = json::fitInt(json::asInteger(*count));
                if (!value) throw json::TypeError("count is out of range");
                unreadCount = countWithQueued(*value);
            }
        }
    } catch (...) {
        // No member is used here, because the request can also fail after the service is gone.
        vlog::debug(QStringLiteral("Unread count unavailable"), vlog::describeCurrent());
    }
}

// Corrects the server's count for changes it has not received. With a server count of 12, 5 unread
// in its last list and 3 left after the overlay, 2 are hidden and the result is 10.
int NotificationsService::countWithQueued(int serverCount) const {
    const std::vector<SyncAction> queued = queuedChanges().pending();
    if (queued.empty()) return serverCount;
    for (const auto& a : queued) {
        // Everything is read once the queued "mark all read" goes out.
        if (a.endpoint == QLatin1String("/notifications/mark-all-read")) return 0;
    }
    // The unread ones of the server's last list that queued marks and
    // deletions hide.
    const int hidden = unreadRecords(m_serverCopy) - unreadRecords(queuedChanges().apply(m_serverCopy, queued));
    // The list and the count come from separate requests and may disagree, so the result is held
    // at zero or above.
    return std::max(0, serverCount - hidden);
}

// Marks the first entry with this id, then saves and publishes the list. An unknown id changes
// nothing and returns false.
bool NotificationsService::updateCached(const QString& id) {
    auto& store = LocalStorageService::instance();
    Json cached = store.getEntityList(QString::fromLatin1(kCacheKey));
    for (auto& element : cached) {
        if (json::idOf(element) != id) continue;
        element["isRead"] = true;
        store.saveEntityList(QString::fromLatin1(kCacheKey), cached);
        publish(readList(cached));
        return true;
    }
    return false;
}

// Each change is made in the cache first; one the cache cannot take is not
// sent and waits in the outbox, as does one the server cannot take now.

QCoro::Task<void> NotificationsService::markRead(QString id) {
    // The customId holds the notification's id, for example "notif_read_42", so marking the same
    // one again replaces its queued entry while marks of others stay separate.
    const ServerChange change = outboxChange(
        QStringLiteral("PATCH"), QStringLiteral("/notifications/") + ApiClient::segment(id) + QStringLiteral("/read"),
        QStringLiteral("notif_read_") + id, QStringLiteral("Mark read offline fallback"));
    try {
        updateCached(id);
        if (unreadCount.value() > 0) unreadCount = unreadCount.value() - 1;
    } catch (...) {
        SyncService::instance().queueUnsent(change, vlog::describeCurrent());
        co_return;
    }
    // Sending stands outside the try block because C++ allows no co_await inside a catch handler.
    co_await SyncService::instance().sendOrQueue(change);
}

QCoro::Task<void> NotificationsService::markAllRead() {
    const ServerChange change =
        outboxChange(QStringLiteral("POST"), QStringLiteral("/notifications/mark-all-read"),
                     QStringLiteral("notif_read_all"), QStringLiteral("Mark all read offline fallback"));
    try {
        auto& store = LocalStorageService::instance();
        Json cached = store.getEntityList(QString::fromLatin1(kCacheKey));
        for (auto& element : cached) element["isRead"] = true;
        // Saved before it is published: if the store throws, the list and the count on screen stay
        // as they were and the change goes to the outbox.
        store.saveEntityList(QString::fromLatin1(kCacheKey), cached);
        publish(readList(cached));
        unreadCount = 0;
    } catch (...) {
        SyncService::instance().queueUnsent(change, vlog::describeCurrent());
        co_return;
    }
    co_await SyncService::instance().sendOrQueue(change);
}

QCoro::Task<void> NotificationsService::del(QString id) {
    // A deletion has no customId, so there is no key under which a later change could replace it.
    const ServerChange change =
        outboxChange(QStringLiteral("DELETE"), QStringLiteral("/notifications/") + ApiClient::segment(id), std::nullopt,
                     QStringLiteral("Delete notification offline fallback"));
    try {
        auto& store = LocalStorageService::instance();
        const Json cached = store.getEntityList(QString::fromLatin1(kCacheKey));
        // An unknown id leaves the list as it was, and the request is still sent.
        Json rest = Json::array();
        for (const auto& element : cached) {
            if (json::idOf(element) != id) rest.push_back(element);
        }
        store.saveEntityList(QString::fromLatin1(kCacheKey), rest);
        const QList<AppNotification> list = readList(rest);
        publish(list);
        // Counted again from what remains, since the deleted entry may have been read or unread.
        unreadCount = AppNotification::unreadIn(list);
    } catch (...) {
        SyncService::instance().queueUnsent(change, vlog::describeCurrent());
        co_return;
    }
    co_await SyncService::instance().sendOrQueue(change);
}

// ---------------------------------------------------------------------------
// The event stream.

void NotificationsService::onSessionStarted() {
    // The list in memory is this student's cache, never a previous student's
    // list (a stream arrival is added to it and written back).
    getCached();
    startStream();
    // Needed because getCached() does not set the count. The task is not awaited; it runs on by
    // itself. The full list is fetched later, when the stream says "hello".
    refreshUnreadCount();
}

void NotificationsService::onSessionEnded() {
    // The stream stops first, so no late event can refill the list emptied below. The stored cache
    // is not touched here.
    stopStream();
    // A list left over from this student would distort the next one's count in countWithQueued().
    m_serverCopy = Json::array();
    publish({});
    unreadCount = 0;
}

void NotificationsService::startStream() {
    auto& api = ApiClient::instance();
    // A held reply means a stream exists, and m_isConnecting covers the time until its head
    // arrives, including the open() call before m_reply is set. Repeated calls therefore never
    // open a second stream.
    if (streamDisabled() || m_reply || m_isConnecting || !api.isAuthenticated()) return;
    m_isConnecting = true;
    m_reconnectTimer.stop();

    const QString token = api.accessToken().value_or(QString());
    if (token.isEmpty()) {
        // Left set, the flag would block every later start.
        m_isConnecting = false;
        return;
    }
    QNetworkReply* reply = nullptr;
    try {
        // The token travels in the query (encoded as a URI component) and in
        // the Authorization header; neither is ever written to the log.
        const QByteArray address = (api.baseUrl() + QStringLiteral("/notifications/stream?token=")).toUtf8() +
                                   QUrl::toPercentEncoding(token, "!~*'()");
        // The bytes are already encoded, so they are parsed as such: a token "a+b/c" arrives as
        // "a%2Bb%2Fc", and its plus cannot be taken for a space.
        const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
        // Thrown into the handler below, so a bad address is logged and retried like a failed
        // open.
        if (!url.isValid() || url.scheme().isEmpty()) throw std::runtime_error("the stream address is not valid");
        QNetworkRequest request(url);
        request.setRawHeader("Accept", "text/event-stream");
        request.setRawHeader("Cache-Control", "no-cache");
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        // A redirect is answered like any other status: the token never
        // follows it to another address.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        reply = EventStreamTransport::installed()->open(request);
    } catch (const std::exception& e) {
        m_isConnecting = false;
        vlog::line(kSseTag + QStringLiteral("Init error: ") + vlog::describe(e));
        scheduleReconnect();
        return;
    }
    m_reply = reply;
    m_headSeen = false;
    // Each connection remembers its own reply, which lets the handlers ignore signals from one
    // that has been replaced.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { onStreamHead(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onStreamData(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onStreamFinished(reply); });
}

void NotificationsService::onStreamHead(QNetworkReply* reply) {
    if (reply != m_reply || m_headSeen) return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status the head is not complete; m_headSeen stays false and a later signal tries
    // again.
    if (!status.isValid()) return;
    // Set before the status is judged: a seen head without a parser is how dropReply() recognises
    // a refused connection.
    m_headSeen = true;
    m_isConnecting = false;
    if (status.toInt() != 200) {
        vlog::line(kSseTag + QStringLiteral("Connection failed status=") + QString::number(status.toInt()));
        scheduleReconnect();
        return;
    }
    vlog::line(kSseTag + QStringLiteral("Connected to stream"));
    // Only a 200 resets the back-off, so refusals in a row wait longer, while a stream that had
    // connected starts again from the shortest delay.
    m_reconnectAttempts = 0;
    // A parser dropped by stopStream() while it still reads a chunk
    // dispatches nothing more.
    const quint64 generation = m_generation;
    m_parser = std::make_shared<SseParser>([this, generation](const QString& event, const QString& data) {
        if (generation == m_generation && m_parser) handleSseEvent(event, data);
    });
}

void NotificationsService::onStreamData(QNetworkReply* reply) {
    if (reply != m_reply) return;
    if (!m_headSeen) onStreamHead(reply);
    // The head may just have dropped the reply, or its status may still be missing. In the latter
    // case the bytes stay in the reply for the next call.
    if (reply != m_reply || !m_parser) return;
    const std::shared_ptr<SseParser> parser = m_parser;  // kept alive while it reads
    if (!parser->feedBytes(reply->readAll())) {
        // Bytes that are not UTF-8, or a line or an event past its limit: the
        // event is dropped and the stream opened again after the back-off.
        vlog::line(kSseTag + QStringLiteral("Stream error: ") + parser->error());
        scheduleReconnect();
    }
}

// Works through what is left in order: head, remaining bytes, end of input. Each step can run
// callbacks that drop the reply, hence the check after each one.
void NotificationsService::onStreamFinished(QNetworkReply* reply) {
    if (reply != m_reply) return;
    if (!m_headSeen) onStreamHead(reply);
    if (reply != m_reply) return;  // the head scheduled a reconnect
    // The request ended before any response, for instance when the host could not be reached.
    if (!m_headSeen) {
        m_isConnecting = false;
        vlog::line(kSseTag + QStringLiteral("Request error: ") + streamErrorText(reply));
        scheduleReconnect();
        return;
    }
    if (reply->bytesAvailable() > 0) onStreamData(reply);
    if (reply != m_reply) return;
    if (const std::shared_ptr<SseParser> parser = m_parser) parser->finish();
    if (reply != m_reply) return;
    if (reply->error() != QNetworkReply::NoError) {
        vlog::line(kSseTag + QStringLiteral("Stream error: ") + streamErrorText(reply));
    } else {
        vlog::line(kSseTag + QStringLiteral("Stream closed"));
    }
    // A stream the server closes without an error is opened again as well.
    scheduleReconnect();
}

void NotificationsService::handleSseEvent(const QString& event, const QString& data) {
    vlog::line(kSseTag + QStringLiteral("Event: ") + event);
    if (event == QLatin1String("hello")) {
        // Catches up on whatever arrived while no stream was open. Neither task is awaited, so the
        // parser can go on reading.
        fetch();
        refreshUnreadCount();
        return;
    }
    if (event == QLatin1String("unread")) {
        // The event's data is not used; the count is asked from the server, so queued changes are
        // taken into account.
        refreshUnreadCount();
        return;
    }
    if (event == QLatin1String("notification")) {
        try {
            json::ParseFailure failure{};
            const auto parsed = json::parse(data, &failure);
            if (!parsed) throw std::runtime_error("the payload is " + json::describe(failure).toStdString());
            if (parsed->is_object()) onNewNotification(AppNotification::fromJson(*parsed));
        } catch (const std::exception& e) {
            vlog::line(kSseTag + QStringLiteral("Failed to parse payload: ") + vlog::describe(e));
        }
        return;
    }
    // Any other event, "message" included: only an object with an id counts.
    try {
        // Events of unknown kinds need not carry JSON, so one that cannot be read is passed over
        // without a log line.
        const auto parsed = json::parse(data);
        if (parsed && parsed->is_object() && json::member(*parsed, "id")) {
            onNewNotification(AppNotification::fromJson(*parsed));
        }
    } catch (...) {
    }
}

void NotificationsService::onNewNotification(const AppNotification& notification) {
    const QList<AppNotification>& current = notifications.value();
    // A fetch may already have brought this notification, or the stream may repeat it. A known id
    // is ignored and the entry in the list stays as it is.
    const bool known = std::any_of(current.begin(), current.end(),
                                   [&](const AppNotification& n) { return n.id == notification.id; });
    if (known) return;
    QList<AppNotification> next;
    next.reserve(current.size() + 1);
    next.append(notification);
    next.append(current);
    // Published before the cache is written, so an arrival is shown even when the write fails.
    publish(next);
    try {
        Json cached = Json::array();
        // The cache is overwritten from the list in memory, which is why that list must hold the
        // stored entries before the stream starts.
        for (const auto& n : next) cached.push_back(n.toJson());
        LocalStorageService::instance().saveEntityList(QString::fromLatin1(kCacheKey), cached);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Notifications cache write failed"), e);
    }
    unreadCount = AppNotification::unreadIn(next);
}

void NotificationsService::scheduleReconnect() {
    // Clears the old reply and timer first; startStream() would otherwise refuse to open a new
    // one.
    stopStream();
    const auto& token = ApiClient::instance().accessToken();
    // Without a transport or a token the stream stays stopped and no retry is armed.
    if (streamDisabled() || !token || token->isEmpty()) return;
    ++m_reconnectAttempts;
    // The delay grows by 4 seconds per attempt: 4, 8, 12, up to 28 at the seventh. The eighth
    // would be 32 and is held at 30.
    const int seconds = std::clamp(4 * m_reconnectAttempts, 3, 30);
    vlog::line(kSseTag + QStringLiteral("Reconnecting in %1s (attempt #%2)...").arg(seconds).arg(m_reconnectAttempts));
    m_reconnectTimer.stop();
    m_reconnectTimer.start(qint64(seconds) * 1000);
}

void NotificationsService::dropReply() {
    // Makes the callback of the current parser stale, even if that parser is still in the middle
    // of a chunk.
    ++m_generation;
    // A refused connection (a head that is not 200) ends by itself once its
    // body is read; cutting it at once makes the network layer report the
    // error twice.
    const bool refused = m_headSeen && !m_parser;
    m_parser.reset();
    if (QNetworkReply* reply = m_reply.data()) {
        // Cleared before the reply is let go, so the handlers no longer recognise it.
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        if (reply->isFinished()) {
            // Deleted later, not at once, because this can run inside one of the reply's own
            // signals.
            reply->deleteLater();
        } else {
            connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
            // The abort waits for the event loop, and a refused reply gets 2 seconds to end by
            // itself. With the reply as context, the timer does nothing if it is deleted sooner;
            // aborting emits finished, which triggers the deletion above.
            QTimer::singleShot(refused ? 2000 : 0, reply, [reply] {
                if (!reply->isFinished()) reply->abort();
            });
        }
    }
    m_reply = nullptr;
    m_headSeen = false;
}

// May be called with no stream open. The attempt counter is kept, so scheduleReconnect() can stop
// the stream and still lengthen the delay.
void NotificationsService::stopStream() {
    m_reconnectTimer.stop();
    dropReply();
    m_isConnecting = false;
}
