#pragma once
// The pictures of NetworkImages come over the app's network manager. The
// session's bearer token goes only to the REST service's own origin over
// https (or to a loopback test server); any other host gets no token.

#include "ui/network_image.h"

#include <QUrl>

namespace shell {

// Whether a request to `url` may carry the session's bearer token: same
// scheme, host and port as `apiBase`, and https (plain http only towards a
// loopback host, as the local test server is).
bool mayCarryToken(const QUrl& url, const QUrl& apiBase);

class NetworkImageLoader final : public ui::ImageLoader {
public:
    QCoro::Task<Reply> fetch(QUrl url, bool withToken, int timeoutMs) override;
};

}  // namespace shell
