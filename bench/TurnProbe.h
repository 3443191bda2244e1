#pragma once

// The window's event loop watched from the probe's making on: a 1 ms tick on
// that thread, whose longest gap is the longest turn of the loop.

#include "ProcessSample.h"

#include <algorithm>
#include <QElapsedTimer>
#include <QTimer>
#include <unistd.h>

// The 1 ms tick's longest gap (the longest turn of the event loop), overall
// and among the turns that ended after mark(), and the largest resident size
// sampled every few ticks, overall and since mark().
class TurnProbe {
public:
    TurnProbe() {
        tick_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick_, &QTimer::timeout, [this] { beat(); });
        clock_.start();
        tick_.start(1);
    }
    void beat() {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, now - last_);
        if (marked_) longestSinceMark_ = std::max(longestSinceMark_, now - last_);
        last_ = now;
        if (++ticks_ % 8 == 0) {
            const double now = sampleProcess(getpid()).residentMiB;
            peakMiB_ = std::max(peakMiB_, now);
            if (marked_) peakSinceMarkMiB_ = std::max(peakSinceMarkMiB_, now);
        }
    }
    void mark() {
        marked_ = true;
        residentAtMarkMiB_ = peakSinceMarkMiB_ = sampleProcess(getpid()).residentMiB;
    }
    double longestMs() {
        beat();
        return double(longest_);
    }
    double longestSinceMarkMs() {
        beat();
        return double(longestSinceMark_);
    }
    double peakMiB() const { return peakMiB_; }
    // The largest growth of the resident size over its size at mark().
    double growthSinceMarkMiB() {
        peakSinceMarkMiB_ = std::max(peakSinceMarkMiB_, sampleProcess(getpid()).residentMiB);
        return peakSinceMarkMiB_ - residentAtMarkMiB_;
    }

private:
    QTimer tick_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    qint64 longestSinceMark_ = 0;
    bool marked_ = false;
    long ticks_ = 0;
    double peakMiB_ = 0;
    double residentAtMarkMiB_ = 0;
    double peakSinceMarkMiB_ = 0;
};
