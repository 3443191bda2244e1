#include "core/AllocatorLimits.h"
#include "support/FreshProcess.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <QFile>
#include <vector>

namespace {

// Writes to every page of `bytes` at `p` in a way the compiler cannot leave out with the buffer.
void touch(void* p, std::size_t bytes) {
    std::memset(p, 1, bytes);
    asm volatile("" : : "r"(p) : "memory");
}

// Anonymous resident memory of this process (heaps, buffers), in MiB.
double residentAnonMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:")) return line.mid(8).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// Frame-sized buffers coming and going between small allocations that stay (as an engine's frames do
// among everything else): once the playback limits are set, what they took goes back when they are
// freed, instead of staying in the heap for the rest of the run.
TEST(AllocatorLimitsTest, FreedFrameBuffersAmongLastingAllocationsLeaveNothingResident) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer freed blocks wait in its quarantine and the C library's heap is not used at all.
    GTEST_SKIP() << "the limits are the C library's own";
#endif
    if (!inFreshProcess()) return;  // the limits hold for the rest of a process
    allocatorLimits::setForPlayback();
    const double before = residentAnonMiB();
    constexpr std::size_t kLasting = 32 << 10;
    std::vector<void*> lasting;
    // A first, larger frame, then many smaller ones: without fixed limits the first raises the size the
    // heap serves, and the later ones stay in it once freed.
    for (std::size_t frame : {std::size_t(4) << 20, std::size_t(512) << 10, std::size_t(512) << 10}) {
        std::vector<void*> frames;
        for (int i = 0; i < 64; ++i) {
            frames.push_back(std::malloc(frame));
            touch(frames.back(), frame);
            // Too large for the holes a running program's heap already has: it lands after the frame.
            lasting.push_back(std::malloc(kLasting));
            touch(lasting.back(), kLasting);
        }
        for (void* f : frames) std::free(f);
    }
    const double lastingMiB = 3 * 64 * double(kLasting) / (1 << 20);
    EXPECT_LT(residentAnonMiB() - before - lastingMiB, 4.0) << "MiB still resident after the frames were freed";
    for (void* p : lasting) std::free(p);
}

}  // namespace
