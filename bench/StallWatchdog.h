#pragma once

// Finds what the window's thread is doing when one turn of its event loop runs long: a heartbeat timer on
// that thread, and a watcher thread that, once a beat is more than kLateMs late, has the window's thread
// write its own stack (a signal handler taking a backtrace) into a file, again every kLateMs while the
// turn goes on, and the turn's length when it ends. For finding causes only; the figures come from the
// benchmark's own probe. Addresses inside the benchmark resolve with `addr2line -f -C -e <program>`.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <QByteArray>
#include <QTimer>
#include <thread>
#include <unistd.h>

class StallWatchdog {
public:
    static constexpr int kLateMs = 40;

    // Starts watching the calling thread when KAVORO_BENCH_STALL_STACKS names a file.
    static void startFromEnvironment() {
        const QByteArray path = qgetenv("KAVORO_BENCH_STALL_STACKS");
        if (path.isEmpty()) return;
        static StallWatchdog watchdog(path);
    }

private:
    using Clock = std::chrono::steady_clock;

    explicit StallWatchdog(const QByteArray& path) {
        fd() = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd() < 0) return;
        void* warm[4];
        backtrace(warm, 4);  // loads the unwinder now, not inside the signal handler
        struct sigaction action {};
        action.sa_handler = &StallWatchdog::writeStack;
        action.sa_flags = SA_RESTART;
        sigaction(SIGUSR2, &action, nullptr);
        watched_ = pthread_self();
        start_ = Clock::now();
        beat_ = 0;
        heartbeat_.setInterval(5);
        heartbeat_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&heartbeat_, &QTimer::timeout, [this] { beat_ = sinceStart(); });
        heartbeat_.start();
        std::thread([this] { watch(); }).detach();
    }

    long long sinceStart() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
    }

    void watch() {
        long long stalledBeat = -1, nextSample = 0;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const long long now = sinceStart(), beat = beat_.load();
            if (stalledBeat >= 0 && beat != stalledBeat) {
                dprintf(fd(), "== turn ended after %lld ms (at %lld ms)\n", beat - stalledBeat, beat);
                stalledBeat = -1;
            }
            if (now - beat <= kLateMs) continue;
            if (stalledBeat < 0) {
                stalledBeat = beat;
                nextSample = now;
                double load = -1;
                if (FILE* f = std::fopen("/proc/loadavg", "r")) {
                    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
                    std::fclose(f);
                }
                dprintf(fd(), "== turn started at %lld ms is %lld ms long (load %.1f)\n", beat, now - beat, load);
            }
            if (now >= nextSample) {
                nextSample = now + kLateMs;
                dprintf(fd(), "-- stack at %lld ms\n", now - beat);
                pthread_kill(watched_, SIGUSR2);
            }
        }
    }

    static int& fd() {
        static int value = -1;
        return value;
    }

    static void writeStack(int) {
        void* frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames + 1, std::max(0, count - 1), fd());
    }

    pthread_t watched_{};
    Clock::time_point start_;
    std::atomic<long long> beat_{0};
    QTimer heartbeat_;
};
