// The built-in player over the local service, with the real libmpv and null
// outputs: time from opening the sample video to its first position, and the
// CPU the player (engine and controller) takes while the video plays.
#include "core/Preferences.h"
#include "FakeService.h"
#include "features/player/builtin/PlayerController.h"
#include "features/player/media/MpvPlayer.h"
#include "features/player/platform/ScreenBrightness.h"
#include "features/player/service/WatchHistoryStore.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <clocale>
#include <ctime>

namespace {

// Each benchmark takes its video address from this pointer, which main sets once the local service
// has started and before the benchmarks run. One benchmark drives the engine alone, the other the
// controller that creates the engine through a factory. Both wait in spin, which keeps the Qt
// event loop turning on the main thread, and both report manually measured time.
FakeService* service = nullptr;

player::MpvPlayerConfig nullOutputs() {
    player::MpvPlayerConfig c;
    c.videoOutput = QStringLiteral("null");
    c.audioOutput = QStringLiteral("null");
    c.hwdec = QStringLiteral("no");
    return c;
}

// The condition is tested before the clock, so one that already holds returns true without
// handling events. Each pass handles pending events for up to about 5 ms, then sleeps 200
// microseconds so the wait does not take a whole core.
bool spin(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

// Counts the CPU time of all threads in the process, the polling in spin included, so only
// differences between two readings are useful.
double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void BM_OpenToFirstPosition(benchmark::State& state) {
    const QString url = QString::fromStdString(service->url("/media/video/sample.mkv"));
    for (auto _ : state) {
        player::MpvPlayer player(nullOutputs());
        bool first = false;
        // Connected before open so that the first position cannot be missed.
        QObject::connect(&player, &player::MediaEngine::positionChanged, [&](qint64) { first = true; });
        QElapsedTimer t;
        t.start();
        player.open(url);
        if (!spin([&] { return first; }, 10000)) {
            state.SkipWithError("no position within 10 s");
            return;
        }
        // Building the player falls outside this time, since the timer starts just before open.
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}

// CPU seconds per second of playback, engine threads included (vo=null, ao=null).
void BM_PlayingCpu(benchmark::State& state) {
    const QString url = QString::fromStdString(service->url("/media/video/sample.mkv"));
    for (auto _ : state) {
        player::PlayerArgs args;
        args.url = url;
        player::PlayerDependencies deps;
        deps.createEngine = [] { return std::make_unique<player::MpvPlayer>(nullOutputs()); };
        deps.brightness = &player::ScreenBrightness::instance();
        player::PlayerController c(args, deps);
        int notifications = 0;
        QObject::connect(&c, &player::PlayerController::changed, [&] { ++notifications; });
        c.initPlayer();
        if (!spin([&] { return c.isReady() && c.position() > 0; }, 10000)) {
            state.SkipWithError("not playing within 10 s");
            return;
        }
        // Read only after playback has begun, which keeps startup cost out of the difference.
        const double cpu0 = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        // The condition never holds, so this plays for the full 5 seconds and the false result is
        // expected.
        spin([] { return false; }, 5000);
        const double cpu = processCpuSeconds() - cpu0;
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
        // For example, 0.5 CPU seconds over 5 seconds gives 0.1; several busy threads can push it
        // above 1.
        state.counters["cpu_per_s"] = cpu / (double(wall.nsecsElapsed()) / 1e9);
        state.counters["notifications_per_s"] = notifications / 5.0;
    }
}

}  // namespace

BENCHMARK(BM_OpenToFirstPosition)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayingCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin when constructed; a value already
    // in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Must follow QApplication, which on Unix adopts the environment's locale, while libmpv
    // requires the C numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir prefs;
    Preferences::useFolder(prefs.path());
    benchmark::Initialize(&argc, argv);
    if (!fakeSampleVideoAvailable()) {
        std::fprintf(stderr, "no sample video (ffmpeg missing)\n");
        return 0;
    }
    FakeService fs;
    if (fs.start() <= 0) return 1;
    service = &fs;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs.stop();
    return 0;
}
