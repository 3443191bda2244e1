#pragma once

#include <QSize>

class QWidget;

// Resizes the top-level `window`, then runs the event loop until the window has
// taken that size and settled (see waitForSettledWindow). Answers whether that happened within timeoutMs.
bool resizeAndSettle(QWidget* window, QSize size, int timeoutMs = 10000);
