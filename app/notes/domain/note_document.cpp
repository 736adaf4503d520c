/*
 * Turns a stored note into an editable list of blocks and back into the content that gets saved.
 * load() cuts the note's body at its drawing placeholders, the editing methods change the blocks
 * through their index, and compileForSave() joins them again. An edit that can put two texts side
 * by side or leave the list without a closing text ends in consolidate(), apart from
 * applyTemplate(). The text operations are free functions from one TextValue to another, and
 * changeText() is the one place that runs them on a block. Keys come from one rising counter,
 * while ids come from the stored note or the clock.
 */
#include "notes/domain/note_document.h"

#include "base/clock.h"
#include "notes/domain/notes_rules.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

bool isBlankText(const QString& text) { return text.trimmed().isEmpty(); }

struct LineSpan {
    int start;
    int end;
};

// The line holding `caret`: from after the last "\n" before it to the first
// "\n" at or after it.
LineSpan lineAround(const QString& text, int caret) {
    int start = 0;
    // A negative start position makes lastIndexOf() count from the end, so caret 0 must skip the
    // search. In "ab\ncd" caret 3 gives {3, 5} and caret 2, just before the break, gives {0, 2}.
    if (caret > 0) {
        const qsizetype before = text.lastIndexOf(QLatin1Char('\n'), caret - 1);
        start = before < 0 ? 0 : static_cast<int>(before) + 1;
    }
    const qsizetype after = text.indexOf(QLatin1Char('\n'), caret);
    return {start, after < 0 ? static_cast<int>(text.size()) : static_cast<int>(after)};
}

// Leaves a caret without a range. The clamp lets callers shift the caret by a marker's length
// without checking whether it left the text.
TextValue collapsed(QString text, int caret) {
    caret = std::clamp(caret, 0, static_cast<int>(text.size()));
    return {std::move(text), caret, caret};
}

QString trimmedEnd(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}

QString trimmedStart(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace()) ++i;
    return s.mid(i);
}

// The formatting operations share one signature so NoteDocument can apply
// any of them to a block.
TextValue formatOp(const TextValue& v, const QString& prefix, const QString& suffix) {
    return noteformat::applyTextFormatting(v, prefix, suffix);
}
TextValue prefixOp(const TextValue& v, const QString& prefix, const QString&) {
    return noteformat::toggleLinePrefix(v, prefix);
}
TextValue checklistOp(const TextValue& v, const QString&, const QString&) { return noteformat::toggleChecklist(v); }
TextValue dividerOp(const TextValue& v, const QString&, const QString&) { return noteformat::insertDivider(v); }

}  // namespace

// Without a default case the compiler can warn when a type is added to the enum and not here. A
// value outside the enum gives an empty string.
QString toText(NoteBlockType type) {
    switch (type) {
    case NoteBlockType::text: return QStringLiteral("NoteBlockType.text");
    case NoteBlockType::drawing: return QStringLiteral("NoteBlockType.drawing");
    case NoteBlockType::rawMarkdown: return QStringLiteral("NoteBlockType.rawMarkdown");
    }
    return {};
}

// ---------------------------------------------------------------------------
// Text operations

