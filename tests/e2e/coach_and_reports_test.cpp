// The study coach and the support reports against the REST stand-in: the
// local coach's answer, and a report filed with a screenshot whose open
// conversation shows the team's message at the next poll.

#include "content/domain/assistant_service.h"
#include "content/domain/content_domain.h"
#include "content/domain/reports_service.h"
#include "content/views/report_detail_screen.h"
#include "core/auth_service.h"
#include "core/http.h"
#include "support/devapi_process.h"
#include "support/navigator.h"
#include "support/qt_print.h"
#include "support/sandbox.h"
#include "ui/style.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using testsupport::run;
using testsupport::waitUntil;

namespace {

class CoachAndReports : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::DevApiProcess server;

    void SetUp() override {
        testsupport::useStandIn(server);
        content::registerDomain();
        ASSERT_TRUE(run(AuthService::instance().registerUser("meera.reports@example.org", "Meera Iyer", "Secret!234",
                                                             "+91 98765 41001", "", "")));
    }
    // A loopback-only route of the stand-in, as the support team uses it.
    int team(const QString& path, const Json& body) {
        QNetworkRequest request(QUrl(server.baseUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        return run(Http::send(request, "POST", QByteArray::fromStdString(body.dump()), 10'000)).status;
    }
};

QByteArray jpeg() {
    QImage image(80, 50, QImage::Format_RGB32);
    image.fill(QColor(139, 92, 246));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

}  // namespace

TEST_F(CoachAndReports, TheLocalCoachAnswersAndQuotesTheQuestion) {
    const AssistantReply reply = run(AssistantService::instance().send({}, "How do I revise ratios?"));
    EXPECT_EQ(reply.reply.section(QLatin1Char('\n'), 0, 0), "### Local stand-in coach (no AI)") << reply.reply.toStdString();
    EXPECT_TRUE(reply.reply.contains("How do I revise ratios?"));
    EXPECT_TRUE(reply.actions.isEmpty());
}

TEST_F(CoachAndReports, AReportWithAScreenshotThenTheTeamsMessageArrivesByThePoll) {
    auto& reports = ReportsService::instance();
    const QByteArray image = jpeg();
    const QString url = run(reports.uploadReportImage(image, "report_1_screen.jpg"));
    ASSERT_TRUE(url.startsWith(server.baseUrl() + "/uploads/file?key=reports")) << url.toStdString();
    // The screenshot is read back by its key alone, as the screens load it.
    EXPECT_EQ(run(Http::send(QNetworkRequest(QUrl(url)), "GET", {}, 10'000)).body, image);

    const Json filed = run(reports.submitReport("BUG", "Timer resets", "It resets when I switch tabs.", url));
    const QString id = json::idOf(filed);
    ASSERT_FALSE(id.isEmpty()) << filed.dump();
    const QList<ReportItem> mine = run(reports.getMyReports());
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].imageUrl, std::optional(url));

    ui::Theme::install();
    ui::RootNavigator* navigator = testsupport::showNavigator({1280, 720});
    auto* detail = new ReportDetailScreen(id, std::nullopt);
    navigator->setHome(detail);
    ASSERT_TRUE(waitUntil([&] { return !detail->isLoading(); }));
    EXPECT_TRUE(detail->messages().isEmpty());

    ASSERT_EQ(team("/dev/reports/" + id + "/conversation", {{"status", "OPEN"}}), 200);
    ASSERT_EQ(team("/dev/reports/" + id + "/messages", {{"body", "Can you tell us your app version?"}}), 200);
    // A reload learns the conversation is open; from then on the poll brings messages.
    run(detail->loadReportAndMessages());
    ASSERT_TRUE(detail->report().has_value());
    EXPECT_TRUE(detail->report()->isConversationOpen());
    ASSERT_EQ(team("/dev/reports/" + id + "/messages", {{"body", "Thanks, fixed in the next update."}}), 200);
    Q_EMIT detail->pollTimer()->timeout();
    // The bubbles of the render before leave once their deletion has run.
    ASSERT_TRUE(waitUntil([&] { return detail->messages().size() == 2 && detail->bubbleSides().size() == 2; }));
    EXPECT_EQ(detail->messages().last().body, std::optional<QString>("Thanks, fixed in the next update."));
    EXPECT_EQ(detail->bubbleSides(), QStringList({"team", "team"}));
    testsupport::closeNavigator(navigator);
}
