#pragma once

class QWidget;

// Runs the event loop until nothing in `window` moves any more: no page transition of its navigators, no
// sheet or dialog animating in or out, no closing entry still on its layer, no finite animation of its widgets
// running; then delivers what was posted.
// Answers whether that happened within timeoutMs.
bool waitForSettledWindow(QWidget* window, int timeoutMs = 10000);
