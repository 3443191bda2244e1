// One progress tick of the downloads tab with 500 tasks, offscreen: the manager's
// change notification reaching the screen, the tiles brought up to date in place
// and the visible part repainted. Five tasks download (their progress moves each
// tick); the rest wait in the queue or are finished.
//
// Then the tab opened over a registry of 10,000 tasks beside one of 500, in
// interleaved rounds (the order turned each round): the longest turn of the
// window's event loop from the screen's making until it has settled, and the
// growth of resident memory meanwhile; median and min-max, with the load
// average. KAVORO_BENCH_ROUNDS sets the rounds (5).

#include "app/AppResources.h"
#include "core/Preferences.h"
#include "features/downloads/manager/DownloadManagerService.h"
#include "features/downloads/manager/DownloadRegistry.h"
#include "features/downloads/ports/MessagePort.h"
#include "features/downloads/ui/DownloadsScreen.h"
#include "features/downloads/ui/DownloadTile.h"
#include "PeerRounds.h"
#include "TurnProbe.h"
#include "ui/navigation/NavController.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <vector>

namespace {

constexpr int kTasks = 500;
constexpr int kRunning = 5;

struct SpawnedWorker {
    downloads::SendPort events;
    downloads::SendPort commands;
};

class RecordingHandle : public downloads::WorkerThreadHandle {
public:
    void kill() override {}
};

class RecordingFactory : public downloads::WorkerFactory {
public:
    std::unique_ptr<downloads::WorkerThreadHandle> spawn(const QVariantMap& m, const downloads::SendPort&,
                                                         QString*) override {
        spawned.push_back({downloads::toSendPort(m.value("eventPort")), downloads::toSendPort(m.value("commandPort"))});
        return std::make_unique<RecordingHandle>();
    }
    std::vector<SpawnedWorker> spawned;
};

void pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

void BM_DownloadsTabTick(benchmark::State& state) {
    QTemporaryDir prefsDir;
    QTemporaryDir downloads;
    Preferences::useFolder(prefsDir.path());
    auto f = std::make_unique<RecordingFactory>();
    RecordingFactory* factory = f.get();
    downloads::DownloadManagerService manager(std::move(f), downloads::DownloadManagerTimings{700, 3000});
    manager.applyDownloadSettings(kRunning, 4, 0);
    for (int i = 0; i < kTasks; ++i)
        manager.addDownloadTask(QStringLiteral("http://127.0.0.1:1/f%1.mkv").arg(i),
                                QStringLiteral("فیلم شماره %1 با عنوانی نسبتا بلند").arg(i), "1080p", downloads.path());
    pump(50);
    for (const auto& w : factory->spawned) {
        w.events.send(QVariantMap{{"type", "started"}, {"received", 0}, {"total", 900000000LL}, {"segments", 4}});
    }
    pump(50);

    NavController nav;
    TrackedScreenState::setNavControllerOverride(&nav);
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(1280, 900);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    downloads::DownloadsScreen* screen =
        createTrackedScreen<downloads::DownloadsScreen>(downloads::DownloadsController::Dependencies{&manager});
    layout->addWidget(screen);
    window.show();
    pump(100);
    // The running tasks are the oldest, at the end of the list: bring them into view
    // (the tiles are made as the list scrolls towards them).
    QScrollBar* bar = screen->scrollArea()->verticalScrollBar();
    for (int i = 0; i < 500 && screen->tileCount() < kTasks; ++i) {
        bar->setValue(bar->maximum());
        pump(10);
    }
    bar->setValue(bar->maximum());
    pump(50);

    qint64 received = 0;
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        received += 1500000;
        for (const auto& w : factory->spawned)
            w.events.send(QVariantMap{{"type", "progress"}, {"received", received}, {"total", 900000000LL}});
        // Deliver the progress events (no notification yet: the ticker does that).
        QCoreApplication::processEvents();
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        screen->buildDownloadList();  // what the 700 ms tick's notification runs
        QCoreApplication::processEvents();  // layout and paint of what changed
        worst = std::max(worst, t.nsecsElapsed() / 1e6);
    }
    state.counters["worst_ms"] = worst;
    state.counters["tiles"] = double(screen->visibleTiles().size());
    state.counters["last_fraction"] = screen->visibleTiles().back()->progressFraction();
    delete screen;
    TrackedScreenState::setNavControllerOverride(nullptr);
    Preferences::useFolder(QString());
}
BENCHMARK(BM_DownloadsTabTick)->Unit(benchmark::kMillisecond)->Iterations(60);

