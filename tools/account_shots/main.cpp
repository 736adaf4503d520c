// account-shots: renders the account screens and dialogs (the profile and its
// sheets, notifications, the wallet, the update and announcement dialogs, and
// the three screens inside the frame, wide and narrow), light and dark, to PNG
// files in the folder given on the command line:
//
//   QT_QPA_PLATFORM=offscreen build/account-shots /tmp/account
//
// writes <folder>/<shot>_<light|dark>.png. A sample student is served by the
// tests' loopback server.
#include "account/views/notifications_screen.h"
#include "account/views/profile_screen.h"
#include "account/views/wallet_screen.h"
#include "core/app_update_service.h"
#include "core/navigation_service.h"
#include "core/screen_catalogue.h"
#include "shell/announcement_popup_dialog.h"
#include "shell/features.h"
#include "shell/main_navigation_app.h"
#include "shell/platform_setup.h"
#include "shell/update_dialogs.h"
#include "support/api_fixture.h"
#include "support/navigator.h"
#include "support/sandbox.h"
#include "support/session.h"
#include "ui/app_theme.h"
#include "ui/network_image.h"
#include "ui/style.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QTextStream>

using testsupport::Reply;

namespace {

// Renders the account screens, sheets and dialogs in one navigator window and saves a grab of
// each, with sample data coming from a loopback server. The main function prepares fonts,
// features, theme, sandbox and server, signs in the sample student, then runs two shot functions
// once per brightness. Both work through a shared helper that waits for requests and layout to
// finish before each grab. The helper counts failures instead of stopping, and that count decides
// the exit code at the end.
QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// The sample student and what the server holds for her.
Json serveSample(testsupport::ApiFixture& api) {
    // The id must match the one main passes when signing in.
    Json user = testsupport::userJson("65f0a1b2c3d4e5f6a7b8c9d0", "Meera Iyer");
    user["email"] = "meera.iyer@example.org";
    user["phone"] = "+919876543210";
    user["city"] = "Pune";
    user["bio"] = "Two mocks a week, revision every Sunday.";
    user["preparingExams"] = {"SSC CGL 2026", "SBI PO 2026", "RRB NTPC 2026"};
    api.on("GET", "/user/profile", Reply::json({{"user", user}}));
    api.on("GET", "/beta/me", Reply::json({{"status", "PENDING"}}));
    api.on("GET", "/user/exam-presets", Reply::json({{"exams", {"SSC CGL 2026", "SBI PO 2026"}}}));
    api.on("GET", "/wallet", Reply::json(Json::parse(R"J({"balance":249.6,"referralCode":"VLR-MEERA7",
        "totalReferrals":5,"transactions":[
          {"title":"Referral Reward (Kabir S.)","date":"Yesterday","amount":"+₹50","isCredit":true},
          {"title":"Referral Reward (Nisha P.)","date":"3 days ago","amount":"+₹50","isCredit":true}]})J")));
    // Times are counted back from now, so the ages shown stay the same whenever the program runs:
    // at(95) is 95 minutes ago and at(60 * 24 * 9) is nine days ago.
    const auto at = [](qint64 minutesAgo) {
        return QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo).toString(Qt::ISODateWithMs).toStdString();
    };
    // The four items mix read and unread, and include one without a link and one with an empty
    // body, to show the list's different row forms.
    Json items = Json::array();
    items.push_back({{"id", "n1"}, {"title", "🔥 12-day streak! Keep it going"}, {"body", "A 25-minute focus session today keeps your streak alive."},
                     {"type", "STREAK"}, {"isRead", false}, {"createdAt", at(4)}, {"link", "/timer"}});
    items.push_back({{"id", "n2"}, {"title", "New badge unlocked: Night Owl"}, {"body", "You studied after 10 PM on five days this week."},
                     {"type", "BADGE"}, {"isRead", false}, {"createdAt", at(95)}, {"link", nullptr}});
    items.push_back({{"id", "n3"}, {"title", "SSC CGL 2026 mock results are in"}, {"body", ""},
                     {"type", "MOCK"}, {"isRead", true}, {"createdAt", at(60 * 30)}, {"link", "/mock-tests/42"}});
    items.push_back({{"id", "n4"}, {"title", "Revise Polity: 3 topics due"}, {"body", "Indian Constitution — Fundamental Rights, DPSP and Amendments."},
                     {"type", "REVISION"}, {"isRead", true}, {"createdAt", at(60 * 24 * 9)}, {"link", "/revision"}});
    api.on("GET", "/notifications", Reply::json({{"items", items}}));
    // A banner picture for the announcement.
    QImage banner(800, 450, QImage::Format_RGB32);
    QPainter p(&banner);
    QLinearGradient g(0, 0, 800, 450);
    g.setColorAt(0, QColor(0xFFD946EF));
    g.setColorAt(1, QColor(0xFF1D4ED8));
    p.fillRect(banner.rect(), g);
    // Painting must be over before the image is encoded; p would otherwise stay active on it until
    // the function returns.
    p.end();
    QByteArray png;
    // Writes into png, so the picture is encoded in memory and needs no file.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    banner.save(&buffer, "PNG");
    api.on("GET", "/banner.png", Reply::text(png, 200, "image/png"));
    // Handed back so that sign-in and the profile request describe the same student.
    return user;
}

AnnouncementPopup samplePopup() {
    // The image path is the one serveSample answers. The three counts add up to the 1284 votes and
    // agree with the rounded percentages: 800 / 1284 is 62.3, shown as 62. Option 0 is marked as
    // already voted for, so the results belong to a finished vote.
    const Json popup = {{"id", "p1"},
                        {"title", "Mock marathon this Sunday"},
                        {"body", "Three full-length mocks back to back, with a live leaderboard after each one."},
                        {"kind", "FEATURE"},
                        {"imageUrl", "/banner.png"},
                        {"ctaLabel", "See the schedule"},
                        {"ctaUrl", "/mock-tests"},
                        {"pollQuestion", "Will you join the marathon?"},
                        {"pollOptions", {"Yes, all three", "Only one or two", "Not this time"}},
                        {"userVotedOption", 0},
                        {"pollResults",
                         {{"totalVotes", 1284},
                          {"results",
                           {{{"index", 0}, {"text", "a"}, {"count", 800}, {"percentage", 62}},
                            {{"index", 1}, {"text", "b"}, {"count", 356}, {"percentage", 28}},
                            {{"index", 2}, {"text", "c"}, {"count", 128}, {"percentage", 10}}}}}}};
    return AnnouncementPopup::fromJson(popup);
}

// Borrows the navigator, which main creates and closes. Callers mount a screen, open or change
// what they need, shoot, and close any routes before the next shot.
class Shots {
public:
    Shots(QString dir, ui::RootNavigator* navigator) : m_dir(std::move(dir)), m_navigator(navigator) {}

