#pragma once
// One exchange with the REST stand-in over the app's own transport.

#include "base/json.h"
#include "core/http.h"
#include "support/devapi_process.h"

#include <QNetworkRequest>
#include <qcoro/qcorotask.h>

namespace devapitest {

struct Answer {
    int status = 0;  // 0: no server answered
    Json body;       // the reply read as JSON (null when it is not)
    QByteArray text;  // the reply as sent
    QByteArray contentType;
    QString message() const { return json::str(body, {"message"}); }
};

inline QCoro::Task<Answer> send(QNetworkRequest request, QByteArray verb, QByteArray payload) {
    const std::optional<HttpReply> reply = co_await testsupport::exchange(request, verb, payload);
    if (!reply) co_return Answer{};
    co_return Answer{reply->status, json::parse(reply->body).value_or(Json()), reply->body,
                     reply->header("Content-Type")};
}

}  // namespace devapitest
