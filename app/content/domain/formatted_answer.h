#pragma once
// The light markup of the study coach's answers, read into lines and runs:
// headings, bullet items, numbered items, paragraphs and blank-line gaps,
// each line with plain, bold, italic and inline-code runs. Only this markup
// is read; the text is never taken as HTML, and nothing in it is a link.
//
//   ### Plan           a sky heading "Plan"
//   ## **Plan** / # Plan   a heading "Plan" (a line of four "#" is a paragraph)
//   - item / * item / • item  a bullet item (the marker may be indented)
//   10. Ten            a numbered item: badge "10", body "Ten"
//   **bold** *italic* `code`  runs inside any line but a heading
//
// Pure functions: the chat bubble draws what they return.

#include <QList>
#include <QString>

namespace answer {

enum class RunKind { Plain, Bold, Italic, Code };

struct Run {
    RunKind kind = RunKind::Plain;
    QString text;
    bool operator==(const Run&) const = default;
};

enum class LineKind {
    Gap,         // a blank line: a small gap
    SkyHeading,  // "### "
    Heading,     // "## " or "# "
    Bullet,
    Numbered,
    Paragraph,
};

struct Line {
    LineKind kind = LineKind::Paragraph;
    QString text;       // a heading's text (headings carry no runs)
    QList<Run> runs;    // an item's body or a paragraph
    QString badge;      // a numbered item's number ("•" when its body could not be read)
    bool operator==(const Line&) const = default;
};

// The lines of a coach-side bubble's text, in order.
QList<Line> formatAnswer(const QString& text);
// The runs of one line: what lies between the marks is plain.
QList<Run> inlineRuns(const QString& line);
// The text a line shows, runs joined (for tests and copying).
QString plainText(const Line& line);

}  // namespace answer
