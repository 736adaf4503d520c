// The note editor's document: loading, merging, compiling, the counts, and
// the formatting bar's operations.
#include "notes/domain/note_document.h"
#include "support/qt_print.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace {

// The two lists differ only in their point, which is enough to tell in a comparison whose strokes
// a block ended up with. They are compared as text, so spacing and member order matter.
const QString kStrokes = QStringLiteral(R"([{"points":[[1.0,1.0]],"color":4294967295,"strokeWidth":3.0,"isHighlighter":false,"isPencil":false,"isEraser":false}])");
const QString kOther = QStringLiteral(R"([{"points":[[2.0,2.0]],"color":4294967295,"strokeWidth":3.0,"isHighlighter":false,"isPencil":false,"isEraser":false}])");

// "T:text", "D:id:strokes" ("D:id" when it has none), "R:markdown".
QStringList shape(const NoteDocument& doc) {
    QStringList out;
    for (const auto& b : doc.blocks) {
        switch (b.type) {
        case NoteBlockType::text: out << "T:" + b.text(); break;
        case NoteBlockType::rawMarkdown: out << "R:" + b.text(); break;
        case NoteBlockType::drawing:
            // Missing and empty strokes look the same here, as both mean a drawing with nothing on
            // it.
            out << "D:" + b.id + (b.strokesJson && !b.strokesJson->isEmpty() ? ":" + *b.strokesJson : QString());
            break;
        }
    }
    return out;
}

// Leaving drawingData out gives a note whose drawings, if it has any, can only come from the
// trailer inside its content.
StudyNote noteWith(const QString& content, std::optional<QString> drawingData = std::nullopt) {
    StudyNote n(QStringLiteral("n1"), QStringLiteral("t"), content);
    n.drawingData = std::move(drawingData);
    return n;
}

NoteDocument loaded(const QString& content, std::optional<QString> drawingData = std::nullopt) {
    NoteDocument doc;
    doc.load(noteWith(content, std::move(drawingData)));
    return doc;
}

// One position gives a plain caret. The default end is -2 because -1 is already a real value, the
// one the cases below use for a text field without a caret.
TextValue at(const QString& text, int start, int end = -2) { return {text, start, end == -2 ? start : end}; }

}  // namespace

class NoteDocumentTest : public ::testing::Test {
protected:
    testsupport::FakeClockScope clock;
};

TEST_F(NoteDocumentTest, LoaderCases) {
    const QString one = notecontent::drawingDocument({{"d1", kStrokes}});
    // Different strokes under "a" and "b" show which of them a placeholder with an unknown id is
    // given.
    const QString two = notecontent::drawingDocument({{"a", kStrokes}, {"b", kOther}});
    struct Case {
        const char* name;
        std::optional<StudyNote> note;
        QStringList expected;
    };
    // Placeholders are served first, then drawings that no placeholder named are added in their
    // stored order, and an empty text closes the list if a drawing would be last. An unknown id
    // borrows the first drawing's strokes without using it up: "zz" shows the strokes of "a", and
    // "a" still follows as a block of its own. The same happens with a bare array, which appears
    // once under "p" and once as "legacy_drawing". Text around a placeholder loses its outer
    // spaces, so "x " loads as "x".
    const Case cases[] = {
        {"no note", std::nullopt, {"T:"}},
        {"empty note", noteWith(""), {"T:"}},
        {"paragraph and one placeholder", noteWith("Para\n\n<!--drawing:d1-->", one), {"T:Para", "D:d1:" + kStrokes, "T:"}},
        {"no placeholder, two drawings", noteWith("Just text", two), {"T:Just text", "D:a:" + kStrokes, "D:b:" + kOther, "T:"}},
        {"placeholder missing from the data", noteWith("x <!--drawing:zz--> y", two),
         {"T:x", "D:zz:" + kStrokes, "T:y", "D:a:" + kStrokes, "D:b:" + kOther, "T:"}},
        {"placeholder with no data at all", noteWith("<!--drawing:zz-->"), {"D:zz", "T:"}},
        {"a bare array is the legacy drawing", noteWith("a<!--drawing:p-->b", kStrokes),
         {"T:a", "D:p:" + kStrokes, "T:b", "D:legacy_drawing:" + kStrokes, "T:"}},
        {"drawing data that is no JSON", noteWith("<!--drawing:p-->", QStringLiteral("@@")),
         {"D:p:@@", "D:legacy_drawing:@@", "T:"}},
        {"the trailer when drawingData is blank", noteWith("T<!--drawing:d1-->" + notecontent::trailer(one), QStringLiteral("  ")),
         {"T:T", "D:d1:" + kStrokes, "T:"}},
        {"older HTML", noteWith("<h1>Head</h1><p>x</p>"), {"T:# Head\n\nx"}},
        {"an unreferenced blank drawing is dropped", noteWith("<!--drawing:a-->", notecontent::drawingDocument({{"a", kStrokes}, {"b", " "}})),
         {"D:a:" + kStrokes, "T:"}},
    };
    for (const auto& c : cases) {
        NoteDocument doc;
        doc.load(c.note);
        EXPECT_EQ(shape(doc), c.expected) << c.name;
    }
}