namespace noteformat {

TextValue applyTextFormatting(const TextValue& v, const QString& prefix, const QString& suffix) {
    const QString& text = v.text;
    const int length = static_cast<int>(text.size());
    const int start = v.selectionStart;
    // Only the end is clamped here, and the start is tested below. A selection with its start at
    // or after its end counts as a bare caret at the start.
    const int end = std::clamp(v.selectionEnd, -1, length);
    if (start < 0 || start >= end || start > length) {
        // Without a caret the markers go to the end of the text: "ab" with "**" twice becomes
        // "ab****" with the caret at 4, between the pairs.
        const int at = start < 0 ? length : std::min(start, length);
        QString out = text;
        out.insert(at, prefix + suffix);
        const int caret = at + static_cast<int>(prefix.size());
        return {out, caret, caret};
    }
    const QString selected = text.mid(start, end - start);
    const int p = static_cast<int>(prefix.size());
    const int s = static_cast<int>(suffix.size());
    // Unwrapping needs both markers, because an empty prefix or suffix would match at any
    // position.
    if (p > 0 && s > 0) {
        // The length test keeps one character from serving as both markers. A selected "*" with
        // "*" on both sides starts and ends with it, but 1 is less than 2, so it is wrapped
        // instead.
        if (selected.startsWith(prefix) && selected.endsWith(suffix) && selected.size() >= p + s) {
            const QString inner = selected.mid(p, selected.size() - p - s);
            QString out = text;
            out.replace(start, end - start, inner);
            return {out, start, start + static_cast<int>(inner.size())};
        }
        // Here the markers stand just outside the selection. In "**bold**" with 2 to 6 selected,
        // both pairs go and "bold" stays selected at 0 to 4.
        if (start >= p && end + s <= length && text.mid(start - p, p) == prefix && text.mid(end, s) == suffix) {
            QString out = text;
            // The suffix goes first: removing the prefix would shift the text and make `end` point
            // past the suffix.
            out.remove(end, s);
            out.remove(start - p, p);
            return {out, start - p, end - p};
        }
    }
    QString out = text;
    out.replace(start, end - start, prefix + selected + suffix);
    // The selection stays on the same words without the markers, so a second call with the same
    // markers finds them outside the selection and takes them off again.
    return {out, start + p, start + p + static_cast<int>(selected.size())};
}

TextValue toggleLinePrefix(const TextValue& v, const QString& prefix) {
    // Matches one marker at the line's start along with the spaces after it. Markers further in
    // stay, so "- [ ] milk" given "> " becomes "> [ ] milk".
    static const QRegularExpression marker(QStringLiteral(R"(^(#+\s*|>\s*|-\s*|\d+\.\s*))"));
    const QString& text = v.text;
    // A field without a caret is treated as if the caret stood at the end of the text, so its last
    // line is changed.
    int caret = v.selectionStart < 0 ? static_cast<int>(text.size()) : std::min<int>(v.selectionStart, text.size());
    const LineSpan line = lineAround(text, caret);
    const QString lineText = text.mid(line.start, line.end - line.start);
    QString out = text;
    if (lineText.startsWith(prefix)) {
        out.remove(line.start, prefix.size());
        caret -= static_cast<int>(prefix.size());
    } else {
        QString rest = lineText;
        const auto m = marker.match(rest);
        if (m.hasMatch()) rest.remove(0, m.capturedLength());
        out.replace(line.start, line.end - line.start, prefix + rest);
        // Swapping markers can change the line's length either way, so the caret goes to the end
        // of the rebuilt line. "## Title" given "# " becomes "# Title" with the caret at 7.
        caret = line.start + static_cast<int>(prefix.size() + rest.size());
    }
    return collapsed(out, caret);
}

TextValue toggleChecklist(const TextValue& v) {
    static const QString open = QStringLiteral("- [ ] ");
    static const QString ticked = QStringLiteral("- [x] ");
    const QString& text = v.text;
    // Unlike toggleLinePrefix(), a missing caret means the first line here.
    int caret = v.selectionStart < 0 ? 0 : std::min<int>(v.selectionStart, text.size());
    if (caret == 0 && text.isEmpty()) return collapsed(open, 6);
    const LineSpan line = lineAround(text, caret);
    const QString lineText = text.mid(line.start, line.end - line.start);
    QString out = text;
    if (lineText.startsWith(open)) {
        // Both markers are 6 characters long, so ticking leaves the caret where it was. Adding or
        // removing a marker has to shift it by 6.
        out.replace(line.start, 6, ticked);
    } else if (lineText.startsWith(ticked)) {
        out.remove(line.start, 6);
        caret -= 6;
    } else {
        out.insert(line.start, open);
        caret += 6;
    }
    return collapsed(out, caret);
}

TextValue insertDivider(const TextValue& v) {
    const QString& text = v.text;
    const int caret = v.selectionStart < 0 ? static_cast<int>(text.size()) : std::min<int>(v.selectionStart, text.size());
    const bool lineStart = caret == 0 || text.at(caret - 1) == QLatin1Char('\n');
    // In the middle or at the end of a line the divider first closes that line and adds a blank
    // one. "ab" with the caret at 2 becomes "ab\n\n---\n\n", with the caret at 2 + 7 = 9.
    const QString divider = lineStart ? QStringLiteral("---\n\n") : QStringLiteral("\n\n---\n\n");
    QString out = text;
    out.insert(caret, divider);
    return collapsed(out, caret + static_cast<int>(divider.size()));
}

}  // namespace noteformat

