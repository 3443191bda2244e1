// How long the event loop stalls while an API answer arrives and is decoded,
// and what it costs in resident memory: the service's own answer size beside
// the largest answer each kind of route admits (its bound), the client's own
// path (decoded on a worker thread) beside the same answer decoded where it
// arrives, on the main thread.
#include "core/ApiClient.h"
#include "core/HttpClient.h"
#include "core/RemoteConfig.h"
#include "FakeService.h"
#include "ProcessSample.h"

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

// The answer's size in KiB for each run: range(0), or the route's bound when it is 0.
size_t answerKiB(const benchmark::State& state) {
    const qint64 kib = state.range(0);
    return size_t(kib > 0 ? kib : apiAnswerLimit(QString::fromLatin1(kPath)) / 1024 - 1);
}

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
    l.service.overrideRoute(kPath, RouteOverride{200, listAnswer(answerKiB(state) << 10)});
    ApiClient api(l.client.get());
    double worst = 0;
    double grown = 0;
    for (auto _ : state) {
        const double before = sampleProcess(getpid()).residentMiB;
        QFuture<ApiResponse> f = api.apiGet(QString::fromLatin1(kPath));
        worst = std::max(worst, longestStall([&] { return f.isFinished(); }));
        if (f.resultCount() > 0) grown = std::max(grown, sampleProcess(getpid()).residentMiB - before);
    }
    state.counters["answer_kib"] = double(answerKiB(state));
    state.counters["longest_stall_ms"] = worst;
    state.counters["resident_growth_mib"] = grown;
    state.counters["load"] = loadAverage();
}

// What a plain client does with the same answer: decode it in the finished
// handler, on the thread that runs the window.
void BM_StallWhenTheAnswerIsDecodedOnTheMainThread(benchmark::State& state) {
    Local& l = local();
    l.service.overrideRoute(kPath, RouteOverride{200, listAnswer(answerKiB(state) << 10)});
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
    state.counters["answer_kib"] = double(answerKiB(state));
    state.counters["longest_stall_ms"] = worst;
}

// 13 KiB: the service's own search page; 0: the largest list answer the client admits.
BENCHMARK(BM_StallWhileTheClientReceivesALargeAnswer)->Arg(13)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_StallWhenTheAnswerIsDecodedOnTheMainThread)->Arg(13)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
