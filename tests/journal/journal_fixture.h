#pragma once
// Shared set-up of the journal and revision tests: fresh services over a
// temporary store, the loopback API, a signed-in student (the outbox keeps
// each student's changes), captured log lines and a clock at a known local
// moment (a Wednesday morning).

#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "core/sync_service.h"
#include "journal/domain/journal_domain.h"
#include "journal/domain/journal_service.h"
#include "journal/domain/revision_service.h"
#include "journal/domain/revision_store.h"
#include "revision_builders.h"
#include "support/api_fixture.h"
#include "support/json_text.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/sandbox.h"
#include "support/session.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace journaltest {

using testsupport::parsed;

class JournalServiceTest : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    testsupport::LogCapture log;
    testsupport::FakeClockScope clock{QDateTime(QDate(2026, 1, 7), QTime(10, 0)).toMSecsSinceEpoch()};

    void SetUp() override {
        sandbox.useApi(api.baseUrl());
        journal::registerDomain();
    }
    void TearDown() override { testsupport::drainSync(); }

    // A student whose changes the outbox keeps and a pass may send.
    void signIn(const QString& id = QStringLiteral("u1")) {
        ASSERT_TRUE(testsupport::signInAs(api, id));
        api.clearRequests();
    }

    JournalService& journal() { return JournalService::instance(); }
    RevisionService& revisions() { return RevisionService::instance(); }
    LocalStorageService& store() { return LocalStorageService::instance(); }
    SyncService& sync() { return SyncService::instance(); }

    Json cache() { return store().getEntityList(QString::fromLatin1(JournalService::kCacheKey)); }
    Json trackersStored() { return RevisionStore::getRevisions(); }
    std::vector<SyncAction> outbox() { return store().getOutbox(); }

    // The requests to paths below the REST base, as "METHOD /path[?query]".
    QStringList sent(const QString& under) const {
        QStringList out;
        for (const auto& r : api.requests()) {
            const QString path = r.path.mid(QStringLiteral("/api/app/v1").size());
            if (!path.startsWith(under)) continue;
            out << QString::fromLatin1(r.method) + QLatin1Char(' ') + path +
                       (r.query.isEmpty() ? QString() : QLatin1Char('?') + r.query);
        }
        return out;
    }
    // The outbox as "METHOD endpoint".
    QStringList queued() {
        QStringList out;
        for (const SyncAction& a : outbox()) out << a.method + QLatin1Char(' ') + a.endpoint;
        return out;
    }
};

}  // namespace journaltest

#include "support/navigator.h"
#include "ui/app_theme.h"
#include "ui/snack_bar.h"
#include "ui/style.h"

#include <QAbstractButton>
#include <QDir>

namespace journaltest {

// A screen of the journal on a root navigator at 1280×720, with the snack
// bars it shows recorded and the dialogs it opens at hand.
class JournalScreenTest : public JournalServiceTest {
protected:
    void SetUp() override {
        JournalServiceTest::SetUp();
        signIn();
        ui::Theme::install();
        navigator = testsupport::showNavigator({1280, 720});
        QObject::connect(navigator->messenger(), &ui::SnackBarMessenger::shown, navigator,
                         [this](const QString& text) { shownSnacks << text; });
    }
    void TearDown() override {
        testsupport::closeNavigator(navigator);
        JournalServiceTest::TearDown();
    }

    // `screen` as the navigator's main view, laid out.
    template <typename Screen>
    Screen* open(Screen* screen) {
        navigator->setHome(screen);
        testsupport::settle();
        return screen;
    }
    ui::Route* topRoute() const { return navigator->topRoute(); }
    template <typename T = QWidget>
    T* inRoute(const QString& name = {}) const {
        return testsupport::inTopRoute<T>(navigator, name);
    }
    void press(const QString& name) { ASSERT_TRUE(testsupport::pressInTopRoute(navigator, name)) << name.toStdString(); }
    static void click(QWidget* root, const QString& name) {
        auto* button = root->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        testsupport::settle();
    }
    // Waits for the snack bar `text` (shown now or earlier).
    bool snackShown(const QString& text) {
        return testsupport::waitUntil([&] { return shownSnacks.contains(text); });
    }
    std::optional<ui::SnackBar::Kind> snackKind() const {
        const ui::SnackBar* bar = navigator->messenger()->currentBar();
        return bar ? std::optional(bar->kind) : std::nullopt;
    }
    // A screenshot for a look by eye when VELORANE_SHOTS_DIR is set.
    void shot(const QString& name) const {
        const QString dir = qEnvironmentVariable("VELORANE_SHOTS_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        navigator->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    ui::RootNavigator* navigator = nullptr;
    QStringList shownSnacks;
};

}  // namespace journaltest
