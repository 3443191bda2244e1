/*
 * Meters bytes with a bucket refilled by elapsed time: tryAcquire tops it up and takes or refuses,
 * and acquireBytes sleeps as told until it succeeds.
 */
#include "features/downloads/worker/SpeedLimiter.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace downloads {

SpeedLimiter::SpeedLimiter(qint64 bytesPerSecond) : lastRefill_(Clock::now()) {
    limitBytesPerSecond_ = std::max<qint64>(0, bytesPerSecond);
}

void SpeedLimiter::setLimiterRate(qint64 bytesPerSecond) {
    std::lock_guard lock(mutex_);
    limitBytesPerSecond_ = std::max<qint64>(0, bytesPerSecond);
    availableBytes_ = 0;
    lastRefill_ = Clock::now();
}

bool SpeedLimiter::tryAcquire(qint64 n, int* waitMs) {
    if (n <= 0 || limit() <= 0) return true;
    std::lock_guard lock(mutex_);
    // The limit is read again under the lock, as it may have changed since the check above.
    const qint64 limitBytesPerSecond = limitBytesPerSecond_.load(std::memory_order_relaxed);
    if (limitBytesPerSecond <= 0) return true;
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - lastRefill_).count() / 1e6;
    lastRefill_ = now;
    // The bucket holds one second's worth, or n if larger: at 1000 bytes per second, a request for
    // 5000 could otherwise never be met.
    const double capacity = double(std::max(limitBytesPerSecond, n));
    availableBytes_ = std::min(capacity, availableBytes_ + elapsed * double(limitBytesPerSecond));
    if (availableBytes_ >= double(n)) {
        availableBytes_ -= double(n);
        return true;
    }
    if (waitMs) {
        // Lacking 500 bytes at 1000 per second gives 500 ms; the minimum of 1 keeps acquireBytes
        // from spinning.
        const double ms = std::ceil((double(n) - availableBytes_) / double(limitBytesPerSecond) * 1000.0);
        *waitMs = int(std::clamp(ms, 1.0, 1000.0));
    }
    return false;
}

void SpeedLimiter::acquireBytes(qint64 n) {
    int waitMs = 0;
    while (!tryAcquire(n, &waitMs)) std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
}

}  // namespace downloads
