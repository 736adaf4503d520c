// The notebook's pages against the loopback API: the editor's bar,
// templates, photos and closing; the list's tabs, search, cards and actions.
#include "core/image_picker.h"
#include "notes/views/formatting_bar.h"
#include "notes/views/handwriting_canvas.h"
#include "notes/views/note_blocks.h"
#include "notes/views/note_content_view.h"
#include "notes/views/note_editor_screen.h"
#include "notes/views/note_photos.h"
#include "notes/views/notes_screen.h"
#include "notes_fixture.h"
#include "support/navigator.h"
#include "ui/app_theme.h"
#include "ui/buttons.h"
#include "ui/label.h"
#include "ui/menu.h"
#include "ui/shared_views.h"
#include "ui/skeletons.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/text_field.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace notestest;
using notesui::FormattingBar;
using notesui::NoteEditorScreen;
using notesui::NotesScreen;
using testsupport::Reply;
using testsupport::waitUntil;

namespace {

QByteArray pictureBytes(QSize size, const char* format) {
    QImage image(size, QImage::Format_ARGB32);
    // A QImage made from a size starts with uninitialised pixels, so it is filled before it is
    // encoded.
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A picker that hands out what the test prepared, from a camera or a library.
class FakePicker final : public ImagePicker {
public:
    // Registers itself for its own lifetime, so a test declares it as a local before it asks the
    // editor for a picture, and the pointer is cleared when the test body ends.
    FakePicker() { ImagePicker::setCurrent(this); }
    ~FakePicker() override { ImagePicker::setCurrent(nullptr); }
    bool supports(ImageSource source) const override { return source == ImageSource::Gallery || camera; }
    // Ignores the size limit it is given and returns the prepared bytes unchanged, so any scaling
    // a test sees was done by the editor.
    QCoro::Task<std::optional<PickedImage>> pickImage(const QObject*, ImageSource source, int maxWidth, int, int quality) override {
        // Noted before either throw, so a refused request shows up in the list as well.
        asked << (source == ImageSource::Camera ? QStringLiteral("camera %1 %2") : QStringLiteral("library %1 %2"))
                     .arg(maxWidth)
                     .arg(quality);
        if (source == ImageSource::Camera && !camera) throw std::runtime_error("no camera is available");
        if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
        co_return next;
    }
    bool camera = false;
    // Left empty, it stands for a user who cancelled the picker.
    std::optional<PickedImage> next;
    QString failure;
    QStringList asked;
};

class ScreensTest : public NotesTest {
protected:
    void SetUp() override {
        // The base comes first: pages built later find the session and the API already in place.
        NotesTest::SetUp();
        ui::Theme::install();
        navigator = testsupport::showNavigator({1280, 720});
        // The navigator is also the connection's context, so the connection ends with it.
        QObject::connect(navigator->messenger(), &ui::SnackBarMessenger::shown, navigator,
                         [this](const QString& text) { snacks << text; });
    }
    void TearDown() override {
        // The pages are closed before the base drains the sync, the reverse of the order in SetUp.
        testsupport::closeNavigator(navigator);
        NotesTest::TearDown();
    }

    // Without a note the editor starts a new one, which is saved by POST; with one it saves by
    // PATCH to that note's id.
    NoteEditorScreen* openEditor(std::optional<StudyNote> note = std::nullopt) {
        auto* editor = new NoteEditorScreen(note, std::nullopt);
        navigator->pushPage(editor);
        // EXPECT and not ASSERT, since a fatal assertion can only return from a void function.
        EXPECT_TRUE(testsupport::waitForLayout(navigator));
        return editor;
    }
    // A widget of the route on top (a closed route's widgets linger until
    // their deferred deletion), else of the navigator.
    template <typename T = QWidget>
    T* find(const QString& name) const {
        if (ui::Route* top = navigator->topRoute()) {
            // A name that the top route lacks is still looked up in the whole navigator, so a test
            // can reach a widget of the editor while a sheet covers it.
            if (T* inTop = top->findChild<T*>(name)) return inTop;
        }
        return navigator->findChild<T*>(name);
    }
    bool routeShown(const QString& name) const {
        ui::Route* top = navigator->topRoute();
        return top && top->objectName() == name;
    }
    void press(const QString& name) {
        auto* b = find<QAbstractButton>(name);
        // This returns from press alone. The calling test goes on with a failure recorded, and its
        // next wait usually fails too.
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
    }
    // Gives null when the block at that index is a pad or raw Markdown, so callers check the
    // result before use.
    static notesui::TextBlockView* textBlock(NoteEditorScreen* editor, int index) {
        return dynamic_cast<notesui::TextBlockView*>(editor->blockView(index));
    }
    static void select(notesui::TextBlockView* block, int start, int end) {
        block->editor()->setFocus();
        QTextCursor c = block->editor()->textCursor();
        // The first call drops the anchor at start and the second moves only the caret, which
        // selects the range between. Equal positions leave a bare caret, as needed to split a
        // block.
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        block->editor()->setTextCursor(c);
    }

    ui::RootNavigator* navigator = nullptr;
    QStringList snacks;
};

}  // namespace

// --- The editor -----------------------------------------------------------------

TEST_F(ScreensTest, TheBarFormatsTheActiveTextBlock) {
    NoteEditorScreen* editor = openEditor(StudyNote::fromJson(noteJson("S1", "T", "a word here")));
    notesui::TextBlockView* block = textBlock(editor, 0);
    ASSERT_NE(block, nullptr);
    // Characters 2 to 6 of "a word here" are "word". After the bold markers go in, the selection
    // still covers the word without them, so a second action applies to the same text.
    select(block, 2, 6);
    static_cast<QAbstractButton*>(editor->formattingBar()->button(FormattingBar::Action::Bold))->click();
    EXPECT_EQ(block->editor()->toPlainText(), "a **word** here");
    EXPECT_EQ(block->editor()->textCursor().selectedText(), "word");
    // Heading works on the line and not on the selection: its marker goes to the front although
    // the caret is in the middle.
    static_cast<QAbstractButton*>(editor->formattingBar()->button(FormattingBar::Action::Heading2))->click();
    EXPECT_EQ(block->editor()->toPlainText(), "## a **word** here");
    EXPECT_EQ(editor->model().saveStatus(), NoteEditorModel::SaveStatus::unsaved);
    EXPECT_TRUE(editor->doneButton()->isVisible());

    // "Draw Here" in the middle of the text splits the block around a pad in drawing mode.
    select(block, 5, 5);
    // In "## a **word** here" position 5 lies just before the first asterisk. The text before it
    // loses its trailing blank and becomes block 0, the pad is block 1 and the rest block 2.
    static_cast<QAbstractButton*>(editor->formattingBar()->button(FormattingBar::Action::Draw))->click();
    ASSERT_EQ(editor->model().document.blocks.size(), 3);
    EXPECT_EQ(editor->model().document.blocks[0].text(), "## a");
    ASSERT_NE(editor->canvasOf(1), nullptr);
    EXPECT_TRUE(editor->canvasOf(1)->isEditing());
    EXPECT_EQ(editor->model().document.blocks[2].text(), "**word** here");
    // The bar leaves a pad's text alone; Raw MD goes after the pad.
    editor->model().document.activeBlockIndex = 1;
    static_cast<QAbstractButton*>(editor->formattingBar()->button(FormattingBar::Action::RawMarkdown))->click();
    // The new block takes index 2, directly behind the active pad.
    ASSERT_EQ(editor->model().document.blocks[2].type, NoteBlockType::rawMarkdown);
    ASSERT_NE(dynamic_cast<notesui::RawMarkdownBlockView*>(editor->blockView(2)), nullptr);
}

TEST_F(ScreensTest, DrawingOnAPadIsSavedWithTheNote) {
    NoteEditorScreen* editor = openEditor();
    // A new note has one empty block, and the pad takes its place at index 0 instead of splitting
    // it as it would in written text.
    static_cast<QAbstractButton*>(editor->formattingBar()->button(FormattingBar::Action::Draw))->click();
    notesui::HandwritingCanvas* canvas = editor->canvasOf(0);
    ASSERT_NE(canvas, nullptr);
    // One stroke of two points: the release repeats the place of the move and adds no third point.
    canvas->feedDrawing({0, PointerKind::mouse, PointerPhase::down, {10, 10}, {}, true});
    canvas->feedDrawing({0, PointerKind::mouse, PointerPhase::move, {80, 60}, {}, true});
    canvas->feedDrawing({0, PointerKind::mouse, PointerPhase::up, {80, 60}, {}, true});
    api.on("POST", "/notes", Reply::json(noteJson("S1"), 201));
    // The spy must exist before Done is pressed, or the signal could be missed. Its arrival also
    // means that the save has been answered, so the request can be read below.
    QSignalSpy closed(editor, &NoteEditorScreen::closed);
    press("noteDone");
    ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }));
    const Json body = api.requests("POST", "/notes").value(0).json();
    // The strokes travel twice: in the drawingData member, read here as pairs with the strokes
    // second, and embedded in the content as a comment.
    const auto drawings = notecontent::drawingsOf(json::str(body, {"drawingData"}));
    ASSERT_EQ(drawings.size(), 1);
    EXPECT_EQ(strokes::read(drawings[0].second)->front().points.size(), 2);
    EXPECT_TRUE(json::str(body, {"content"}).contains("<!--drawing_data:"));
}