// ---------------------------------------------------------------------------
// Blocks

const QString& NoteDocument::sampleTable() {
    static const QString table = QStringLiteral(
        "| Subject | Status | Score |\n| :--- | :--- | :--- |\n| Math | Complete | 96% |\n| Physics | Review | 88% |");
    return table;
}

// The value keeps its default selection of -1, so a new text block has no caret. Taking the key
// from m_nextKey, which load() does not reset, keeps keys of reloaded blocks apart from those of
// the blocks they replace.
EditorBlock NoteDocument::textBlock(const QString& id, const QString& text) {
    EditorBlock b;
    b.key = m_nextKey++;
    b.id = id;
    b.type = NoteBlockType::text;
    b.value.text = text;
    return b;
}

EditorBlock NoteDocument::drawingBlock(const QString& id, bool drawingMode, const std::optional<QString>& strokes) {
    EditorBlock b;
    b.key = m_nextKey++;
    b.id = id;
    b.type = NoteBlockType::drawing;
    b.isDrawingMode = drawingMode;
    b.strokesJson = strokes;
    return b;
}

// The markdown sits in the same value field as a text block's text, but isText() is false. Because
// of that consolidate() does not merge it and the text operations refuse it.
EditorBlock NoteDocument::rawBlock(const QString& id, const QString& markdown) {
    EditorBlock b;
    b.key = m_nextKey++;
    b.id = id;
    b.type = NoteBlockType::rawMarkdown;
    b.value.text = markdown;
    b.canvasHeight = EditorBlock::kRawCanvasHeight;
    return b;
}

// Two calls within one millisecond return the same id. Where ids must differ, as for drawings,
// freshDrawingId() has to resolve the clash.
QString NoteDocument::timeId(const char* prefix) const {
    return QString::fromLatin1(prefix) + QString::number(Clock::current().nowMs());
}

// Counts up from 2 until the id is free: with drawing_5 and drawing_5_2 taken at time 5, the
// result is drawing_5_3.
QString NoteDocument::freshDrawingId(const QSet<QString>& taken) const {
    const QString base = timeId("drawing_");
    QString id = base;
    for (int n = 2; taken.contains(id); ++n) id = base + QLatin1Char('_') + QString::number(n);
    return id;
}

