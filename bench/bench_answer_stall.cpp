// How long the event loop stalls while an API answer arrives and is decoded,
// and what it costs in resident memory: the service's own answer size beside
// the largest answer each kind of route admits (its bound), the client's own
// path (decoded on a worker thread) beside the same answer decoded where it
// arrives, on the main thread.
//
// Then each kind of screen opened by its route in the whole client, once with
// the service's own answer and once with that answer grown to its route's
// bound, in interleaved rounds (the order turned each round): the longest
// turn of the window's event loop from the push until the page is complete,
// and the growth of resident memory meanwhile; median and min-max over the
// rounds, with the load average. The client's own share of the memory is the
// growth from the release of the held answers on: the local service runs in
// this process, and by then it has made its copies of the answer (both
// answers are sent as made, uncompressed). KAVORO_BENCH_ROUNDS sets the rounds (5),
// KAVORO_BENCH_SCREENS the kinds. KAVORO_BENCH_BREAKDOWN=1 also prints what
// each grown answer costs decoded whole and as cards, and, for every opening,
// what the page holds once settled: cards, faces, heap and pictures.
#include "app/AppResources.h"
#include "app/InitServices.h"
#include "app/MainWindow.h"
#include "app/RegisterPages.h"
#include "core/ApiClient.h"
#include "core/AppServices.h"
#include "core/CredentialStore.h"
#include "core/HttpClient.h"
#include "core/MediaCard.h"
#include "core/Preferences.h"
#include "core/RemoteConfig.h"
#include "core/Session.h"
#include "core/StreamedJsonList.h"
#include "core/WatchlistRepository.h"
#include "FakeService.h"
#include "features/catalogue/home/HomeFeed.h"
#include "features/catalogue/ranking/RankingModels.h"
#include "GrownAnswers.h"
#include "PeerRounds.h"
#include "ProcessSample.h"
#include "StallWatchdog.h"
#include "support/ClientWindow.h"
#include "TurnProbe.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/foundation/AppStyle.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <map>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <vector>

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

// ---- screens ----

struct ScreenKind {
    const char* name;
    QString route;
    PageArgs args;
    std::string path;  // the route whose answer is grown
};

PageArgs textArgs(const QString& text) {
    PageArgs a;
    a.text = text;
    return a;
}

PageArgs detailArgs() {
    MediaCard card;
    card.id = 3025;
    card.title = QStringLiteral("آخرین دختر سامورایی");
    return titleDetailArgs(card);
}

std::vector<ScreenKind> screenKinds() {
    return {
        {"home", routes::home, {}, "/api/v2/api_movies.php"},
        {"title detail", routes::titleDetail, detailArgs(), "/api/v2/api_detail.php"},
        {"news", routes::news, {}, "/api/v2/api_news.php"},
        {"watchlist", routes::watchlist, {}, "/api/v2/api_watchlist_get.php"},
        {"search", routes::searchResults, textArgs(QStringLiteral("a")), "/api/v2/api_search.php"},
        {"tickets", routes::allTickets, {}, "/api/v2/api_tickets.php"},
        {"actors", routes::actors, {}, "/api/v2/api_artists.php"},
        {"box office", routes::boxOffice, {}, "/api/v2/api_boxoffice.php"},
    };
}

