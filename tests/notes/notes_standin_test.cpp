// A note written while the stand-in is down, with a drawing and a photo,
// then the app restarts and the server comes back: exactly one note on the
// server, its drawing intact when it is opened again.

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "core/sync_service.h"
#include "notes/domain/note_document.h"
#include "notes/domain/notes_service.h"
#include "support/devapi_process.h"
#include "support/qt_print.h"
#include "support/sandbox.h"
#include "support/session.h"

#include <gtest/gtest.h>

using testsupport::run;
using testsupport::waitUntil;

namespace {

const QString kSentStrokes =
    QStringLiteral(R"([{"points":[[10.0,20.0],[30.5,40.0]],"color":4293571336,"strokeWidth":3.0,"isHighlighter":false,"isPencil":false,"isEraser":false}])");

QCoro::Task<Json> listOnServer() { co_return co_await ApiClient::instance().get(QStringLiteral("/notes")); }

}  // namespace

TEST(NotesAgainstTheStandIn, AnOfflineNoteWithADrawingAndAPhotoIsOneNoteAfterARestart) {
    testsupport::AppSandbox sandbox;
    testsupport::DevApiProcess server;
    testsupport::useStandIn(server);
    SyncService::instance().init();
    ASSERT_TRUE(run(AuthService::instance().registerUser("meera@example.org", "Meera", "Secret!234",
                                                         "+91 98765 43210", "", "")));
    server.stop();

    // Written offline: a text, a drawing and a photo, saved twice.
    NoteDocument doc;
    doc.load(std::nullopt);
    doc.blocks[0].value = {QStringLiteral("Lens formula"), 12, 12};
    doc.insertDrawingAtCursor(0);
    doc.blocks[1].strokesJson = kSentStrokes;
    auto compiled = doc.compileForSave();
    NoteAttachment photo;
    photo.id = "att_1";
    photo.name = "board.jpg";
    photo.url = "data:image/jpeg;base64," + QString::fromLatin1(QByteArray(300'000, 'x').toBase64());
    photo.type = "image";
    photo.mimeType = "image/jpeg";
    photo.createdAt = Clock::current().now();
    NoteSaveRequest request;
    request.title = "Optics";
    request.content = compiled.content;
    request.plainText = compiled.body;
    request.drawingData = compiled.drawingData;
    request.attachments = {photo};
    const StudyNote first = run(NotesService::instance().save(request));
    ASSERT_TRUE(StudyNote::isLocalId(first.id));
    request.id = first.id;
    request.title = "Optics (revised)";
    run(NotesService::instance().save(request));
    ASSERT_EQ(LocalStorageService::instance().getOutbox().size(), 1u);

    // The app starts again on the same store; the server comes back.
    ASSERT_EQ(testsupport::restartAndReplay(server), QString());
    testsupport::drainSync();

    const Json onServer = run(listOnServer());
    ASSERT_EQ(onServer.size(), 1u) << onServer.dump();
    EXPECT_EQ(onServer[0]["title"], "Optics (revised)");
    EXPECT_EQ(onServer[0]["clientRequestId"], first.id.toStdString());
    const auto notes = run(NotesService::instance().fetch());
    ASSERT_EQ(notes.size(), 1);
    EXPECT_FALSE(StudyNote::isLocalId(notes[0].id));
    ASSERT_EQ(notes[0].attachments.size(), 1);
    EXPECT_EQ(notes[0].attachments[0].url, photo.url);

    NoteDocument reopened;
    reopened.load(notes[0]);
    ASSERT_EQ(reopened.blocks.size(), 3);
    EXPECT_EQ(reopened.blocks[0].text(), "Lens formula");
    EXPECT_EQ(reopened.blocks[1].strokesJson, kSentStrokes);
}
