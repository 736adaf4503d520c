/*
 * Cuts text into lines and each line into styled runs that follow one another without gap or
 * overlap. styleText finds the line ends and passes each line with its offset to styleLine, which
 * picks the block style by the first test that fits and leaves the rest of the line to inlineRuns.
 * Runs are mostly built by RunList::add, which merges the line's style into them at that moment,
 * so the line's style has to be set before its ordinary runs are added. What is shown has the same
 * length as the source, which keeps text positions valid.
 */
#include "notes/domain/markdown_styling.h"

#include <QRegularExpression>

namespace {

MarkdownStyle hiddenStyle() {
    MarkdownStyle s;
    s.hidden = true;
    // Set here so that it wins over a heading's or quote's ink in the merge. No background is set,
    // so a quote's background still lies behind its marker.
    s.color = MarkdownInk::transparent;
    s.size = 0.01;
    s.letterSpacing = -0.5;
    return s;
}

// Holds references only, so the line, its style and the output list must outlive it. The style is
// read at each add, which lets styleLine fill it in after creating this.
struct RunList {
    const QString& line;
    qsizetype lineStart;
    const MarkdownStyle& lineStyle;
    QList<MarkdownRun>& out;

    void add(qsizetype from, qsizetype length, const MarkdownStyle& own, const QString& shown = QString()) {
        // Callers can pass the gap between two matches without checking whether it is empty.
        if (length <= 0) return;
        MarkdownRun run;
        run.start = lineStart + from;
        run.length = length;
        // A null string means the source text is shown; a replacement must be as long as the run.
        run.shown = shown.isNull() ? line.mid(from, length) : shown;
        run.style = own.standalone ? own : lineStyle.mergedWith(own);
        out.append(std::move(run));
    }
    void plain(qsizetype from, qsizetype length) { add(from, length, MarkdownStyle()); }
};

// The inline runs of `line` from `from` to its end, in the line's style.
void inlineRuns(RunList& runs, qsizetype from) {
    const QString& line = runs.line;
    const QStringView rest = QStringView(line).mid(from);
    // Most of the work is skipped for text without a marker. A single "=" or "~" does not count as
    // one.
    if (!rest.contains(QLatin1Char('*')) && !rest.contains(QLatin1Char('`')) && !rest.contains(QLatin1String("==")) &&
        !rest.contains(QLatin1String("~~"))) {
        runs.plain(from, line.size() - from);
        return;
    }
    // A span cannot contain its own marker character, but other markers inside it are not looked
    // at again: "**a ~~b~~ c**" is one bold run with the tildes visible. An opening marker with no
    // partner stays plain text.
    static const QRegularExpression pattern(
        QStringLiteral(R"((\*\*\*[^*]+\*\*\*|\*\*[^*]+\*\*|\*[^*]+\*|==[^=]+==|~~[^~]+~~|`[^`]+`))"));
    qsizetype cursor = from;
    auto it = pattern.globalMatch(line, from);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype start = m.capturedStart();
        const qsizetype length = m.capturedLength();
        const QStringView matched = m.capturedView();
        // The text between the last match and this one. "a **b** c" gives runs of 2, 2, 1, 2 and 2
        // characters: plain, marker, bold, marker, plain.
        runs.plain(cursor, start - cursor);
        cursor = start + length;
        const auto wraps = [&](QLatin1String marker) {
            return matched.startsWith(marker) && matched.endsWith(marker) && length > 2 * marker.size();
        };
        MarkdownStyle inner;
        qsizetype marker = 0;
        // The longest marker is tested first, because "***a***" also starts and ends with "**" and
        // "*" and would otherwise be taken for plain bold.
        if (wraps(QLatin1String("***"))) {
            marker = 3;
            inner.weight = 900;
            inner.italic = true;
            inner.color = MarkdownInk::strong;
        } else if (wraps(QLatin1String("**"))) {
            marker = 2;
            inner.weight = 800;
            inner.color = MarkdownInk::strong;
        } else if (wraps(QLatin1String("*"))) {
            marker = 1;
            inner.italic = true;
            inner.color = MarkdownInk::italic;
        } else if (wraps(QLatin1String("~~"))) {
            marker = 2;
            inner.strike = true;
            inner.color = MarkdownInk::strike;
        } else if (wraps(QLatin1String("=="))) {
            marker = 2;
            inner.weight = 600;
            inner.color = MarkdownInk::highlight;
            inner.background = MarkdownInk::highlightBackground;
        } else if (wraps(QLatin1String("`"))) {
            marker = 1;
            inner.monospace = true;
            inner.size = 13.5;
            inner.weight = 600;
            inner.color = MarkdownInk::code;
            inner.background = MarkdownInk::codeBackground;
        }
        // Even a match without a recognised marker must yield a run, or its characters would drop
        // out of the line.
        if (marker == 0) {
            runs.plain(start, length);
            continue;
        }
        runs.add(start, marker, hiddenStyle());
        // The two markers and the inner text together cover the match exactly: "==hi==" splits
        // into 2, 2 and 2.
        runs.add(start + marker, length - 2 * marker, inner);
        runs.add(start + length - marker, marker, hiddenStyle());
    }
    runs.plain(cursor, line.size() - cursor);
}

}  // namespace

