/*
 * Holds the single shared timings object, created on first use and returned by reference, so a
 * change is seen by later callers.
 */
#include "ui/components/PosterFaceTimings.h"

PosterFaceTimings& posterFaceTimings() {
    static PosterFaceTimings timings;
    return timings;
}
