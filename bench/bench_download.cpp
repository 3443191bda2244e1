// Download engine on loopback, against the local service run as its own process
// (so the CPU counted is ours alone):
//   1. one 1 GiB file, unthrottled: our single stream and 8 segments vs `curl -o`
//   2. the service throttling each connection to 20 MiB/s (256 MiB file):
//      one connection, our 8 segments, `aria2c -x8 -s8 -k1M` (installed here when missing)
//   3. peak memory growth of a worker between a 64 MiB and a 1 GiB file
//   4. merging 8 parts of 1 GiB vs `cp` of the same bytes (the end of a download begun by an
//      earlier version; new ones write their segments in place and only rename the file)
//   5. in one run: the "8 segments / single stream" ratio (unthrottled; also with the segments
//      on the worker's thread alone) and the connections each download opened (from the
//      service's own count); the same ratio of CPU per GiB from nginx, over plain
//      HTTP and over TLS (when nginx is installed)
//   6. small files (200 of 100 KB, one worker each, spawned as the one before ends) vs `curl`
//      fetching them over one kept-alive connection, in one run
//   7. a loaded machine: our single stream, our 8 segments and `curl -o` (512 MiB each), first on
//      the machine as it is, then with one busy thread per core beside them; the slow-down of each;
//      the same against nginx on loopback (1 GiB, plain HTTP, when installed)
//   8. HTTPS from nginx on loopback (when installed; a certificate made here): our single stream,
//      our 8 segments (on the usual receive threads, then on the worker's thread alone) and
//      `curl -o` of 1 GiB, with the share of a core our busiest thread used
//   9. resuming a paused 64 MiB file (one stream; 8 segments) with the last 1 MiB (of each part)
//      to fetch: validators on the server (the range alone) vs none (each continued part first
//      repeats its last 64 KiB, compared with the disk); the time per resume and the bytes the
//      check adds
//  10. restoring a registry of 20,000 tasks at start-up (the manager's whole restore) vs only
//      parsing its text with nlohmann::json
//  11. against curl, the peer a user would pick, in interleaved rounds (order turned each round):
//      small files, one plain stream, one TLS stream and 8 TLS segments, printed as medians of
//      ours, curl's and the ratio with its spread and the load (--benchmark_filter=AgainstCurl)
// Figures: MiB_per_s, cpu_s_per_GiB, peak_rss_growth_MiB.

#include "core/Preferences.h"
#include "FakeService.h"
#include "features/downloads/manager/DownloadManagerService.h"
#include "features/downloads/manager/DownloadRegistry.h"
#include "features/downloads/ports/MessagePort.h"
#include "features/downloads/worker/DownloadWorker.h"
#include "features/downloads/worker/DownloadWorkerThread.h"
#include "features/downloads/worker/SegmentFiles.h"
#include "PeerRounds.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr long long kGiB = 1024LL * 1024 * 1024;
constexpr long long kMiB = 1024LL * 1024;

double cpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

long long statusKiB(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + std::strlen(key));
    return 0;
}

// The machine's 1-minute load average, as the figures were taken.
double loadAverage() {
    double one = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &one) != 1) one = -1;
        std::fclose(f);
    }
    return one;
}

void resetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The local service in a process of its own.
class ServiceProcess {
public:
    ServiceProcess() {
        const fs::path self = fs::read_symlink("/proc/self/exe");
        const fs::path binary = self.parent_path().parent_path() / "bin" / "kavoro-fake-service";
        const std::string cmd = binary.string() + " --port 0 --data " + fakeServiceDataDir();
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            execl("/bin/sh", "sh", "-c", ("exec " + cmd).c_str(), nullptr);
            _exit(127);
        }
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        char buf[256] = {};
        if (f && std::fgets(buf, sizeof buf, f)) base_ = std::string(buf).substr(0, std::string(buf).find('\n'));
    }
    ~ServiceProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& base() const { return base_; }

private:
    pid_t pid_ = -1;
    std::string base_;
};

ServiceProcess& service() {
    static ServiceProcess s;
    return s;
}

fs::path workDir() {
    static fs::path d = [] {
        fs::path p = fs::temp_directory_path() / ("kavoro-bench-" + std::to_string(getpid()));
        fs::create_directories(p);
        return p;
    }();
    return d;
}

std::string fileUrl(const std::string& name, long long size, const std::string& extra = "") {
    return service().base() + "/files/" + name + "?size=" + std::to_string(size) + extra;
}

struct RunResult {
    bool ok = false;
    double seconds = 0;
    double cpu = 0;
};

// One worker, from spawn to its final event, polled without an event loop. A resume
// (startBytes, or parts and plan left beside the target) keeps the files it finds.
RunResult runWorker(const std::string& url, const fs::path& target, int segments, qint64 bytesPerSecondLimit = 0,
                    bool resume = false, qint64 startBytes = 0) {
    if (!resume) {
        fs::remove(target);
        for (int i = 0; i < 8; ++i) fs::remove(target.string() + ".part" + std::to_string(i));
        fs::remove(target.string() + ".part");
        fs::remove(target.string() + ".kvdl");
    }
    downloads::ReceivePort events, commands;
    downloads::WorkerSpawnParams p;
    p.url = QString::fromStdString(url);
    p.savePath = QString::fromStdString(target.string());
    p.segmentCount = segments;
    p.startBytes = startBytes;
    p.bytesPerSecondLimit = bytesPerSecondLimit;
    p.eventPort = events.sendPort();
    p.commandPort = commands.sendPort();
    // Woken by each event: looking every few milliseconds would add up to that
    // much to every small file.
    struct Arrivals {
        std::mutex mutex;
        std::condition_variable cv;
        bool any = false;
    };
    auto arrivals = std::make_shared<Arrivals>();
    events.setWakeup([arrivals] {
        {
            std::lock_guard lock(arrivals->mutex);
            arrivals->any = true;
        }
        arrivals->cv.notify_one();
    });
    const double c0 = cpuSeconds(RUSAGE_SELF);
    const double t0 = now();
    auto thread = downloads::DownloadWorkerThread::spawn(downloads::makeWorkerSpawnMessage(p), events.sendPort());
    RunResult r;
    for (;;) {
        auto msg = events.tryReceive();
        if (!msg) {
            std::unique_lock lock(arrivals->mutex);
            arrivals->cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return arrivals->any; });
            arrivals->any = false;
            continue;
        }
        if (msg->typeId() != QMetaType::QVariantMap) break;
        const QString type = msg->toMap().value("type").toString();
        if (type == "done") {
            r.ok = true;
            break;
        }
        if (type == "failed" || type == "paused") {
            std::fprintf(stderr, "worker ended with %s: %s\n", qPrintable(type),
                         qPrintable(msg->toMap().value("error").toString()));
            break;
        }
    }
    thread->waitEnded(10000);
    r.seconds = now() - t0;
    r.cpu = cpuSeconds(RUSAGE_SELF) - c0;
    return r;
}

