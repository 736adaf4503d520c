// In-app notifications and their server-sent-events stream.
#include "security.h"
#include "server.h"

#include <QHttpServerResponder>
#include <QTcpSocket>

namespace {

using M = QHttpServerRequest::Method;

// Builds one event, for example "event: unread", then "data: {"count":3}", then the blank line
// that tells the client the event is complete. The compact dump escapes line breaks inside texts,
// so the data always fits its single line. Invalid UTF-8 is replaced, where the default handler
// would throw.
QByteArray eventText(const QByteArray& event, const Json& data) {
    return "event: " + event + "\ndata: " +
           QByteArray::fromStdString(data.dump(-1, ' ', false, Json::error_handler_t::replace)) + "\n\n";
}

}  // namespace

// Values are read by position, so each SELECT whose rows come here must list the columns in
// exactly this order.
Json DevApiServer::notificationJson(Statement& row) const {
    // Columns: id, title, body, type, is_read, created_at, link.
    return Json{{"id", row.text(0).toStdString()},
                {"title", row.text(1).toStdString()},
                {"body", row.text(2).toStdString()},
                {"type", row.text(3).toStdString()},
                {"isRead", row.integer(4) != 0},
                {"createdAt", api::isoUtc(row.integer(5)).toStdString()},
                {"link", row.isNull(6) ? Json() : Json(row.text(6).toStdString())}};
}

// Stores first and publishes afterwards, so a student with no open stream still finds the
// notification in the list. An empty type becomes GENERAL and an empty link becomes NULL.
Json DevApiServer::createNotification(const QString& userId, const QString& title, const QString& body,
                                      const QString& type, const QString& link) {
    const QString id = security::newId();
    m_db.run(
        "INSERT INTO notifications (id, user_id, title, body, type, link, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, NULLIF(?6, ''), ?7)",
        id, userId, title, body, type.isEmpty() ? QStringLiteral("GENERAL") : type, link, api::nowMs());
    // Read back from the table so that the event and the returned value carry the stored row,
    // including is_read, which the insert leaves to the table.
    auto row = m_db.query("SELECT id, title, body, type, is_read, created_at, link FROM notifications WHERE id = ?1", id);
    row.next();
    const Json notification = notificationJson(row);
    publish(userId, "notification", notification);
    // Sent after the insert, so the count already includes the new notification.
    publishUnread(userId);
    return notification;
}

int DevApiServer::unreadCount(const QString& userId) const {
    // The cast is needed because query is not const; the statement itself only reads.
    auto row = const_cast<Database&>(m_db).query(
        "SELECT COUNT(*) FROM notifications WHERE user_id = ?1 AND is_read = 0", userId);
    return row.next() ? static_cast<int>(row.integer(0)) : 0;
}

void DevApiServer::publish(const QString& userId, const QByteArray& event, const Json& data) {
    auto it = m_streams.find(userId);
    if (it == m_streams.end()) return;
    // Built once and written to each of the student's streams, since several may be open at the
    // same time.
    const QByteArray text = eventText(event, data);
    for (const Stream& s : std::as_const(*it)) {
        // Closed streams are only skipped here; pingStreams is what takes them off the list.
        if (s.socket && s.socket->state() == QAbstractSocket::ConnectedState) {
            s.socket->write(text);
            s.socket->flush();
        }
    }
}

void DevApiServer::publishUnread(const QString& userId) {
    // The test spares the count query when the student has no stream.
    if (m_streams.contains(userId)) publish(userId, "unread", Json{{"count", unreadCount(userId)}});
}

void DevApiServer::pingStreams() {
    for (auto it = m_streams.begin(); it != m_streams.end();) {
        QList<Stream>& list = it.value();
        // Walks backwards because removeAt shifts the later entries down: removing index 1 of 3
        // moves only index 2, which has already been visited.
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            Stream& s = list[i];
            if (!s.socket || s.socket->state() != QAbstractSocket::ConnectedState) {
                list.removeAt(i);
                continue;
            }
            // A stream lives only as long as the sign-in that opened it.
            if (!accessTokenValid(s.tokenHash)) {
                // Disconnected before the entry is removed, because s refers into the list and is
                // no longer valid afterwards.
                s.socket->disconnectFromHost();
                list.removeAt(i);
                continue;
            }
            // A line starting with a colon is a comment in an event stream, so clients ignore it
            // while the connection still sees traffic.
            s.socket->write(": ping\n\n");
            s.socket->flush();
        }
        // Erasing gives the next position, so the iterator is advanced by hand only when the
        // student keeps a stream.
        if (list.isEmpty()) it = m_streams.erase(it);
        else ++it;
    }
}

