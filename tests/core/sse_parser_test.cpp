/*
 * Feeds hand-written event streams to SseParser and compares the name and data pairs its callback
 * receives with the expected ones. One helper builds the same body for a given line end and
 * another splits a body at chosen byte offsets, so a single expected list serves the whole grid of
 * line ends and splits. The later tests pass decoded text or bad bytes straight in, to pin down
 * resets, an unfinished tail and refusal.
 */
#include "base/sse_parser.h"

#include <QList>
#include <QPair>
#include <gtest/gtest.h>

namespace {

using Events = QList<QPair<QString, QString>>;

// The cuts are ascending byte offsets: {3, 7} feeds bytes 0 to 2, then 3 to 6, then the rest. The
// parser has to carry half a line or half a character over to the next call.
Events parseInChunks(const QByteArray& body, const QList<int>& cuts) {
    Events events;
    SseParser parser([&](const QString& event, const QString& data) { events.append({event, data}); });
    int from = 0;
    for (int cut : cuts) {
        EXPECT_TRUE(parser.feedBytes(body.mid(from, cut - from)));
        from = cut;
    }
    EXPECT_TRUE(parser.feedBytes(body.mid(from)));
    parser.finish();
    return events;
}

// The same stream, written with each kind of line end.
QByteArray stream(const QByteArray& eol) {
    QByteArray s;
    s += ": keep-alive comment" + eol;
    s += "event: notification" + eol;
    s += "data: {\"id\":\"n1\"," + eol;
    s += "data:   \"title\":\"Caf\xc3\xa9 \xe2\x9c\xa8\"}  " + eol;
    s += "id: 42" + eol;
    s += "retry: 1000" + eol;
    s += eol;
    s += eol;  // an empty line with nothing buffered dispatches nothing
    s += "data: plain" + eol;
    s += eol;
    s += "event:hello" + eol;
    s += "data:" + eol;  // an empty data line leaves the buffer empty
    s += eol;
    s += "event: unread" + eol;
    s += "data: {\"count\":3}" + eol;
    s += eol;
    return s;
}

// Blanks around a data value are gone, the three before and two after the title included, and two
// data lines join with a line feed. The hello event is absent because its data is empty.
const Events kExpected = {
    {"notification", QString::fromUtf8("{\"id\":\"n1\",\n\"title\":\"Caf\xc3\xa9 \xe2\x9c\xa8\"}")},
    {"message", "plain"},
    {"unread", "{\"count\":3}"},
};

}  // namespace

TEST(SseParserTest, ReadsTheSameEventsWithEveryLineEndAndEverySplit) {
    for (const QByteArray& eol : {QByteArray("\n"), QByteArray("\r\n"), QByteArray("\r")}) {
        const QByteArray body = stream(eol);
        SCOPED_TRACE(eol.toHex().toStdString());
        EXPECT_EQ(parseInChunks(body, {}), kExpected);
        // Every single cut (inside CR LF pairs and multi-byte characters too).
        for (int cut = 1; cut < body.size(); ++cut) {
            ASSERT_EQ(parseInChunks(body, {cut}), kExpected) << "cut at " << cut;
        }
        // One byte at a time.
        QList<int> everyByte;
        for (int i = 1; i < body.size(); ++i) everyByte << i;
        EXPECT_EQ(parseInChunks(body, everyByte), kExpected);
    }
}

TEST(SseParserTest, AnEmptyLineResetsTheEventNameEvenWithoutData) {
    Events events;
    SseParser parser([&](const QString& e, const QString& d) { events.append({e, d}); });
    // The empty line after hello dispatches nothing but still clears the name, so x arrives as
    // message.
    parser.feed(u"event: hello\n\ndata: x\n\n");
    EXPECT_EQ(events, Events({{"message", "x"}}));
    EXPECT_EQ(parser.eventName(), "message");
}

TEST(SseParserTest, MixedLineEndsAndALastLineWithoutEnd) {
    Events events;
    SseParser parser([&](const QString& e, const QString& d) { events.append({e, d}); });
    // CR LF, a lone CR and a lone LF each end one line, so the last CR LF is the empty line that
    // dispatches.
    parser.feed(u"event: a\r\ndata: 1\rdata: 2\n\r\n");
    parser.feed(u"data: tail");
    EXPECT_EQ(events, Events({{"a", "1\n2"}}));
    parser.finish();  // the last line is read; an event still needs its empty line
    EXPECT_EQ(parser.bufferedData(), "tail");
    EXPECT_EQ(events.size(), 1);
}

TEST(SseParserTest, MalformedUtf8IsRefused) {
    int dispatched = 0;
    SseParser parser([&](const QString&, const QString&) { ++dispatched; });
    EXPECT_TRUE(parser.feedBytes("data: ok\n\n"));
    // The byte 0xff cannot occur in UTF-8, so this feed returns false and the count stays at the
    // one earlier event.
    EXPECT_FALSE(parser.feedBytes("data: \xff\xfe\n\n"));
    EXPECT_EQ(dispatched, 1);
}
