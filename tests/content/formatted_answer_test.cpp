// The coach's light markup read into lines and runs.
#include "content/domain/formatted_answer.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using answer::Line;
using answer::LineKind;
using answer::Run;
using answer::RunKind;

namespace {

// The four builders carry the text with its marks already taken off, so bold("Note:") stands for
// **Note:** in the source line.
Run plain(const QString& t) { return {RunKind::Plain, t}; }
Run bold(const QString& t) { return {RunKind::Bold, t}; }
Run italic(const QString& t) { return {RunKind::Italic, t}; }
Run code(const QString& t) { return {RunKind::Code, t}; }

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// without a name. Such a kind would print "?" and fail the comparison.
const char* kindName(LineKind k) {
    switch (k) {
    case LineKind::Gap: return "gap";
    case LineKind::SkyHeading: return "sky";
    case LineKind::Heading: return "heading";
    case LineKind::Bullet: return "bullet";
    case LineKind::Numbered: return "numbered";
    case LineKind::Paragraph: return "paragraph";
    }
    return "?";
}

// One line as "kind|badge|text": the heading's text or the runs joined.
QString described(const Line& l) {
    // An empty badge leaves two bars side by side, as in "heading||Plan". The three-argument arg()
    // fills all places in one pass, so a "%1" inside an answer's text is not replaced.
    return QStringLiteral("%1|%2|%3").arg(QLatin1String(kindName(l.kind)), l.badge, answer::plainText(l));
}

}  // namespace

// Heading marks count only at column 0, one to three of them with a space after, while bullets and
// numbers may be indented. "1.5 kg" has no space after its dot and "3." has nothing after it, so
// both stay paragraphs. The line holding U+2028 is still numbered, but its badge falls back to "•"
// and its text keeps the "1. ".
TEST(FormattedAnswer, EachLineTakesTheFirstRuleThatFits) {
    struct Case {
        QString line;
        QString expected;
    } cases[] = {
        {"### Plan", "sky||Plan"},
        {"## **Plan**", "heading||Plan"},
        {"# Plan", "heading||Plan"},
        {"#### Plan", "paragraph||#### Plan"},
        {"  ### Plan", "paragraph||  ### Plan"},
        {"###Plan", "paragraph||###Plan"},
        {"  - item", "bullet||item"},
        {"* item", "bullet||item"},
        {"• item", "bullet||item"},
        {"-item", "paragraph||-item"},
        {"-", "paragraph||-"},
        {"10. Ten", "numbered|10|Ten"},
        {"  3.   spaced  ", "numbered|3|spaced"},
        {"1.5 kg", "paragraph||1.5 kg"},
        {"3.", "paragraph||3."},
        {"1. a\u2028b", "numbered|•|1. a\u2028b"},
        {"   ", "gap||"},
        {"trailing   \r", "paragraph||trailing"},
        {"  indented text", "paragraph||  indented text"},
    };
    for (const Case& c : cases) {
        const QList<Line> lines = answer::formatAnswer(c.line);
        // This check has to stop the test, since lines[0] is read next. It also shows that neither
        // U+2028 nor a trailing \r starts a second line.
        ASSERT_EQ(lines.size(), 1) << c.line.toStdString();
        EXPECT_EQ(described(lines[0]), c.expected) << c.line.toStdString();
    }
}

// A double star with no partner is read again as a pair of single stars around nothing, so "2**3"
// gives an empty italic between 2 and 3. The mark that opens first wins: in "*a`b*`" the star
// closes before the backtick can pair. A pair does not reach across \r, and a lone mark stays as
// text.
TEST(FormattedAnswer, RunsTakeTheShortestClosingMark) {
    struct Case {
        QString line;
        QList<answer::Run> runs;
    } cases[] = {
        {"**Note:** use *small* angles", {bold("Note:"), plain(" use "), italic("small"), plain(" angles")}},
        {"a `x + y` b", {plain("a "), code("x + y"), plain(" b")}},
        {"``", {code("")}},
        {"2**3", {plain("2"), italic(""), plain("3")}},
        {"a * b", {plain("a * b")}},
        {"**a** and **b**", {bold("a"), plain(" and "), bold("b")}},
        {"****", {bold("")}},
        {"*a`b*`", {italic("a`b"), plain("`")}},
        {"open **never closed", {plain("open "), italic(""), plain("never closed")}},
        {"tick ` alone", {plain("tick ` alone")}},
        {"*a\rb*", {plain("*a\rb*")}},
        {"<b>not html</b>", {plain("<b>not html</b>")}},
    };
    for (const Case& c : cases) EXPECT_EQ(answer::inlineRuns(c.line), c.runs) << c.line.toStdString();
}

TEST(FormattedAnswer, AReplyWithActionsHasTwoGapsBeforeThem) {
    // Three newlines after "Done." leave two empty lines, and each becomes its own gap instead of
    // being merged. The first action is therefore lines[3].
    const QList<Line> lines = answer::formatAnswer("Done.\n\n\n✅ Added a to-do\n✅ Added a slot");
    QStringList kinds;
    for (const Line& l : lines) kinds << QLatin1String(kindName(l.kind));
    EXPECT_EQ(kinds, QStringList({"paragraph", "gap", "gap", "paragraph", "paragraph"}));
    EXPECT_EQ(lines[3].runs, QList<answer::Run>({plain("✅ Added a to-do")}));
    // The number goes into the badge before the rest is split, so the runs start at the bold word.
    EXPECT_EQ(answer::formatAnswer("1. **Bold** step")[0].runs, QList<answer::Run>({bold("Bold"), plain(" step")}));
}
