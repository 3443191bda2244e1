/*
 * Sets glibc's malloc thresholds in two stages and trims its heaps on request; with other C
 * libraries the functions are empty.
 */
#include "core/AllocatorLimits.h"

#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace allocatorLimits {

void setForStart() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

void setForPlayback() {
#if defined(__GLIBC__)
    static std::once_flag once;
    // Threads arriving during the first call wait until both limits are set.
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024);
    });
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace allocatorLimits
