/*
 * Keeps one shared set of durations and scales nominal ones: 170 ms at scale 0.001 rounds to 0,
 * giving 1.
 */
#include "ui/foundation/NavigationTimings.h"

#include <algorithm>
#include <cmath>

NavigationTimings& navigationTimings() {
    static NavigationTimings timings;
    return timings;
}

int scaledMs(int nominalMs) {
    if (nominalMs <= 0) return 0;
    const double scaled = nominalMs * navigationTimings().playbackScale;
    return std::max(1, static_cast<int>(std::lround(scaled)));
}
