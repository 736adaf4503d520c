#pragma once
// The one load of the learning-content lists (news, doubts, flashcards,
// formula sheets): what is stored shows at once, one request asks for a
// fresh list, and built-in records stand in when neither has any.
//
//   1. The store's records become the list (one that cannot be read is left
//      out, with a log line); with some, the list shows without a spinner.
//   2. GET the kind's path: the list under its wrapper key, or a bare list;
//      anything else counts as an empty answer. An element that is no
//      object fails the whole load.
//   3. A non-empty answer replaces the list whole and the store. An empty
//      answer brings the built-ins (shown and stored) only while the list is
//      empty; otherwise nothing changes.
//   4. Any failure: one log line (the kind's prefix and the error); the
//      built-ins only while the list is empty.
//
// The list lives in a feed the screen shares with the load, so a screen that
// has gone lets the load finish its store writes, and a record the screen
// adds meanwhile (a doubt asked) counts as the list not being empty.

#include "base/json.h"
#include "base/log.h"
#include "content/domain/content_error.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

// One row of the table of content lists: where the kind comes from and where
// it is kept.
struct ContentSource {
    QString path;            // "/current-affairs"
    std::string wrapperKey;  // "items"
    QString logPrefix;       // "[CurrentAffairs] Error loading news: "
    Json (*readStore)();
    void (*saveStore)(const Json&);
    // What a non-empty answer becomes before it replaces the list; none:
    // the answer as it is.
    Json (*beforeReplacing)(const Json& records) = nullptr;
};

namespace contentfeed {
// GET the source's path and unwrap its list; throws what the client throws.
QCoro::Task<Json> fetchList(const ContentSource& source);
// Writes `records` to the source's store; a failure is logged with its prefix.
void storeQuietly(const ContentSource& source, const Json& records);
}  // namespace contentfeed

template <typename Record>
struct ContentKind {
    ContentSource source;
    Record (*fromJson)(const Json&);
    QList<Record> (*builtIns)();
};

template <typename Record>
class ContentFeed {
public:
    explicit ContentFeed(const ContentKind<Record>& kind) : m_kind(kind) {}

    QList<Record> items;
    bool loading = true;

    // Step 1: the stored records become the list; true when there were some
    // (the loading flag is off then).
    bool readStore() {
        items.clear();
        Json stored = Json::array();
        try {
            stored = m_kind.source.readStore();
        } catch (const std::exception& e) {
            vlog::line(m_kind.source.logPrefix + QString::fromUtf8(e.what()));
        }
        for (const Json& element : stored) {
            try {
                items.append(m_kind.fromJson(element));
            } catch (const std::exception& e) {
                vlog::line(m_kind.source.logPrefix + QStringLiteral("stored record skipped: ") +
                           QString::fromUtf8(e.what()));
            }
        }
        loading = items.isEmpty();
        return !items.isEmpty();
    }

    // Steps 2 to 4 on a feed the caller shares; the loading flag is off
    // afterwards. Never throws.
    static QCoro::Task<void> load(std::shared_ptr<ContentFeed> feed) {
        const ContentSource& source = feed->m_kind.source;
        try {
            Json records = co_await contentfeed::fetchList(source);
            for (const Json& element : records) {
                if (!element.is_object()) throw content::ContentError(QStringLiteral("a record is not an object"));
            }
            if (!records.empty() && source.beforeReplacing) records = source.beforeReplacing(records);
            QList<Record> parsed;
            for (const Json& element : records) parsed.append(feed->m_kind.fromJson(element));
            if (!parsed.isEmpty()) {
                feed->items = parsed;
                source.saveStore(jsonOf(parsed));
            } else if (feed->items.isEmpty()) {
                feed->useBuiltIns();
            }
        } catch (...) {
            vlog::line(source.logPrefix + content::currentErrorText());
            if (feed->items.isEmpty()) feed->useBuiltIns();
        }
        feed->loading = false;
    }

    static Json jsonOf(const QList<Record>& records) {
        Json out = Json::array();
        for (const Record& r : records) out.push_back(r.toJson());
        return out;
    }

private:
    void useBuiltIns() {
        items = m_kind.builtIns();
        contentfeed::storeQuietly(m_kind.source, jsonOf(items));
    }

    ContentKind<Record> m_kind;
};
