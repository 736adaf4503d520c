// How markdown is drawn while it is typed: the runs, their styles, and that
// they always rejoin to the text.
#include "notes/domain/markdown_styling.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace {

// "text" for a visible run, "[text]" for a hidden one.
QStringList runsOf(const QString& line) {
    QStringList out;
    // The third argument is the line's own end, empty here, so the expected lists carry no line
    // breaks.
    for (const auto& r : markdown::styleLine(line, 0, QString()).runs) {
        out << (r.style.hidden ? "[" + r.shown + "]" : r.shown);
    }
    return out;
}

// Finds the first run drawn as exactly this text, so a mark that occurs twice, such as "**", gives
// its opening one. A miss fails the test but still returns a blank run, which lets the remaining
// expectations report too.
const MarkdownRun& runAt(const QList<MarkdownRun>& runs, const QString& shown) {
    for (const auto& r : runs) {
        if (r.shown == shown) return r;
    }
    // Static because it is returned by reference; a plain local would be gone before the caller
    // read its style.
    static const MarkdownRun none;
    ADD_FAILURE() << "no run " << shown.toStdString();
    return none;
}

}  // namespace

TEST(MarkdownStyling, LineRules) {
    struct Case {
        const char* line;
        QStringList runs;
    };
    // Marks only count in their exact form. Headings stop at three hashes, need a space after them
    // and may not be indented; a quote needs no space. Only a lower-case x ticks a box, so "- [X]
    // done" falls back to a bullet. "* * *" is no divider: its first star becomes the bullet and
    // the other two enclose a space. In "**a*" only one star finds a partner, so the spare one
    // stays visible as text.
    const Case cases[] = {
        {"# Title", {"[# ]", "Title"}},
        {"## **Key** idea", {"[## ]", "[**]", "Key", "[**]", " idea"}},
        {"### Sub", {"[### ]", "Sub"}},
        {"#### x", {"#### x"}},
        {"#x", {"#x"}},
        {"  # x", {"  # x"}},
        {"> note", {"[> ]", "note"}},
        {">note", {"[>]", "note"}},
        {"- [x] done", {"- [x]", " done"}},
        {"  - [ ] todo", {"  - [ ]", " todo"}},
        {"- [X] done", {"• ", "[X] done"}},
        {"  - item", {"  ", "• ", "item"}},
        {"* * *", {"• ", "[*]", " ", "[*]"}},
        {"12. step", {"12. ", "step"}},
        {"a **b** c ==d== `e`", {"a ", "[**]", "b", "[**]", " c ", "[==]", "d", "[==]", " ", "[`]", "e", "[`]"}},
        {"**a*", {"*", "[*]", "a", "[*]"}},
        {"`a*b*`", {"[`]", "a*b*", "[`]"}},
        {"***both*** ~~gone~~", {"[***]", "both", "[***]", " ", "[~~]", "gone", "[~~]"}},
        {"snake_case and **open", {"snake_case and **open"}},
    };
    for (const auto& c : cases) EXPECT_EQ(runsOf(QString::fromUtf8(c.line)), c.runs) << c.line;
}

TEST(MarkdownStyling, StylesFollowTheLine) {
    const auto h2 = markdown::styleLine(QStringLiteral("## **Key** idea"), 0, QString());
    // Styles stack: "Key" takes its size from the heading but its colour from the bold, while "
    // idea" keeps the heading's own colour.
    EXPECT_EQ(runAt(h2.runs, "Key").style.size, 18);
    EXPECT_EQ(runAt(h2.runs, "Key").style.weight, 800);
    EXPECT_EQ(runAt(h2.runs, "Key").style.color, MarkdownInk::strong);
    EXPECT_EQ(runAt(h2.runs, " idea").style.color, MarkdownInk::heading2);

    const auto h1 = markdown::styleLine(QStringLiteral("# Title"), 0, QString());
    // The hidden "# " is still a run with its characters in place, only shrunk to almost nothing
    // and made transparent, so positions in the drawn line match the text.
    EXPECT_EQ(h1.runs[0].style.size, 0.01);
    EXPECT_EQ(h1.runs[0].style.color, MarkdownInk::transparent);
    EXPECT_EQ(h1.runs[1].style.size, 22);
    EXPECT_EQ(h1.runs[1].style.lineHeight, 1.4);

    const auto ticked = markdown::styleLine(QStringLiteral("- [x] done"), 0, QString());
    EXPECT_TRUE(ticked.runs[0].style.standalone);
    EXPECT_TRUE(ticked.runs[0].style.monospace);
    EXPECT_EQ(ticked.runs[0].style.color, MarkdownInk::checkTicked);
    EXPECT_EQ(ticked.runs[1].style.strike, true);
    EXPECT_EQ(ticked.runs[1].style.color, MarkdownInk::textMuted);
    const auto open = markdown::styleLine(QStringLiteral("- [ ] todo"), 0, QString());
    EXPECT_EQ(open.runs[0].style.color, MarkdownInk::textMuted);
    EXPECT_EQ(open.runs[1].style.color, MarkdownInk::textPrimary);

    const auto divider = markdown::styleLine(QStringLiteral("  ---  "), 0, QStringLiteral("\n"));
    ASSERT_EQ(divider.runs.size(), 1);  // the line and its end, one run
    EXPECT_EQ(divider.runs[0].shown, "  ---  \n");
    EXPECT_EQ(divider.runs[0].style.letterSpacing, 22);

    const auto bullet = markdown::styleLine(QStringLiteral("- item"), 0, QString());
    EXPECT_EQ(bullet.runs[0].style.color, MarkdownInk::bullet);
    // The drawn "• " stands for the two typed characters "- ", so the length stays 2 and later
    // runs keep their offsets.
    EXPECT_EQ(bullet.runs[0].length, 2);
    const auto code = markdown::styleLine(QStringLiteral("`c`"), 0, QString());
    EXPECT_EQ(code.runs[1].style.background, MarkdownInk::codeBackground);
    EXPECT_TRUE(code.runs[1].style.monospace);
}

TEST(MarkdownStyling, RunsRejoinToTheTextCharacterForCharacter) {
    // The last text leaves an emphasis and a code mark open at a line's end and mixes "\n" with
    // "\r\n", so either kind of line break has to survive.
    const QString texts[] = {
        QString(),
        QStringLiteral("a\n"),
        QStringLiteral("# T\n\n- [x] a **b**\n  * c\n> q ==h==\n---\n1. `x` ~~y~~ ***z***\nplain"),
        QStringLiteral("**a** *b\n*c* `d\r\n` - e"),
    };
    for (const QString& text : texts) {
        const auto lines = markdown::styleText(text);
        QString joined;
        // Not reset between lines: run starts count from the beginning of the whole text, and line
        // breaks must belong to a run as well.
        qsizetype position = 0;
        for (const auto& line : lines) {
            for (const auto& run : line.runs) {
                EXPECT_EQ(run.start, position) << text.toStdString();
                EXPECT_EQ(run.length, run.shown.size());
                position += run.length;
                QString shown = run.shown;
                // A bullet is the one place where the drawn character differs from the typed one,
                // "-" or "*", so the original is put back before comparing.
                if (shown.startsWith(QStringLiteral("•"))) shown[0] = text.at(run.start);
                joined += shown;
            }
        }
        EXPECT_EQ(joined, text);
    }
    // A text ending in a line break ends with an empty line.
    const auto lines = markdown::styleText(QStringLiteral("a\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.back().text.isEmpty());
    EXPECT_EQ(markdown::styleText(QString()).front().runs.size(), 1);
}