void DevApiServer::addNotificationRoutes() {
    route(M::Get, "/notifications", Access::Student, [this](Request& r) {
        int limit = 30;
        const QString limitText = r.queryValue(QStringLiteral("limit"));
        if (!limitText.isEmpty()) {
            bool ok = false;
            limit = limitText.toInt(&ok);
            // Out-of-range values are refused, not clamped: 0, 101 and "abc" all answer 400, while
            // a missing or empty limit means 30.
            if (!ok || limit < 1 || limit > 100) throw HttpError{400, QStringLiteral("limit must be 1 to 100.")};
        }
        // Several notifications can share one millisecond; rowid then puts the later insert first.
        auto rows = m_db.query(
            "SELECT id, title, body, type, is_read, created_at, link FROM notifications WHERE user_id = ?1 "
            "ORDER BY created_at DESC, rowid DESC LIMIT ?2",
            r.userId, limit);
        Json items = Json::array();
        while (rows.next()) items.push_back(notificationJson(rows));
        return Reply{200, {{"items", items}}};
    });

    route(M::Get, "/notifications/unread-count", Access::Student,
          [this](Request& r) { return Reply{200, {{"count", unreadCount(r.userId)}}}; });

    route(M::Post, "/notifications/mark-all-read", Access::Student, [this](Request& r) {
        // Limited to unread rows so that the change count means newly read ones. A second call
        // reports 0 and sends no event.
        m_db.run("UPDATE notifications SET is_read = 1 WHERE user_id = ?1 AND is_read = 0", r.userId);
        const int updated = m_db.changes();
        if (updated > 0) publishUnread(r.userId);
        return Reply{200, {{"ok", true}, {"updated", updated}}};
    });

    route(M::Patch, "/notifications/:id/read", Access::Student, [this](Request& r) {
        const QString id = r.params.value(0);
        // Matching on the user as well makes another student's notification answer as not found.
        auto row = m_db.query("SELECT is_read FROM notifications WHERE id = ?1 AND user_id = ?2", id, r.userId);
        if (!row.next()) api::notFound(QStringLiteral("Notification not found."));
        // Marking a read notification again succeeds without a write or an event.
        if (row.integer(0) == 0) {
            m_db.run("UPDATE notifications SET is_read = 1 WHERE id = ?1 AND user_id = ?2", id, r.userId);
            publishUnread(r.userId);
        }
        return Reply{200, {{"ok", true}}};
    });

    route(M::Delete, "/notifications/:id", Access::Student, [this](Request& r) {
        const QString id = r.params.value(0);
        auto row = m_db.query("SELECT is_read FROM notifications WHERE id = ?1 AND user_id = ?2", id, r.userId);
        if (!row.next()) api::notFound(QStringLiteral("Notification not found."));
        // Taken before the delete, while the row still exists. Removing a read notification leaves
        // the unread count as it was, so no event is due.
        const bool wasUnread = row.integer(0) == 0;
        m_db.run("DELETE FROM notifications WHERE id = ?1 AND user_id = ?2", id, r.userId);
        if (wasUnread) publishUnread(r.userId);
        return Reply{200, {{"ok", true}}};
    });

    // The stream is authorised by the Authorization header alone; a token in
    // the query is ignored (and never logged).
    route(M::Get, "/notifications/stream", Access::Student, [this](Request& r) {
        QTcpSocket* socket = r.socket;
        QHttpServerResponder responder = makeResponder(*r.raw, socket);
        // The responder writes only the status line and headers; the blank line that ends them and
        // all events go directly to the socket, so this order must be kept.
        responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
        responder.writeHeader("Content-Type", "text/event-stream; charset=utf-8");
        responder.writeHeader("Cache-Control", "no-cache");
        responder.writeHeader("Connection", "close");
        // No length: the body runs until the connection closes.
        socket->write("\r\n");
        // Gives the client its starting count without a second request.
        socket->write(eventText("hello", Json{{"unread", unreadCount(r.userId)}}));
        socket->flush();
        // Registered after the greeting, so "hello" is the first event on the stream. The token
        // hash is kept for the sign-in check in pingStreams.
        m_streams[r.userId].append(Stream{socket, r.tokenHash});
        // The response has already been started by hand, so no ordinary reply with a body may
        // follow.
        return Reply::stream();
    });
}