RunResult runProgram(const std::string& command) {
    const double c0 = cpuSeconds(RUSAGE_CHILDREN);
    const double t0 = now();
    const int rc = std::system(command.c_str());
    RunResult r;
    r.seconds = now() - t0;
    r.cpu = cpuSeconds(RUSAGE_CHILDREN) - c0;
    r.ok = rc == 0;
    return r;
}

void report(benchmark::State& state, const RunResult& r, long long bytes) {
    state.SetIterationTime(r.seconds);
    state.counters["MiB_per_s"] = double(bytes) / kMiB / r.seconds;
    state.counters["cpu_s_per_GiB"] = r.cpu / (double(bytes) / kGiB);
    state.counters["load_avg"] = loadAverage();
    if (!r.ok) state.SkipWithError("transfer failed");
}

bool haveProgram(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// aria2 is only needed here; it is installed on the first run of this benchmark.
bool ensureAria2() {
    if (haveProgram("aria2c")) return true;
    const char* install =
        "if [ \"$(id -u)\" -eq 0 ]; then S=; else S=sudo; fi; "
        "$S env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends aria2 >/dev/null 2>&1 || "
        "{ $S apt-get update -qq >/dev/null 2>&1 && "
        "$S env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends aria2 >/dev/null 2>&1; }";
    std::system(install);
    return haveProgram("aria2c");
}

// Client connections to /files/ since the last reset, as the service counted them.
int serviceConnections(bool reset) {
    const std::string cmd = "curl -s '" + service().base() + "/files-connections" + (reset ? "?reset=1" : "") + "'";
    FILE* f = ::popen(cmd.c_str(), "r");
    if (!f) return -1;
    char buf[256] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    ::pclose(f);
    const std::string body(buf, n);
    const auto at = body.find("\"connections\":");
    return at == std::string::npos ? -1 : std::atoi(body.c_str() + at + 14);
}

// ---------------------------------------------------------------- 1. unthrottled 1 GiB

void BM_Unthrottled1GiB_OurSingleStream(benchmark::State& state) {
    for (auto _ : state) report(state, runWorker(fileUrl("b1.bin", kGiB), workDir() / "single.bin", 1), kGiB);
    fs::remove(workDir() / "single.bin");
}

void BM_Unthrottled1GiB_Our8Segments(benchmark::State& state) {
    for (auto _ : state) report(state, runWorker(fileUrl("b1.bin", kGiB), workDir() / "seg.bin", 8), kGiB);
    fs::remove(workDir() / "seg.bin");
}

void BM_Unthrottled1GiB_CurlO(benchmark::State& state) {
    const auto out = workDir() / "curl.bin";
    for (auto _ : state)
        report(state, runProgram("curl -s -o '" + out.string() + "' '" + fileUrl("b1.bin", kGiB) + "'"), kGiB);
    fs::remove(out);
}

// ---------------------------------------------------------------- 2. 20 MiB/s per connection

const long long kThrottledSize = 256 * kMiB;
const long long kThrottleBytesPerSecond = 20 * kMiB;
const std::string kThrottle = "&throttle=" + std::to_string(kThrottleBytesPerSecond);

void BM_Throttled256MiB_OneConnection(benchmark::State& state) {
    for (auto _ : state)
        report(state, runWorker(fileUrl("b2.bin", kThrottledSize, kThrottle), workDir() / "t1.bin", 1), kThrottledSize);
    fs::remove(workDir() / "t1.bin");
}

// Our 8 parts of a file of `total` bytes, joined as the worker does; the seconds the join took.
double timeMergeOfParts(const fs::path& target, long long total);

void BM_Throttled256MiB_Our8Segments(benchmark::State& state) {
    const double ceiling = 8.0 * double(kThrottleBytesPerSecond) / kMiB;  // MiB/s of 8 limited connections
    for (auto _ : state) {
        const RunResult r = runWorker(fileUrl("b2.bin", kThrottledSize, kThrottle), workDir() / "t8.bin", 8);
        report(state, r, kThrottledSize);
        // The run's time holds the join of the parts, which no connection limit touches:
        // a join of the same parts on their own shows its share.
        state.PauseTiming();
        const double merge = timeMergeOfParts(workDir() / "tm.bin", kThrottledSize);
        state.ResumeTiming();
        state.counters["share_of_8x20"] = double(kThrottledSize) / kMiB / r.seconds / ceiling;
        state.counters["merge_ms"] = merge * 1000;
        state.counters["share_of_8x20_without_merge"] = double(kThrottledSize) / kMiB / (r.seconds - merge) / ceiling;
    }
    fs::remove(workDir() / "t8.bin");
    fs::remove(workDir() / "tm.bin");
}

void BM_Throttled256MiB_Aria2c(benchmark::State& state) {
    if (!ensureAria2()) {
        state.SkipWithError("aria2c could not be installed");
        for (auto _ : state) {}
        return;
    }
    const auto out = workDir() / "aria.bin";
    for (auto _ : state) {
        fs::remove(out);
        report(state,
               runProgram("aria2c -q -x8 -s8 -k1M --allow-overwrite=true --auto-file-renaming=false "
                          "--file-allocation=none -d '" +
                          workDir().string() + "' -o aria.bin '" + fileUrl("b2.bin", kThrottledSize, kThrottle) + "'"),
               kThrottledSize);
    }
    fs::remove(out);
}

// ---------------------------------------------------------------- 3. memory

void BM_WorkerPeakMemoryGrowth64MiBTo1GiB(benchmark::State& state) {
    for (auto _ : state) {
        resetPeakRss();
        const long long base = statusKiB("VmRSS:");
        auto small = runWorker(fileUrl("m1.bin", 64 * kMiB), workDir() / "m64.bin", 8);
        const long long peakSmall = statusKiB("VmHWM:") - base;
        resetPeakRss();
        const long long base2 = statusKiB("VmRSS:");
        auto large = runWorker(fileUrl("m2.bin", kGiB), workDir() / "m1g.bin", 8);
        const long long peakLarge = statusKiB("VmHWM:") - base2;
        state.SetIterationTime(small.seconds + large.seconds);
        state.counters["peak_64MiB_MiB"] = peakSmall / 1024.0;
        state.counters["peak_1GiB_MiB"] = peakLarge / 1024.0;
        state.counters["peak_rss_growth_MiB"] = (peakLarge - peakSmall) / 1024.0;
        if (!small.ok || !large.ok) state.SkipWithError("transfer failed");
    }
    fs::remove(workDir() / "m64.bin");
    fs::remove(workDir() / "m1g.bin");
}

// ---------------------------------------------------------------- 4. merge

void writeParts(const fs::path& target, std::vector<downloads::DownloadSegment>& segs, long long total = kGiB) {
    segs = downloads::planSegmentLayout(QString::fromStdString(target.string()), total, 8);
    std::vector<char> buf(8 * kMiB, 'x');
    for (auto& s : segs) {
        std::ofstream out(s.partPath.toStdString(), std::ios::binary | std::ios::trunc);
        for (long long left = s.size(); left > 0;) {
            const long long n = std::min<long long>(left, (long long)buf.size());
            out.write(buf.data(), n);
            left -= n;
        }
    }
}

double timeMergeOfParts(const fs::path& target, long long total) {
    std::vector<downloads::DownloadSegment> segs;
    fs::remove(target);
    writeParts(target, segs, total);
    const double t0 = now();
    downloads::mergeSegmentParts(QString::fromStdString(target.string()), segs, total);
    const double seconds = now() - t0;
    fs::remove(target);
    return seconds;
}

void BM_Merge1GiB_Ours(benchmark::State& state) {
    const auto target = workDir() / "merge.bin";
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<downloads::DownloadSegment> segs;
        fs::remove(target);
        writeParts(target, segs);
        state.ResumeTiming();
        const double c0 = cpuSeconds(RUSAGE_SELF), t0 = now();
        const bool ok = downloads::mergeSegmentParts(QString::fromStdString(target.string()), segs, kGiB);
        RunResult r{ok, now() - t0, cpuSeconds(RUSAGE_SELF) - c0};
        report(state, r, kGiB);
    }
    fs::remove(target);
}

