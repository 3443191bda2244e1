// The home feed built and painted offscreen from a cached feed of 60 titles (15
// per rail: the weekly top, movies, series and anime, of which each rail shows
// 10, so 40 poster cards), 10 slides and 10 news items: the CPU time of building
// the page and painting its first frame, and the peak memory of the process.
// Pictures come from the local service's sample posters and covers; a second
// case paints again once they have all arrived.

#include "app/AppResources.h"
#include "app/InitServices.h"
#include "core/AppServices.h"
#include "core/PlatformInfo.h"
#include "FakeService.h"
#include "features/catalogue/home/HomeApi.h"
#include "features/catalogue/home/HomeController.h"
#include "features/catalogue/home/HomeNewsCard.h"
#include "features/catalogue/home/HomeNewsRow.h"
#include "features/catalogue/home/HomeScreen.h"
#include "features/catalogue/home/HomeService.h"
#include "features/catalogue/home/HomeTitleRow.h"
#include "features/catalogue/home/TopTenRow.h"
#include "features/catalogue/news/NewsApi.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/components/PlaceholderPages.h"
#include "ui/navigation/PageRegistry.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <sys/resource.h>

namespace {

// Points at the service that main() keeps on its stack. base() dereferences it without a check, so
// it must be set before any sample data is built.
FakeService* g_service = nullptr;

// Counts only the calling thread, so work done on other threads meanwhile is left out. Seconds and
// nanoseconds are joined into milliseconds: 1 s and 500,000,000 ns give 1500.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// A high-water mark for the whole process that does not fall again: a later benchmark's figure
// includes whatever an earlier one reached.
double peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The condition is tested before any event is handled, so one that already holds returns at once.
// It is tested once more at the end, so a condition met in the last pass still counts as success.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

QString base() { return QString::fromStdString(g_service->baseUrl()); }

// Builds cards first to first + count - 1. Ids and titles follow the index, so rails over separate
// ranges share no id: rail(15, 15) gives ids 5015 to 5029.
QList<MediaCard> rail(int first, int count) {
    QList<MediaCard> out;
    for (int i = first; i < first + count; ++i) {
        MediaCard c;
        c.id = 5000 + i;
        c.title = QStringLiteral("عنوان نمونه شماره %1").arg(i + 1);
        // Twelve picture names repeat, but the v parameter keeps each card's URL distinct: i = 13
        // gives poster02.jpg?v=13.
        c.image =
            base() + QStringLiteral("/media/posters/poster%1.jpg?v=%2").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i);
        c.rating = QStringLiteral("7.%1").arg(i % 10);
        c.genres = {QStringLiteral("درام"), QStringLiteral("جنایی")};
        c.isAnime = i % 4 == 3;
        c.bottomText = QString::number(2000 + i % 25);
        c.hasSub = true;
        out.append(c);
    }
    return out;
}

// The four rails take adjacent ranges of 15, ids 5000 to 5059, clear of the slides' ids from 100
// and the news ids from 200. The picture URLs come from base(), so g_service must be set first.
catalogue::HomeFeed sampleFeed() {
    catalogue::HomeFeed feed;
    for (int i = 0; i < catalogue::HomeFeed::kMaxSlides; ++i) {
        catalogue::SlideItem s;
        s.id = 100 + i;
        s.title = QStringLiteral("عنوان ویژه %1").arg(i + 1);
        s.image = base() + QStringLiteral("/media/posters/poster%1.jpg").arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
        s.backdrop = base() + QStringLiteral("/media/backdrops/backdrop%1.jpg").arg(i % 8 + 1, 2, 10, QLatin1Char('0'));
        s.rating = QStringLiteral("8.1");
        s.desc = QStringLiteral(
            "خلاصه‌ای کوتاه از داستان این عنوان که در چند خط نشان داده می‌شود.");
        s.genres = {QStringLiteral("درام"), QStringLiteral("هیجان‌انگیز")};
        feed.slides.append(s);
    }
    feed.topWeekly = rail(0, 15);
    feed.movies = rail(15, 15);
    feed.series = rail(30, 15);
    feed.anime = rail(45, 15);
    for (int i = 0; i < catalogue::HomeFeed::kMaxNews; ++i) {
        catalogue::NewsItem n;
        n.id = 200 + i;
        n.title = QStringLiteral("خبر شماره %1").arg(i + 1);
        n.desc = QStringLiteral(
            "متن کوتاه خبر که در چهار خط بریده می‌شود و ادامه آن در صفحه خبر خوانده می‌شود.");
        n.image = base() + QStringLiteral("/media/news/news%1.jpg").arg(i % 6 + 1, 2, 10, QLatin1Char('0'));
        // Counts down from day 20, so the first item has the latest date; the day keeps two digits
        // while i is at most 10.
        n.date = QStringLiteral("1405/09/%1").arg(20 - i);
        feed.news.append(n);
    }
    return feed;
}

