/*
 * Keeps one brightness number for the whole process and answers through futures that are already
 * finished, so callers never wait.
 */
#include "features/player/platform/ScreenBrightness.h"

#include <QPromise>

#include <algorithm>

namespace player {

ScreenBrightness& ScreenBrightness::instance() {
    static ScreenBrightness* brightness = new ScreenBrightness;  // lives to the end of the process
    return *brightness;
}

QFuture<double> ScreenBrightness::current() {
    QPromise<double> p;
    p.start();
    p.addResult(value_);
    p.finish();
    return p.future();
}

QFuture<void> ScreenBrightness::setBrightness(double value) {
    const double v = std::clamp(value, 0.0, 1.0);
    // Setting the value already held emits nothing: at 1.0, a request for 1.7 clamps to 1.0 and
    // stays silent.
    if (v != value_) {
        value_ = v;
        Q_EMIT changed(v);
    }
    QPromise<void> p;
    p.start();
    p.finish();
    return p.future();
}

QFuture<void> ScreenBrightness::reset() { return setBrightness(1.0); }

}  // namespace player