TEST_F(NoteDocumentTest, SavedDocumentsLoadBackTheSame) {
    NoteDocument doc;
    doc.load(std::nullopt);
    // The caret at 5 stands right behind "First", so the second half starts with a space, which
    // the split drops.
    doc.blocks[0].value = at("First *para*", 5);
    doc.insertDrawingAtCursor(0);  // splits "First" | drawing | "*para*"
    // Without strokes the save would leave this drawing out, and its placeholder with it.
    doc.blocks[1].strokesJson = kStrokes;
    doc.insertRawMarkdownBlock(2, "| a | b |");
    doc.blocks.last().value.text = "tail";
    const NoteDocument::Compiled saved = doc.compileForSave();
    const QString drawingId = doc.blocks[1].id;
    // Blocks are joined by one blank line, and the body holds placeholders only; the strokes
    // travel in drawingData and in the trailer.
    EXPECT_EQ(saved.body, "First\n\n<!--drawing:" + drawingId + "-->\n\n*para*\n\n| a | b |\n\ntail");
    EXPECT_EQ(saved.content, saved.body + notecontent::trailer(*saved.drawingData));

    NoteDocument reloaded = loaded(saved.content, saved.drawingData);
    // Raw markdown comes back as part of the neighbouring text.
    EXPECT_EQ(shape(reloaded), (QStringList{"T:First", "D:" + drawingId + ":" + kStrokes, "T:*para*\n\n| a | b |\n\ntail"}));
    // Saving what was just loaded must change nothing, or a note would drift a little with every
    // opening.
    const NoteDocument::Compiled again = reloaded.compileForSave();
    EXPECT_EQ(again.content, saved.content);
    // No drawingData is passed this time, so the strokes have to come back out of the trailer
    // alone.
    EXPECT_EQ(shape(loaded(again.content)), shape(reloaded));
}

TEST_F(NoteDocumentTest, DrawingsWithoutStrokesAreDroppedAndIdsStayUnique) {
    // Both placeholders name "d", so blocks 1 and 3 start out with the same id and the same
    // strokes.
    NoteDocument doc = loaded("a<!--drawing:d-->b<!--drawing:d-->c", notecontent::drawingDocument({{"d", kStrokes}}));
    ASSERT_EQ(shape(doc).size(), 5);
    doc.blocks[3].strokesJson = kOther;  // the second copy was drawn on
    auto saved = doc.compileForSave();
    ASSERT_EQ(saved.drawings.size(), 2);
    // Saved drawings are keyed by id. If both copies kept "d", one stroke list would replace the
    // other, so one of them needs a new id at save time.
    EXPECT_NE(saved.drawings[0].first, saved.drawings[1].first);
    EXPECT_EQ(saved.drawings[1].second, kOther);

    // An empty string and no value at all are the two ways a drawing can be blank; the save has to
    // drop both.
    doc.blocks[1].strokesJson = QString();  // cleared
    doc.blocks[3].strokesJson.reset();
    saved = doc.compileForSave();
    EXPECT_EQ(saved.body, "a\n\nb\n\nc");
    // With no drawing left there is neither drawingData nor a trailer, so content and body are
    // equal.
    EXPECT_EQ(saved.drawingData, std::nullopt);
    EXPECT_EQ(saved.content, saved.body);
    EXPECT_EQ(shape(loaded(saved.content)), (QStringList{"T:a\n\nb\n\nc"}));
    // The live pad wins over the block's text.
    doc.liveStrokes = [](const EditorBlock& b) -> std::optional<QString> {
        return b.type == NoteBlockType::drawing ? std::optional(kStrokes) : std::nullopt;
    };
    EXPECT_EQ(doc.compileForSave().drawings.size(), 2);
    // Compiling also stores the live strokes in the block itself: block 1 was blank a moment ago
    // and now holds them.
    EXPECT_EQ(doc.blocks[1].strokesJson, kStrokes);
}

