#pragma once
// How the text blocks of the note editor draw markdown while it is typed:
// the text never changes, each character is drawn in order as exactly one
// character, and the markers stay in the text but are drawn invisibly
// (transparent, almost no width). Headings, quotes, dividers, checklists,
// bullets, numbered items, bold, italic, bold italic, strike-through,
// highlight and inline code get their styles; a bullet's "-" or "*" is drawn
// as "•".
//
// A pure function of the text: the view applies the runs it returns
// (positions in UTF-16 code units) and gives each ink its colour in the look
// in force.

#include <QList>
#include <QString>
#include <optional>

// What a run is drawn in; the view names the colour of each.
enum class MarkdownInk {
    transparent,          // hidden markers
    heading1,
    heading2,
    heading3,
    quote,
    quoteBackground,
    divider,
    dividerLine,
    checkTicked,          // a ticked checklist's marker
    textPrimary,
    textMuted,
    bullet,               // bullets and item numbers
    strong,               // bold and bold italic
    italic,
    strike,
    highlight,
    highlightBackground,
    code,
    codeBackground,
};

// A style relative to the text field's base style: a field left empty keeps
// the base's (or the line's) value.
struct MarkdownStyle {
    std::optional<double> size;
    std::optional<int> weight;  // 100..900
    std::optional<MarkdownInk> color;
    std::optional<MarkdownInk> background;
    std::optional<double> letterSpacing;  // logical pixels
    std::optional<double> lineHeight;     // multiple of the size
    std::optional<MarkdownInk> decorationColor;
    std::optional<double> decorationThickness;
    std::optional<bool> italic;
    std::optional<bool> strike;
    bool monospace = false;
    // A marker drawn invisibly: transparent, size 0.01, letter spacing -0.5.
    bool hidden = false;
    // Not derived from the base style (the checklist marker): only the
    // fields given here apply.
    bool standalone = false;

    // `over`'s fields in place of these.
    MarkdownStyle mergedWith(const MarkdownStyle& over) const;
    bool operator==(const MarkdownStyle&) const = default;
};

struct MarkdownRun {
    qsizetype start = 0;  // in the whole text
    qsizetype length = 0;
    QString shown;        // what is drawn: the text, or "•" for a bullet's marker
    MarkdownStyle style;  // the line's style merged with the run's own
};

struct MarkdownLine {
    qsizetype start = 0;
    QString text;          // without its line end
    QString end;           // "\n", or "" for the last line
    MarkdownStyle style;   // the line's style (over the base)
    QList<MarkdownRun> runs;  // the line's runs, then its line end as a run
};

namespace markdown {

// One line (without its line end) starting at `start` in the whole text.
MarkdownLine styleLine(const QString& line, qsizetype start, const QString& end);
// Every line of `text` (split at "\n"; a text ending in "\n" has an empty
// last line). Empty text gives one empty line with one empty run.
QList<MarkdownLine> styleText(const QString& text);

}  // namespace markdown