TEST_F(ScreensTest, TemplatesStartANoteOrAskFirst) {
    NoteEditorScreen* editor = openEditor();
    // The note is still empty, so the template is applied without a question and the call can be
    // run to its end. It also fills the empty title.
    testsupport::run(editor->chooseTemplate(0));
    EXPECT_EQ(editor->titleField()->text(), "Lecture Notes (Cornell Method)");
    EXPECT_EQ(editor->model().document.blocks[0].text(), NoteTemplateItem::all()[0].content);

    // With content: the question, then "Replace All".
    editor->openTemplates();
    ASSERT_TRUE(waitUntil([&] { return routeShown("noteTemplatesRoute"); }));
    press("template_cheat_sheet");
    ASSERT_TRUE(waitUntil([&] { return find("applyTemplateReplace") != nullptr; }));
    press("applyTemplateReplace");
    ASSERT_TRUE(waitUntil([&] { return editor->model().document.blocks[0].text() == NoteTemplateItem::all()[1].content; }));
    // Replacing swaps the blocks but leaves a title that is already there.
    EXPECT_EQ(editor->titleField()->text(), "Lecture Notes (Cornell Method)");
    // "Append to Note" keeps what is there.
    editor->chooseTemplate(2);
    // The call above is not run to its end, because it waits for the answer that the press below
    // gives.
    ASSERT_TRUE(waitUntil([&] { return find("applyTemplateAppend") != nullptr; }));
    press("applyTemplateAppend");
    ASSERT_TRUE(waitUntil([&] { return editor->model().document.blocks.size() == 2; }));
    EXPECT_EQ(editor->model().document.blocks[1].text(), NoteTemplateItem::all()[2].content);
}

