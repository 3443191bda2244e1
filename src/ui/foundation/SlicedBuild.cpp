#include "ui/foundation/SlicedBuild.h"

#include <algorithm>
#include <QEvent>
#include <QWidget>

namespace {
// A slice's paint comes within a few passes over the queue (its layout first, then the paint the
// layout asks for); a window that paints nothing (hidden, or nothing changed) holds the next slice
// no longer than that.
constexpr int kTurnsForAPaint = 3;
}  // namespace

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
    if (paintBetween_) watchWindow();
    waitForPaint(run_, paintBetween_ ? kTurnsForAPaint + 1 : 1);
}

void SlicedBuild::waitForPaint(quint64 run, int turnsLeft) {
    // Queued: the next slice comes on a later turn. A slice's widgets ask for their layout and their
    // paint as events queued behind it, so a slice queued once shares its turn with that paint; with
    // a paint between slices it waits, a turn at a time, until the window has painted.
    QMetaObject::invokeMethod(
        this,
        [this, run, turnsLeft] {
            if (run != run_) return;
            // A paint that was under way on the slice's own turn shows nothing of it.
            if (turnsLeft > kTurnsForAPaint) painted_ = false;
            const bool waiting = turnsLeft > kTurnsForAPaint || (!painted_ && turnsLeft > 1);
            if (waiting) {
                waitForPaint(run, turnsLeft - 1);
                return;
            }
            buildSlice(perTurn_);
            if (running() && run == run_) scheduleNext();
        },
        Qt::QueuedConnection);
}

void SlicedBuild::watchWindow() {
    QWidget* window = nullptr;
    for (QObject* o = parent(); o && !window; o = o->parent())
        if (o->isWidgetType()) window = static_cast<QWidget*>(o)->window();
    if (window == window_) return;
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (window_) window_->installEventFilter(this);
}

bool SlicedBuild::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::UpdateRequest) painted_ = true;
    return QObject::eventFilter(watched, event);
}
