#pragma once
// The note editor's document: an ordered column of blocks (styled markdown
// text, handwriting drawings, raw markdown), how a stored note splits into
// blocks, how neighbouring texts merge, how the blocks compile back into the
// stored content (markdown with drawing placeholders and the trailer), the
// live counts, and the formatting bar's text operations.
//
// Plain code without views: the editor page keeps one widget per block,
// keyed by EditorBlock::key, and copies texts and carets both ways.
//
// Invariants after consolidate(): the list is not empty, no two text blocks
// are neighbours, the last block is a text block, and the active index lies
// inside the list.

#include "notes/domain/note_templates.h"
#include "notes/domain/study_note.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

enum class NoteBlockType { text, drawing, rawMarkdown };
// "NoteBlockType.text" …
QString toText(NoteBlockType type);

// A text field's value: its text and its selection (UTF-16 offsets). A
// start below 0 is no caret at all (a field never touched).
struct TextValue {
    QString text;
    int selectionStart = -1;
    int selectionEnd = -1;

    bool hasCaret() const { return selectionStart >= 0; }
    bool operator==(const TextValue&) const = default;
};

// The formatting bar's operations on one text value.
namespace noteformat {

// Wraps the selection in prefix and suffix, or unwraps it when it already
// holds them or stands between them; with no range selected, inserts both
// and puts the caret between them.
TextValue applyTextFormatting(const TextValue& value, const QString& prefix, const QString& suffix);
// Puts `prefix` at the start of the caret's line, replacing one leading
// marker ("#…", ">", "-", "1."), or takes it away when the line has it.
TextValue toggleLinePrefix(const TextValue& value, const QString& prefix);
// Plain line -> "- [ ] " -> "- [x] " -> plain line.
TextValue toggleChecklist(const TextValue& value);
// A divider line "---" of its own, followed by a blank line.
TextValue insertDivider(const TextValue& value);

}  // namespace noteformat

struct EditorBlock {
    static constexpr double kCanvasHeight = 320;
    static constexpr double kRawCanvasHeight = 180;

    quint64 key = 0;  // unique within its document
    QString id;
    NoteBlockType type = NoteBlockType::text;
    TextValue value;  // a text or raw markdown block's text
    std::optional<QString> strokesJson;  // a drawing's stroke list text
    double canvasHeight = kCanvasHeight;
    bool isDrawingMode = false;

    const QString& text() const { return value.text; }
    bool isText() const { return type == NoteBlockType::text; }
};

class NoteDocument {
public:
    // The sample a raw markdown block starts with.
    static const QString& sampleTable();

    // The live strokes of a drawing block's pad, when the pad is shown and
    // holds at least one stroke (the view sets it).
    std::function<std::optional<QString>(const EditorBlock&)> liveStrokes;

    QList<EditorBlock> blocks;
    int activeBlockIndex = 0;

    // Replaces the blocks by those of `note` (none: one empty text block).
    void load(const std::optional<StudyNote>& note);
    // Restores the invariants: merges neighbouring texts, ends with a text.
    void consolidate();

    // The whole document as markdown, a placeholder for every drawing, no
    // trailer (the raw markdown sheet and sharing).
    QString compileFullMarkdown() const;

    struct Compiled {
        QString body;  // the pieces joined by blank lines, placeholders included
        QList<QPair<QString, QString>> drawings;  // id -> stroke list text, in order
        std::optional<QString> drawingData;       // the document, none without drawings
        QString content;                          // body and trailer
    };
    // What a save stores. A drawing without strokes is left out. The live
    // strokes of each shown pad are kept in its block; a drawing id used a
    // second time gets an id of its own, so no drawing takes another's strokes.
    Compiled compileForSave();

    int wordCount() const;
    int readingTime() const;
    // A text or raw markdown block with non-blank text, or a drawing with strokes.
    bool blockHasContent(int index) const;
    bool hasContent() const;

    // Rebuilds every block from edited full markdown, each placeholder left
    // in it getting back its drawing's current strokes.
    void reparse(const QString& markdown);

    // The block the bar works on: the focused one (`focusedIndex`, -1 for
    // none), else the last active one, else the last text block, else 0.
    int activeIndex(int focusedIndex = -1) const;

    // Moves and deletions; false (nothing changed) for a position that is not there.
    bool moveUp(int index);
    bool moveDown(int index);
    bool deleteBlock(int index);

    // The bar's text operations on block `index`: false when it is no text block.
    bool applyTextFormatting(int index, const QString& prefix, const QString& suffix);
    bool toggleLinePrefix(int index, const QString& prefix);
    bool toggleChecklist(int index);
    bool insertDivider(int index);

    // Inserting blocks at the active block `index`.
    void insertRawMarkdownBlock(int index, const QString& markdown = QString());
    void insertDrawingAtCursor(int index);

    // A template after the blocks (`append`) or in their place; replacing
    // gives an untitled note the template's title (`title` in and out).
    void applyTemplate(const NoteTemplateItem& item, bool append, QString& title);

    // The block with this key, or -1.
    int indexOfKey(quint64 key) const;

    // The strokes a save would store for block `index` (none when it has none).
    std::optional<QString> strokesOf(int index) const;

private:
    EditorBlock textBlock(const QString& id, const QString& text);
    EditorBlock drawingBlock(const QString& id, bool drawingMode, const std::optional<QString>& strokes);
    EditorBlock rawBlock(const QString& id, const QString& markdown);
    QString timeId(const char* prefix) const;
    QString freshDrawingId(const QSet<QString>& taken) const;
    bool changeText(int index, TextValue (*op)(const TextValue&, const QString&, const QString&),
                    const QString& a, const QString& b);

    quint64 m_nextKey = 1;
};