void pumpUntil(const std::function<bool()>& done, int ceilingMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ceilingMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void pumpFor(int ms) {
    pumpUntil([] { return false; }, ms);
}

// The whole client after the splash against the local service, signed in.
struct Client {
    QTemporaryDir profile;
    FakeService service;
    std::unique_ptr<QWidget> window;

    bool open() {
        if (service.start() <= 0) return false;
        const QString base = QString::fromStdString(service.baseUrl());
        setApiBaseUrl(base);
        setDownloadBaseUrl(base);
        Preferences::useFolder(profile.path());
        setCredentialStore(std::make_unique<MemoryCredentialStore>());
        initServices();
        QFuture<void> saved = saveSessionToken(QStringLiteral("tok-sara-vip"));
        pumpUntil([&] { return saved.isFinished(); }, 10000);
        window = openClientWindow();
        pumpFor(1500);
        return true;
    }
};

void forgetCaches() {
    AppServices& s = AppServices::instance();
    s.boxOfficeCache->clear();
    s.watchlistRepository->invalidateWatchlist();
    *s.homeFeedCache = catalogue::HomeFeedCache{};
}

struct Opened {
    double longestMs = 0;  // from the push on: the page's own build included
    double answerMs = 0;  // from the held answers' release on: the answer taken and shown
    double grownMiB = 0;
    double answerMiB = 0;  // from the held answers' release on: the client's share alone
    int widgets = 0;
};

// KAVORO_BENCH_BREAKDOWN=1: what the page holds once settled, one line per opening.
struct HeapNow {
    double inUseMiB = 0;  // malloc's blocks in use, mapped ones included
    static HeapNow take() {
        const struct mallinfo2 m = mallinfo2();
        return {double(m.uordblks + m.hblkhd) / 1048576.0};
    }
};

using Query = std::map<std::string, std::string>;

// Runs the loop until the page is gone or its widgets have not changed for
// half a second, no loading ring among them when `ringAllowed` is false;
// answers the widget count.
int settle(const QPointer<QWidget>& page, bool ringAllowed) {
    QElapsedTimer still;
    still.start();
    int widgets = -1;
    pumpUntil(
        [&] {
            if (!page) return true;
            bool ringing = false;
            if (!ringAllowed)
                for (PageLoadingIndicator* p : page->findChildren<PageLoadingIndicator*>())
                    ringing = ringing || p->isVisibleTo(page);
            const int now = int(page->findChildren<QWidget*>().size());
            if (ringing || now != widgets) {
                widgets = now;
                still.restart();
            }
            return still.elapsed() > 500;
        },
        30000);
    return widgets;
}

// Pushes the kind's page with its requests to the route held (one per query of
// `held`), lets the page settle around its loading ring, then releases the
// answers and runs the loop until the page is complete; pops it again.
Opened openScreen(Client& c, const ScreenKind& kind, const std::vector<Query>& held = {}) {
    forgetCaches();
    pumpFor(200);
    malloc_trim(0);
    Opened o;
    const double before = sampleProcess(getpid()).residentMiB;
    const size_t asked = c.service.requestsTo(kind.path).size();
    std::vector<std::shared_ptr<RouteHold>> holds;
    for (const Query& q : held) holds.push_back(c.service.holdRoute(kind.path, q));
    TurnProbe probe;
    QPointer<QWidget> page = createPage(kind.route, kind.args);
    AppServices::instance().navigationService->pushPage(page);
    pumpUntil(
        [&] {
            return c.service.requestsTo(kind.path).size() > asked &&
                std::all_of(holds.begin(), holds.end(), [](const auto& h) { return h->held(); });
        },
        10000);
    if (!holds.empty()) settle(page, true);
    // What was freed meanwhile goes back first, so that the growth from here is the answer's.
    malloc_trim(0);
    const HeapNow heapAtMark = HeapNow::take();
    const double residentAtMark = sampleProcess(getpid()).residentMiB;
    const qint64 facesAtMark = MediaPosterCard::faceBytesUsed();
    probe.mark();
    for (const auto& h : holds) h->release();
    o.widgets = settle(page, false);
    if (qEnvironmentVariableIntValue("KAVORO_BENCH_BREAKDOWN") && page) {
        const QList<MediaPosterCard*> cards = page->findChildren<MediaPosterCard*>();
        int faces = 0, pictures = 0, shown = 0;
        for (MediaPosterCard* card : cards) {
            faces += card->hasFace();
            pictures += card->hasPicture();
            shown += card->isVisible() && !card->visibleRegion().isEmpty();
        }
        std::printf("%-10s cards %3d in view %3d faces %3d pictures %3d | faces %+.2f MiB | heap %+.2f MiB | resident "
                    "%+.2f MiB, peak %+.2f MiB | pictures cached %.1f MiB\n",
                    kind.name, int(cards.size()), shown, faces, pictures,
                    double(MediaPosterCard::faceBytesUsed() - facesAtMark) / 1048576.0,
                    HeapNow::take().inUseMiB - heapAtMark.inUseMiB,
                    sampleProcess(getpid()).residentMiB - residentAtMark, probe.growthSinceMarkMiB(),
                    double(NetworkImageLoader::shared().memoryCacheBytesUsed()) / 1048576.0);
    }
    o.longestMs = probe.longestMs();
    o.answerMs = probe.longestSinceMarkMs();
    o.grownMiB = std::max(probe.peakMiB(), sampleProcess(getpid()).residentMiB) - before;
    o.answerMiB = probe.growthSinceMarkMiB();
    AppServices::instance().navigationService->popPage();
    pumpUntil([&] { return page.isNull(); }, 5000);
    pumpFor(200);
    return o;
}

struct KindAnswers {
    // Each distinct request the page makes to its route: its query and its own and grown answers.
    std::vector<std::pair<Query, std::string>> own;
    std::vector<std::pair<Query, std::string>> grown;
    size_t sampleBytes = 0;
    size_t grownBytes = 0;
    size_t grownTotalBytes = 0;  // all the grown answers the page takes: a page may ask one route several times
};

KindAnswers answersFor(Client& c, const ScreenKind& kind) {
    KindAnswers a;
    c.service.clearRequests();
    openScreen(c, kind);
    const qint64 bound = apiAnswerLimit(QString::fromStdString(kind.path));
    std::map<Query, bool> seen;
    for (const RecordedRequest& r : c.service.requestsTo(kind.path)) {
        Query query(r.query.begin(), r.query.end());
        if (query.empty()) query = {{"type", ""}};  // a request without a query, told apart from typed ones
        if (seen[query]) continue;
        seen[query] = true;
        const std::string own = replayedAnswer(c.service, r);
        const std::string grown = answerOfSize(own, size_t(bound) - 256);
        a.sampleBytes = std::max(a.sampleBytes, own.size());
        a.grownBytes = std::max(a.grownBytes, grown.size());
        a.grownTotalBytes += grown.size();
        a.own.emplace_back(query, own);
        a.grown.emplace_back(query, grown);
    }
    return a;
}

// The local service compresses a JSON answer while it sends it, after the
// held answer's release, and its compressor's tables grow with the answer:
// that memory is the service's, not the client's. A JSON type it does not
// compress sends the answer as it was made before the baseline.
const char* const kUncompressedJson = "application/json; charset=utf-8";

void answerWith(Client& c, const ScreenKind& kind, const std::vector<std::pair<Query, std::string>>& answers) {
    for (const auto& [query, body] : answers)
        c.service.overrideRoute(kind.path, RouteOverride::answer(200, body, kUncompressedJson).when(query));
}

struct Series {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    std::string text(const char* format) const {
        if (values.empty()) return "-";
        const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
        char out[96];
        std::snprintf(out, sizeof out, format, medianOf(values), *lo, *hi);
        return out;
    }
};

void runScreenRounds() {
    Client c;
    if (!c.open()) {
        std::printf("screens: the local service did not start\n");
        return;
    }
    const int rounds = std::max(1, qEnvironmentVariableIntValue("KAVORO_BENCH_ROUNDS") ?: 5);
    std::vector<ScreenKind> kinds = screenKinds();
    // KAVORO_BENCH_SCREENS=detail,box: only the kinds whose names hold one of these.
    const QStringList only = qEnvironmentVariable("KAVORO_BENCH_SCREENS").split(u',', Qt::SkipEmptyParts);
    if (!only.isEmpty())
        std::erase_if(kinds, [&](const ScreenKind& k) {
            return std::none_of(only.begin(), only.end(),
                                [&](const QString& o) { return QString::fromLatin1(k.name).contains(o); });
        });
    std::vector<KindAnswers> answers;
    for (const ScreenKind& k : kinds) answers.push_back(answersFor(c, k));
    if (qEnvironmentVariableIntValue("KAVORO_BENCH_BREAKDOWN"))
        for (size_t k = 0; k < kinds.size(); ++k)
            for (const auto& [query, body] : answers[k].grown) {
                malloc_trim(0);
                const HeapNow start = HeapNow::take();
                json tree = json::parse(body, nullptr, false);
                const HeapNow parsed = HeapNow::take();
                QList<MediaCard> cards;
                if (tree.is_object() && tree.contains("data") && tree["data"].is_array())
                    for (const json& item : tree["data"]) try {
                            cards.append(mediaCardFromJson(item));
                        } catch (...) {}
                const HeapNow read = HeapNow::take();
                const int treeCards = int(cards.size());
                tree = json();
                cards.clear();
                malloc_trim(0);
                const HeapNow freed = HeapNow::take();
                JsonMemberKind member = JsonMemberKind::absent;
                QList<MediaCard> streamed;
                try {
                    streamed = mediaCardsOfListMember(QByteArray::fromStdString(body), "data", &member);
                } catch (...) {}
                std::printf("%-10s answer %.1f KiB: decoded tree %.2f MiB, its %d cards %.2f MiB; read one card at a "
                            "time, %d cards %.2f MiB\n",
                            kinds[k].name, double(body.size()) / 1024, parsed.inUseMiB - start.inUseMiB, treeCards,
                            read.inUseMiB - parsed.inUseMiB, int(streamed.size()),
                            HeapNow::take().inUseMiB - freed.inUseMiB);
            }
    struct Figures {
        Series stall[2], answer[2], memory[2], answerMemory[2], widgets[2];
    };
    std::vector<Figures> figures(kinds.size());
    Series load;
    for (int round = 0; round < rounds; ++round) {
        load.add(loadAverage());
        for (size_t n = 0; n < kinds.size(); ++n) {
            const size_t k = size_t(rotatedWay(round, int(n), int(kinds.size())));
            for (int place = 0; place < 2; ++place) {
                const int grown = rotatedWay(round, place, 2);
                c.service.clearOverrides();
                answerWith(c, kinds[k], grown ? answers[k].grown : answers[k].own);
                std::vector<Query> held;
                for (const auto& [query, body] : answers[k].grown) held.push_back(query);
                const Opened o = openScreen(c, kinds[k], held);
                figures[k].stall[grown].add(o.longestMs);
                figures[k].answer[grown].add(o.answerMs);
                figures[k].memory[grown].add(o.grownMiB);
                figures[k].answerMemory[grown].add(o.answerMiB);
                figures[k].widgets[grown].add(o.widgets);
            }
        }
        c.service.clearOverrides();
    }
    load.add(loadAverage());
    std::printf("\nLongest turn of the window's event loop while a screen opens (\"push\": from the push on;\n"
                "\"answer\": from the release of its answers, held until the page settled around its ring, on),\n"
                "resident growth from the push on, and from the release on (the client's own share; \"xbnd\": its\n"
                "median at the bound in sizes of all the answers the page took, one per request to its route):\n"
                "the service's own answer beside that answer grown to its route's bound, %d interleaved rounds,\n"
                "median (min-max) in ms and MiB; load average %s\n\n",
                rounds, load.text("%.1f (%.1f-%.1f)").c_str());
    std::printf("%-12s %7s %7s | %-14s %-14s | %-14s %-14s | %-20s %-20s | %-20s %-20s %6s | %s\n", "screen", "own KiB",
                "bnd KiB", "answer, own", "answer, bound", "push, own", "push, bound", "memory, own", "memory, bound",
                "client, own", "client, bound", "xbnd", "widgets");
    for (size_t k = 0; k < kinds.size(); ++k) {
        const Figures& f = figures[k];
        // The client's share at the bound in answer sizes.
        const double times = f.answerMemory[1].values.empty()
            ? 0
            : medianOf(f.answerMemory[1].values) * 1048576.0 / double(std::max<size_t>(1, answers[k].grownTotalBytes));
        std::printf("%-12s %7.1f %7.1f | %-14s %-14s | %-14s %-14s | %-20s %-20s | %-20s %-20s %6.1f | %s / %s\n",
                    kinds[k].name, double(answers[k].sampleBytes) / 1024, double(answers[k].grownBytes) / 1024,
                    f.answer[0].text("%.0f (%.0f-%.0f)").c_str(), f.answer[1].text("%.0f (%.0f-%.0f)").c_str(),
                    f.stall[0].text("%.0f (%.0f-%.0f)").c_str(), f.stall[1].text("%.0f (%.0f-%.0f)").c_str(),
                    f.memory[0].text("%+.1f (%+.1f %+.1f)").c_str(), f.memory[1].text("%+.1f (%+.1f %+.1f)").c_str(),
                    f.answerMemory[0].text("%+.1f (%+.1f %+.1f)").c_str(),
                    f.answerMemory[1].text("%+.1f (%+.1f %+.1f)").c_str(), times, f.widgets[0].text("%.0f").c_str(),
                    f.widgets[1].text("%.0f").c_str());
    }
    WindowService::instance().setMainWindow(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    AppStyle::install();
    initAppResources();
    registerAppPages();
    StallWatchdog::startFromEnvironment();
    benchmark::Initialize(&argc, argv);
    // --screens-only: the screens' rounds alone.
    const bool screensOnly = app.arguments().contains(QStringLiteral("--screens-only"));
    if (!screensOnly) benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    runScreenRounds();
    return 0;
}