    // Shows `screen` as the navigator's main view once what it loads is in.
    template <typename T>
    T* mount(T* screen) {
        m_navigator->setHome(screen);
        settle();
        // Returned with its own type, so the caller can go on to open the screen's sheets or
        // switch its modes.
        return screen;
    }
    // Lets every request, and the layout, come to rest.
    void settle() {
        // Requests come first, because their replies can still change the layout. A wait that
        // fails is recorded and the other is tried all the same.
        if (!testsupport::waitForIdle()) fail(QStringLiteral("the app did not come to rest"));
        if (!testsupport::waitForLayout(m_navigator)) fail(QStringLiteral("the layout did not settle"));
    }
    void shoot(const QString& name, bool dark, QSize size) {
        // The resize has to come before settling, since the new size starts another layout pass. A
        // call with "wallet" and dark set then writes wallet_dark.png.
        m_navigator->resize(size);
        settle();
        const QString file = m_dir + "/" + name + (dark ? "_dark.png" : "_light.png");
        if (!m_navigator->grab().toImage().save(file)) fail(QStringLiteral("cannot write ") + file);
    }
    void closeRoutes() {
        // Leaves just the home view, so the next sheet or dialog is not drawn over this one.
        m_navigator->popUntilFirst();
        settle();
    }
    void fail(const QString& why) {
        err() << "account-shots: " << why << "\n";
        // Carries on after the message, so one bad shot doesn't cost the remaining ones.
        ++m_failures;
    }
    int failures() const { return m_failures; }

private:
    QString m_dir;
    ui::RootNavigator* m_navigator;
    int m_failures = 0;
};

void screensAndDialogs(Shots& shots, testsupport::ApiFixture& api, bool dark) {
    auto* profile = shots.mount(new ProfileScreen);
    // Checks the screen's own two loading flags on top of the general wait. On a timeout the
    // failure is counted and the shots are still taken.
    if (!testsupport::waitUntil([profile] { return !profile->isLoading() && !profile->isLoadingPresets(); })) {
        shots.fail(QStringLiteral("the profile did not load"));
    }
    // The whole page at once: as tall as its content.
    auto* page = profile->findChild<QScrollArea*>("profilePage");
    // Falls back to 760 if the scroll area isn't found. Content 2000 high gives a window of 2040,
    // while content 3500 high is cut to 3200 by the limit below.
    const int height = page ? page->widget()->sizeHint().height() + 40 : 760;
    shots.shoot("profile", dark, QSize(820, std::min(height, 3200)));
    shots.shoot("profile_top", dark, QSize(820, 760));
    // Its sheets.
    profile->showAddExamSheet();
    shots.shoot("sheet_add_exam", dark, QSize(820, 760));
    shots.closeRoutes();
    profile->showPhoneSheet();
    shots.shoot("sheet_phone", dark, QSize(820, 760));
    shots.closeRoutes();
    profile->showAvatarOptionsModal();
    shots.shoot("sheet_photo", dark, QSize(820, 760));
    shots.closeRoutes();
    profile->toggleEditing();
    shots.shoot("profile_editing", dark, QSize(820, 1500));
    // Leaves editing again before the screen is replaced.
    profile->toggleEditing();

    shots.mount(new NotificationsScreen([] {}));
    shots.shoot("notifications", dark, QSize(820, 900));
    shots.mount(new WalletScreen([] {}));
    shots.shoot("wallet", dark, QSize(820, 1180));

    AppUpdateInfo info;
    info.clientVersion = "1.0.8";
    info.latestVersion = "1.2.0";
    info.title.clear();
    // These notes mix three bullet marks, while the optional update's notes have none, so the two
    // shots cover both forms.
    info.releaseNotes = "• Focus timer keeps time across sleep\n- Faster notes search\n* Fixes in mock analysis\n- "
                        "Smoother dark mode";
    // An empty home view, so nothing but the dialog has content in the update and announcement
    // shots.
    shots.mount(new QWidget);
    UpdateDialogPresenter presenter;
    auto forced = presenter.showForceUpdate(info, [] {});
    shots.shoot("update_required", dark, QSize(820, 900));
    shots.closeRoutes();
    info.releaseNotes = "New planner views\nStreak freeze";
    auto optional = presenter.showOptionalUpdate(info);
    shots.shoot("update_optional", dark, QSize(820, 900));
    shots.closeRoutes();

    AnnouncementDialogPresenter announcements;
    auto shown = announcements.showAnnouncement(samplePopup(), {});
    // The popup carries only a path, but the loaded picture is looked up by its full address.
    const QString banner = api.baseUrl() + "/banner.png";
    // The banner is waited for by name, so the shot isn't taken with an empty picture area. If it
    // doesn't arrive, the failure is counted and the dialog is shot as it is.
    if (!testsupport::waitUntil([&] { return !NetworkImages::instance().image(banner).isNull(); })) {
        shots.fail(QStringLiteral("the announcement's banner did not load"));
    }
    shots.shoot("announcement", dark, QSize(820, 1000));
    shots.closeRoutes();
}

void insideTheFrame(Shots& shots, bool dark) {
    struct Shown {
        int index;
        const char* shot;
    };
    const Shown screens[] = {{navigation::kProfile, "frame_profile"},
                             {navigation::kNotifications, "frame_notifications"},
                             {navigation::kWallet, "frame_wallet"}};
    // One frame serves all four shots; only its screen index and the window size change.
    auto* app = shots.mount(new MainNavigationApp);
    for (const Shown& s : screens) {
        app->_setScreenIndex(s.index);
        // Shooting settles first, so the screen just switched to has loaded before it is grabbed.
        shots.shoot(s.shot, dark, QSize(1280, 800));
    }
    // The loop ended on the wallet, so the profile has to be chosen again. The same frame then
    // shrinks from 1280 to 420 wide, which shows its narrow layout.
    app->_setScreenIndex(navigation::kProfile);
    shots.shoot("frame_profile_narrow", dark, QSize(420, 860));
}

}  // namespace

