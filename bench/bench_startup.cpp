// How soon the client's first frame appears, against a minimal Qt Widgets program with a window of
// the same size: the real client executable (against the local service, with a fresh preference
// folder) and the real minimal program are started in turn, side by side in one run. A generic Qt
// plugin loaded into both (bench/probe) reports the moment the top-level window has painted its first
// frame (the client's is the launcher's window, which paints the veiled page before the rest of the
// client is loaded), the resident memory and the processor time used until then. The figures are the medians of
// the time from starting the program to its first frame, of the memory and of the processor time at
// that frame, and the ratios of the two programs' (the processor time's moves least with the load).
// A second series times the user's real wait, the home's first frame and the splash's end, against
// the splash's designed floor.

#include "app/StartupTimings.h"
#include "FakeService.h"
#include "FirstFrameLaunch.h"
#include "PeerRounds.h"
#include "ProcessSample.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <vector>

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

FakeService* g_service = nullptr;

// KAVORO_BENCH_CLIENT measures another build of the client (an older one, for a before and after).
QString clientExecutable() { return qEnvironmentVariable("KAVORO_BENCH_CLIENT", QStringLiteral(KAVORO_CLIENT_EXE)); }

// A fresh home and preference folder for each round, in one folder removed when the benchmark ends.
QProcessEnvironment startEnvironment() {
    static int serial = 0;
    static QTemporaryDir root;
    const QString home = root.path() + QStringLiteral("/start-%1").arg(++serial);
    QDir().mkpath(home + "/prefs");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen"));
    env.insert("HOME", home);
    env.insert("XDG_CACHE_HOME", home + "/cache");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("KAVORO_PREFS_DIR", home + "/prefs");
    const QString base = QString::fromStdString(g_service->baseUrl());
    env.insert("KAVORO_CONFIG_URL", base + "/app_config.json");
    env.insert("KAVORO_BASE_URL", base);
    return env;
}

void BM_FirstFrameAgainstMinimalWindow(benchmark::State& state) {
    const int rounds = int(state.range(0));
    std::vector<double> minimal, client, minimalMiB, clientMiB, minimalCpu, clientCpu;
    QString clientSize;
    for (auto _ : state) {
        // One start of the client ahead of the rounds: it tells the size the peer's window takes, the
        // client's own on this screen, so both paint as many pixels (and it warms the caches for both).
        clientSize = launchToFirstFrame(clientExecutable(), {}, "mainWindow", startEnvironment()).size;
        if (clientSize.isEmpty()) {
            state.SkipWithError("the client did not report its first frame");
            return;
        }
        for (int i = 0; i < rounds; ++i) {
            const QProcessEnvironment env = startEnvironment();
            // Alternate which goes first, so neither always meets a warm or a cold cache.
            const bool minimalFirst = i % 2 == 0;
            auto runMinimal = [&] {
                return launchToFirstFrame(KAVORO_MINIMAL_WINDOW_EXE, {clientSize}, "emptyWindow", env);
            };
            auto runClient = [&] { return launchToFirstFrame(clientExecutable(), {}, "mainWindow", env); };
            const FirstFrame a = minimalFirst ? runMinimal() : runClient();
            const FirstFrame b = minimalFirst ? runClient() : runMinimal();
            const FirstFrame& m = minimalFirst ? a : b;
            const FirstFrame& c = minimalFirst ? b : a;
            if (m.ms < 0 || c.ms < 0) {
                state.SkipWithError("a program did not report its first frame");
                return;
            }
            minimal.push_back(m.ms);
            client.push_back(c.ms);
            minimalMiB.push_back(m.residentMiB);
            clientMiB.push_back(c.residentMiB);
            minimalCpu.push_back(m.cpuMs);
            clientCpu.push_back(c.cpuMs);
        }
    }
    state.counters["minimal_window_ms"] = median(minimal);
    state.counters["client_first_frame_ms"] = median(client);
    state.counters["ratio"] = median(client) / median(minimal);
    state.counters["minimal_resident_MiB"] = median(minimalMiB);
    state.counters["client_resident_MiB"] = median(clientMiB);
    state.counters["resident_ratio"] = median(clientMiB) / median(minimalMiB);
    state.counters["minimal_cpu_ms"] = median(minimalCpu);
    state.counters["client_cpu_ms"] = median(clientCpu);
    state.counters["cpu_ratio"] = median(clientCpu) / median(minimalCpu);
    state.counters["load_average"] = loadAverage();
    state.counters["rounds"] = rounds;
    state.SetLabel(("client window " + clientSize).toStdString());
}

BENCHMARK(BM_FirstFrameAgainstMinimalWindow)->Arg(15)->Iterations(1)->Unit(benchmark::kMillisecond);

// The user's wait: from the start to the home's first frame (the main shell, as the splash's slide-up
// begins) and to the splash's end (the slide done, the splash gone), against the splash's designed
// floor: its wait after the update check and its slide-up, the least any start can take.
void BM_HomeShownAgainstSplashFloor(benchmark::State& state) {
    const int rounds = int(state.range(0));
    const StartupTimings designed;
    const double slideStarts = designed.shellDelayMs;
    const double splashEnds = designed.shellDelayMs + designed.shellForwardMs;
    PeerSeries firstFrame("home first frame", "ms", "floor");
    PeerSeries splashGone("splash gone, home alone", "ms", "floor");
    for (auto _ : state) {
        for (int i = 0; i < rounds; ++i) {
            const double load = loadAverage();
            const FirstFrame f =
                launchToFirstFrame(clientExecutable(), {}, "main-shell", startEnvironment(), "splashScreen");
            if (f.ms < 0 || f.goneMs < 0) {
                state.SkipWithError("the client did not show its home");
                return;
            }
            firstFrame.add(f.ms, slideStarts, load);
            splashGone.add(f.goneMs, splashEnds, load);
        }
    }
    firstFrame.print();
    splashGone.print();
    state.counters["home_first_frame_ms"] = firstFrame.medianOurs();
    state.counters["home_first_frame_over_floor"] = firstFrame.medianRatio();
    state.counters["splash_gone_ms"] = splashGone.medianOurs();
    state.counters["splash_gone_over_floor"] = splashGone.medianRatio();
    state.counters["load_average"] = loadAverage();
}

BENCHMARK(BM_HomeShownAgainstSplashFloor)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QCoreApplication app(argc, argv);
    FakeService service;
    if (service.start() <= 0) return 1;
    g_service = &service;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_service = nullptr;
    return 0;
}