// The first build of all 500 tiles (opening the tab with a long history).
void BM_DownloadsTabFirstBuild(benchmark::State& state) {
    QTemporaryDir prefsDir;
    QTemporaryDir downloads;
    Preferences::useFolder(prefsDir.path());
    downloads::DownloadManagerService manager(std::make_unique<RecordingFactory>(),
                                              downloads::DownloadManagerTimings{700, 3000});
    manager.applyDownloadSettings(1, 4, 0);
    for (int i = 0; i < kTasks; ++i)
        manager.addDownloadTask(QStringLiteral("http://127.0.0.1:1/f%1.mkv").arg(i), QStringLiteral("title %1").arg(i),
                                "720p", downloads.path());
    NavController nav;
    TrackedScreenState::setNavControllerOverride(&nav);
    for (auto _ : state) {
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(1280, 900);
        auto* layout = new QVBoxLayout(&window);
        downloads::DownloadsScreen* screen =
            createTrackedScreen<downloads::DownloadsScreen>(downloads::DownloadsController::Dependencies{&manager});
        layout->addWidget(screen);
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(screen->visibleTiles().size());
    }
    TrackedScreenState::setNavControllerOverride(nullptr);
    Preferences::useFolder(QString());
}
BENCHMARK(BM_DownloadsTabFirstBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// Tasks as addDownloadTask leaves them (queued, size not yet known), newest first.
std::vector<downloads::DownloadTask> storedTasks(int count, const QString& folder) {
    std::vector<downloads::DownloadTask> tasks;
    tasks.reserve(size_t(count));
    for (int i = count - 1; i >= 0; --i) {
        downloads::DownloadTask t;
        t.id = QStringLiteral("%1_1").arg(i);
        t.title = QStringLiteral("فیلم شماره %1 با عنوانی نسبتا بلند").arg(i);
        t.quality = QStringLiteral("1080p");
        t.url = QStringLiteral("http://127.0.0.1:1/f%1.mkv").arg(i);
        t.savePath = folder + QStringLiteral("/f%1.mkv").arg(i);
        t.status = downloads::DownloadStatus::queued;
        tasks.push_back(t);
    }
    return tasks;
}

struct OpenFigures {
    std::vector<double> stallMs, grownMiB;
    void print(const char* name) const {
        if (stallMs.empty()) return;
        const auto [s0, s1] = std::minmax_element(stallMs.begin(), stallMs.end());
        const auto [m0, m1] = std::minmax_element(grownMiB.begin(), grownMiB.end());
        std::printf("%-14s longest turn %6.0f ms (%.0f-%.0f)   resident growth %+7.1f MiB (%+.1f %+.1f)\n", name,
                    medianOf(stallMs), *s0, *s1, medianOf(grownMiB), *m0, *m1);
    }
};

// The tab made over `manager` in a desktop window, until its tiles have not
// changed for half a second.
void openTabOnce(downloads::DownloadManagerService& manager, OpenFigures& into) {
    malloc_trim(0);
    const double before = sampleProcess(getpid()).residentMiB;
    TurnProbe probe;
    {
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(1280, 900);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* screen =
            createTrackedScreen<downloads::DownloadsScreen>(downloads::DownloadsController::Dependencies{&manager});
        layout->addWidget(screen);
        window.show();
        QElapsedTimer still;
        still.start();
        int tiles = -1;
        while (still.elapsed() < 500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (screen->tileCount() != tiles) {
                tiles = screen->tileCount();
                still.restart();
            }
        }
        into.stallMs.push_back(probe.longestMs());
        into.grownMiB.push_back(std::max(probe.peakMiB(), sampleProcess(getpid()).residentMiB) - before);
    }
    QCoreApplication::processEvents();
}

void runOpenRounds() {
    QTemporaryDir prefsDir;
    QTemporaryDir downloads;
    Preferences::useFolder(prefsDir.path());
    NavController nav;
    TrackedScreenState::setNavControllerOverride(&nav);
    const int sizes[] = {500, 10000};
    std::vector<std::unique_ptr<downloads::DownloadManagerService>> managers;
    for (int tasks : sizes) {
        // Restored from a stored registry, as a start-up finds it (adding them one by one checks
        // each new file against every task: quadratic, minutes for ten thousand).
        Preferences::instance().setString(
            downloads::kDownloadRegistryKey,
            downloads::DownloadRegistry::encodeTasks(storedTasks(tasks, downloads.path())));
        auto m = std::make_unique<downloads::DownloadManagerService>(std::make_unique<RecordingFactory>(),
                                                                     downloads::DownloadManagerTimings{700, 3000});
        m->setRestoreInBackground(false);
        m->startDownloadManager();
        m->applyDownloadSettings(1, 4, 0);
        managers.push_back(std::move(m));
    }
    pump(200);
    const int rounds = std::max(1, qEnvironmentVariableIntValue("KAVORO_BENCH_ROUNDS") ?: 5);
    OpenFigures figures[2];
    std::vector<double> load;
    for (int round = 0; round < rounds; ++round) {
        load.push_back(loadAverage());
        for (int place = 0; place < 2; ++place) {
            const int way = rotatedWay(round, place, 2);
            openTabOnce(*managers[size_t(way)], figures[way]);
        }
    }
    load.push_back(loadAverage());
    const auto [l0, l1] = std::minmax_element(load.begin(), load.end());
    std::printf("\nThe downloads tab opened, %d interleaved rounds, median (min-max); load average %.1f (%.1f-%.1f)\n",
                rounds, medianOf(load), *l0, *l1);
    figures[0].print("500 tasks");
    figures[1].print("10,000 tasks");
    managers.clear();
    TrackedScreenState::setNavControllerOverride(nullptr);
    Preferences::useFolder(QString());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    initAppResources();
    benchmark::Initialize(&argc, argv);
    // --open-only: the opening rounds alone.
    if (!app.arguments().contains(QStringLiteral("--open-only"))) benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    runOpenRounds();
    return 0;
}
