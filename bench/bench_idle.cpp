// What the client costs while the user only looks at the home tab, against a minimal Qt Widgets window
// that does nothing: both real programs are started side by side in one run (the client against the
// local service), left to settle, then sampled from outside through /proc: the share of a core used
// over the whole watch (the hero slider changes slides meanwhile), the share in the quietest second
// (between two slides), resident memory and threads.

#include "FakeService.h"
#include "FirstFrameLaunch.h"
#include "ProcessSample.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <unistd.h>

namespace {

struct Idle {
    double averageShare = 0;  // of one core, over the whole watch
    double quietestShare = 0;  // of one core, in the quietest second
    double residentMiB = 0;
    int threads = 0;
};

// Watches a running program for `seconds`, one sample a second.
Idle watch(qint64 pid, int seconds) {
    Idle out;
    ProcessSample first = sampleProcess(pid), last = first;
    out.quietestShare = 1e9;
    for (int i = 0; i < seconds; ++i) {
        QThread::msleep(1000);
        const ProcessSample now = sampleProcess(pid);
        out.quietestShare = std::min(out.quietestShare, now.cpuSeconds - last.cpuSeconds);
        last = now;
    }
    out.averageShare = (last.cpuSeconds - first.cpuSeconds) / seconds;
    out.residentMiB = last.residentMiB;
    out.threads = last.threads;
    return out;
}

FakeService* g_service = nullptr;

// KAVORO_BENCH_CLIENT measures another build of the client (an older one, for a before and after).
QString clientExecutable() { return qEnvironmentVariable("KAVORO_BENCH_CLIENT", QStringLiteral(KAVORO_CLIENT_EXE)); }

void BM_IdleOnHomeAgainstMinimalWindow(benchmark::State& state) {
    const int seconds = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir prefs, home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen"));
        env.insert("HOME", home.path());
        env.insert("XDG_CACHE_HOME", home.path() + "/cache");
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
        env.insert("KAVORO_PREFS_DIR", prefs.path());
        const QString base = QString::fromStdString(g_service->baseUrl());
        env.insert("KAVORO_CONFIG_URL", base + "/app_config.json");
        env.insert("KAVORO_BASE_URL", base);
        QProcess client, minimal;
        for (QProcess* p : {&client, &minimal}) {
            p->setProcessEnvironment(env);
            p->setStandardOutputFile(QProcess::nullDevice());
            p->setStandardErrorFile(QProcess::nullDevice());
        }
        // The peer's window takes the size of the client's, as one start of the client (with a
        // profile of its own) shows it on this screen.
        QTemporaryDir sizingPrefs;
        QProcessEnvironment sizing = env;
        sizing.insert("KAVORO_PREFS_DIR", sizingPrefs.path());
        const QString clientSize = launchToFirstFrame(clientExecutable(), {}, "splashScreen", sizing).size;
        client.start(clientExecutable(), {});
        minimal.start(KAVORO_MINIMAL_WINDOW_EXE, {clientSize});
        if (!client.waitForStarted() || !minimal.waitForStarted()) {
            state.SkipWithError("a program did not start");
            return;
        }
        QThread::msleep(10000);  // splash, start-up requests, home feed and its pictures
        const qint64 clientPid = client.processId(), minimalPid = minimal.processId();
        Idle c, m;
        // Both watched over the same seconds, so a busy machine weighs on both alike.
        QThread* other = QThread::create([&] { m = watch(minimalPid, seconds); });
        other->start();
        c = watch(clientPid, seconds);
        other->wait();
        delete other;
        client.kill();
        minimal.kill();
        client.waitForFinished();
        minimal.waitForFinished();
        state.counters["client_core_share_pct"] = c.averageShare * 100;
        state.counters["client_between_slides_pct"] = c.quietestShare * 100;
        state.counters["minimal_core_share_pct"] = m.averageShare * 100;
        state.counters["client_resident_MiB"] = c.residentMiB;
        state.counters["minimal_resident_MiB"] = m.residentMiB;
        state.counters["resident_ratio"] = c.residentMiB / std::max(1.0, m.residentMiB);
        state.counters["client_threads"] = c.threads;
        state.counters["minimal_threads"] = m.threads;
        state.counters["load_average"] = loadAverage();
    }
}

BENCHMARK(BM_IdleOnHomeAgainstMinimalWindow)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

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
