#include "base/sse_parser.h"

SseParser::SseParser(Dispatch dispatch) : m_dispatch(std::move(dispatch)) {}

bool SseParser::feedBytes(const QByteArray& bytes) {
    const QString text = m_decoder.decode(bytes);
    if (m_decoder.hasError()) return false;
    feed(text);
    return true;
}

void SseParser::feed(QStringView text) {
    qsizetype start = 0;
    const qsizetype n = text.size();
    if (m_skipLeadingLf && n > 0) {
        // The previous chunk ended with CR: an LF right after it belongs to it.
        if (text.at(0) == QLatin1Char('\n')) start = 1;
        m_skipLeadingLf = false;
    }
    for (qsizetype i = start; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) continue;
        QString line = m_partial;
        line += text.mid(start, i - start);
        m_partial.clear();
        if (c == QLatin1Char('\r')) {
            if (i + 1 < n) {
                if (text.at(i + 1) == QLatin1Char('\n')) ++i;
            } else {
                m_skipLeadingLf = true;
            }
        }
        start = i + 1;
        readLine(line);
    }
    if (start < n) m_partial += text.mid(start);
}

void SseParser::finish() {
    m_skipLeadingLf = false;
    if (m_partial.isEmpty()) return;
    const QString line = m_partial;
    m_partial.clear();
    readLine(line);
}

void SseParser::readLine(QStringView line) {
    if (line.isEmpty()) {
        if (!m_data.isEmpty()) {
            const QString event = m_event;
            const QString data = m_data;
            m_data.clear();
            m_event = QStringLiteral("message");
            if (m_dispatch) m_dispatch(event, data);
            return;
        }
        m_event = QStringLiteral("message");
        return;
    }
    if (line.startsWith(QLatin1Char(':'))) return;
    if (line.startsWith(QLatin1String("event:"))) {
        m_event = line.mid(6).trimmed().toString();
        return;
    }
    if (line.startsWith(QLatin1String("data:"))) {
        if (!m_data.isEmpty()) m_data += QLatin1Char('\n');
        m_data += line.mid(5).trimmed();
    }
}
