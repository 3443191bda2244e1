/*
 * Resizes a window and waits for the size to arrive before waiting for it to settle.
 */
#include "support/WaitsForLayout.h"

#include "support/SettledWindow.h"
#include "support/TestSupport.h"

#include <QWidget>

bool resizeAndSettle(QWidget* window, QSize size, int timeoutMs) {
    window->resize(size);
    if (!waitUntil([&] { return window->size() == size; }, timeoutMs)) return false;
    return waitForSettledWindow(window, timeoutMs);
}