MarkdownStyle MarkdownStyle::mergedWith(const MarkdownStyle& over) const {
    MarkdownStyle s = *this;
    // These tests ask whether a field is present, not what it holds, so an italic or strike of
    // false does replace a true one. The two plain flags at the end can only be switched on by a
    // merge, never off.
    if (over.size) s.size = over.size;
    if (over.weight) s.weight = over.weight;
    if (over.color) s.color = over.color;
    if (over.background) s.background = over.background;
    if (over.letterSpacing) s.letterSpacing = over.letterSpacing;
    if (over.lineHeight) s.lineHeight = over.lineHeight;
    if (over.decorationColor) s.decorationColor = over.decorationColor;
    if (over.decorationThickness) s.decorationThickness = over.decorationThickness;
    if (over.italic) s.italic = over.italic;
    if (over.strike) s.strike = over.strike;
    s.monospace = s.monospace || over.monospace;
    s.hidden = s.hidden || over.hidden;
    return s;
}

namespace markdown {

MarkdownLine styleLine(const QString& line, qsizetype start, const QString& end) {
    MarkdownLine out;
    out.start = start;
    out.text = line;
    out.end = end;
    MarkdownStyle& lineStyle = out.style;
    // Bound to the members of the result, so style changes made below reach the runs added after
    // them.
    RunList runs{out.text, start, lineStyle, out.runs};

    // White space after the marker is required, so "*word*" at the start of a line is left to the
    // inline italics.
    static const QRegularExpression bullet(QStringLiteral(R"(^(\s*)([-*])(\s+))"));
    static const QRegularExpression numbered(QStringLiteral(R"(^(\s*\d+\.\s))"));
    const QString trimmed = line.trimmed();
    const auto heading = [&](qsizetype marker, double size, int weight, MarkdownInk color, std::optional<double> spacing) {
        lineStyle.size = size;
        lineStyle.weight = weight;
        lineStyle.color = color;
        lineStyle.letterSpacing = spacing;
        lineStyle.lineHeight = 1.4;
        runs.add(0, marker, hiddenStyle());
        inlineRuns(runs, marker);
    };

    // The space is part of the test, which keeps the three levels apart whatever their order;
    // "#word" and four hashes stay ordinary text.
    if (line.startsWith(QLatin1String("# "))) {
        heading(2, 22, 900, MarkdownInk::heading1, -0.3);
    } else if (line.startsWith(QLatin1String("## "))) {
        heading(3, 18, 800, MarkdownInk::heading2, -0.2);
    } else if (line.startsWith(QLatin1String("### "))) {
        heading(4, 16.5, 700, MarkdownInk::heading3, std::nullopt);
    } else if (line.startsWith(QLatin1Char('>'))) {
        lineStyle.italic = true;
        lineStyle.color = MarkdownInk::quote;
        lineStyle.background = MarkdownInk::quoteBackground;
        // The space after ">" is hidden with it when there is one: "> a" hides two characters,
        // ">a" one.
        const qsizetype marker = line.startsWith(QLatin1String("> ")) ? 2 : 1;
        runs.add(0, marker, hiddenStyle());
        inlineRuns(runs, marker);
    } else if (trimmed == QLatin1String("---") || trimmed == QLatin1String("***")) {
        // The whole line with its line end is one run, below.
        lineStyle.weight = 900;
        // Wide spacing spreads the three characters so that the strike-through across them forms
        // the dividing line, in an ink of its own.
        lineStyle.letterSpacing = 22;
        lineStyle.strike = true;
        lineStyle.decorationThickness = 2;
        lineStyle.color = MarkdownInk::divider;
        lineStyle.decorationColor = MarkdownInk::dividerLine;
        MarkdownRun run;
        run.start = start;
        run.length = line.size() + end.size();
        run.shown = line + end;
        run.style = lineStyle;
        out.runs.append(std::move(run));
        // Returns here because the run already includes the line end, which would otherwise be
        // added a second time below.
        return out;
    } else if (trimmed.startsWith(QLatin1String("- [ ]")) || trimmed.startsWith(QLatin1String("- [x]"))) {
        // Tested before bullets, since "- [ ]" also fits the bullet pattern. Only a small x ticks
        // the box; "- [X]" becomes a bullet.
        const bool ticked = trimmed.startsWith(QLatin1String("- [x]"));
        // Counts the indentation too: in "  - [x] a" the bracket is at 6, so the marker run covers
        // 7 characters.
        const qsizetype markerEnd = line.indexOf(QLatin1Char(']')) + 1;
        MarkdownStyle marker;
        marker.standalone = true;
        marker.monospace = true;
        marker.size = 13;
        marker.weight = 700;
        marker.color = ticked ? MarkdownInk::checkTicked : MarkdownInk::textMuted;
        // Standalone, so neither the muted ink nor the strike-through of a ticked line reaches the
        // marker.
        runs.add(0, markerEnd, marker);
        if (ticked) {
            lineStyle.color = MarkdownInk::textMuted;
            lineStyle.strike = true;
        } else {
            lineStyle.color = MarkdownInk::textPrimary;
            // An explicit false also overrides a strike-through in the base style, which an empty
            // field would keep.
            lineStyle.strike = false;
        }
        inlineRuns(runs, markerEnd);
    } else if (const auto b = bullet.match(line); b.hasMatch()) {
        runs.plain(0, b.capturedLength(1));
        MarkdownStyle dot;
        dot.color = MarkdownInk::bullet;
        dot.weight = 700;
        dot.size = 16;
        // One character stands in for one, and the captured spaces follow unchanged, so "- a"
        // still has its text at position 2.
        runs.add(b.capturedStart(2), b.capturedLength(2) + b.capturedLength(3), dot,
                 QStringLiteral("•") + b.captured(3));
        inlineRuns(runs, b.capturedEnd(0));
    } else if (const auto n = numbered.match(line); n.hasMatch()) {
        MarkdownStyle number;
        number.weight = 700;
        number.color = MarkdownInk::bullet;
        runs.add(0, n.capturedLength(0), number);
        inlineRuns(runs, n.capturedEnd(0));
    } else {
        inlineRuns(runs, 0);
    }
    // The line end takes the line's style too. An empty last line has neither text nor end and so
    // gets no run.
    if (!end.isEmpty()) {
        MarkdownRun run;
        run.start = start + line.size();
        run.length = end.size();
        run.shown = end;
        run.style = lineStyle;
        out.runs.append(std::move(run));
    }
    return out;
}

QList<MarkdownLine> styleText(const QString& text) {
    QList<MarkdownLine> lines;
    if (text.isEmpty()) {
        MarkdownLine empty;
        empty.runs.append(MarkdownRun{});
        // Used only when the whole text is empty, so that there is still one run to carry a style.
        lines.append(std::move(empty));
        return lines;
    }
    qsizetype start = 0;
    while (true) {
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), start);
        if (newline < 0) {
            // After a final "\n" the start equals the text's length and this adds the empty last
            // line. In "ab\ncd" the lines start at 0 and 3.
            lines.append(styleLine(text.mid(start), start, QString()));
            break;
        }
        lines.append(styleLine(text.mid(start, newline - start), start, QStringLiteral("\n")));
        start = newline + 1;
    }
    return lines;
}

}  // namespace markdown