TEST_F(ScreensTest, PhotosComeFromThePickerAsJpegAndFailuresSaySo) {
    FakePicker picker;
    NoteEditorScreen* editor = openEditor();
    // Twice the width limit of 1600, so the stored picture has to be halved to 1600 by 800.
    picker.next = PickedImage{QStringLiteral("board.png"), pictureBytes({3200, 1600}, "PNG")};
    testsupport::run(editor->pickImage(ImageSource::Camera));  // no camera: the library instead
    // The camera is asked first although the picker does not support it; the library then gets the
    // same limit and quality.
    EXPECT_EQ(picker.asked, (QStringList{"camera 1600 85", "library 1600 85"}));
    ASSERT_EQ(editor->model().attachments().size(), 1);
    const NoteAttachment photo = editor->model().attachments()[0];
    // The name stays as picked, even though the PNG has been re-encoded as JPEG.
    EXPECT_EQ(photo.name, "board.png");
    EXPECT_EQ(photo.mimeType, "image/jpeg");
    ASSERT_TRUE(photo.url.startsWith("data:image/jpeg;base64,"));
    const QImage decoded = notesui::dataUrlImage(photo.url);
    EXPECT_EQ(decoded.size(), QSize(1600, 800));
    // isVisibleTo asks whether the strip would show if the editor did, so the answer does not
    // depend on the window itself.
    EXPECT_TRUE(editor->attachmentsStrip()->isVisibleTo(editor));
    EXPECT_EQ(editor->attachmentsStrip()->tiles().size(), 1);
    EXPECT_EQ(editor->attachmentsStrip()->tiles()[0]->shown(), "picture");

    // Bytes that no decoder accepts end in a message, and the photo attached earlier stays.
    picker.next = PickedImage{QString(), QByteArray("not a picture")};
    testsupport::run(editor->pickImage(ImageSource::Gallery));
    ASSERT_TRUE(waitUntil([&] { return !snacks.isEmpty(); }));
    EXPECT_TRUE(snacks.last().startsWith("Could not attach image: ")) << snacks.last().toStdString();
    EXPECT_EQ(editor->model().attachments().size(), 1);
    // An empty result is a cancel and not a failure, so the count of messages must stay at one.
    picker.next.reset();
    testsupport::run(editor->pickImage(ImageSource::Gallery));  // cancelled: nothing, silently
    EXPECT_EQ(snacks.size(), 1);

    // The signal is emitted directly in place of a click on the tile. Removing the last photo also
    // hides the strip.
    emit editor->attachmentsStrip()->removeRequested(0);
    EXPECT_TRUE(editor->model().attachments().isEmpty());
    EXPECT_FALSE(editor->attachmentsStrip()->isVisibleTo(editor));

    // The bar's "Photo" opens the sheet; its library row asks the library.
    picker.next = PickedImage{QStringLiteral("a.jpg"), pictureBytes({40, 40}, "JPEG")};
    static_cast<QAbstractButton*>(editor->formattingBar()->button(FormattingBar::Action::Photo))->click();
    ASSERT_TRUE(waitUntil([&] { return find("attachmentSheetOptionLibrary") != nullptr; }));
    press("attachmentSheetOptionLibrary");
    ASSERT_TRUE(waitUntil([&] { return editor->model().attachments().size() == 1; }));
    EXPECT_EQ(picker.asked.last(), "library 1600 85");
    EXPECT_EQ(editor->model().attachments()[0].name, "a.jpg");
}

