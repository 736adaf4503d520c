#pragma once
// The planner's records read a text from any JSON value's text form, and a
// list of them from the objects of an array.

#include "base/json.h"

#include <QList>
#include <QString>
#include <string_view>

namespace plannerjson {

// The text form of `key`'s value, or `fallback` when it is absent or null.
inline QString textOr(const Json& map, std::string_view key, const QString& fallback) {
    const Json* v = json::member(map, key);
    return v ? json::toText(*v) : fallback;
}

// The `Record::fromJson` of each object in `records`; other values are
// passed over.
template <class Record>
QList<Record> recordsOf(const Json& records) {
    QList<Record> out;
    for (const Json& record : records) {
        if (record.is_object()) out.append(Record::fromJson(record));
    }
    return out;
}

}  // namespace plannerjson
