#pragma once
// Reading a server-sent-events body: bytes are decoded as strict UTF-8,
// split into lines at LF, CR LF or CR (also when a chunk ends between the CR
// and the LF), and each line is read as follows:
//
// - an empty line ends an event: when the data buffer holds text, the event
//   (its name and the buffer) is dispatched and the buffer emptied; in both
//   cases the name returns to "message";
// - a line beginning with ":" is a comment;
// - "event:" sets the name to the rest of the line, trimmed;
// - "data:" appends the rest of the line, trimmed, to the buffer, after a
//   "\n" when the buffer already holds text;
// - every other line (id:, retry:, anything else) is ignored.
//
// A line, and an event's data, may each hold at most 1 Mi characters: the
// stream is the server's, and its bytes must not grow the app's memory
// without end. Past either limit the event being read is dropped and the
// parser fails, as on bytes that are not UTF-8; its owner drops the stream
// and reconnects.

#include <QString>
#include <QStringDecoder>
#include <QStringView>
#include <functional>

class SseParser {
public:
    using Dispatch = std::function<void(const QString& event, const QString& data)>;

    // The longest line and the largest event data, in characters (UTF-16
    // units): 1 MiB of text each.
    static constexpr qsizetype kMaxLineLength = qsizetype(1) << 20;
    static constexpr qsizetype kMaxEventLength = qsizetype(1) << 20;

    explicit SseParser(Dispatch dispatch);

    // Feeds raw body bytes. Returns false, and ignores the bytes, when they
    // are not valid UTF-8; false too when a line or an event outgrows its
    // limit. Once it has returned false the parser has failed (error() says
    // why), takes nothing more and should be dropped.
    bool feedBytes(const QByteArray& bytes);
    // Feeds decoded text; false as for feedBytes.
    bool feed(QStringView text);
    // The body ended: a last line without a line end is read too.
    void finish();

    bool failed() const { return !m_error.isEmpty(); }
    // Why the parser failed, or empty.
    QString error() const { return m_error; }

    QString eventName() const { return m_event; }
    QString bufferedData() const { return m_data; }

private:
    void readLine(QStringView line);
    // Drops the event being read and everything buffered; the parser fails.
    bool fail(const QString& error);

    Dispatch m_dispatch;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_partial;
    bool m_skipLeadingLf = false;
    QString m_event = QStringLiteral("message");
    QString m_data;
    QString m_error;
};