TEST_F(ScreensTest, AttachmentsOnlyFetchWebAddressesAndShowWhatFails) {
    StudyNote note = StudyNote::fromJson(noteJson("S1"));
    // Two addresses with schemes that must not be fetched, and a data URL whose payload is not
    // base64. All are typed as images, so each gets a tile that tries to show a picture.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "data:image/png;base64,@@@@"}) {
        NoteAttachment a;
        a.id = "att";
        a.name = "x";
        a.url = QString::fromLatin1(url);
        a.type = "image";
        note.attachments << a;
    }
    NoteAttachment pdf;
    pdf.url = "https://example.org/a.pdf";
    pdf.type = "pdf";
    note.attachments << pdf;
    NoteEditorScreen* editor = openEditor(note);
    // Tiles follow the order of the attachments: file, javascript, data, then the PDF.
    const auto tiles = editor->attachmentsStrip()->tiles();
    ASSERT_EQ(tiles.size(), 4);
    ASSERT_TRUE(waitUntil([&] { return tiles[0]->shown() == "broken" && tiles[1]->shown() == "broken"; }));
    EXPECT_EQ(tiles[2]->shown(), "broken");
    // The type decides here: a PDF shows as a document and is not tried as a picture, although its
    // address is a web one.
    EXPECT_EQ(tiles[3]->shown(), "document");
    for (const auto& r : api.requests()) EXPECT_FALSE(r.path.contains("passwd"));
    // A picture too large to decode is broken, not a hang.
    const QString huge = QStringLiteral("data:image/jpeg;base64,") + QString(notesui::kLongestDataUrl, QLatin1Char('A'));
    // The payload alone is as long as the limit, so with its prefix the URL goes just over it and
    // gives a null image.
    EXPECT_TRUE(notesui::dataUrlImage(huge).isNull());
}

