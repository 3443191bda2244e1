#pragma once

#include "core/ScopedOverride.h"

// Every duration of the navigation core, overlays and snackbars in one place;
// the defaults are the real values, tests shorten them.
struct NavigationTimings {
    int routeForwardMs = 170;  // buildPageRoute / pushPage forward, unless given
    int routeReverseMs = 170;  // every route's reverse, unless given
    int scrollToTopMs = 200;  // NavController::scrollCurrentPageToTop
    int sheetEnterMs = 250;  // bottom sheet sliding in
    int sheetExitMs = 200;  // bottom sheet sliding out
    int dialogEnterMs = 150;  // dialog fade and scale in
    int dialogExitMs = 75;  // dialog fade out
    int snackDurationMs = 4000;  // how long a snackbar stays
    int snackEnterMs = 250;  // snackbar appearing
    int snackExitMs = 250;  // snackbar leaving
    // Scales the real time every navigation animation takes; a route keeps its
    // nominal durations. Tests set this below 1 to run transitions fast.
    double playbackScale = 1.0;
};

// The process-wide values.
NavigationTimings& navigationTimings();

// Scaled wall-clock milliseconds of a nominal duration (at least 1 when nominal > 0).
int scaledMs(int nominalMs);

// Restores the previous values when it goes out of scope (tests).
using ScopedNavigationTimings = ScopedOverride<NavigationTimings, navigationTimings>;
