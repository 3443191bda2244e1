#pragma once

#include "support/SettledWindow.h"

#include <QTest>
#include <QWidget>

// After show(): waits until the platform has exposed the window of `w` (its first resize, layout direction and
// polish have come through), then until nothing in it moves. Answers whether both happened in time.
inline bool waitForShownWindow(QWidget* w, int timeoutMs = 10000) {
    return w && QTest::qWaitForWindowExposed(w->window(), timeoutMs) && waitForSettledWindow(w->window(), timeoutMs);
}