TEST_F(ScreensTest, LeavingSavesAndHandsBackTheNote) {
    NoteEditorScreen* editor = openEditor();
    QSignalSpy closed(editor, &NoteEditorScreen::closed);
    press("noteEditorBack");  // nothing written: closes without a save
    ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }));
    // The signal carries an optional note. It is empty when nothing was saved, which tells the
    // opener that there is nothing to take over.
    EXPECT_FALSE(closed.at(0).at(0).value<std::optional<StudyNote>>().has_value());
    EXPECT_TRUE(sent().isEmpty());

    NoteEditorScreen* second = openEditor(StudyNote::fromJson(noteJson("S1", "Kept", "x")));
    QSignalSpy done(second, &NoteEditorScreen::closed);
    // The server refuses the save, so the editor has to stay open with the text in it and show the
    // server's own message.
    api.on("PATCH", "/notes/S1", Reply::json({{"message", "Nope"}}, 422));
    second->titleField()->setFocus();
    QTest::keyClicks(second->titleField(), " more");
    EXPECT_TRUE(second->doneButton()->isVisible());
    press("noteDone");
    ASSERT_TRUE(waitUntil([&] { return snacks.contains("Failed to save: Nope"); }));
    // The failed save must not have closed the page, or the typed text would be lost.
    EXPECT_EQ(done.count(), 0);
    api.on("PATCH", "/notes/S1", Reply::json(noteJson("S1", "Kept more"), 200));
    // Escape leaves the way the back button does: it saves the pending change first, and this time
    // the reply lets the page close.
    QTest::keyClick(second, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return done.count() == 1; }));
    // The title is the one from the server's reply: the note handed back is the saved one, not the
    // editor's draft.
    EXPECT_EQ(done.at(0).at(0).value<std::optional<StudyNote>>()->title, "Kept more");
}

TEST_F(ScreensTest, SheetsOfTheEditor) {
    // The drawing marker splits the content into three blocks: text, pad, text.
    NoteEditorScreen* editor = openEditor(StudyNote::fromJson(noteJson("S1", "T", "one<!--drawing:d-->two")));
    editor->openNoteOptionsSheet();
    ASSERT_TRUE(waitUntil([&] { return routeShown("noteOptionsSheetRoute"); }));
    press("subject_Physics");
    EXPECT_EQ(editor->model().subject(), "Physics");
    // The sheet is still on top here, so the tag is found through the fallback to the whole
    // navigator.
    EXPECT_EQ(find<QWidget>("noteSubjectTag")->isVisibleTo(editor), true);
    navigator->pop();
    ASSERT_TRUE(waitUntil([&] { return navigator->topRoute() && !routeShown("noteOptionsSheetRoute"); }));

    // Counted before the sheet opens, so that applying the unchanged text can be shown to give the
    // same blocks back.
    const int blocks = static_cast<int>(editor->model().document.blocks.size());
    editor->openFullRawMarkdownSheet();
    ASSERT_TRUE(waitUntil([&] { return find("rawSheetApply") != nullptr; }));
    // The blocks are joined with an empty line between them, though the content had none around
    // the marker.
    EXPECT_EQ(find<QPlainTextEdit>("rawSheetEditor")->toPlainText(), "one\n\n<!--drawing:d-->\n\ntwo");
    press("rawSheetApply");
    ASSERT_TRUE(waitUntil([&] { return !routeShown("rawMarkdownRoute"); }));
    EXPECT_EQ(static_cast<int>(editor->model().document.blocks.size()), blocks);

    // The menu pins the note and opens the sheets.
    press("noteMenu");
    ASSERT_TRUE(waitUntil([&] { return routeShown("noteMenuPopup"); }));
    ASSERT_NE(find<QAbstractButton>("menuItem_pin"), nullptr);
    EXPECT_EQ(find<QAbstractButton>("menuItem_pin")->text(), "Pin Note");
    press("menuItem_pin");
    // Both are waited for: the next press on the menu button needs the first popup gone, or the
    // check for the new popup could find the old one.
    ASSERT_TRUE(waitUntil([&] { return editor->model().isPinned() && !routeShown("noteMenuPopup"); }));
    press("noteMenu");
    ASSERT_TRUE(waitUntil([&] { return find("menuItem_raw_md") != nullptr; }));
    // The label follows the note's state, so it has turned round since the pin above.
    EXPECT_EQ(find<QAbstractButton>("menuItem_pin")->text(), "Unpin Note");
    press("menuItem_raw_md");
    ASSERT_TRUE(waitUntil([&] { return routeShown("rawMarkdownRoute"); }));
    navigator->pop();
    ASSERT_TRUE(waitUntil([&] { return !routeShown("rawMarkdownRoute"); }));

    editor->shareNote();
    // The shared text is the title, the subject line, a rule of 40 dashes and the raw Markdown. A
    // pad goes along as its marker and not as a picture.
    EXPECT_EQ(QApplication::clipboard()->text(),
              "T\nSubject: Physics\n\n" + QString(40, QLatin1Char('-')) + "\none\n\n<!--drawing:d-->\n\ntwo\n");
    ASSERT_TRUE(waitUntil([&] { return snacks.contains("Note copied to clipboard for sharing!"); }));
}