TEST_F(NoteDocumentTest, ConsolidationMovesAndDeletes) {
    NoteDocument doc = loaded("one<!--drawing:d-->two", notecontent::drawingDocument({{"d", kStrokes}}));
    EXPECT_TRUE(doc.deleteBlock(1));
    // The two texts become neighbours once the drawing is gone and are merged with a blank line
    // between them.
    EXPECT_EQ(shape(doc), (QStringList{"T:one\n\ntwo"}));
    // An index past the end is refused and leaves the document as it was.
    EXPECT_FALSE(doc.deleteBlock(5));

    doc = loaded("one<!--drawing:d-->two", notecontent::drawingDocument({{"d", kStrokes}}));
    EXPECT_FALSE(doc.moveUp(0));
    EXPECT_TRUE(doc.moveDown(1));  // past "two": the texts join, the drawing ends with an empty text after it
    EXPECT_EQ(shape(doc), (QStringList{"T:one\n\ntwo", "D:d:" + kStrokes, "T:"}));
    EXPECT_EQ(doc.activeBlockIndex, 2);
    EXPECT_TRUE(doc.moveUp(1));
    // Moving the drawing above the text leaves the joined text next to the empty one. They merge,
    // and the empty one adds no blank line.
    EXPECT_EQ(shape(doc), (QStringList{"D:d:" + kStrokes, "T:one\n\ntwo"}));

    // Builds a state by hand that the consolidation has to repair: two drawings, no text to type
    // in, and an active index far past the end. A text is appended and the index is pulled back to
    // the last block.
    doc.blocks = {doc.blocks[0]};
    doc.blocks.insert(0, doc.blocks[0]);
    doc.activeBlockIndex = 7;
    doc.consolidate();
    EXPECT_EQ(doc.blocks.last().type, NoteBlockType::text);
    EXPECT_EQ(doc.activeBlockIndex, doc.blocks.size() - 1);
}

TEST_F(NoteDocumentTest, CountsAndContent) {
    NoteDocument doc = loaded("two  words\n\n- one", notecontent::drawingDocument({{"d", kStrokes}}));
    // Words are whatever stands between white space: "two", "words", "-" and "one". The double
    // space adds none, but the list dash counts.
    EXPECT_EQ(doc.wordCount(), 4);
    EXPECT_EQ(doc.readingTime(), 1);
    EXPECT_TRUE(doc.hasContent());
    NoteDocument empty;
    empty.load(std::nullopt);
    EXPECT_EQ(empty.wordCount(), 0);
    // Reading time never shows less than a minute, even for a note with no words.
    EXPECT_EQ(empty.readingTime(), 1);
    EXPECT_FALSE(empty.hasContent());
    // A blank pad is not content yet; only its strokes make it so, as the next lines show. It sits
    // at index 0 because it replaced the empty text.
    empty.insertDrawingAtCursor(0);
    EXPECT_FALSE(empty.hasContent());
    empty.blocks[0].strokesJson = kStrokes;
    EXPECT_TRUE(empty.hasContent());
}

