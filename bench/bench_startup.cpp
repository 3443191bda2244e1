// How soon the client's first frame appears, against an empty Qt window of the
// same size: this program starts itself again as a child, either as the
// client (the same start the executable makes, against the local service with
// a fresh preference folder) or as an empty window, and the child reports the
// moment its first frame has been painted. Both kinds are started in turn, side
// by side in one run; the figures are the medians of the time from starting
// the child to its first frame, and their ratio, and apart from them the
// medians of the time from the child's main() to its first frame.

#include "FakeService.h"
#include "app/ClientMain.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

const QSize kWindowSize(1200, 600);  // the client window's size on first show (its minimum size)

qint64 monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// In the child: the moment main() was entered. Loading the program before it
// is the same for both kinds (one executable); what comes after is theirs.
qint64 g_mainEnteredNs = 0;

// In the child: the first paint of the watched widget ends the process once
// the frame is complete, printing the moment.
class FirstFrameProbe : public QObject {
public:
    explicit FirstFrameProbe(QString watched) : watched_(std::move(watched)) {}
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (!seen_ && ev->type() == QEvent::Paint && obj->objectName() == watched_) {
            seen_ = true;
            auto* w = qobject_cast<QWidget*>(obj);
            size_ = w && w->window() ? w->window()->size() : QSize();
            // Delivered once the paint and the flush it belongs to are done,
            // ahead of whatever the program queued to run after its first
            // frame: that work is no part of the frame.
            QCoreApplication::postEvent(this, new QEvent(kFrameDone), Qt::HighEventPriority);
        }
        return false;
    }

protected:
    bool event(QEvent* ev) override {
        if (ev->type() != kFrameDone) return QObject::event(ev);
        std::printf("FIRST_FRAME %lld %dx%d %lld\n", static_cast<long long>(monotonicNs()), size_.width(),
                    size_.height(), static_cast<long long>(g_mainEnteredNs));
        std::fflush(stdout);
        _exit(0);
    }

private:
    static constexpr QEvent::Type kFrameDone = QEvent::Type(QEvent::User + 1);
    QString watched_;
    QSize size_;
    bool seen_ = false;
};

FirstFrameProbe* g_probe = nullptr;
void installProbe() { QCoreApplication::instance()->installEventFilter(g_probe); }

int runEmptyWindow(int argc, char** argv) {
    g_probe = new FirstFrameProbe(QStringLiteral("emptyWindow"));
    qAddPreRoutine(installProbe);
    QApplication app(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("emptyWindow"));
    window.resize(kWindowSize);
    window.show();
    return app.exec();
}

// The client's own start, exactly as its executable makes it.
int runClientWithProbe(int argc, char** argv) {
    g_probe = new FirstFrameProbe(QStringLiteral("splashScreen"));
    qAddPreRoutine(installProbe);
    return runClient(argc, argv);
}

struct Launch {
    double ms = -1;
    double afterMainMs = -1;  // from main() to the first frame
    QString size;
};

// Starts this program as a child of the given kind and waits for its first frame.
Launch launch(const QString& kind, const QProcessEnvironment& env) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 start = monotonicNs();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child=") + kind});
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
        out.afterMainMs = double(parts.value(1).toLongLong() - parts.value(3).toLongLong()) / 1e6;
        out.size = QString::fromLatin1(parts.value(2));
    }
    return out;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

FakeService* g_service = nullptr;

void BM_FirstFrameAgainstEmptyWindow(benchmark::State& state) {
    const int rounds = int(state.range(0));
    std::vector<double> empty, client, emptyAfterMain, clientAfterMain;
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
            // Alternate which kind goes first, so neither always meets a warm or a cold cache.
            const bool emptyFirst = i % 2 == 0;
            Launch a = launch(emptyFirst ? "empty" : "client", env);
            Launch b = launch(emptyFirst ? "client" : "empty", env);
            const Launch& e = emptyFirst ? a : b;
            const Launch& c = emptyFirst ? b : a;
            if (e.ms < 0 || c.ms < 0) {
                state.SkipWithError("a child did not report its first frame");
                return;
            }
            empty.push_back(e.ms);
            client.push_back(c.ms);
            emptyAfterMain.push_back(e.afterMainMs);
            clientAfterMain.push_back(c.afterMainMs);
            clientSize = c.size;
        }
    }
    state.counters["empty_window_ms"] = median(empty);
    state.counters["client_first_frame_ms"] = median(client);
    state.counters["ratio"] = median(client) / median(empty);
    // Where the two differ: the part of each start after the program is loaded.
    state.counters["empty_after_main_ms"] = median(emptyAfterMain);
    state.counters["client_after_main_ms"] = median(clientAfterMain);
    state.counters["rounds"] = rounds;
    state.SetLabel(("client window " + clientSize).toStdString());
}

BENCHMARK(BM_FirstFrameAgainstEmptyWindow)->Arg(15)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    g_mainEnteredNs = monotonicNs();
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--child=empty") return runEmptyWindow(argc, argv);
        if (arg == "--child=client") return runClientWithProbe(argc, argv);
    }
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
