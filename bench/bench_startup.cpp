// How soon the client's first frame appears, against a minimal Qt Widgets program with a window of
// the same size: the real client executable (against the local service, with a fresh preference
// folder) and the real minimal program are started in turn, side by side in one run. A generic Qt
// plugin loaded into both (bench/probe) reports the moment the watched window has painted its first
// frame, and the resident memory then. The figures are the medians of the time from starting the
// program to its first frame, of the memory at that frame, and the ratios of the two programs'.

#include "FakeService.h"
#include "ProcessSample.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace {

qint64 monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Launch {
    double ms = -1;
    double residentMiB = -1;
    QString size;
};

// Starts a program and waits for its first frame.
Launch launch(const QString& program, const QString& watchedWidget, QProcessEnvironment env) {
    env.insert("QT_PLUGIN_PATH", KAVORO_PROBE_PLUGIN_DIR);
    env.insert("QT_QPA_GENERIC_PLUGINS", "kavorofirstframe");
    env.insert("KAVORO_PROBE_WIDGET", watchedWidget);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 start = monotonicNs();
    child.start(program, {});
    Launch out;
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
        return out;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("FIRST_FRAME ")) continue;
        const QList<QByteArray> parts = line.split(' ');
        out.ms = double(parts.value(1).toLongLong() - start) / 1e6;
        out.size = QString::fromLatin1(parts.value(2));
        out.residentMiB = double(parts.value(3).toLongLong()) / 1024.0;
    }
    return out;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

FakeService* g_service = nullptr;

// KAVORO_BENCH_CLIENT measures another build of the client (an older one, for a before and after).
QString clientExecutable() { return qEnvironmentVariable("KAVORO_BENCH_CLIENT", QStringLiteral(KAVORO_CLIENT_EXE)); }

void BM_FirstFrameAgainstMinimalWindow(benchmark::State& state) {
    const int rounds = int(state.range(0));
    std::vector<double> minimal, client, minimalMiB, clientMiB;
    QString clientSize;
    for (auto _ : state) {
        for (int i = 0; i < rounds; ++i) {
            QTemporaryDir prefs, home;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen"));
            env.insert("HOME", home.path());
            env.insert("XDG_CACHE_HOME", home.path() + "/cache");
            env.insert("XDG_CONFIG_HOME", home.path() + "/config");
            env.insert("XDG_DATA_HOME", home.path() + "/data");
            env.insert("KAVORO_PREFS_DIR", prefs.path());
            const QString base = QString::fromStdString(g_service->baseUrl());
            env.insert("KAVORO_CONFIG_URL", base + "/app_config.json");
            env.insert("KAVORO_BASE_URL", base);
            // Alternate which goes first, so neither always meets a warm or a cold cache.
            const bool minimalFirst = i % 2 == 0;
            auto runMinimal = [&] { return launch(KAVORO_MINIMAL_WINDOW_EXE, "emptyWindow", env); };
            auto runClient = [&] { return launch(clientExecutable(), "splashScreen", env); };
            const Launch a = minimalFirst ? runMinimal() : runClient();
            const Launch b = minimalFirst ? runClient() : runMinimal();
            const Launch& m = minimalFirst ? a : b;
            const Launch& c = minimalFirst ? b : a;
            if (m.ms < 0 || c.ms < 0) {
                state.SkipWithError("a program did not report its first frame");
                return;
            }
            minimal.push_back(m.ms);
            client.push_back(c.ms);
            minimalMiB.push_back(m.residentMiB);
            clientMiB.push_back(c.residentMiB);
            clientSize = c.size;
        }
    }
    state.counters["minimal_window_ms"] = median(minimal);
    state.counters["client_first_frame_ms"] = median(client);
    state.counters["ratio"] = median(client) / median(minimal);
    state.counters["minimal_resident_MiB"] = median(minimalMiB);
    state.counters["client_resident_MiB"] = median(clientMiB);
    state.counters["resident_ratio"] = median(clientMiB) / median(minimalMiB);
    state.counters["load_average"] = loadAverage();
    state.counters["rounds"] = rounds;
    state.SetLabel(("client window " + clientSize).toStdString());
}

BENCHMARK(BM_FirstFrameAgainstMinimalWindow)->Arg(15)->Iterations(1)->Unit(benchmark::kMillisecond);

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
