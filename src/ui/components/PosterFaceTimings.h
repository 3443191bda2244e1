#pragma once

#include "core/ScopedOverride.h"

// How long the poster cards' views rest before the cards far from them give
// up their faces (while a view moves, every face stays for its way back); the
// default is the real value, tests shorten it.
struct PosterFaceTimings {
    int sweepAfterRestMs = 1500;
};

PosterFaceTimings& posterFaceTimings();

using ScopedPosterFaceTimings = ScopedOverride<PosterFaceTimings, posterFaceTimings>;
