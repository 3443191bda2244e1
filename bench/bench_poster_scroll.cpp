// A listing of 300 poster cards in a real scroll area whose viewport is
// 1400 x 900, scrolled from top to bottom in 60 steps the way a wheel or the
// scroll bar moves it: each step is one frame (the scroll, then the repaint of
// what it uncovered, as the window would paint it). Reports the worst and the
// mean frame in CPU time of the main thread, with and without pictures.

#include "app/AppResources.h"
#include "FakeService.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/NetworkImageLoader.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

constexpr int kCards = 300;
constexpr int kColumns = 7;
constexpr int kCardWidth = 184;
constexpr int kSteps = 60;
const QSize kViewport(1400, 900);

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

struct LoaderScope {
    LoaderScope() {
        NetworkImageSettings s;
        s.cacheFolder = dir.path();
        loader = std::make_unique<NetworkImageLoader>(s);
        NetworkImageLoader::setShared(loader.get());
    }
    ~LoaderScope() { NetworkImageLoader::setShared(nullptr); }
    QTemporaryDir dir;
    std::unique_ptr<NetworkImageLoader> loader;
};

// The listing: a right-to-left window whose scroll area holds the card grid.
struct Listing {
    explicit Listing(int distinct) {
        window.setLayoutDirection(Qt::RightToLeft);
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(0x15, 0x15, 0x15));
        window.setPalette(pal);
        area = new QScrollArea(&window);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto* grid = new QWidget;
        auto* layout = new QGridLayout(grid);
        layout->setHorizontalSpacing(15);
        layout->setVerticalSpacing(20);
        const QStringList genres{QStringLiteral("درام"), QStringLiteral("جنایی"), QStringLiteral("هیجانی")};
        const QString base = QString::fromStdString(g_service->baseUrl());
        for (int i = 0; i < kCards; ++i) {
            MediaPosterCardProps p;
            p.title = QStringLiteral("عنوان نمونه شماره %1 با نامی نسبتا طولانی").arg(i + 1);
            if (distinct > 0) {
                p.imageUrl =
                    base + QStringLiteral("/media/posters/poster%1.jpg").arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
                if (distinct > 12) p.imageUrl += QStringLiteral("?v=%1").arg(i % distinct);
            }
            p.rating = QStringLiteral("7.%1").arg(i % 10);
            p.genres = genres.mid(0, 1 + i % 3);
            p.isAnime = i % 3 == 0;
            p.bottomText = QString::number(1990 + i % 35);
            p.hasSub = i % 2 == 0;
            p.hasDub = i % 5 == 0;
            p.width = kCardWidth;
            auto* card = new MediaPosterCard(p, grid);
            card->setFixedHeight(qRound(kCardWidth * MediaPosterCard::kHeightRatio));
            cards.push_back(card);
            layout->addWidget(card, i / kColumns, i % kColumns);
        }
        area->setWidget(grid);
        // The viewport is exactly 1400 x 900: the window adds the scroll bar's width.
        const int bar = area->verticalScrollBar()->sizeHint().width();
        window.resize(kViewport.width() + bar, kViewport.height());
        area->setGeometry(0, 0, kViewport.width() + bar, kViewport.height());
        window.show();
        QCoreApplication::processEvents();
    }
    QWidget window;
    QScrollArea* area = nullptr;
    std::vector<MediaPosterCard*> cards;
};

// Brings every card on screen once (so each has asked for its picture) and waits for the pictures.
bool warmUp(Listing& l, bool pictures) {
    QScrollBar* bar = l.area->verticalScrollBar();
    for (int v = 0; v <= bar->maximum(); v += kViewport.height() / 2) {
        bar->setValue(v);
        QCoreApplication::processEvents();
    }
    bar->setValue(0);
    QCoreApplication::processEvents();
    if (!pictures) return true;
    return waitUntil(
        [&] { return std::all_of(l.cards.begin(), l.cards.end(), [](auto* c) { return c->hasPicture(); }); }, 120000);
}

void BM_PosterListingScroll(benchmark::State& state) {
    const int distinct = int(state.range(0));
    LoaderScope scope;
    Listing listing(distinct);
    if (!warmUp(listing, distinct > 0)) {
        state.SkipWithError("pictures did not arrive");
        return;
    }
    QScrollBar* bar = listing.area->verticalScrollBar();
    const int max = bar->maximum();
    std::vector<double> frames;
    for (auto _ : state) {
        bar->setValue(0);
        QCoreApplication::processEvents();
        for (int step = 1; step <= kSteps; ++step) {
            const double start = threadCpuMs();
            bar->setValue(max * step / kSteps);
            QCoreApplication::sendPostedEvents();  // the repaint the scroll asked for
            frames.push_back(threadCpuMs() - start);
        }
    }
    std::sort(frames.begin(), frames.end());
    double sum = 0;
    for (double f : frames) sum += f;
    state.counters["worst_frame_ms"] = frames.back();
    state.counters["mean_frame_ms"] = sum / frames.size();
    state.counters["p90_frame_ms"] = frames[size_t(frames.size() * 0.9)];
    state.counters["step_px"] = double(max) / kSteps;
    state.counters["cards"] = kCards;
    state.counters["distinct_pictures"] = distinct;
}

BENCHMARK(BM_PosterListingScroll)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(5);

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