TEST_F(NoteDocumentTest, ApplyChangesKeepsEveryDrawingsCurrentStrokes) {
    NoteDocument doc = loaded("a<!--drawing:d1-->b", notecontent::drawingDocument({{"d1", kStrokes}}));
    doc.insertDrawingAtCursor(2);
    const QString fresh = doc.blocks[2].id;
    // These strokes exist only in the open document, not in the data the note was loaded from, so
    // a reparse that went back to the loaded data would lose them.
    doc.blocks[2].strokesJson = kOther;  // drawn since opening
    const QStringList before = shape(doc);
    doc.reparse(doc.compileFullMarkdown());
    EXPECT_EQ(shape(doc), before);
    // A placeholder removed from the markdown: the drawing comes after the text.
    doc.reparse("only text <!--drawing:" + fresh + "-->");
    EXPECT_EQ(shape(doc), (QStringList{"T:only text", "D:" + fresh + ":" + kOther, "D:d1:" + kStrokes, "T:"}));
}

// --- The formatting bar ------------------------------------------------------

TEST(NoteFormatting, WrapAndUnwrap) {
    struct Case {
        TextValue in;
        const char* prefix;
        TextValue out;
    };
    // An empty selection gets both marks with the caret between them: 1 + 2 = 3. A caret of -1
    // counts as the end of the text, so 3 + 2 = 5. Unwrapping works whether the marks lie just
    // outside the selection (4 to 8) or inside it (2 to 10), and both end at 2 to 6. With a single
    // "*" around a bold word one star goes from each side, leaving "*x*".
    const Case cases[] = {
        {at("abc", 1), "**", at("a****bc", 3)},
        {at("abc", -1), "**", at("abc****", 5)},
        {at("a word", 2, 6), "**", at("a **word**", 4, 8)},
        {at("a **word**", 4, 8), "**", at("a word", 2, 6)},
        {at("a **word**", 2, 10), "**", at("a word", 2, 6)},
        {at("**x**", 2, 3), "*", at("*x*", 1, 2)},
        {at("x", 0, 1), "`", at("`x`", 1, 2)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(noteformat::applyTextFormatting(c.in, c.prefix, c.prefix), c.out) << c.in.text.toStdString();
    }
}

TEST(NoteFormatting, LinePrefixesChecklistsAndDividers) {
    using noteformat::toggleLinePrefix;
    // A different line prefix is replaced rather than stacked, and the caret goes to the line's
    // end, here 8.
    EXPECT_EQ(toggleLinePrefix(at("# Title", 3), "## "), at("## Title", 8));
    // The same prefix again takes it off and moves the caret back by its length: 8 - 3 = 5.
    EXPECT_EQ(toggleLinePrefix(at("## Title", 8), "## "), at("Title", 5));
    EXPECT_EQ(toggleLinePrefix(at("- item", 0), "> "), at("> item", 6));
    // Any number counts as a numbered item, so "7. " is replaced by "1. ".
    EXPECT_EQ(toggleLinePrefix(at("7. step", 0), "1. "), at("1. step", 7));
    // Only the "- " is removed, and the box stays behind as text. The caret was at 0 and cannot
    // move further back.
    EXPECT_EQ(toggleLinePrefix(at("- [ ] task", 0), "- "), at("[ ] task", 0));
    // Without a caret the last line is the one changed.
    EXPECT_EQ(toggleLinePrefix(at("a\nb", -1), "- "), at("a\n- b", 5));

    // One button walks through three states: no box, open box, ticked box, and back to no box.
    // Adding or removing the box moves the caret by its six characters, while ticking leaves it in
    // place.
    TextValue v = noteformat::toggleChecklist(at("", -1));
    EXPECT_EQ(v, at("- [ ] ", 6));
    v = noteformat::toggleChecklist(v);
    EXPECT_EQ(v, at("- [x] ", 6));
    v = noteformat::toggleChecklist(v);
    EXPECT_EQ(v, at("", 0));
    // An existing bullet is not turned into the box; it stays behind it as text, and the caret
    // moves from 4 to 4 + 6 = 10.
    EXPECT_EQ(noteformat::toggleChecklist(at("a\n- item", 4)), at("a\n- [ ] - item", 10));

    // Behind other text on the line two breaks come first, so seven characters are added: 3 + 7 =
    // 10. At the start of a line, as in the next case, only "---" and two breaks go in: 2 + 5 = 7.
    EXPECT_EQ(noteformat::insertDivider(at("abc", 3)), at("abc\n\n---\n\n", 10));
    EXPECT_EQ(noteformat::insertDivider(at("a\nb", 2)), at("a\n---\n\nb", 7));
    EXPECT_EQ(noteformat::insertDivider(at("ab\n", 1)), at("a\n\n---\n\nb\n", 8));
}

TEST_F(NoteDocumentTest, InsertingBlocksAtTheCaret) {
    NoteDocument doc;
    doc.load(std::nullopt);
    doc.blocks[0].value = at("first second", 6);
    doc.insertDrawingAtCursor(0);
    EXPECT_EQ(shape(doc).size(), 3);
    EXPECT_EQ(shape(doc)[0], "T:first");
    EXPECT_TRUE(doc.blocks[1].isDrawingMode);
    EXPECT_EQ(shape(doc)[2], "T:second");
    EXPECT_EQ(doc.activeBlockIndex, 1);

    NoteDocument empty;
    empty.load(std::nullopt);
    empty.insertDrawingAtCursor(0);  // the empty text makes way; a text follows
    EXPECT_EQ(empty.blocks.size(), 2);
    EXPECT_EQ(empty.blocks[0].type, NoteBlockType::drawing);

    // Raw MD while a drawing is active goes after it; the bar's text
    // operations leave drawings alone.
    empty.insertRawMarkdownBlock(0);
    // Called without a text, the new block is filled with the sample table.
    EXPECT_EQ(shape(empty)[1], "R:" + NoteDocument::sampleTable());
    EXPECT_FALSE(empty.applyTextFormatting(0, "**", "**"));
    // Block 1 is the raw markdown just added, so the checklist is refused there as well.
    EXPECT_FALSE(empty.toggleChecklist(1));

    NoteDocument caretAtStart;
    caretAtStart.load(noteWith("text"));
    // With the caret at the very start the drawing goes in front, and no empty text is left above
    // it.
    caretAtStart.blocks[0].value.selectionStart = 0;
    caretAtStart.insertDrawingAtCursor(0);
    EXPECT_EQ(caretAtStart.blocks[0].type, NoteBlockType::drawing);
    // The text has moved to index 1, and 4 is the end of "text", so this drawing lands behind it
    // at 2.
    caretAtStart.blocks[1].value.selectionStart = 4;
    caretAtStart.insertDrawingAtCursor(1);
    EXPECT_EQ(caretAtStart.blocks[2].type, NoteBlockType::drawing);
    // A negative index stands for the active block, which is the drawing just inserted.
    EXPECT_EQ(caretAtStart.activeIndex(-1), 2);
}

TEST_F(NoteDocumentTest, TemplatesReplaceOrAppend) {
    const NoteTemplateItem& cornell = NoteTemplateItem::all().at(0);
    const NoteTemplateItem& sheet = NoteTemplateItem::all().at(1);
    ASSERT_EQ(NoteTemplateItem::all().size(), 4);
    EXPECT_TRUE(cornell.content.startsWith("# Lecture Notes (Cornell Method)\n**Date:**"));
    EXPECT_TRUE(cornell.content.endsWith("- **Point 3:** \n"));
    EXPECT_TRUE(NoteTemplateItem::all().at(3).content.contains("Misread \"Not Correct\" as \"Correct\"."));

    NoteDocument doc;
    doc.load(std::nullopt);
    QString title;
    // The title is passed by reference and is filled in only while it is empty; "Physics" below is
    // left alone.
    doc.applyTemplate(cornell, false, title);
    EXPECT_EQ(title, "Lecture Notes (Cornell Method)");
    EXPECT_EQ(shape(doc), (QStringList{"T:" + cornell.content}));

    doc = loaded("A paragraph");
    title = "Physics";
    doc.applyTemplate(sheet, true, title);
    EXPECT_EQ(title, "Physics");
    // An appended template stays a text block of its own instead of merging with the paragraph
    // above it. That border is not saved, so after a reload both are one text, trimmed at its end.
    EXPECT_EQ(shape(doc), (QStringList{"T:A paragraph", "T:" + sheet.content}));
    const auto saved = doc.compileForSave();
    EXPECT_EQ(shape(loaded(saved.content)), (QStringList{"T:A paragraph\n\n" + sheet.content.trimmed()}));
    doc.applyTemplate(sheet, false, title);
    EXPECT_EQ(shape(doc), (QStringList{"T:" + sheet.content}));
}
