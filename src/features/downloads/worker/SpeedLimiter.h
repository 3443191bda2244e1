#pragma once

// Token bucket shared by all transfers of one worker: the limit applies to
// their sum. The worker's receive threads take from it at once.

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <mutex>

namespace downloads {

class SpeedLimiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit SpeedLimiter(qint64 bytesPerSecond = 0);

    // The limit (below 0 counts as 0 = none); the bucket starts empty again.
    void setLimiterRate(qint64 bytesPerSecond);
    qint64 limit() const { return limitBytesPerSecond_.load(std::memory_order_relaxed); }

    // One pass of the bucket: true when n bytes may go now (and takes them);
    // otherwise *waitMs says how long to wait before the next pass (1..1000).
    bool tryAcquire(qint64 n, int* waitMs = nullptr);
    // Waits until n bytes may go (sleeps at most 1 s at a time, reading the limit anew).
    void acquireBytes(qint64 n);

private:
    std::mutex mutex_;
    std::atomic<qint64> limitBytesPerSecond_{0};
    double availableBytes_ = 0;
    Clock::time_point lastRefill_;
};

}  // namespace downloads
