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

#include <QString>
#include <QStringDecoder>
#include <QStringView>
#include <functional>

class SseParser {
public:
    using Dispatch = std::function<void(const QString& event, const QString& data)>;

    explicit SseParser(Dispatch dispatch);

    // Feeds raw body bytes. Returns false, and ignores the bytes, when they
    // are not valid UTF-8; the parser should then be dropped.
    bool feedBytes(const QByteArray& bytes);
    // Feeds decoded text.
    void feed(QStringView text);
    // The body ended: a last line without a line end is read too.
    void finish();

    QString eventName() const { return m_event; }
    QString bufferedData() const { return m_data; }

private:
    void readLine(QStringView line);

    Dispatch m_dispatch;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_partial;
    bool m_skipLeadingLf = false;
    QString m_event = QStringLiteral("message");
    QString m_data;
};