void BM_Merge1GiB_Cp(benchmark::State& state) {
    const auto target = workDir() / "merge.bin";
    const auto copy = workDir() / "copy.bin";
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<downloads::DownloadSegment> segs;
        fs::remove(target);
        writeParts(target, segs);
        downloads::mergeSegmentParts(QString::fromStdString(target.string()), segs, kGiB);
        fs::remove(copy);
        state.ResumeTiming();
        report(state, runProgram("cp '" + target.string() + "' '" + copy.string() + "'"), kGiB);
    }
    fs::remove(target);
    fs::remove(copy);
}

// ---------------------------------------------------------------- 5. ratio and connections

void BM_Unthrottled1GiB_SegmentsOverSingleStream(benchmark::State& state) {
    for (auto _ : state) {
        state.counters["load_avg"] = loadAverage();
        serviceConnections(true);
        const RunResult single = runWorker(fileUrl("r1.bin", kGiB), workDir() / "r1.bin", 1);
        const int singleConnections = serviceConnections(true);
        fs::remove(workDir() / "r1.bin");
        const RunResult segmented = runWorker(fileUrl("r1.bin", kGiB), workDir() / "r8.bin", 8);
        const int segmentedConnections = serviceConnections(true);
        fs::remove(workDir() / "r8.bin");
        const int receiveThreads = downloads::downloadReceiveThreads();
        downloads::setDownloadReceiveThreads(1);
        const RunResult oneThread = runWorker(fileUrl("r1.bin", kGiB), workDir() / "r8.bin", 8);
        downloads::setDownloadReceiveThreads(receiveThreads);
        fs::remove(workDir() / "r8.bin");
        state.counters["receive_threads"] = receiveThreads;
        state.counters["seg8_one_receive_thread_over_single"] = single.seconds / oneThread.seconds;
        state.SetIterationTime(single.seconds + segmented.seconds);
        state.counters["single_MiB_per_s"] = double(kGiB) / kMiB / single.seconds;
        state.counters["seg8_MiB_per_s"] = double(kGiB) / kMiB / segmented.seconds;
        state.counters["seg8_over_single"] = single.seconds / segmented.seconds;
        state.counters["single_cpu_s_per_GiB"] = single.cpu;
        state.counters["seg8_cpu_s_per_GiB"] = segmented.cpu;
        state.counters["seg8_cpu_over_single"] = segmented.cpu / single.cpu;
        state.counters["single_connections"] = singleConnections;
        state.counters["seg8_connections"] = segmentedConnections;
        if (!single.ok || !segmented.ok || !oneThread.ok) state.SkipWithError("transfer failed");
    }
}

// ---------------------------------------------------------------- 6. small files

constexpr int kSmallFiles = 200;
constexpr long long kSmallSize = 100 * 1000;

// Our 200 files, one worker each as the manager starts them, from spawn to the final event.
// `keep`: the files stay for smallFilesMatchAndGo.
RunResult runSmallFilesOurs(bool keep = false) {
    RunResult all{true, 0, 0};
    for (int i = 0; i < kSmallFiles; ++i) {
        const auto target = workDir() / ("s" + std::to_string(i) + ".bin");
        // The manager's default of several segments: below the segment minimum it is one stream.
        const RunResult r = runWorker(fileUrl("s" + std::to_string(i) + ".bin", kSmallSize), target, 8);
        std::error_code unreadable;
        all.ok = all.ok && r.ok && fs::file_size(target, unreadable) == std::uintmax_t(kSmallSize);
        all.seconds += r.seconds;
        all.cpu += r.cpu;
        if (!keep) fs::remove(target);
    }
    return all;
}

// The same files fetched by one curl over one kept-alive connection.
RunResult runSmallFilesCurl(bool keep = false) {
    std::string cmd = "curl -s";
    for (int i = 0; i < kSmallFiles; ++i)
        cmd += " -o '" + (workDir() / ("c" + std::to_string(i) + ".bin")).string() + "' '" +
            fileUrl("s" + std::to_string(i) + ".bin", kSmallSize) + "'";
    const RunResult r = runProgram(cmd);
    if (!keep)
        for (int i = 0; i < kSmallFiles; ++i) fs::remove(workDir() / ("c" + std::to_string(i) + ".bin"));
    return r;
}

bool sameBytes(const fs::path& a, const fs::path& b);

// Whether our kept small files hold curl's bytes; both sets go.
bool smallFilesMatchAndGo() {
    bool same = true;
    for (int i = 0; i < kSmallFiles; ++i) {
        const auto ours = workDir() / ("s" + std::to_string(i) + ".bin");
        const auto theirs = workDir() / ("c" + std::to_string(i) + ".bin");
        same = same && sameBytes(ours, theirs);
        fs::remove(ours);
        fs::remove(theirs);
    }
    return same;
}

// Both in one run, in turn, so that the machine's load weighs on both alike.
void BM_SmallFiles100KB_OursAndCurlKeptAlive(benchmark::State& state) {
    for (auto _ : state) {
        const double load = loadAverage();
        serviceConnections(true);
        const RunResult ours = runSmallFilesOurs();
        const int ourConnections = serviceConnections(true);
        const RunResult curl = runSmallFilesCurl();
        const int curlConnections = serviceConnections(true);
        state.SetIterationTime(ours.seconds + curl.seconds);
        state.counters["ours_ms_per_file"] = ours.seconds * 1000 / kSmallFiles;
        state.counters["curl_ms_per_file"] = curl.seconds * 1000 / kSmallFiles;
        state.counters["ours_over_curl"] = ours.seconds / curl.seconds;
        state.counters["ours_connections_per_file"] = double(ourConnections) / kSmallFiles;
        state.counters["curl_connections_per_file"] = double(curlConnections) / kSmallFiles;
        state.counters["load_avg"] = load;
        if (!ours.ok || !curl.ok) state.SkipWithError("transfer failed");
    }
}

// ---------------------------------------------------------------- 7. a loaded machine

