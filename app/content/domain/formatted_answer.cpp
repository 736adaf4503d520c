/*
 * Turns the text of an answer into Line values in two steps: formatAnswer cuts it at line feeds
 * and picks one kind per line, then inlineRuns splits the body of items and paragraphs into styled
 * runs. The kind tests form one if-chain, so their order decides. inlineRuns asks closingEnd where
 * a marked stretch ends and hands that stretch to runOf, which strips the marks. There is no
 * shared state, and unknown markup ends up as text instead of an error.
 */
#include "content/domain/formatted_answer.h"

namespace answer {

namespace {

// A run's characters never include a line or paragraph break.
bool breaksRun(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2028) || c == QChar(0x2029);
}

// Strips only the end, so leading spaces survive for the heading tests; this also takes off the
// '\r' of a "\r\n" line end.
QString trimmedRight(const QString& s) {
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1).isSpace()) --end;
    return s.left(end);
}

// The end (one past) of the shortest run that opens at `from` with `open`
// and closes with `close`; -1 when nothing closes it.
qsizetype closingEnd(const QString& line, qsizetype from, QStringView open, QStringView close) {
    if (!QStringView(line).mid(from).startsWith(open)) return -1;
    // Starts just past the opening mark, so "****" closes at once: from 0, i is 2 and the end
    // returned is 4, an empty bold run.
    for (qsizetype i = from + open.size(); i + close.size() <= line.size(); ++i) {
        if (QStringView(line).mid(i).startsWith(close)) return i + close.size();
        if (breaksRun(line.at(i))) return -1;
    }
    return -1;
}

Run runOf(const QString& marked) {
    if (marked.size() >= 4 && marked.startsWith(QLatin1String("**")) && marked.endsWith(QLatin1String("**")))
        return {RunKind::Bold, marked.mid(2, marked.size() - 4)};
    if (marked.size() >= 2 && marked.startsWith(QLatin1Char('`')) && marked.endsWith(QLatin1Char('`')))
        return {RunKind::Code, marked.mid(1, marked.size() - 2)};
    QString text = marked;
    text.remove(QLatin1Char('*'));
    return {RunKind::Italic, text};
}

QString withoutBoldMarks(QString text) { return text.remove(QStringLiteral("**")); }

// "12. rest": the digits, and the position after the full stop; -1 when the
// line is no numbered item (digits, a full stop and a white-space character).
qsizetype numberedStop(const QString& t) {
    qsizetype i = 0;
    while (i < t.size() && t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9')) ++i;
    // What comes back is the index of the full stop itself: "12. rest" gives 2, so left(2) is the
    // number. "3.5 kg" gives -1, as no white space follows the stop.
    if (i == 0 || i + 1 >= t.size() || t.at(i) != QLatin1Char('.') || !t.at(i + 1).isSpace()) return -1;
    return i;
}

}  // namespace

QList<Run> inlineRuns(const QString& line) {
    QList<Run> out;
    QString plain;
    const auto flushPlain = [&] {
        if (!plain.isEmpty()) out.append({RunKind::Plain, plain});
        plain.clear();
    };
    qsizetype i = 0;
    while (i < line.size()) {
        // Bold must be tried before italic, since "**a**" also opens with a single "*". An
        // unclosed "**ab" falls to the italic test, which yields an empty italic run, and then
        // plain "ab".
        qsizetype end = closingEnd(line, i, u"**", u"**");
        if (end < 0) end = closingEnd(line, i, u"*", u"*");
        if (end < 0) end = closingEnd(line, i, u"`", u"`");
        if (end < 0) {
            plain.append(line.at(i));
            ++i;
            continue;
        }
        flushPlain();
        out.append(runOf(line.mid(i, end - i)));
        i = end;
    }
    flushPlain();
    return out;
}

QList<Line> formatAnswer(const QString& text) {
    QList<Line> out;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        // Headings are tested on r, which keeps its indent, so an indented "# " line is a
        // paragraph. A bare "###" is one too, as its space was trimmed.
        const QString r = trimmedRight(raw);
        const QString t = r.trimmed();
        Line line;
        if (t.isEmpty()) {
            line.kind = LineKind::Gap;
        } else if (r.startsWith(QLatin1String("### "))) {
            line.kind = LineKind::SkyHeading;
            line.text = withoutBoldMarks(r.mid(4));
        } else if (r.startsWith(QLatin1String("## ")) || r.startsWith(QLatin1String("# "))) {
            line.kind = LineKind::Heading;
            qsizetype i = 0;
            while (i < r.size() && r.at(i) == QLatin1Char('#')) ++i;
            while (i < r.size() && r.at(i).isSpace()) ++i;
            line.text = withoutBoldMarks(r.mid(i));
        } else if (t.startsWith(QLatin1String("* ")) || t.startsWith(QLatin1String("- ")) ||
                   t.startsWith(QStringLiteral("• "))) {
            line.kind = LineKind::Bullet;
            line.runs = inlineRuns(t.mid(2).trimmed());
        } else if (const qsizetype stop = numberedStop(t); stop >= 0) {
            line.kind = LineKind::Numbered;
            qsizetype body = stop + 1;
            while (body < t.size() && t.at(body).isSpace()) ++body;
            const QString rest = t.mid(body);
            // The split used only '\n', so a '\r' or U+2028 can still sit inside the body; the
            // whole line, number included, is then shown under a "•" badge.
            if (std::any_of(rest.begin(), rest.end(), breaksRun)) {
                line.badge = QStringLiteral("•");
                line.runs = inlineRuns(r);
            } else {
                line.badge = t.left(stop);
                line.runs = inlineRuns(rest);
            }
        } else {
            line.kind = LineKind::Paragraph;
            line.runs = inlineRuns(r);
        }
        out.append(std::move(line));
    }
    return out;
}

QString plainText(const Line& line) {
    if (line.kind == LineKind::SkyHeading || line.kind == LineKind::Heading) return line.text;
    QString out;
    for (const Run& run : line.runs) out += run.text;
    return out;
}

}  // namespace answer
