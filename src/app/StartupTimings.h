#pragma once

// Every duration of the splash, the start-up sequence and the update card in
// one place. The defaults are the real values; tests shorten them.
struct StartupTimings {
    int readyDelayMs = 50;  // service container built -> background pulse on
    int shellDelayMs = 2000;  // update check answered -> main shell opens
    int fadeMs = 800;  // splash content fading in
    int pulseMs = 15000;  // background 1.0 -> 1.12, and the same back
    int typingMsPerChar = 400;  // title typed in
    int spinnerIntroMs = 1200;  // spinner fading and growing in
    int updateCardIntroMs = 400;  // update card fading and growing in
    int snackbarMs = 4000;  // red error snackbar
    int shellForwardMs = 500;  // slide-up to the main shell
    int shellReverseMs = 300;  // and back
};
