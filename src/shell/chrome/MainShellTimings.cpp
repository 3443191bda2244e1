/*
 * Hands out one shared set of timings by reference, so a change made through it reaches later
 * readers.
 */
#include "shell/chrome/MainShellTimings.h"

MainShellTimings& mainShellTimings() {
    static MainShellTimings timings;
    return timings;
}
