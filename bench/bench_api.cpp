// An ApiClient GET on loopback beside a bare QNetworkAccessManager GET of the
// same reply, in the same run.
#include "bench_main.h"
#include "core/api_client.h"
#include "core/http.h"
#include "support/api_fixture.h"
#include "support/sandbox.h"

#include <QNetworkReply>

namespace {

// Thirty items, matching the limit of 30 both benchmarks ask for, so both parse the same body.
Json payload() {
    Json items = Json::array();
    for (int i = 0; i < 30; ++i) items.push_back({{"id", i}, {"title", "Mock test results are out"}, {"isRead", false}});
    return {{"items", items}};
}

void BM_ApiClient_Get(benchmark::State& state) {
    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    api.on("GET", "/notifications", testsupport::Reply::json(payload()));
    // Has to come before the first get(), which then goes to this fixture's own address.
    sandbox.useApi(api.baseUrl());
    for (auto _ : state) {
        Json reply = testsupport::run(ApiClient::instance().get("/notifications", Json{{"limit", 30}}));
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_ApiClient_Get)->Unit(benchmark::kMicrosecond);

void BM_BareNetworkManager_Get(benchmark::State& state) {
    testsupport::ApiFixture api;
    api.on("GET", "/notifications", testsupport::Reply::json(payload()));
    QNetworkAccessManager& nam = Http::manager();
    const QUrl url(api.baseUrl() + "/notifications?limit=30");
    for (auto _ : state) {
        // The request goes out before the slot is connected, yet no signal is lost: finished()
        // comes from the event loop, which runs only in exec() below.
        QNetworkReply* reply = nam.get(QNetworkRequest(url));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // Parsed inside the timed loop because the ApiClient run also ends with a Json value.
        Json body = Json::parse(reply->readAll().toStdString());
        benchmark::DoNotOptimize(body);
        // The caller owns the reply. The deletion waits for an event loop, so the next iteration's
        // exec() carries it out.
        reply->deleteLater();
    }
}
BENCHMARK(BM_BareNetworkManager_Get)->Unit(benchmark::kMicrosecond);

}  // namespace

VELORANE_BENCHMARK_MAIN()