// Spins one thread per core until `seconds` have passed (this program run with
// --burn-cpu=SECONDS): the load of the loaded-machine series, in a process of
// its own so that its CPU never counts as the transfers'.
int burnCpu(int seconds) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const double end = now() + std::clamp(seconds, 1, 120);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < cores; ++i)
        threads.emplace_back([end] {
            volatile unsigned long sink = 0;
            while (now() < end)
                for (int k = 0; k < 200000; ++k) sink = sink + k;
        });
    for (auto& t : threads) t.join();
    return 0;
}

// The synthetic load while it is in scope; it also ends by itself after `seconds`.
class CpuLoad {
public:
    explicit CpuLoad(int seconds) {
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const std::string arg = "--burn-cpu=" + std::to_string(seconds);
        pid_ = fork();
        if (pid_ == 0) {
            execl(self.c_str(), self.c_str(), arg.c_str(), nullptr);
            _exit(127);
        }
        // Until every spinning thread has a core.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ~CpuLoad() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    CpuLoad(const CpuLoad&) = delete;
    CpuLoad& operator=(const CpuLoad&) = delete;
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

constexpr long long kLoadedSize = 512 * kMiB;
// The most the load may last: the three loaded transfers take a few seconds.
constexpr int kLoadSeconds = 60;

struct ThreeWays {
    RunResult single, seg8, curl;
    RunResult singleAtCurlSpeed;  // held to the rate curl reached on the idle machine
    double loadAvg = 0;
};

ThreeWays runThreeWays(const std::string& url, qint64 curlIdleBytesPerSecond = 0) {
    ThreeWays w;
    w.loadAvg = loadAverage();
    w.single = runWorker(url, workDir() / "l1.bin", 1);
    fs::remove(workDir() / "l1.bin");
    if (curlIdleBytesPerSecond > 0) {
        w.singleAtCurlSpeed = runWorker(url, workDir() / "l1.bin", 1, curlIdleBytesPerSecond);
        fs::remove(workDir() / "l1.bin");
    }
    w.seg8 = runWorker(url, workDir() / "l8.bin", 8);
    fs::remove(workDir() / "l8.bin");
    const auto out = workDir() / "lc.bin";
    w.curl = runProgram("curl -s -o '" + out.string() + "' '" + url + "'");
    fs::remove(out);
    return w;
}

// The three transfers of url (size bytes) on the machine as it is, then beside the load.
void runLoadedSeries(benchmark::State& state, const std::string& url, long long size) {
    for (auto _ : state) {
        ThreeWays idle = runThreeWays(url);
        // How much of a slow-down comes with speed itself: our stream held to
        // curl's pace needs as much of the machine per second as curl does.
        const auto curlRate = qint64(double(size) / idle.curl.seconds);
        idle.singleAtCurlSpeed = runWorker(url, workDir() / "l1.bin", 1, curlRate);
        fs::remove(workDir() / "l1.bin");
        ThreeWays loaded;
        {
            CpuLoad load(kLoadSeconds);
            if (!load.running()) {
                state.SkipWithError("the load did not start");
                break;
            }
            loaded = runThreeWays(url, curlRate);
        }
        const auto mibs = [size](const RunResult& r) { return double(size) / kMiB / r.seconds; };
        state.SetIterationTime(idle.single.seconds + idle.seg8.seconds + idle.curl.seconds + loaded.single.seconds +
                               loaded.seg8.seconds + loaded.curl.seconds);
        state.counters["load_avg"] = idle.loadAvg;  // before our own load
        state.counters["load_threads"] = std::max(1u, std::thread::hardware_concurrency());
        state.counters["idle_single_MiB_per_s"] = mibs(idle.single);
        state.counters["idle_seg8_MiB_per_s"] = mibs(idle.seg8);
        state.counters["idle_curl_MiB_per_s"] = mibs(idle.curl);
        state.counters["loaded_single_MiB_per_s"] = mibs(loaded.single);
        state.counters["loaded_seg8_MiB_per_s"] = mibs(loaded.seg8);
        state.counters["loaded_curl_MiB_per_s"] = mibs(loaded.curl);
        // Loaded time over idle time: 1 is not slowed at all.
        const double single = loaded.single.seconds / idle.single.seconds;
        const double seg8 = loaded.seg8.seconds / idle.seg8.seconds;
        const double curl = loaded.curl.seconds / idle.curl.seconds;
        state.counters["single_slowdown"] = single;
        state.counters["seg8_slowdown"] = seg8;
        state.counters["curl_slowdown"] = curl;
        // At most 1: the load slows us no more than it slows curl.
        state.counters["single_slowdown_over_curl"] = single / curl;
        state.counters["seg8_slowdown_over_curl"] = seg8 / curl;
        state.counters["single_at_curl_speed_slowdown_over_curl"] =
            loaded.singleAtCurlSpeed.seconds / idle.singleAtCurlSpeed.seconds / curl;
        state.counters["loaded_single_over_loaded_curl_speed"] = loaded.curl.seconds / loaded.single.seconds;
        if (!idle.single.ok || !idle.seg8.ok || !idle.curl.ok || !loaded.single.ok || !loaded.seg8.ok ||
            !loaded.curl.ok || !idle.singleAtCurlSpeed.ok || !loaded.singleAtCurlSpeed.ok)
            state.SkipWithError("transfer failed");
    }
}

// The local service makes every byte it sends on its own connection thread, so
// under the load its sending slows as much as any client's receiving.
void BM_LoadedMachine512MiB_SlowdownOursAndCurl(benchmark::State& state) {
    runLoadedSeries(state, fileUrl("l.bin", kLoadedSize), kLoadedSize);
}

// ---------------------------------------------------------------- 8. HTTPS

// The busiest thread of this process while this is in scope, as a share of one
// core (1: it had a core to itself all the time): whether one core limits a run.
class BusiestThread {
public:
    BusiestThread() : thread_([this] { sample(); }) {}
    ~BusiestThread() { stop(); }
    double stop() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        return busiest_;
    }

private:
    static std::map<int, long> cpuTicksByThread(int except) {
        std::map<int, long> out;
        std::error_code listed;
        for (const auto& e : fs::directory_iterator("/proc/self/task", listed)) {
            const int tid = std::atoi(e.path().filename().c_str());
            if (tid == except) continue;
            // A thread that ends while it is read fails the read (ESRCH): it is left out.
            std::string text;
            try {
                std::ifstream in(e.path() / "stat");
                text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            } catch (const std::ios_base::failure&) {
                continue;
            }
            const auto close = text.rfind(')');
            if (close == std::string::npos) continue;
            // After the name: state is field 3; utime and stime are fields 14 and 15.
            std::istringstream fields(text.substr(close + 2));
            std::string f;
            long utime = 0, stime = 0;
            for (int i = 3; i <= 15 && fields >> f; ++i) {
                if (i == 14) utime = std::atol(f.c_str());
                if (i == 15) stime = std::atol(f.c_str());
            }
            out[tid] = utime + stime;
        }
        return out;
    }
    void sample() {
        const int self = int(::syscall(SYS_gettid));
        const double ticks = double(::sysconf(_SC_CLK_TCK));
        auto last = cpuTicksByThread(self);
        double lastAt = now();
        while (!stopping_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const auto current = cpuTicksByThread(self);
            const double at = now();
            for (const auto& [tid, t] : current) {
                const auto before = last.find(tid);
                const long used = t - (before == last.end() ? t : before->second);
                busiest_ = std::max(busiest_, double(used) / ticks / (at - lastAt));
            }
            last = current;
            lastAt = at;
        }
    }

    std::atomic<bool> stopping_{false};
    double busiest_ = 0;
    std::thread thread_;
};

// 1 GiB of random bytes, made once per run: a download that lost, doubled or moved bytes differs from it.
const fs::path& randomSource() {
    static const fs::path path = [] {
        const fs::path p = workDir() / "random-1GiB.bin";
        std::system(("head -c " + std::to_string(kGiB) + " /dev/urandom > '" + p.string() + "'").c_str());
        return p;
    }();
    return path;
}

// nginx on a free loopback port serving 1 GiB of random bytes, with TLS and a certificate made here unless `plain`.
// This process and its children trust the certificate through a mount namespace of their own, in which the system's CA
// bundle has the certificate added: the machine itself is untouched.
class NginxServer {
public:
    explicit NginxServer(bool plain = false) : plain_(plain) {
        if (!haveProgram("nginx") || !haveProgram("openssl")) {
            why_ = "nginx or openssl is not installed";
            return;
        }
        dir_ = workDir() / (plain_ ? "http" : "https");
        fs::create_directories(dir_ / "www");
        const std::string d = dir_.string();
        if (std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                         "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                         d + "/key.pem' -out '" + d + "/cert.pem' >/dev/null 2>&1")
                            .c_str()) != 0) {
            why_ = "no certificate";
            return;
        }
        fs::remove(dir_ / "www" / "h.bin");
        fs::create_hard_link(randomSource(), dir_ / "www" / "h.bin");
        // Read once, so that no series pays for the file's first trip into the page cache.
        std::system(("cat '" + d + "/www/h.bin' >/dev/null").c_str());
        port_ = freePort();
        std::ofstream(dir_ / "nginx.conf")
            << "worker_processes 4;\ndaemon off;\npid " << d << "/nginx.pid;\nerror_log " << d << "/error.log;\n"
            << "events { worker_connections 256; }\nhttp {\n access_log off;\n sendfile on;\n"
            << " client_body_temp_path " << d << "/t1; proxy_temp_path " << d << "/t2; fastcgi_temp_path " << d
            << "/t3; uwsgi_temp_path " << d << "/t4; scgi_temp_path " << d << "/t5;\n"
            << " server {\n  listen 127.0.0.1:" << port_ << (plain_ ? ";\n" : " ssl;\n")
            << (plain_ ? "" : "  ssl_certificate " + d + "/cert.pem;\n  ssl_certificate_key " + d + "/key.pem;\n")
            << "  root " << d << "/www;\n  keepalive_requests 10000;\n }\n}\n";
        pid_ = fork();
        if (pid_ == 0) {
            execlp("nginx", "nginx", "-p", d.c_str(), "-c", (d + "/nginx.conf").c_str(), nullptr);
            _exit(127);
        }
        if (!waitForPort()) {
            why_ = "nginx did not start";
            return;
        }
        if (!plain_) endWaitingWorkerThreads();
        if (!plain_ && !trustCertificate()) {
            why_ = "no private mount namespace (needs CAP_SYS_ADMIN) to trust the certificate in";
            return;
        }
        ok_ = true;
    }
    ~NginxServer() {
        if (ok_ && !plain_) ::umount2(kSystemBundle, MNT_DETACH);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ok() const { return ok_; }
    const std::string& why() const { return why_; }
    std::string url() const {
        return (plain_ ? "http" : "https") + std::string("://127.0.0.1:") + std::to_string(port_) + "/h.bin";
    }

private:
    static int freePort() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        ::close(s);
        return ntohs(a.sin_port);
    }
    bool waitForPort() const {
        for (int i = 0; i < 100; ++i) {
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(uint16_t(port_));
            const bool up = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            ::close(s);
            if (up) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // A worker thread started before the bundle below would never see it: the waiting ones end
    // first, and the series' workers start on threads of this thread's own.
    static void endWaitingWorkerThreads() {
        const downloads::DownloadWorkerTimings saved = downloads::downloadWorkerTimings();
        downloads::DownloadWorkerTimings t = saved;
        t.idleThreadMs = 0;
        downloads::setDownloadWorkerTimings(t);
        for (int i = 0; i < 1000 && downloads::downloadWorkerPoolStats().alive > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        downloads::setDownloadWorkerTimings(saved);
    }
    // Only this thread (and the threads and children it starts from here on) sees the bundle.
    static constexpr const char* kSystemBundle = "/etc/ssl/certs/ca-certificates.crt";
    bool trustCertificate() const {
        const char* system = kSystemBundle;
        const fs::path bundle = dir_ / "bundle.pem";
        {
            std::ofstream out(bundle);
            out << std::ifstream(system).rdbuf() << std::ifstream(dir_ / "cert.pem").rdbuf();
        }
        const bool ok = ::unshare(CLONE_NEWNS) == 0 &&
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            ::mount(bundle.c_str(), system, nullptr, MS_BIND, nullptr) == 0;
        return ok;
    }

    const bool plain_;
    fs::path dir_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool ok_ = false;
    std::string why_;
};

// Against nginx the server's part of each byte is a small one (sendfile from the
// page cache): what the load does to the clients themselves.
void BM_LoadedMachineNginx1GiB_SlowdownOursAndCurl(benchmark::State& state) {
    NginxServer server(true);
    if (!server.ok()) {
        state.SkipWithError(server.why().c_str());
        for (auto _ : state) {}
        return;
    }
    runLoadedSeries(state, server.url(), kGiB);
}

void BM_Https1GiB_OursAndCurl(benchmark::State& state) {
    NginxServer server;
    if (!server.ok()) {
        state.SkipWithError(server.why().c_str());
        for (auto _ : state) {}
        return;
    }
    for (auto _ : state) {
        const double load = loadAverage();
        BusiestThread singleWatch;
        const RunResult single = runWorker(server.url(), workDir() / "hs1.bin", 1);
        const double singleBusiest = singleWatch.stop();
        fs::remove(workDir() / "hs1.bin");
        BusiestThread segWatch;
        const RunResult seg8 = runWorker(server.url(), workDir() / "hs8.bin", 8);
        const double segBusiest = segWatch.stop();
        fs::remove(workDir() / "hs8.bin");
        // The same 8 segments received on the worker's thread alone.
        const int receiveThreads = downloads::downloadReceiveThreads();
        downloads::setDownloadReceiveThreads(1);
        const RunResult seg8OneThread = runWorker(server.url(), workDir() / "hs8.bin", 8);
        downloads::setDownloadReceiveThreads(receiveThreads);
        fs::remove(workDir() / "hs8.bin");
        // What a receive on more than one thread could reach at most: that many
        // single streams at once, each on a worker thread of its own.
        const auto streamsAtOnce = [&server](int n) {
            std::vector<std::thread> runs;
            const double t0 = now();
            for (int i = 0; i < n; ++i)
                runs.emplace_back([&server, i] {
                    const auto target = workDir() / ("hp" + std::to_string(i) + ".bin");
                    runWorker(server.url(), target, 1);
                    fs::remove(target);
                });
            for (auto& t : runs) t.join();
            return double(n) * double(kGiB) / kMiB / (now() - t0);
        };
        const double twoAtOnce = streamsAtOnce(2);
        const double fourAtOnce = streamsAtOnce(4);
        const auto out = workDir() / "hsc.bin";
        const RunResult curl = runProgram("curl -s -o '" + out.string() + "' '" + server.url() + "'");
        fs::remove(out);
        const auto mibs = [](const RunResult& r) { return double(kGiB) / kMiB / r.seconds; };
        state.SetIterationTime(single.seconds + seg8.seconds + curl.seconds);
        state.counters["two_streams_at_once_MiB_per_s"] = twoAtOnce;
        state.counters["four_streams_at_once_MiB_per_s"] = fourAtOnce;
        state.counters["load_avg"] = load;
        state.counters["single_MiB_per_s"] = mibs(single);
        state.counters["seg8_MiB_per_s"] = mibs(seg8);
        state.counters["curl_MiB_per_s"] = mibs(curl);
        state.counters["seg8_over_single"] = single.seconds / seg8.seconds;
        state.counters["receive_threads"] = receiveThreads;
        state.counters["seg8_one_receive_thread_MiB_per_s"] = mibs(seg8OneThread);
        state.counters["seg8_one_receive_thread_cpu_over_single"] = seg8OneThread.cpu / single.cpu;
        state.counters["single_cpu_s_per_GiB"] = single.cpu;
        state.counters["seg8_cpu_s_per_GiB"] = seg8.cpu;
        state.counters["seg8_cpu_over_single"] = seg8.cpu / single.cpu;
        state.counters["seg8_cpu_over_curl"] = seg8.cpu / curl.cpu;
        state.counters["curl_cpu_s_per_GiB"] = curl.cpu;
        // 1: one of our threads had a core to itself the whole time (it is the limit).
        state.counters["single_busiest_thread"] = singleBusiest;
        state.counters["seg8_busiest_thread"] = segBusiest;
        if (!single.ok || !seg8.ok || !seg8OneThread.ok || !curl.ok) state.SkipWithError("transfer failed");
    }
}

// Skips the benchmark (true) unless both servers are up.
bool skippedWithoutBoth(benchmark::State& state, const NginxServer& plain, const NginxServer& tls) {
    if (plain.ok() && tls.ok()) return false;
    state.SkipWithError((plain.ok() ? tls : plain).why().c_str());
    for (auto _ : state) {}
    return true;
}

// Our 8 segments against our single stream, CPU per GiB, from nginx over plain HTTP and
// over TLS in one run (each pair back to back, so that the load weighs on both alike).
void BM_Nginx1GiB_SegmentsOverSingleStream_HttpAndHttps(benchmark::State& state) {
    NginxServer plain(true);
    NginxServer tls;
    if (skippedWithoutBoth(state, plain, tls)) return;
    for (auto _ : state) {
        double seconds = 0;
        bool ok = true;
        for (const NginxServer* server : {&plain, &tls}) {
            const std::string scheme = server == &plain ? "http_" : "https_";
            const double load = loadAverage();
            const RunResult single = runWorker(server->url(), workDir() / "ns1.bin", 1);
            fs::remove(workDir() / "ns1.bin");
            const RunResult seg8 = runWorker(server->url(), workDir() / "ns8.bin", 8);
            fs::remove(workDir() / "ns8.bin");
            seconds += single.seconds + seg8.seconds;
            ok = ok && single.ok && seg8.ok;
            state.counters[scheme + "load_avg"] = load;
            state.counters[scheme + "single_cpu_s_per_GiB"] = single.cpu;
            state.counters[scheme + "seg8_cpu_s_per_GiB"] = seg8.cpu;
            state.counters[scheme + "seg8_cpu_over_single"] = seg8.cpu / single.cpu;
            state.counters[scheme + "seg8_over_single_speed"] = single.seconds / seg8.seconds;
        }
        state.SetIterationTime(seconds);
        if (!ok) state.SkipWithError("transfer failed");
    }
}

// ---------------------------------------------------------------- 11. against curl, interleaved rounds

constexpr int kPeerRounds = 5;

// Byte by byte; a missing or shorter file differs.
bool sameBytes(const fs::path& a, const fs::path& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    if (!x || !y) return false;
    std::vector<char> bx(4 * kMiB), by(4 * kMiB);
    for (;;) {
        x.read(bx.data(), std::streamsize(bx.size()));
        y.read(by.data(), std::streamsize(by.size()));
        if (x.gcount() != y.gcount() || std::memcmp(bx.data(), by.data(), size_t(x.gcount())) != 0) return false;
        if (x.gcount() == 0) return true;
    }
}

// Our copy of a file against the source, then gone; a copy that differs fails the run.
RunResult checkedAgainst(RunResult r, const fs::path& copy, const fs::path& source) {
    r.ok = r.ok && sameBytes(copy, source);
    fs::remove(copy);
    return r;
}

// The series a user compares with the program they would use instead, curl: 200 small files (curl over
// one kept-alive connection), one plain stream, one TLS stream and 8 TLS segments of 1 GiB from nginx on
// loopback, each file compared byte by byte with its source. Each round runs every way of a series back
// to back, the order turned every round; the figures are medians over the rounds.
void BM_AgainstCurl_InterleavedRounds(benchmark::State& state) {
    NginxServer plain(true);
    NginxServer tls;
    if (skippedWithoutBoth(state, plain, tls)) return;
    PeerSeries small("small files 200x100KB time", "s", "curl");
    PeerSeries plainSpeed("plain 1 stream speed", "MiB/s", "curl");
    PeerSeries plainCpu("plain 1 stream cpu", "s/GiB", "curl");
    PeerSeries tlsSpeed("TLS 1 stream speed", "MiB/s", "curl");
    PeerSeries tlsCpu("TLS 1 stream cpu", "s/GiB", "curl");
    PeerSeries segSpeed("TLS 8 segments speed", "MiB/s", "curl");
    PeerSeries segCpu("TLS 8 segments cpu", "s/GiB", "curl");
    PeerSeries segOverSingle("TLS 8 segments cpu", "s/GiB", "ours 1 stream");
    const fs::path& source = randomSource();
    const auto mibs = [](const RunResult& r) { return double(kGiB) / kMiB / r.seconds; };
    const auto curlTo = [](const fs::path& out, const std::string& url) {
        return runProgram("curl -s -o '" + out.string() + "' '" + url + "'");
    };
    for (auto _ : state) {
        bool ok = true;
        double seconds = 0;
        for (int round = 0; round < kPeerRounds; ++round) {
            RunResult ours, curl;
            double load = loadAverage();
            for (int place = 0; place < 2; ++place) {
                if (rotatedWay(round, place, 2) == 0)
                    ours = runSmallFilesOurs(true);
                else
                    curl = runSmallFilesCurl(true);
            }
            const bool smallSame = smallFilesMatchAndGo();
            small.add(ours.seconds, curl.seconds, load);
            ok = ok && ours.ok && curl.ok && smallSame;
            std::printf("round %d small files: ours %.3f s curl %.3f s%s | load %.1f\n", round + 1, ours.seconds,
                        curl.seconds, smallSame ? "" : " DIFFERENT BYTES", load);
            seconds += ours.seconds + curl.seconds;

            load = loadAverage();
            for (int place = 0; place < 2; ++place) {
                if (rotatedWay(round, place, 2) == 0)
                    ours =
                        checkedAgainst(runWorker(plain.url(), workDir() / "pp1.bin", 1), workDir() / "pp1.bin", source);
                else
                    curl = checkedAgainst(curlTo(workDir() / "ppc.bin", plain.url()), workDir() / "ppc.bin", source);
            }
            plainSpeed.add(mibs(ours), mibs(curl), load);
            plainCpu.add(ours.cpu, curl.cpu, load);
            ok = ok && ours.ok && curl.ok;
            std::printf("round %d plain: ours %.0f MiB/s %.2f s/GiB%s curl %.0f MiB/s %.2f s/GiB%s | load %.1f\n",
                        round + 1, mibs(ours), ours.cpu, ours.ok ? "" : " FAILED", mibs(curl), curl.cpu,
                        curl.ok ? "" : " FAILED", load);
            seconds += ours.seconds + curl.seconds;

            load = loadAverage();
            RunResult seg8;
            double busiest = 0;
            for (int place = 0; place < 3; ++place) {
                switch (rotatedWay(round, place, 3)) {
                case 0: {
                    BusiestThread watch;
                    ours =
                        checkedAgainst(runWorker(tls.url(), workDir() / "pt1.bin", 1), workDir() / "pt1.bin", source);
                    busiest = watch.stop();
                    break;
                }
                case 1:
                    seg8 =
                        checkedAgainst(runWorker(tls.url(), workDir() / "pt8.bin", 8), workDir() / "pt8.bin", source);
                    break;
                default: curl = checkedAgainst(curlTo(workDir() / "ptc.bin", tls.url()), workDir() / "ptc.bin", source);
                }
            }
            tlsSpeed.add(mibs(ours), mibs(curl), load);
            tlsCpu.add(ours.cpu, curl.cpu, load);
            segSpeed.add(mibs(seg8), mibs(curl), load);
            segCpu.add(seg8.cpu, curl.cpu, load);
            segOverSingle.add(seg8.cpu, ours.cpu, load);
            ok = ok && ours.ok && curl.ok && seg8.ok;
            std::printf("round %d TLS: ours %.0f MiB/s %.2f s/GiB (busiest thread %.2f)%s, 8 segments %.0f MiB/s "
                        "%.2f s/GiB%s, curl %.0f MiB/s %.2f s/GiB%s | load %.1f\n",
                        round + 1, mibs(ours), ours.cpu, busiest, ours.ok ? "" : " FAILED", mibs(seg8), seg8.cpu,
                        seg8.ok ? "" : " FAILED", mibs(curl), curl.cpu, curl.ok ? "" : " FAILED", load);
            std::fflush(stdout);
            seconds += ours.seconds + seg8.seconds + curl.seconds;
        }
        for (const PeerSeries* s :
             {&small, &plainSpeed, &plainCpu, &tlsSpeed, &tlsCpu, &segSpeed, &segCpu, &segOverSingle})
            s->print();
        state.SetIterationTime(seconds);
        state.counters["small_over_curl_time"] = small.medianRatio();
        state.counters["plain_over_curl_speed"] = plainSpeed.medianRatio();
        state.counters["plain_over_curl_cpu"] = plainCpu.medianRatio();
        state.counters["tls_over_curl_speed"] = tlsSpeed.medianRatio();
        state.counters["tls_over_curl_cpu"] = tlsCpu.medianRatio();
        state.counters["tls_seg8_over_single_cpu"] = segOverSingle.medianRatio();
        if (!ok) state.SkipWithError("a transfer failed or its bytes differ");
    }
}

// ---------------------------------------------------------------- 9. resume overlap check

constexpr long long kResumeSize = 64 * kMiB;
constexpr long long kResumeLeft = kMiB;  // still to fetch (per part)

// The file's bytes from the service into `whole` once, by our single stream.
const fs::path& resumeSource(const std::string& name, const std::string& extra) {
    static std::map<std::string, fs::path> made;
    auto& path = made[name + extra];
    if (path.empty()) {
        path = workDir() / ("whole-" + name);
        runWorker(fileUrl(name, kResumeSize, extra), path, 1);
    }
    return path;
}

// Leaves `target` as a pause leaves it: one stream with all but the last MiB, or 8 parts
// each lacking its last MiB beside their plan. Answers the one stream's start offset.
qint64 leavePaused(const fs::path& source, const fs::path& target, int segments, const std::string& url,
                   bool validators, const std::string& name) {
    for (int i = 0; i < 8; ++i) fs::remove(target.string() + ".part" + std::to_string(i));
    fs::remove(target.string() + ".kvdl");
    fs::remove(target);
    std::ifstream in(source, std::ios::binary);
    if (segments == 1) {
        std::ofstream out(target, std::ios::binary);
        std::vector<char> buf(size_t(kResumeSize - kResumeLeft));
        in.read(buf.data(), std::streamsize(buf.size()));
        out.write(buf.data(), std::streamsize(buf.size()));
        return kResumeSize - kResumeLeft;
    }
    const QString savePath = QString::fromStdString(target.string());
    auto segs = downloads::planSegmentLayout(savePath, kResumeSize, segments);
    downloads::ProbeResult probe;
    probe.totalBytes = kResumeSize;
    probe.supportsRanges = true;
    if (validators) {
        // As the service names version 0 of the file.
        probe.etag = QString::fromStdString("\"" + name + "-v0\"");
        probe.lastModified = QStringLiteral("Mon, 01 Jan 2024 10:00:00 GMT");
    }
    downloads::writeMetaFile(savePath, QString::fromStdString(url), probe, segs);
    for (const auto& seg : segs) {
        std::vector<char> buf(size_t(seg.size() - kResumeLeft));
        in.seekg(seg.start);
        in.read(buf.data(), std::streamsize(buf.size()));
        std::ofstream out(seg.partPath.toStdString(), std::ios::binary);
        out.write(buf.data(), std::streamsize(buf.size()));
    }
    return 0;
}

void runResumeSeries(benchmark::State& state, int segments) {
    constexpr int kResumes = 5;
    const std::string with = "", without = "&etag=0&lastmod=0";
    for (auto _ : state) {
        double seconds[2] = {0, 0};
        bool ok = true;
        for (int v = 0; v < 2; ++v) {
            const std::string name = "resume" + std::to_string(segments) + ".bin";
            const std::string extra = v == 0 ? with : without;
            const fs::path& source = resumeSource(name, extra);
            const fs::path target = workDir() / ("resumed-" + name);
            for (int i = 0; i < kResumes; ++i) {
                const std::string url = fileUrl(name, kResumeSize, extra);
                const qint64 start = leavePaused(source, target, segments, url, v == 0, name);
                const RunResult r = runWorker(url, target, segments, 0, true, start);
                ok = ok && r.ok && fs::file_size(target) == std::uintmax_t(kResumeSize);
                seconds[v] += r.seconds;
            }
            fs::remove(target);
        }
        state.SetIterationTime(seconds[0] + seconds[1]);
        state.counters["ms_per_resume_validators"] = seconds[0] * 1000 / kResumes;
        state.counters["ms_per_resume_overlap_check"] = seconds[1] * 1000 / kResumes;
        state.counters["overlap_check_over_validators"] = seconds[1] / seconds[0];
        state.counters["overlap_KiB_per_resume"] = double(segments * downloads::kResumeOverlapBytes) / 1024;
        state.counters["overlap_share_of_bytes_fetched"] =
            double(downloads::kResumeOverlapBytes) / double(kResumeLeft + downloads::kResumeOverlapBytes);
        state.counters["load_avg"] = loadAverage();
        if (!ok) state.SkipWithError("a resume failed");
    }
}

void BM_Resume64MiB_OneStream_OverlapCheckVsValidators(benchmark::State& state) { runResumeSeries(state, 1); }
void BM_Resume64MiB_8Segments_OverlapCheckVsValidators(benchmark::State& state) { runResumeSeries(state, 8); }

// ---------------------------------------------------------------- 10. registry restore

void BM_Restore20000TaskRegistry_VsParseOnly(benchmark::State& state) {
    constexpr int kTasks = 20000;
    QTemporaryDir prefsDir;
    Preferences::useFolder(prefsDir.path());
    std::vector<downloads::DownloadTask> tasks;
    tasks.reserve(kTasks);
    for (int i = 0; i < kTasks; ++i) {
        downloads::DownloadTask t;
        t.id = QString::number(1718000000000LL + i) + u'_' + QString::number(i);
        t.title = QStringLiteral("فیلم شماره ") + QString::number(i);
        t.url = QStringLiteral("https://dl.example.com/files/movie-") + QString::number(i) +
            QStringLiteral(".mkv?token=abcdef");
        t.savePath = QStringLiteral("/home/user/Downloads/Kavoro/movie-") + QString::number(i) + QStringLiteral(".mkv");
        t.quality = QStringLiteral("1080p");
        t.status = i % 3 == 0 ? downloads::DownloadStatus::completed : downloads::DownloadStatus::paused;
        t.receivedBytes = 1000000LL * i;
        t.totalBytes = 2000000000LL;
        t.segmentCount = 4;
        tasks.push_back(std::move(t));
    }
    const QString text = downloads::DownloadRegistry::encodeTasks(tasks);
    Preferences::instance().setString(QString::fromLatin1(downloads::kDownloadRegistryKey), text);
    const std::string utf8 = text.toStdString();
    for (auto _ : state) {
        const double p0 = now();
        const auto parsed = nlohmann::json::parse(utf8);
        benchmark::DoNotOptimize(parsed.size());
        const double parseSeconds = now() - p0;

        // On the main thread at once, as before.
        downloads::DownloadManagerService blocking(downloads::makeThreadWorkerFactory(),
                                                   downloads::DownloadManagerTimings{});
        const double t0 = now();
        blocking.registry().restoreDownloadRegistry();
        const double seconds = now() - t0;

        // As the start-up does it: the main thread reads the text, a pool thread decodes,
        // the main thread takes the tasks on a later turn. Only the main thread's share counts.
        downloads::DownloadManagerService started(downloads::makeThreadWorkerFactory(),
                                                  downloads::DownloadManagerTimings{});
        started.setRestoreInBackground(true);
        const double b0 = now();
        started.startDownloadManager();
        const double startCall = now() - b0;
        double mainThread = startCall;
        const double waitStart = now();
        while (started.taskCount() != kTasks && now() - waitStart < 30) {
            const double e0 = now();
            QCoreApplication::processEvents();
            mainThread += now() - e0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.SetIterationTime(mainThread);
        state.counters["main_thread_ms_at_start_up"] = mainThread * 1000;
        state.counters["of_which_start_call_ms"] = startCall * 1000;
        state.counters["blocking_restore_ms"] = seconds * 1000;
        state.counters["parse_only_ms"] = parseSeconds * 1000;
        state.counters["blocking_restore_over_parse_only"] = seconds / parseSeconds;
        if (blocking.taskCount() != kTasks || started.taskCount() != kTasks)
            state.SkipWithError("not every task came back");
    }
}

}  // namespace

BENCHMARK(BM_Restore20000TaskRegistry_VsParseOnly)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resume64MiB_OneStream_OverlapCheckVsValidators)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resume64MiB_8Segments_OverlapCheckVsValidators)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgainstCurl_InterleavedRounds)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Https1GiB_OursAndCurl)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nginx1GiB_SegmentsOverSingleStream_HttpAndHttps)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unthrottled1GiB_SegmentsOverSingleStream)
    ->Iterations(1)
    ->Repetitions(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallFiles100KB_OursAndCurlKeptAlive)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadedMachine512MiB_SlowdownOursAndCurl)
    ->Iterations(1)
    ->Repetitions(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadedMachineNginx1GiB_SlowdownOursAndCurl)
    ->Iterations(1)
    ->Repetitions(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unthrottled1GiB_OurSingleStream)
    ->Iterations(1)
    ->Repetitions(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unthrottled1GiB_Our8Segments)
    ->Iterations(1)
    ->Repetitions(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unthrottled1GiB_CurlO)->Iterations(1)->Repetitions(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Throttled256MiB_OneConnection)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Throttled256MiB_Our8Segments)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Throttled256MiB_Aria2c)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkerPeakMemoryGrowth64MiBTo1GiB)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Merge1GiB_Ours)->Iterations(1)->Repetitions(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Merge1GiB_Cp)->Iterations(1)->Repetitions(2)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The loaded-machine series starts this program again as its load.
    if (argc == 2 && std::strncmp(argv[1], "--burn-cpu=", 11) == 0) return burnCpu(std::atoi(argv[1] + 11));
    QCoreApplication app(argc, argv);  // the manager's timers and deferred saves
    benchmark::Initialize(&argc, argv);
    if (service().base().empty()) {
        std::fprintf(stderr, "the local service did not start\n");
        return 1;
    }
    // The service's first answer starts its thread pool, and our first worker loads the
    // transfer library: neither belongs to a series.
    runProgram("curl -s -o /dev/null '" + fileUrl("warm.bin", 1024) + "'");
    runWorker(fileUrl("warm.bin", 1024), workDir() / "warm.bin", 1);
    fs::remove(workDir() / "warm.bin");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(workDir());
    return 0;
}