// Exits with 2 for wrong arguments, 1 when setup or any shot fails, and 0 otherwise.
int main(int argc, char** argv) {
    // The application's fonts sit in data/ beside this program.
    if (qEnvironmentVariableIsEmpty("VELORANE_OUTFIT_DIR")) {
        // Worked out from argv[0] because Qt's own program folder lookup needs the application
        // object, which doesn't exist yet. A folder already set in the environment wins, and a
        // missing one is not set.
        const QString fonts = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + QStringLiteral("/data/fonts/outfit");
        if (QFileInfo::exists(fonts)) qputenv("VELORANE_OUTFIT_DIR", fonts.toLocal8Bit());
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velorane"));
    const QStringList args = QApplication::arguments();
    // The program name counts as one, so exactly one folder is expected. Qt has already removed
    // the options it handles itself, such as -platform.
    if (args.size() != 2) {
        err() << "usage: account-shots <output folder>\n";
        return 2;
    }
    const QString dir = args.at(1);
    // Creates missing parent folders too, and succeeds if the folder is already there.
    if (!QDir().mkpath(dir)) {
        err() << "account-shots: cannot create " << dir << "\n";
        return 1;
    }
    shell::installImageLoader();
    shell::registerFeatures();
    ui::Theme::install();

    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    // Must come before signing in, so that requests go to the loopback server.
    sandbox.useApi(api.baseUrl());
    const Json user = serveSample(api);
    if (!testsupport::signInAs(api, "65f0a1b2c3d4e5f6a7b8c9d0", user)) {
        err() << "account-shots: the sample student could not sign in\n";
        return 1;
    }
    // The label is a placeholder that the first mount replaces.
    ui::RootNavigator* navigator = testsupport::showNavigator({820, 760}, new QLabel(QStringLiteral("home")));
    Shots shots(dir, navigator);
    for (bool dark : {false, true}) {
        // Set before any screen of the pass is built; both shot functions create their screens
        // anew each time.
        AppTheme::brightness() = dark ? Brightness::Dark : Brightness::Light;
        screensAndDialogs(shots, api, dark);
        insideTheFrame(shots, dark);
    }
    // Closed while the server and the sandbox still exist, as they are destroyed only when main
    // returns. After this, nothing but the failure count is read from shots.
    testsupport::closeNavigator(navigator);
    return shots.failures() ? 1 : 0;
}
