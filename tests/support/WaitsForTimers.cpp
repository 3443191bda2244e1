/*
 * Spins a local event loop that one precise single-shot timer ends: 3 intervals of 100 ms give
 * 300.
 */
#include "support/WaitsForTimers.h"

#include <QEventLoop>
#include <QTimer>

void waitPastIntervals(int intervalMs, int intervals) {
    QEventLoop loop;
    QTimer marker;
    marker.setTimerType(Qt::PreciseTimer);
    marker.setSingleShot(true);
    QObject::connect(&marker, &QTimer::timeout, &loop, &QEventLoop::quit);
    marker.start(intervalMs * intervals);
    loop.exec();
}