// --- The list ------------------------------------------------------------------

TEST_F(ScreensTest, TheListShowsTheCacheAtOnceThenTheServers) {
    // Three notes are cached and one is archived, so the main tab and the counter show two.
    Json archived = noteJson("S3", "Old");
    archived["isArchived"] = true;
    Json pinned = noteJson("S2", "Optics");
    pinned["isPinned"] = true;
    pinned["folder"] = "Physics";
    pinned["color"] = "amber";
    seed(Json::array({noteJson("S1", "Polity"), pinned, archived}));
    // The reply is held back, so whatever the page shows until the release can only have come from
    // the cache. It has to be set before the page is made, as the page fetches by itself.
    api.on("GET", "/notes", Reply::held());
    api.on("GET", "/notes/folders", Reply::json(Json::array({{{"name", "Physics"}, {"count", 1}}})));
    auto* screen = new NotesScreen([] {});
    navigator->setHome(screen);
    // Checked without waiting: the cached notes must be there as soon as the page is set.
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(screen->cards().size(), 2);
    EXPECT_EQ(find<QLabel>("notesCount")->text(), "2 notes in your study vault");
    const QColor amberCard = notesui::NoteCard::background(QStringLiteral("amber"), screen);
    EXPECT_NE(amberCard, notesui::NoteCard::background(std::nullopt, screen));

    screen->selectTab("pinned");
    EXPECT_EQ(screen->cards().size(), 1);
    screen->selectTab("archive");
    EXPECT_EQ(screen->cards().size(), 1);
    screen->selectTab("all");
    // The query is trimmed and case is ignored, so "  OPT " finds "Optics" but not "Polity".
    screen->searchField()->setText("  OPT ");
    EXPECT_EQ(screen->cards().size(), 1);
    screen->searchField()->setText("nothing like it");
    EXPECT_TRUE(screen->cards().isEmpty());
    EXPECT_EQ(screen->emptyView()->titleLabel()->text(), "No notes yet");
    screen->searchField()->setText(QString());
    screen->setGridView(false);
    // The list layout shows the same notes as the grid; clearing the search brought both back.
    EXPECT_EQ(screen->cards().size(), 2);

    // The release needs a request that is already waiting, so its arrival is awaited first.
    ASSERT_TRUE(waitUntil([&] { return api.heldCount("GET", "/notes") == 1; }));
    ASSERT_TRUE(api.release("GET", "/notes", Reply::json(Json::array({noteJson("S9", "From the server")}))));
    // The server's list holds S9 alone. The three cached notes have no queued changes, so they
    // count as stale and go.
    ASSERT_TRUE(waitUntil([&] { return screen->notes().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return screen->tabChips().size() == 4; }));
    // The folder's chip sits at index 2, ahead of the last one, and carries the count from the
    // folders reply.
    EXPECT_EQ(screen->tabChips()[2]->text(), "Physics (1)");
}

TEST_F(ScreensTest, AnEmptyCacheShowsTheSkeletonUntilTheServerAnswers) {
    api.on("GET", "/notes", Reply::held());
    api.on("GET", "/notes/folders", Reply::json(Json::array()));
    auto* screen = new NotesScreen([] {});
    navigator->setHome(screen);
    // With nothing cached the page cannot tell an empty notebook from one not yet fetched, so it
    // shows loading until the reply decides.
    EXPECT_TRUE(screen->isLoading());
    ASSERT_TRUE(waitUntil([&] { return api.heldCount("GET", "/notes") == 1; }));
    ASSERT_TRUE(api.release("GET", "/notes", Reply::json(Json::array())));
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    EXPECT_EQ(screen->emptyView()->titleLabel()->text(), "No notes yet");
    screen->selectTab("archive");
    // The empty text depends on the tab, so switching must change it without another fetch.
    EXPECT_EQ(screen->emptyView()->titleLabel()->text(), "No archived notes");
}

