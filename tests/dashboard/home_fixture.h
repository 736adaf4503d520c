#pragma once
// The home dashboard under test: the dashboard fixture with a root navigator
// on the offscreen screen, the screen mounted as its home, the callbacks it
// was given recorded, and the server a student with some history.

#include "dashboard/views/home_dashboard_screen.h"
#include "dashboard_fixture.h"
#include "support/navigator.h"
#include "ui/app_theme.h"
#include "ui/root_navigator.h"
#include "ui/snack_bar.h"
#include "ui/style.h"

#include <QDir>
#include <QTest>

namespace dashtest {

using testsupport::Reply;

class HomeTest : public DashboardTest {
protected:
    void SetUp() override {
        DashboardTest::SetUp();
        ui::Theme::install();
        AppTheme::brightness().setValue(Brightness::Dark);
        navigator = testsupport::showNavigator({1280, 720});
        QObject::connect(navigator->messenger(), &ui::SnackBarMessenger::shown, navigator,
                         [this](const QString& text) { shownSnacks << text; });
    }
    void TearDown() override {
        testsupport::closeNavigator(navigator);
        AppTheme::brightness().setValue(Brightness::Dark);
        DashboardTest::TearDown();
    }

    // A fresh home as the main navigation builds it.
    HomeDashboardScreen* open() {
        HomeDashboardScreen::Callbacks callbacks;
        callbacks.onViewStats = [this] { calls << QStringLiteral("stats"); };
        callbacks.onNavigate = [this](int index) { calls << QStringLiteral("page %1").arg(index); };
        callbacks.onStartTimer = [this](const QString& mode) { calls << QStringLiteral("timer ") + mode; };
        auto* screen = new HomeDashboardScreen(callbacks);
        navigator->setHome(screen);
        testsupport::settle();
        return screen;
    }
    // Waits until `screen` has applied `count` refreshes.
    static bool refreshed(HomeDashboardScreen* screen, int count = 1) {
        return testsupport::waitUntil([&] { return screen->refreshCount() >= count; });
    }

    template <typename T = QWidget>
    T* find(const QString& name) const {
        return navigator->findChild<T*>(name);
    }
    ui::Route* topRoute() const { return navigator->topRoute(); }
    QString snackText() const {
        const ui::SnackBar* bar = navigator->messenger()->currentBar();
        return bar ? bar->text : QString();
    }
    std::optional<ui::SnackBar::Kind> snackKind() const {
        const ui::SnackBar* bar = navigator->messenger()->currentBar();
        return bar ? std::optional(bar->kind) : std::nullopt;
    }

    // Every snack bar shown so far, in order, with those still waiting
    // brought forward.
    QStringList snacks() {
        ui::SnackBarMessenger* messenger = navigator->messenger();
        for (int guard = 0; messenger->waiting() > 0 && guard < 20; ++guard) {
            messenger->expireCurrent();
            testsupport::settle();
        }
        return shownSnacks;
    }

    // A screenshot for a look by eye when VELORANE_SHOTS_DIR is set.
    void shot(const QString& name) const {
        const QString dir = qEnvironmentVariable("VELORANE_SHOTS_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        navigator->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // Every read of the home answered as an account with some history would
    // be: today 65 minutes in 3 sessions against a 2-hour goal, a streak of 6,
    // a week with three days of study, two ranked students and no journal
    // entry yet.
    void serveHistory() {
        api.on("GET", "/study-sessions/today-summary", Reply::json({{"totalSeconds", 65 * 60}, {"count", 3}}));
        api.on("GET", "/analytics/streak", Reply::json({{"currentStreak", 6}, {"longestStreak", 11}}));
        api.on("GET", "/study-goals", Reply::json(Json::array({{{"type", "DAILY"}, {"targetValue", 2}, {"unit", "hours"}}})));
        api.on("GET", "/checkin/today", Reply::json(Json::object()));
        api.on("GET", "/timetables", Reply::json(Json::array()));
        api.on("GET", "/revision-tracker", Reply::json(Json::array()));
        api.on("GET", "/analytics/weekly",
               Reply::json({{"days", Json::array({{{"date", "2026-01-05"}, {"dayName", "Monday"}, {"totalStudySeconds", 5400}},
                                                  {{"date", "2026-01-06"}, {"dayName", "Tuesday"}, {"totalStudySeconds", 2700}},
                                                  {{"date", "2026-01-07"}, {"dayName", "Wednesday"}, {"totalStudySeconds", 3900}},
                                                  {{"date", "2026-01-08"}, {"dayName", "Thursday"}, {"totalStudySeconds", 0}},
                                                  {{"date", "2026-01-09"}, {"dayName", "Friday"}, {"totalStudySeconds", 0}},
                                                  {{"date", "2026-01-10"}, {"dayName", "Saturday"}, {"totalStudySeconds", 0}},
                                                  {{"date", "2026-01-11"}, {"dayName", "Sunday"}, {"totalStudySeconds", 0}}})}}));
        api.on("GET", "/todos", Reply::json(Json::array()));
        api.on("GET", "/leaderboard",
               Reply::json({{"data",
                             {{"rankings", Json::array({{{"userId", "u2"}, {"name", "Ravi Kumar"}, {"targetExam", "UPSC CSE"},
                                                         {"totalStudySeconds", 9000}},
                                                        {{"userId", "u1"}, {"name", "Meera"}, {"targetExam", "SSC CGL"},
                                                         {"totalStudySeconds", 3900}}})},
                              {"userRank", {{"userId", "u1"}, {"name", "Meera"}, {"rank", 2}, {"totalStudySeconds", 3900}}},
                              {"total", 2}}}}));
        api.on("GET", "/journal", Reply::json({{"data", nullptr}}));
        api.on("GET", "/popups/pending", Reply::json({{"data", nullptr}}));
    }

    ui::RootNavigator* navigator = nullptr;
    QStringList calls;
    QStringList shownSnacks;
};

}  // namespace dashtest