// Member order matters: the service is given raw pointers to both APIs and the cache, so it is
// declared last and destroyed first. The folder is declared first, so it outlives the loader that
// caches into it.
struct Fixture {
    Fixture() {
        NetworkImageSettings s;
        s.cacheFolder = dir.path();
        loader = std::make_unique<NetworkImageLoader>(s);
        NetworkImageLoader::setShared(loader.get());
        cache.store(sampleFeed());
        // The shared client must already exist here, which is why main() calls initServices()
        // before running the benchmarks.
        homeApi = std::make_unique<catalogue::HomeApi>(&*AppServices::instance().httpClient);
        newsApi = std::make_unique<catalogue::NewsApi>(&*AppServices::instance().httpClient);
        service = std::make_unique<catalogue::HomeService>(homeApi.get(), newsApi.get(), &cache);
    }
    // Runs before the members are destroyed, so the shared pointer is cleared while the loader
    // still exists.
    ~Fixture() { NetworkImageLoader::setShared(nullptr); }
    QTemporaryDir dir;
    std::unique_ptr<NetworkImageLoader> loader;
    catalogue::HomeFeedCache cache;
    std::unique_ptr<catalogue::HomeApi> homeApi;
    std::unique_ptr<catalogue::NewsApi> newsApi;
    std::unique_ptr<catalogue::HomeService> service;
};

// A desktop window holding a freshly built home page, laid out.
struct Page {
    explicit Page(catalogue::HomeService* service) {
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(1600, 900);
        auto* l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        screen = createTrackedScreen<catalogue::HomeScreen>(service);
        // Adding it to the layout makes the window its parent, so the window deletes the screen
        // and the member pointer owns nothing.
        l->addWidget(screen);
        window.show();
        // The cached feed answers through the event loop.
        waitUntil([&] { return !screen->controller()->loading() && screen->movies(); }, 5000);
        // Applies any pending layout now, so that sizes are settled before the caller renders.
        window.layout()->activate();
    }
    int posterCards() const { return int(screen->findChildren<MediaPosterCard*>().size()); }
    QWidget window;
    catalogue::HomeScreen* screen = nullptr;
};

// The inner scope ends before the clock is read again, so cpu_ms covers building, painting and
// tearing down the page, but not the event pass after it. The benchmark's own time covers the
// whole loop body.
void BM_HomeFeedBuildAndFirstPaint(benchmark::State& state) {
    Fixture f;
    // Allocated once outside the loop, so its 1600 x 900 x 4 = 5,760,000 bytes are not part of the
    // measured work.
    QImage frame(1600, 900, QImage::Format_ARGB32_Premultiplied);
    double cpu = 0;
    int cards = 0;
    for (auto _ : state) {
        const double start = threadCpuMs();
        {
            Page page(f.service.get());
            frame.fill(Qt::black);
            page.window.render(&frame);
            cards = page.posterCards();
        }
        cpu += threadCpuMs() - start;
        QCoreApplication::processEvents();  // the deferred deletions
        benchmark::ClobberMemory();
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["poster_cards"] = cards;
    state.counters["peak_rss_MiB"] = peakRssMiB();
}

// The window painted again once every picture on it has arrived.
void BM_HomeFeedPaintWithPictures(benchmark::State& state) {
    Fixture f;
    // Declared after the fixture so that it is destroyed first, while the service and shared
    // loader it uses are still there.
    Page page(f.service.get());
    QImage frame(1600, 900, QImage::Format_ARGB32_Premultiplied);
    page.window.render(&frame);
    // A card grabbed by itself is painted whole even when it lies outside the visible part of the
    // page, which the render above does not reach.
    for (auto* card : page.screen->findChildren<MediaPosterCard*>()) card->grab();  // asks for every poster
    for (auto* card : page.screen->findChildren<catalogue::HomeNewsCard*>()) card->grab();
    const bool arrived = waitUntil(
        [&] {
            const auto cards = page.screen->findChildren<MediaPosterCard*>();
            return std::all_of(cards.begin(), cards.end(), [](auto* c) { return c->hasPicture(); });
        },
        60000);
    // Stops before the loop, so a run without its posters reports an error rather than a figure
    // for placeholders.
    if (!arrived) {
        state.SkipWithError("pictures did not arrive");
        return;
    }
    // The page is kept between iterations, so only clearing the image and repainting are counted.
    double cpu = 0;
    for (auto _ : state) {
        const double start = threadCpuMs();
        frame.fill(Qt::black);
        page.window.render(&frame);
        cpu += threadCpuMs() - start;
        benchmark::ClobberMemory();
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["cache_peak_MiB"] = double(f.loader->peakMemoryCacheBytes()) / (1 << 20);
    state.counters["peak_rss_MiB"] = peakRssMiB();
}

// Each iteration rebuilds the page, so the count is fixed at ten; the repaint case below runs for
// at least a second instead.
BENCHMARK(BM_HomeFeedBuildAndFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HomeFeedPaintWithPictures)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin when constructed. A value already
    // in the environment is kept; an empty one counts as unset.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    initAppResources();
    FakeService service;
    if (service.start() <= 0) return 1;
    g_service = &service;
    initServices();
    registerPlaceholderPages();
    // The watch history is the user's own: the bench places an empty rail's zero-size box instead.
    registerPage(routes::continueWatching, [](const PageArgs&) -> QWidget* {
        auto* none = new QWidget;
        none->setFixedHeight(0);
        return none;
    });
    // The same width as the window in Page, set before any page is built.
    PlatformInfo::instance().updateDeviceType(1600);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_service = nullptr;
    return 0;
}
