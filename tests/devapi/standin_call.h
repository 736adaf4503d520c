#pragma once
// One request to the REST stand-in over the app's own transport, as the
// stand-in's tests make them.

#include "base/json.h"
#include "core/http.h"
#include "support/devapi_process.h"
#include "support/sandbox.h"

#include <QNetworkRequest>
#include <QUrl>

namespace standintest {

struct Answer {
    int status = 0;  // 0: no server answered
    Json body;
    QByteArray text;
    QByteArray contentType;
    QString message() const { return json::str(body, {"message"}); }
};

inline QCoro::Task<Answer> sendRequest(QNetworkRequest request, QByteArray verb, QByteArray payload) {
    const std::optional<HttpReply> reply = co_await testsupport::exchange(request, verb, payload);
    if (!reply) co_return Answer{};
    co_return Answer{reply->status, json::parse(reply->body).value_or(Json()), reply->body,
                     reply->header("Content-Type")};
}

// `verb` on `path` below the API base, with a JSON body unless it is null and
// the student's bearer token when one is given.
inline Answer call(const testsupport::DevApiProcess& api, const QByteArray& verb, const QString& path,
                   const Json& body = nullptr, const QString& token = {}) {
    QNetworkRequest request(QUrl(api.baseUrl() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    const QByteArray payload = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
    return testsupport::run(sendRequest(request, verb, payload));
}

}  // namespace standintest
