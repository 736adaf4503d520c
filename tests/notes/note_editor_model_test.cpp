// The note editor's save logic on the injected clock: the auto-save, one
// save at a time, refusals, and closing.
#include "base/clock_timer.h"
#include "notes/domain/note_editor_model.h"
#include "notes_fixture.h"

#include <QSignalSpy>

using namespace notestest;
using testsupport::Reply;
using testsupport::waitUntil;

namespace {

class EditorModelTest : public NotesTest {
protected:
    // Time passes only here. The timers do not notice the moved clock by themselves, so the due
    // ones are fired by hand. Replies still arrive through the event loop, which is why the tests
    // wait for them with waitUntil.
    void advance(qint64 ms) {
        clock.clock.advance(ms);
        ClockTimer::fireDue();
    }
    // The text is set directly in the document, so the model has to be told with markDirty;
    // setTitle needs no such call.
    static void type(NoteEditorModel& m, const QString& text) {
        m.document.blocks[0].value.text = text;
        m.markDirty();
    }
};

}  // namespace

TEST_F(EditorModelTest, AutoSavesAfterTheLastChangeOnly) {
    NoteEditorModel model(std::nullopt, QStringLiteral("Physics"));
    api.on("POST", "/notes", Reply::json(noteJson("S1"), 201));
    model.setTitle("Optics");
    advance(1000);
    type(model, "light");
    // By now 2000 ms have passed since the title but only 1000 since the text. No request yet
    // proves that the second change restarted the wait; 800 more make the 1800 it needs.
    advance(1000);
    EXPECT_EQ(api.count("POST", "/notes"), 0);
    EXPECT_EQ(model.saveStatus(), NoteEditorModel::SaveStatus::unsaved);
    advance(800);
    ASSERT_TRUE(waitUntil([&] { return model.saveStatus() == NoteEditorModel::SaveStatus::saved; }));
    EXPECT_EQ(api.count("POST", "/notes"), 1);
    // The id comes from the server's reply, and from here on the model addresses that note.
    EXPECT_EQ(model.noteId(), "S1");
    const Json body = api.requests("POST", "/notes").value(0).json();
    EXPECT_EQ(body["folder"], "Physics");
    EXPECT_EQ(body["content"], "light");
    // Nothing changed since: the timer finds nothing to do.
    advance(5000);
    EXPECT_EQ(sent().size(), 1);
}

TEST_F(EditorModelTest, BackDuringAnAutoSaveMakesOneNote) {
    NoteEditorModel model(std::nullopt, std::nullopt);
    QSignalSpy closed(&model, &NoteEditorModel::closeRequested);
    // The creating request is left without an answer, so everything up to the release happens
    // while the note has no id.
    api.on("POST", "/notes", Reply::held());
    api.on("PATCH", "/notes/S1", Reply::json(noteJson("S1", "Title"), 200));
    model.setTitle("Title");
    advance(1800);
    ASSERT_TRUE(waitUntil([&] { return api.heldCount("POST", "/notes") == 1; }));
    EXPECT_EQ(model.saveStatus(), NoteEditorModel::SaveStatus::saving);
    type(model, "typed while saving");
    // Closing has to wait for the running save. A second save sent now would be another POST, as
    // there is no id to patch, and would leave two notes.
    model.requestSave(true);  // back
    ASSERT_TRUE(api.release("POST", "/notes", Reply::json(noteJson("S1", "Title"), 201)));
    ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }));
    EXPECT_EQ(sent(), (QStringList{"POST /notes", "PATCH /notes/S1"}));
    // The text typed during the POST was not part of it, so a second save follows before the page
    // closes.
    EXPECT_EQ(api.requests("PATCH", "/notes/S1").value(0).json()["content"], "typed while saving");
    const auto saved = closed.at(0).at(0).value<std::optional<StudyNote>>();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->id, "S1");
    EXPECT_TRUE(model.canPop());
}

TEST_F(EditorModelTest, EditsDuringASaveStayUnsavedAndRearmTheAutoSave) {
    // A note that already has an id is saved with PATCH.
    NoteEditorModel model(StudyNote::fromJson(noteJson("S1", "T")), std::nullopt);
    api.on("PATCH", "/notes/S1", Reply::held());
    model.setTitle("T2");
    advance(1800);
    ASSERT_TRUE(waitUntil([&] { return api.heldCount("PATCH", "/notes/S1") == 1; }));
    model.setTitle("T3");
    advance(1800);  // a save runs: this one waits
    EXPECT_EQ(api.count("PATCH", "/notes/S1"), 1);
    ASSERT_TRUE(api.release("PATCH", "/notes/S1", Reply::json(noteJson("S1", "T2"))));
    ASSERT_TRUE(waitUntil([&] { return !model.isSaving(); }));
    // The finished save carried "T2", so its success must not mark "T3" as saved. The timer is
    // armed again, and no further edit is needed for the next save.
    EXPECT_EQ(model.saveStatus(), NoteEditorModel::SaveStatus::unsaved);
    EXPECT_TRUE(model.autoSaveArmed());
    api.on("PATCH", "/notes/S1", Reply::json(noteJson("S1", "T3")));
    advance(1800);
    ASSERT_TRUE(waitUntil([&] { return model.saveStatus() == NoteEditorModel::SaveStatus::saved; }));
    EXPECT_EQ(api.requests("PATCH", "/notes/S1").value(1).json()["title"], "T3");
}

