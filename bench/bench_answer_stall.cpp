// How long the event loop stalls while a large API answer arrives and is
// decoded: the client's own path (decoded on a worker thread) beside the
// same answer decoded where it arrives, on the main thread.
#include "core/ApiClient.h"
#include "core/HttpClient.h"
#include "core/RemoteConfig.h"
#include "FakeService.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

using nlohmann::json;

namespace {

const char* const kPath = "/api/v2/api_search.php";

// A list answer of about `bytes`, shaped like the service's title cards.
std::string listAnswer(size_t bytes) {
    json cards = json::array();
    std::string body;
    for (int i = 0;; ++i) {
        cards.push_back({{"id", i},
                         {"title", "عنوان فیلم شماره " + std::to_string(i)},
                         {"image", "https://cdn.example.org/posters/" + std::to_string(i) + ".jpg"},
                         {"rating", 7.5},
                         {"genres", {"درام", "اکشن"}}});
        if (i % 500 == 0 && json{{"status", "success"}, {"data", cards}}.dump().size() >= bytes) break;
    }
    return json{{"status", "success"}, {"data", cards}}.dump();
}

struct Local {
    FakeService service;
    std::unique_ptr<HttpClient> client = createHttpClient();
    Local() {
        service.start();
        setApiBaseUrl(QString::fromStdString(service.baseUrl()));
    }
};

Local& local() {
    static Local l;
    return l;
}

// Runs the event loop until `done` says so; answers the longest gap between
// two ticks of a 1 ms timer, in milliseconds.
double longestStall(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(1);
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    longest = std::max(longest, clock.elapsed() - last);
    return double(longest);
}

void BM_StallWhileTheClientReceivesALargeAnswer(benchmark::State& state) {
    Local& l = local();
    l.service.overrideRoute(kPath, RouteOverride{200, listAnswer(size_t(state.range(0)) << 10)});
    ApiClient api(l.client.get());
    double worst = 0;
    for (auto _ : state) {
        QFuture<ApiResponse> f = api.apiGet(QString::fromLatin1(kPath));
        worst = std::max(worst, longestStall([&] { return f.isFinished(); }));
    }
    state.counters["longest_stall_ms"] = worst;
}

// What a plain client does with the same answer: decode it in the finished
// handler, on the thread that runs the window.
void BM_StallWhenTheAnswerIsDecodedOnTheMainThread(benchmark::State& state) {
    Local& l = local();
    l.service.overrideRoute(kPath, RouteOverride{200, listAnswer(size_t(state.range(0)) << 10)});
    QNetworkAccessManager nam;
    double worst = 0;
    for (auto _ : state) {
        bool finished = false;
        QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(QString::fromStdString(l.service.url(kPath)))));
        QObject::connect(reply, &QNetworkReply::finished, [&finished, reply] {
            const QByteArray raw = reply->readAll();
            benchmark::DoNotOptimize(json::parse(raw.constData(), raw.constData() + raw.size(), nullptr, false));
            reply->deleteLater();
            finished = true;
        });
        worst = std::max(worst, longestStall([&] { return finished; }));
    }
    state.counters["longest_stall_ms"] = worst;
}

// 1.9 MB: the largest list answer the client accepts.
BENCHMARK(BM_StallWhileTheClientReceivesALargeAnswer)->Arg(1900)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StallWhenTheAnswerIsDecodedOnTheMainThread)->Arg(1900)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
