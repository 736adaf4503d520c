#pragma once
// A stable integer hash of a text (31-based over UTF-16 units, wrapping in 32
// bits), for identifiers that never leave the device.

#include <QString>
#include <cstdint>

inline qint32 textHashCode(const QString& text) {
    std::uint32_t h = 0;
    for (const QChar c : text) h = 31u * h + c.unicode();
    return static_cast<qint32>(h);
}