TEST_F(EditorModelTest, ARefusedSaveLeavesThePageOpen) {
    NoteEditorModel model(StudyNote::fromJson(noteJson("S1", "T")), std::nullopt);
    QSignalSpy failed(&model, &NoteEditorModel::saveFailed);
    QSignalSpy closed(&model, &NoteEditorModel::closeRequested);
    api.on("PATCH", "/notes/S1", Reply::json({{"message", "The request body is too large."}}, 413));
    model.setTitle("big");
    advance(1800);  // automatic: no message, still unsaved
    ASSERT_TRUE(waitUntil([&] { return api.count("PATCH", "/notes/S1") == 1 && !model.isSaving(); }));
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(model.saveStatus(), NoteEditorModel::SaveStatus::unsaved);
    // The same refusal, but asked for by the user: now the server's message is reported, and the
    // page stays open so the text is not lost.
    model.requestSave(true);
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    EXPECT_EQ(failed.at(0).at(0).toString(), "Failed to save: The request body is too large.");
    EXPECT_EQ(closed.count(), 0);
    EXPECT_FALSE(model.canPop());
    // A refused save is not put aside to be sent later, since the server would only refuse it
    // again.
    EXPECT_TRUE(outbox().empty());
}

TEST_F(EditorModelTest, OnlyANewEmptyNoteClosesWithoutASave) {
    NoteEditorModel fresh(std::nullopt, std::nullopt);
    QSignalSpy freshClosed(&fresh, &NoteEditorModel::closeRequested);
    fresh.requestSave(true);
    // Checked without waiting, because with nothing to send the close comes before requestSave
    // returns.
    ASSERT_EQ(freshClosed.count(), 1);
    // The signal carries no note, which tells the receiver that nothing was created.
    EXPECT_FALSE(freshClosed.at(0).at(0).value<std::optional<StudyNote>>().has_value());
    EXPECT_TRUE(sent().isEmpty());

    // This note exists on the server, so emptying it is a change that must be saved before
    // closing.
    NoteEditorModel emptied(StudyNote::fromJson(noteJson("S1", "T", "words")), std::nullopt);
    QSignalSpy closed(&emptied, &NoteEditorModel::closeRequested);
    api.on("PATCH", "/notes/S1", Reply::json(noteJson("S1", "Untitled Note", " ")));
    emptied.setTitle("");
    type(emptied, "");
    emptied.requestSave(true);
    ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }));
    const Json body = api.requests("PATCH", "/notes/S1").value(0).json();
    // Neither field is sent empty: a blank title becomes "Untitled Note" and blank content a
    // single space.
    EXPECT_EQ(body["title"], "Untitled Note");
    EXPECT_EQ(body["content"], " ");
}

TEST_F(EditorModelTest, TextsOfThePage) {
    StudyNote n = StudyNote::fromJson(noteJson("S1", "  Light "));
    NoteEditorModel model(n, std::nullopt);
    // The title is trimmed, and lines for subject and folder appear only once they are set.
    EXPECT_EQ(model.shareText(), "Light\n\n\n" + QString(40, QLatin1Char('-')) + "\nc\n");
    model.toggleSubject("Physics");
    model.setFolder("Maths");
    EXPECT_TRUE(model.shareText().startsWith("Light\nSubject: Physics\nFolder: Maths\n"));
    // Choosing the subject that is already set clears it.
    model.toggleSubject("Physics");
    EXPECT_EQ(model.subject(), std::nullopt);
    // Midnight and noon both show as 12, and 21 as 9. Minutes are padded to two digits; hours and
    // days are not.
    EXPECT_EQ(NoteEditorModel::formatNoteDate(QDateTime(QDate(2026, 1, 5), QTime(0, 5))), "January 5, 2026 at 12:05 AM");
    EXPECT_EQ(NoteEditorModel::formatNoteDate(QDateTime(QDate(2025, 12, 31), QTime(12, 30))),
              "December 31, 2025 at 12:30 PM");
    EXPECT_EQ(NoteEditorModel::formatNoteDate(QDateTime(QDate(2025, 7, 4), QTime(21, 7))), "July 4, 2025 at 9:07 PM");
    // Dates show in local time.
    const QDateTime utc(QDate(2026, 1, 5), QTime(23, 0), Qt::UTC);
    // Comparing the two forms with each other keeps the test independent of the time zone it runs
    // in.
    EXPECT_EQ(NoteEditorModel::formatNoteDate(utc), NoteEditorModel::formatNoteDate(utc.toLocalTime()));
}
