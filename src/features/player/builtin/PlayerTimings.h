#pragma once

#include "core/ScopedOverride.h"

namespace player {

// Every interval of the internal player, with its real value; tests shorten them.
struct PlayerTimings {
    int adTickMs = 1000;  // advertisement count-down step
    int controlsHideMs = 4000;  // controls hide after this long without use
    int osdHideMs = 800;  // the on-screen badge goes after this long
    // A media that shows no first frame this long after it was opened counts as
    // failed: long enough for a slow connection to fill the engine's first buffer.
    int firstFrameTimeoutMs = 30000;
    // A closed player's engine libraries hand their pages back after this long without a new player:
    // a user who leaves to pick another episode finds them still in memory.
    int libraryPagesReleaseMs = 10000;
    // A page offering to play opens the engine's library this long after it opened: the load holds the
    // program's library lock, and the page's own first pictures start threads, which wait for that lock.
    int libraryLoadAfterPageMs = 500;
    // The video's own picture, kept for paints that cannot draw a frame straight into the window (a layer
    // over it), goes after this long unused: a long pause keeps no frame's memory of ours.
    int videoPictureReleaseMs = 5000;
    // Video drawn into memory as the window paints: a frame whose drawing held the window's thread longer
    // than this (the engine's scalers slow on a loaded machine) has the video drawn on the renderer's
    // thread ahead of the paint from then on, at the cost of one copy a frame.
    int videoDrawAheadAfterMs = 30;
};

// The process-wide intervals a new player takes.
PlayerTimings& playerTimings();
using ScopedPlayerTimings = ScopedOverride<PlayerTimings, playerTimings>;

}  // namespace player
