/*
 * Every test starts from the same state: SetUp points the app at the loopback server, starts the
 * sync service, signs in as u1 and drains the sync before the body runs, and TearDown drains it
 * again. The accessors hand out the app's singletons, so a test and the service it calls share one
 * store and one outbox. Tests seed the store or script the API, act through the service or a page,
 * then read storedNotes, outbox or sent.
 */
#pragma once
// Shared set-up of the notes tests: fresh services over a temporary store,
// the loopback API with a signed-in student, captured log lines and a clock
// at a known moment.

#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "core/sync_service.h"
#include "notes/domain/notes_service.h"
#include "support/api_fixture.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/sandbox.h"
#include "support/session.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace notestest {

// An empty title falls back to the id, so noteJson("S1") is titled "S1". The update time lies
// about two days before the fixture's clock.
inline Json noteJson(const QString& id, const QString& title = QString(), const QString& content = QStringLiteral("c")) {
    return Json{{"id", id.toStdString()},
                {"title", (title.isEmpty() ? id : title).toStdString()},
                {"content", content.toStdString()},
                {"updatedAt", "2026-01-05T10:00:00.000Z"}};
}

inline QStringList idsOf(const QList<StudyNote>& notes) {
    QStringList out;
    for (const auto& n : notes) out << n.id;
    return out;
}

inline NoteSaveRequest request(const QString& title, const QString& content = QStringLiteral("body"),
                               std::optional<QString> id = std::nullopt) {
    NoteSaveRequest r;
    r.title = title;
    r.content = content;
    r.plainText = content;
    r.id = std::move(id);
    return r;
}

class NotesTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the sandbox outlives the API.
    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    testsupport::LogCapture log;
    testsupport::FakeClockScope clock{QDateTime(QDate(2026, 1, 7), QTime(10, 0)).toMSecsSinceEpoch()};

    void SetUp() override {
        sandbox.useApi(api.baseUrl());
        SyncService::instance().init();
        // A failed sign-in leaves SetUp here; the test body is then skipped, but TearDown still
        // runs.
        ASSERT_TRUE(testsupport::signInAs(api, QStringLiteral("u1")));
        testsupport::drainSync();
    }
    void TearDown() override { testsupport::drainSync(); }

    NotesService& service() { return NotesService::instance(); }
    LocalStorageService& store() { return LocalStorageService::instance(); }
    SyncService& sync() { return SyncService::instance(); }

    Json storedNotes() { return store().getEntityList(QString::fromLatin1(NotesService::kNotesKey)); }
    QStringList storedIds() {
        QStringList out;
        for (const Json& n : storedNotes()) out << json::idOf(n);
        return out;
    }
    void seed(const Json& notes) { store().saveEntityList(QString::fromLatin1(NotesService::kNotesKey), notes); }
    std::vector<SyncAction> outbox() { return store().getOutbox(); }
    void offline() { ConnectivityService::instance().reportUnreachable(); }
    void online() { ConnectivityService::instance().reportReachable(); }
    void drain() { testsupport::drainSync(); }

    // The requests below /notes, as "METHOD /path".
    QStringList sent() const {
        // The prefix is cut by length alone, then filtered: a PATCH to /api/app/v1/notes/S1
        // becomes "PATCH /notes/S1".
        QStringList out;
        for (const auto& r : api.requests()) {
            const QString path = r.path.mid(QStringLiteral("/api/app/v1").size());
            if (path.startsWith(QLatin1String("/notes"))) out << QString::fromLatin1(r.method) + QLatin1Char(' ') + path;
        }
        return out;
    }
};

}  // namespace notestest