TEST_F(ScreensTest, CardsOpenTheEditorAndTheirMenusActOnTheNote) {
    // The cache and the server agree, so the first load changes nothing and the card stays the
    // same while the test works on it.
    seed(Json::array({noteJson("S1", "Physics")}));
    api.on("GET", "/notes", Reply::json(Json::array({noteJson("S1", "Physics")})));
    api.on("GET", "/notes/folders", Reply::json(Json::array()));
    auto* screen = new NotesScreen([] {});
    navigator->setHome(screen);
    // The first load has to be over before the menu is used; otherwise a late reply could replace
    // the list in the middle of an action.
    ASSERT_TRUE(waitUntil([&] { return api.count("GET", "/notes/folders") == 1; }));
    testsupport::drainSync();

    // The card's menu: its four choices in order, "Delete" apart and in red.
    api.on("PATCH", "/notes/S1", Reply::json(noteJson("S1")));
    screen->cards()[0]->menuButton()->click();
    ASSERT_TRUE(waitUntil([&] { return routeShown("noteActionsMenu"); }));
    // The cast relies on the wait above, which made sure that the top route is the card's menu.
    const QList<ui::MenuItem> choices = static_cast<ui::MenuRoute*>(navigator->topRoute())->items();
    QStringList shown;
    for (const ui::MenuItem& item : choices) shown << item.text;
    EXPECT_EQ(shown, QStringList({"Pin to top", "Duplicate", "Archive", "Delete"}));
    EXPECT_TRUE(choices.value(3).separatorBefore && choices.value(3).destructive);
    EXPECT_FALSE(choices.value(0).destructive);
    press("menuItem_pin");
    ASSERT_TRUE(waitUntil([&] { return screen->notes()[0].isPinned; }));
    // Only the changed member is sent, so pinning cannot overwrite the title or the content on the
    // server.
    EXPECT_EQ(api.requests("PATCH", "/notes/S1").value(0).json(), Json({{"isPinned", true}}));
    api.on("PATCH", "/notes/S1", Reply::json({{"message", "Locked."}}, 409));
    // Calls the action directly, without the menu. The refused change must leave the note as it
    // was and show the server's message.
    testsupport::run(screen->runAction(screen->notes()[0], "archive"));
    EXPECT_TRUE(snacks.contains("Locked."));
    EXPECT_FALSE(screen->notes()[0].isArchived);

    // Opening a card pushes the editor; leaving it brings the note back.
    emit screen->cards()[0]->opened();
    ASSERT_TRUE(waitUntil([&] { return navigator->topRoute() != nullptr; }));
    auto* editor = navigator->topRoute()->findChild<NoteEditorScreen*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->titleField()->text(), "Physics");
    // Both replies carry the new title: if the list is fetched again after the editor closes, an
    // old one would bring "Physics" back.
    api.on("PATCH", "/notes/S1", Reply::json(noteJson("S1", "Physics 2")));
    api.on("GET", "/notes", Reply::json(Json::array({noteJson("S1", "Physics 2")})));
    editor->titleField()->setText("Physics 2");
    // The model is set as well, so the change counts even if the field does not report text set by
    // code.
    editor->model().setTitle("Physics 2");
    editor->back();
    ASSERT_TRUE(waitUntil([&] { return !screen->notes().isEmpty() && screen->notes()[0].title == "Physics 2"; }));

    // Deleting asks first.
    api.on("DELETE", "/notes/S1", Reply::json({{"ok", true}}));
    // The task is kept and not run to its end, since it waits for the confirmation pressed below.
    auto deletion = screen->runAction(screen->notes()[0], "delete");
    ASSERT_TRUE(waitUntil([&] { return find("confirmDeleteButton") != nullptr; }));
    EXPECT_EQ(find<QLabel>("confirmDeleteTitle")->text(), "Delete Note \"Physics 2\"?");
    press("confirmDeleteButton");
    // Waits for the first request, then drains the sync so that a second one would have been sent
    // too. The exact count below shows that the delete goes out once.
    ASSERT_TRUE(waitUntil([&] { return api.count("DELETE", "/notes/S1") >= 1; }));
    testsupport::drainSync();
    EXPECT_EQ(api.count("DELETE", "/notes/S1"), 1) << sent().join(", ").toStdString();
    // The list route still answers with S1, so the note is gone because of the deletion and not
    // because the server stopped listing it.
    EXPECT_TRUE(screen->notes().isEmpty());
}