int NoteDocument::indexOfKey(quint64 key) const {
    for (int i = 0; i < blocks.size(); ++i) {
        if (blocks[i].key == key) return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Loading

void NoteDocument::load(const std::optional<StudyNote>& note) {
    blocks.clear();
    std::optional<QString> source;
    // The note's own drawing data wins when it is not blank. Otherwise the data is looked for
    // inside the content.
    if (note && note->drawingData && !isBlankText(*note->drawingData)) source = note->drawingData;
    else if (note) source = StudyNote::extractDrawingDataFromContent(note->content);
    const QList<QPair<QString, QString>> drawings =
        source && !isBlankText(*source) ? notecontent::drawingsOf(*source) : QList<QPair<QString, QString>>();
    // Searches the list in order, so the first entry wins if an id occurs twice. The list is kept
    // as pairs because its order also decides where drawings without a placeholder end up.
    const auto drawingFor = [&](const QString& id) -> std::optional<QString> {
        for (const auto& [key, value] : drawings) {
            if (key == id) return value;
        }
        return std::nullopt;
    };

    if (!note || (note->content.isEmpty() && drawings.isEmpty())) {
        blocks.append(textBlock(QStringLiteral("text_0"), QString()));
        return;
    }

    // Placeholder positions are offsets into this trimmed body, so it must not change between the
    // search and the cuts below.
    const QString body = notecontent::withoutTrailers(StudyNote::formatRawContent(note->content)).trimmed();
    const QList<notecontent::PlaceholderMatch> matches = notecontent::placeholders(body);
    if (matches.isEmpty()) {
        blocks.append(textBlock(QStringLiteral("text_0"), body));
        for (const auto& [id, strokes] : drawings) blocks.append(drawingBlock(id, false, strokes));
    } else {
        int n = 0;
        qsizetype cursor = 0;
        QSet<QString> seen;
        for (const auto& m : matches) {
            // Text between two placeholders becomes a block only if something is left after
            // trimming. The number rises only for blocks that are kept: "A", a placeholder and "B"
            // give text_0, a drawing and text_1.
            if (cursor < m.start) {
                const QString segment = body.mid(cursor, m.start - cursor).trimmed();
                if (!segment.isEmpty()) blocks.append(textBlock(QStringLiteral("text_") + QString::number(n++), segment));
            }
            const QString id = m.id.trimmed();
            seen.insert(id);
            // The strokes are looked up by the placeholder's id, then under the legacy id, then
            // taken from the first drawing in the list. With no drawings at all they are an empty
            // string, which strokesOf() counts as none.
            std::optional<QString> strokes = drawingFor(id);
            if (!strokes) strokes = drawingFor(QString::fromLatin1(notecontent::kLegacyDrawingId));
            if (!strokes) strokes = drawings.isEmpty() ? QString() : drawings.front().second;
            blocks.append(drawingBlock(id, false, strokes));
            cursor = m.end;
        }
        if (cursor < body.size()) {
            const QString tail = body.mid(cursor).trimmed();
            if (!tail.isEmpty()) blocks.append(textBlock(QStringLiteral("text_") + QString::number(n), tail));
        }
        // A drawing that no placeholder names still gets a block at the end, so the next save
        // keeps its strokes. Blank entries are dropped.
        for (const auto& [id, strokes] : drawings) {
            if (!seen.contains(id) && !isBlankText(strokes)) blocks.append(drawingBlock(id, false, strokes));
        }
        if (blocks.isEmpty()) blocks.append(textBlock(QStringLiteral("text_0"), QString()));
    }
    consolidate();
}

void NoteDocument::consolidate() {
    if (blocks.isEmpty()) {
        blocks.append(textBlock(timeId("text_"), QString()));
        return;
    }
    int i = 0;
    // The position does not advance after a merge, so a whole run of texts folds into its first
    // block: "A", "" and "B" become "A" and then "A\n\nB".
    while (i < blocks.size() - 1) {
        if (!blocks[i].isText() || !blocks[i + 1].isText()) {
            ++i;
            continue;
        }
        const QString a = blocks[i].text();
        const QString b = blocks[i + 1].text();
        // The first block survives with its key and id, so its widget can stay. The second one's
        // key disappears.
        blocks.removeAt(i + 1);
        const bool aBlank = isBlankText(a);
        const bool bBlank = isBlankText(b);
        // Merged text drops the selection, since offsets from either part need not fit the result.
        // When the second text is blank the first keeps both its text and its caret.
        if (!aBlank && !bBlank) blocks[i].value = {a + QStringLiteral("\n\n") + b, -1, -1};
        else if (aBlank && !bBlank) blocks[i].value = {b, -1, -1};
    }
    if (!blocks.back().isText()) blocks.append(textBlock(timeId("text_"), QString()));
    // Runs after the closing text was added, so the limit is the final size: index 5 in a list of
    // three becomes 2.
    if (activeBlockIndex >= blocks.size()) activeBlockIndex = static_cast<int>(blocks.size()) - 1;
    if (activeBlockIndex < 0) activeBlockIndex = 0;
}

// ---------------------------------------------------------------------------
// Compiling

QString NoteDocument::compileFullMarkdown() const {
    QStringList pieces;
    for (const auto& b : blocks) {
        if (b.type == NoteBlockType::drawing) pieces << notecontent::placeholder(b.id);
        else if (!b.text().isEmpty()) pieces << b.text();
    }
    return pieces.join(QStringLiteral("\n\n"));
}

std::optional<QString> NoteDocument::strokesOf(int index) const {
    if (index < 0 || index >= blocks.size() || blocks[index].type != NoteBlockType::drawing) return std::nullopt;
    const EditorBlock& b = blocks[index];
    if (liveStrokes) {
        // An empty answer from the pad falls through to the strokes kept in the block, so a pad
        // that is hidden or not yet drawn on does not hide them.
        if (auto live = liveStrokes(b); live && !live->isEmpty()) return live;
    }
    if (b.strokesJson && !b.strokesJson->isEmpty()) return b.strokesJson;
    return std::nullopt;
}

// Not const, because it writes strokes and possibly new ids into the blocks. The blocks, the
// placeholders and the drawing list therefore agree on each id afterwards.
NoteDocument::Compiled NoteDocument::compileForSave() {
    Compiled out;
    QStringList pieces;
    QSet<QString> ids;
    for (int i = 0; i < blocks.size(); ++i) {
        EditorBlock& b = blocks[i];
        if (b.type != NoteBlockType::drawing) {
            if (!b.text().isEmpty()) pieces << b.text();
            continue;
        }
        const auto strokes = strokesOf(i);
        // Skipping here leaves out both the drawing entry and its placeholder, so the saved body
        // holds no placeholder without strokes behind it.
        if (!strokes) continue;
        b.strokesJson = strokes;
        // The first block with an id keeps it, and later ones are renamed before their placeholder
        // is written.
        if (ids.contains(b.id)) b.id = freshDrawingId(ids);
        ids.insert(b.id);
        out.drawings.append({b.id, *strokes});
        pieces << notecontent::placeholder(b.id);
    }
    out.body = pieces.join(QStringLiteral("\n\n"));
    // Stays unset without drawings. NoteEditorModel::handleSave() relies on that to recognise an
    // empty note.
    if (!out.drawings.isEmpty()) out.drawingData = notecontent::drawingDocument(out.drawings);
    out.content = notecontent::content(out.body, out.drawingData);
    return out;
}

// Drawings add nothing, while raw markdown blocks count like text. readingTime() is derived from
// this sum.
int NoteDocument::wordCount() const {
    int words = 0;
    for (const auto& b : blocks) {
        if (b.type != NoteBlockType::drawing) words += notesrules::wordCount(b.text().trimmed());
    }
    return words;
}

int NoteDocument::readingTime() const { return notesrules::readingTime(wordCount()); }

bool NoteDocument::blockHasContent(int index) const {
    if (index < 0 || index >= blocks.size()) return false;
    if (blocks[index].type == NoteBlockType::drawing) return strokesOf(index).has_value();
    return !isBlankText(blocks[index].text());
}

bool NoteDocument::hasContent() const {
    for (int i = 0; i < blocks.size(); ++i) {
        if (blockHasContent(i)) return true;
    }
    return false;
}

// The strokes must be collected before load(), which clears the blocks. The rebuilt blocks get new
// keys, even where the text did not change.
void NoteDocument::reparse(const QString& markdown) {
    QList<QPair<QString, QString>> current;
    for (int i = 0; i < blocks.size(); ++i) {
        if (blocks[i].type == NoteBlockType::drawing) current.append({blocks[i].id, strokesOf(i).value_or(QString())});
    }
    StudyNote note(QString(), QString(), markdown);
    note.drawingData = notecontent::drawingDocument(current);
    load(note);
}

// ---------------------------------------------------------------------------
// Editing

int NoteDocument::activeIndex(int focusedIndex) const {
    if (focusedIndex >= 0 && focusedIndex < blocks.size()) return focusedIndex;
    if (activeBlockIndex >= 0 && activeBlockIndex < blocks.size()) return activeBlockIndex;
    for (int i = static_cast<int>(blocks.size()) - 1; i >= 0; --i) {
        if (blocks[i].isText()) return i;
    }
    return 0;
}

// A move can bring two texts together, which consolidate() then joins: moving the drawing up in
// [A, drawing, B] gives [drawing, "A\n\nB"].
bool NoteDocument::moveUp(int index) {
    if (index <= 0 || index >= blocks.size()) return false;
    blocks.move(index, index - 1);
    activeBlockIndex = index - 1;
    consolidate();
    return true;
}

// Moving a drawing below the last text makes consolidate() add a new empty text after it, so there
// is still a place to type.
bool NoteDocument::moveDown(int index) {
    if (index < 0 || index >= blocks.size() - 1) return false;
    blocks.move(index, index + 1);
    activeBlockIndex = index + 1;
    consolidate();
    return true;
}

// Removing a drawing between two texts joins them, and removing the only block leaves one new
// empty text.
bool NoteDocument::deleteBlock(int index) {
    if (index < 0 || index >= blocks.size()) return false;
    blocks.removeAt(index);
    consolidate();
    return true;
}

// `op` reads the selection stored in the block's value, so the field's caret has to be copied
// there before the call. Raw markdown and drawing blocks are refused. The result replaces text and
// selection together.
bool NoteDocument::changeText(int index, TextValue (*op)(const TextValue&, const QString&, const QString&),
                              const QString& a, const QString& b) {
    if (index < 0 || index >= blocks.size() || !blocks[index].isText()) return false;
    blocks[index].value = op(blocks[index].value, a, b);
    return true;
}

bool NoteDocument::applyTextFormatting(int index, const QString& prefix, const QString& suffix) {
    return changeText(index, formatOp, prefix, suffix);
}

bool NoteDocument::toggleLinePrefix(int index, const QString& prefix) { return changeText(index, prefixOp, prefix, {}); }

bool NoteDocument::toggleChecklist(int index) { return changeText(index, checklistOp, {}, {}); }

bool NoteDocument::insertDivider(int index) { return changeText(index, dividerOp, {}, {}); }

void NoteDocument::insertRawMarkdownBlock(int index, const QString& markdown) {
    EditorBlock raw = rawBlock(timeId("rawmd_"), markdown.isEmpty() ? sampleTable() : markdown);
    // A blank text block is replaced, so no empty line stays above the new block. Otherwise the
    // block goes after `index`, or to the end when `index` is out of range.
    if (index >= 0 && index < blocks.size() && blocks[index].isText() && isBlankText(blocks[index].text())) {
        blocks[index] = std::move(raw);
        activeBlockIndex = index;
    } else {
        const int at = index >= 0 && index < blocks.size() ? index + 1 : static_cast<int>(blocks.size());
        blocks.insert(at, std::move(raw));
        activeBlockIndex = at;
    }
    consolidate();
}

void NoteDocument::insertDrawingAtCursor(int index) {
    QSet<QString> ids;
    for (const auto& b : blocks) ids.insert(b.id);
    // The drawing starts in drawing mode without strokes, so compileForSave() leaves it out until
    // something is drawn.
    EditorBlock drawing = drawingBlock(freshDrawingId(ids), true, std::nullopt);
    if (index >= 0 && index < blocks.size() && blocks[index].isText()) {
        const QString t = blocks[index].text();
        const int c = blocks[index].value.selectionStart;
        if (isBlankText(t)) {
            blocks[index] = std::move(drawing);
            activeBlockIndex = index;
        } else if (c > 0 && c < t.size()) {
            // Splits the text at the caret and trims only the sides facing the cut: "Hello world"
            // with the caret at 5 becomes "Hello", the drawing and "world". If only spaces follow
            // the caret, no second text is made.
            blocks[index].value = {trimmedEnd(t.left(c)), -1, -1};
            blocks.insert(index + 1, std::move(drawing));
            const QString rest = trimmedStart(t.mid(c));
            if (!rest.isEmpty()) blocks.insert(index + 2, textBlock(timeId("text_"), rest));
            activeBlockIndex = index + 1;
        } else {
            // A caret at the end puts the drawing after the text. A caret at 0, or none at all,
            // puts it before.
            const int at = c > 0 ? index + 1 : index;
            blocks.insert(at, std::move(drawing));
            activeBlockIndex = at;
        }
    } else {
        const int at = index >= 0 && index < blocks.size() ? index + 1 : static_cast<int>(blocks.size());
        blocks.insert(at, std::move(drawing));
        activeBlockIndex = at;
    }
    consolidate();
}

// Does not consolidate, so an appended template stays a block of its own until a later
// consolidate() joins it to a text before it. The title changes only when the blocks are replaced.
void NoteDocument::applyTemplate(const NoteTemplateItem& item, bool append, QString& title) {
    if (append) {
        blocks.append(textBlock(timeId("text_"), item.content));
        return;
    }
    if (title.trimmed().isEmpty()) title = item.noteTitle;
    blocks.clear();
    blocks.append(textBlock(QStringLiteral("text_0"), item.content));
}
