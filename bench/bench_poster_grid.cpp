// A grid of 1,000 poster cards laid out and painted offscreen: the time of one
// full repaint of every card and per card, the repaint of one window's worth
// of cards already on screen, the time to build and lay out the grid, and the
// peak size of the decoded-picture cache and of the cards' faces. Pictures come
// from the local service's sample posters, either a dozen shared ones or one
// address per card.

#include "app/AppResources.h"
#include "FakeService.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/NetworkImageLoader.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

constexpr int kCards = 1000;
constexpr int kColumns = 7;
constexpr int kCardWidth = 184;
const int kCardHeight = qRound(kCardWidth * MediaPosterCard::kHeightRatio);

FakeService* g_service = nullptr;

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

bool waitUntil(const std::function<bool()>& pred, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

QString posterAddress(int i, int distinct) {
    if (distinct == 0) return {};  // no pictures: the cost of everything else
    const int n = i % 12 + 1;
    QString url = QString::fromStdString(g_service->baseUrl()) +
        QStringLiteral("/media/posters/poster%1.jpg").arg(n, 2, 10, QLatin1Char('0'));
    if (distinct > 12) url += QStringLiteral("?v=%1").arg(i % distinct);
    return url;
}

// The grid with its cards, inside a right-to-left window-sized host.
struct PosterGrid {
    explicit PosterGrid(int distinct) {
        host.setLayoutDirection(Qt::RightToLeft);
        host.resize(1600, 900);
        grid = new QWidget(&host);
        auto* layout = new QGridLayout(grid);
        layout->setHorizontalSpacing(15);
        layout->setVerticalSpacing(20);
        const QStringList genres{QStringLiteral("درام"), QStringLiteral("جنایی"), QStringLiteral("هیجانی")};
        for (int i = 0; i < kCards; ++i) {
            MediaPosterCardProps p;
            p.title = QStringLiteral("عنوان نمونه شماره %1 با نامی نسبتا طولانی").arg(i + 1);
            p.imageUrl = posterAddress(i, distinct);
            p.rating = QStringLiteral("7.%1").arg(i % 10);
            p.genres = genres;
            p.isAnime = i % 3 == 0;
            p.bottomText = QString::number(1990 + i % 35);
            p.hasSub = i % 2 == 0;
            p.hasDub = i % 5 == 0;
            p.width = kCardWidth;
            auto* card = new MediaPosterCard(p, grid);
            card->setFixedHeight(kCardHeight);
            cards.push_back(card);
            layout->addWidget(card, i / kColumns, i % kColumns);
        }
        grid->adjustSize();
    }
    QWidget host;
    QWidget* grid = nullptr;
    std::vector<MediaPosterCard*> cards;
};

struct LoaderScope {
    explicit LoaderScope() {
        NetworkImageSettings s;
        s.cacheFolder = dir.path();
        loader = std::make_unique<NetworkImageLoader>(s);
        NetworkImageLoader::setShared(loader.get());
    }
    ~LoaderScope() { NetworkImageLoader::setShared(nullptr); }
    QTemporaryDir dir;
    std::unique_ptr<NetworkImageLoader> loader;
};

void BM_PosterGridBuildAndLayout(benchmark::State& state) {
    LoaderScope scope;
    for (auto _ : state) {
        PosterGrid grid(12);
        grid.grid->layout()->activate();
        benchmark::DoNotOptimize(grid.cards.back()->geometry());
    }
    state.counters["cards"] = kCards;
}

// The grid with every card's picture in place (when it has one), each card painted once.
bool readyGrid(PosterGrid& grid, int distinct) {
    grid.grid->layout()->activate();
    for (auto* card : grid.cards) card->grab();  // asks for every picture
    return distinct == 0 ||
        waitUntil(
               [&] {
                   return std::all_of(grid.cards.begin(), grid.cards.end(), [](auto* c) { return c->hasPicture(); });
               },
               120000);
}

void BM_PosterGridFullRepaint(benchmark::State& state) {
    const int distinct = int(state.range(0));
    LoaderScope scope;
    PosterGrid grid(distinct);
    if (!readyGrid(grid, distinct)) {
        state.SkipWithError("pictures did not arrive");
        return;
    }
    // The whole grid, painted band by band as a window would while scrolling through it.
    const QSize size = grid.grid->size();
    constexpr int kBand = 1000;
    QImage band(size.width(), kBand, QImage::Format_ARGB32_Premultiplied);
    auto repaint = [&] {
        const double start = threadCpuMs();
        for (int y = 0; y < size.height(); y += kBand) {
            band.fill(Qt::black);
            grid.grid->render(&band, QPoint(0, 0), QRegion(0, y, size.width(), kBand), QWidget::DrawChildren);
        }
        return threadCpuMs() - start;
    };
    // The first repaint after the pictures came is the first one of every card
    // with its picture; the ones timed below repaint cards already on screen.
    const double first = repaint();
    double cpu = 0;
    for (auto _ : state) {
        cpu += repaint();
        benchmark::ClobberMemory();
    }
    state.counters["first_paint_cpu_ms_per_card"] = first / kCards;
    state.counters["cpu_ms_per_card"] = cpu / double(state.iterations()) / kCards;
    state.counters["grid_height_px"] = size.height();
    state.counters["cards"] = kCards;
    state.counters["distinct_pictures"] = distinct;
    state.counters["cache_peak_MiB"] = double(scope.loader->peakMemoryCacheBytes()) / (1 << 20);
    state.counters["cache_now_MiB"] = double(scope.loader->memoryCacheBytesUsed()) / (1 << 20);
    state.counters["network_requests"] = scope.loader->networkRequestCount();
    state.counters["faces_MiB"] = double(MediaPosterCard::faceBytesUsed()) / (1 << 20);
}

// One window's worth of the grid (1400 x 900, the cards already on screen)
// painted again, as a window repaints when something above it changes.
void BM_PosterGridWindowRepaint(benchmark::State& state) {
    const int distinct = int(state.range(0));
    LoaderScope scope;
    PosterGrid grid(distinct);
    if (!readyGrid(grid, distinct)) {
        state.SkipWithError("pictures did not arrive");
        return;
    }
    const QRect window(0, 3000, 1400, 900);
    int onScreen = 0;
    for (auto* card : grid.cards)
        if (card->geometry().intersects(window)) ++onScreen;
    QImage target(window.size(), QImage::Format_ARGB32_Premultiplied);
    grid.grid->render(&target, QPoint(0, 0), QRegion(window), QWidget::DrawChildren);
    double cpu = 0;
    for (auto _ : state) {
        const double start = threadCpuMs();
        target.fill(Qt::black);
        grid.grid->render(&target, QPoint(0, 0), QRegion(window), QWidget::DrawChildren);
        cpu += threadCpuMs() - start;
        benchmark::ClobberMemory();
    }
    state.counters["cpu_ms_per_card"] = cpu / double(state.iterations()) / std::max(1, onScreen);
    state.counters["cards_on_screen"] = onScreen;
    state.counters["distinct_pictures"] = distinct;
}

BENCHMARK(BM_PosterGridBuildAndLayout)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PosterGridFullRepaint)->Arg(0)->Arg(12)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PosterGridWindowRepaint)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    initAppResources();
    FakeService service;
    if (service.start() <= 0) return 1;
    g_service = &service;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_service = nullptr;
    return 0;
}
