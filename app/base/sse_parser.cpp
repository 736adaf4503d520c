/*
 * Turns chunks of an event stream into dispatched events: feedBytes() decodes, feed() cuts the
 * text into lines, and readLine() gathers fields until an empty line sends the event out. An
 * unfinished line waits in m_partial and the decoder holds an unfinished character, so a chunk may
 * end anywhere. The first failure sets m_error, and from then on feeding is refused and finish()
 * does nothing.
 */
#include "base/sse_parser.h"

SseParser::SseParser(Dispatch dispatch) : m_dispatch(std::move(dispatch)) {}

bool SseParser::feedBytes(const QByteArray& bytes) {
    if (failed()) return false;
    const QString text = m_decoder.decode(bytes);
    if (m_decoder.hasError()) return fail(QStringLiteral("the event stream is not valid UTF-8"));
    return feed(text);
}

// Returns false so callers can pass its result straight on. The error must not be empty, since
// failed() tests nothing else.
bool SseParser::fail(const QString& error) {
    m_error = error;
    m_partial.clear();
    m_partial.squeeze();
    m_data.clear();
    m_data.squeeze();
    m_event = QStringLiteral("message");
    m_skipLeadingLf = false;
    return false;
}

bool SseParser::feed(QStringView text) {
    if (failed()) return false;
    const auto tooLong = [this] {
        return fail(QStringLiteral("a line of the event stream is longer than %1 characters").arg(kMaxLineLength));
    };
    qsizetype start = 0;
    const qsizetype n = text.size();
    // An empty chunk leaves the flag standing, because the LF may still come in the next one.
    if (m_skipLeadingLf && n > 0) {
        // The previous chunk ended with CR: an LF right after it belongs to it.
        if (text.at(0) == QLatin1Char('\n')) start = 1;
        m_skipLeadingLf = false;
    }
    for (qsizetype i = start; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) continue;
        if (m_partial.size() + (i - start) > kMaxLineLength) return tooLong();
        QString line = m_partial;
        line += text.mid(start, i - start);
        m_partial.clear();
        if (c == QLatin1Char('\r')) {
            if (i + 1 < n) {
                // Takes the LF of a CR LF pair along; read as a line end of its own, it would give
                // an empty line and end the event early.
                if (text.at(i + 1) == QLatin1Char('\n')) ++i;
            } else {
                m_skipLeadingLf = true;
            }
        }
        start = i + 1;
        readLine(line);
        // readLine() returns nothing, so an event that outgrew its limit shows only here.
        if (failed()) return false;
    }
    if (start < n) {
        // Checked before it is kept: a line that never ends grows nothing.
        if (m_partial.size() + (n - start) > kMaxLineLength) return tooLong();
        m_partial += text.mid(start);
    }
    return true;
}

// The last line is only gathered: without an empty line after it, its event is not dispatched.
void SseParser::finish() {
    if (failed()) return;
    m_skipLeadingLf = false;
    if (m_partial.isEmpty()) return;
    const QString line = m_partial;
    m_partial.clear();
    readLine(line);
}

void SseParser::readLine(QStringView line) {
    if (line.isEmpty()) {
        if (!m_data.isEmpty()) {
            // Copied and reset before the callback runs, so the handler finds the parser ready for
            // the next event.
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
        const QStringView value = line.mid(5).trimmed();
        // The joining "\n" counts toward the limit: "ab" followed by "cd" makes 5 characters.
        const qsizetype separator = m_data.isEmpty() ? 0 : 1;
        if (m_data.size() + separator + value.size() > kMaxEventLength) {
            fail(QStringLiteral("an event of the event stream holds more than %1 characters").arg(kMaxEventLength));
            return;
        }
        if (separator) m_data += QLatin1Char('\n');
        m_data += value;
    }
}
