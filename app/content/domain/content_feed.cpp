/*
 * Fetches a content list and writes one to its store for the feed template; request errors reach
 * the caller, store errors end as log lines.
 */
#include "content/domain/content_feed.h"

#include "core/api_client.h"

namespace contentfeed {

QCoro::Task<Json> fetchList(const ContentSource& source) {
    // Copied before the wait, so nothing reads through the reference after it.
    const QString path = source.path;
    const std::string wrapper = source.wrapperKey;
    const Json reply = co_await ApiClient::instance().get(path);
    if (const Json* list = json::member(reply, wrapper); list && list->is_array()) co_return *list;
    if (reply.is_array()) co_return reply;
    co_return Json::array();
}

void storeQuietly(const ContentSource& source, const Json& records) {
    try {
        source.saveStore(records);
    } catch (const std::exception& e) {
        vlog::line(source.logPrefix + QString::fromUtf8(e.what()));
    }
}

}  // namespace contentfeed
