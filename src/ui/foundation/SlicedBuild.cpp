#include "ui/foundation/SlicedBuild.h"

#include <algorithm>

SlicedBuild::SlicedBuild(QObject* owner, int perTurn) : QObject(owner), perTurn_(std::max(1, perTurn)) {}

void SlicedBuild::start(int count, std::function<void(int)> build, std::function<void()> done, int atOnce) {
    ++run_;
    count_ = std::max(0, count);
    next_ = 0;
    build_ = std::move(build);
    done_ = std::move(done);
    buildSlice(std::max(0, atOnce));
    if (running()) scheduleNext();
}

void SlicedBuild::stop() {
    ++run_;
    count_ = next_;
    build_ = {};
    done_ = {};
}

void SlicedBuild::buildSlice(int most) {
    const quint64 run = run_;
    const int end = std::min(count_, next_ + most);
    // A step may start a new run or stop this one (replacing `build_`): the
    // loop runs its own copy and ends with its run.
    const std::function<void(int)> build = build_;
    while (next_ < end && run == run_) build(next_++);
    if (run != run_ || running()) return;
    std::function<void()> done = std::move(done_);
    build_ = {};
    done_ = {};
    if (done) done();
}

void SlicedBuild::scheduleNext() {
    const quint64 run = run_;
    // Queued: the widgets of one slice are laid out and painted before the next is made.
    QMetaObject::invokeMethod(
        this,
        [this, run] {
            if (run != run_) return;
            buildSlice(perTurn_);
            if (running() && run == run_) scheduleNext();
        },
        Qt::QueuedConnection);
}
