#pragma once

#include "core/ScopedOverride.h"

namespace shell {

// Every interval of the shell's chrome in one place; tests shorten them.
struct MainShellTimings {
    int menuSlideMs = 300;  // mobile menu and user dashboard slides
    int dashboardActionMs = 300;  // wait for the dashboard's closing slide before acting
    int tabSwitchMs = 300;  // root tab switch slide
    int backAreaMs = 250;  // top bar back button appearing / disappearing
    int topBarFadeMs = 300;  // top bar background and row cross-fade
    int loginFadeMs = 500;  // login screen fade on the root navigator
    int scrollButtonMs = 200;  // scroll-to-top button scale
    int filterFadeMs = 300;  // filter panel fade-in
    int navHighlightMs = 250;  // side navigation highlight, sections group height
};

// The process-wide values; the defaults are the real ones.
MainShellTimings& mainShellTimings();

// Restores the defaults when it goes out of scope (tests).
using ScopedMainShellTimings = ScopedOverride<MainShellTimings, mainShellTimings>;

}  // namespace shell
